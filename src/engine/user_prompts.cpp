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

}  // namespace

UserPrompts& StandardErrorPrompts() {
  static StandardError prompts;
  return prompts;
}

}  // namespace tg
