/*
 * Gives the player prompts that need no window, and a wrapper that tells how many boxes are open.
 * A wrapped call raises the caller's counter, waits in the inner prompts and lowers the counter on
 * return. Calls may nest, since the counter is stepped, not set.
 */
#include "engine/user_prompts.h"

#include <cstdio>

namespace tg {

namespace {

class StandardError : public UserPrompts {
 public:
  void ShowError(const std::string& text) override {
    std::fprintf(stderr, "OndrelTG: %s\n", text.c_str());
  }
  void ShowInformation(const std::string& text) override {
    std::fprintf(stderr, "OndrelTG: %s\n", text.c_str());
  }
  bool ConfirmQuit() override { return false; }
};

// Counts a box for as long as it is open.
class OpenBox {
 public:
  explicit OpenBox(int32_t& open) : open_(open) { ++open_; }
  // Runs also when the inner call throws, so the count cannot stay raised.
  ~OpenBox() { --open_; }
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;

 private:
  int32_t& open_;
};

}  // namespace

UserPrompts& StandardErrorPrompts() {
  // Built at the first call and shared by all callers.
  static StandardError prompts;
  return prompts;
}

void CountedPrompts::ShowError(const std::string& text) {
  OpenBox box(open_);
  inner_->ShowError(text);
}

void CountedPrompts::ShowInformation(const std::string& text) {
  OpenBox box(open_);
  inner_->ShowInformation(text);
}

bool CountedPrompts::ConfirmQuit() {
  OpenBox box(open_);
  return inner_->ConfirmQuit();
}

bool CountedPrompts::Confirm(const std::string& text) {
  OpenBox box(open_);
  return inner_->Confirm(text);
}

}  // namespace tg
