#pragma once
// The boxes the player shows and the questions it asks. The window answers
// them with message boxes; tests answer them with a recorder.
#include <cstdint>
#include <string>

namespace tg {

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // The error box (caption "Ondrel Tonegrove", error icon, one OK button).
  // text is bytes: the program's own words and file names.
  virtual void ShowError(const std::string& text) = 0;
  // The information box (same caption, information icon, one OK button).
  virtual void ShowInformation(const std::string& text) = 0;
  // The build's quit question "確認": true for Yes.
  virtual bool ConfirmQuit() = 0;
  // A question in the same "確認" box: true for Yes. Without a front end
  // the answer is No.
  virtual bool Confirm(const std::string& /*text*/) { return false; }
};

// Without a front end: every box is written to standard error and the
// question is answered No.
UserPrompts& StandardErrorPrompts();

// Passes every box on to other prompts and counts those open at the moment
// in `open`.
class CountedPrompts : public UserPrompts {
 public:
  CountedPrompts(UserPrompts& inner, int32_t& open) : inner_(&inner), open_(open) {}
  void SetInner(UserPrompts& inner) { inner_ = &inner; }
  void ShowError(const std::string& text) override;
  void ShowInformation(const std::string& text) override;
  bool ConfirmQuit() override;
  bool Confirm(const std::string& text) override;

 private:
  UserPrompts* inner_;
  int32_t& open_;
};

}  // namespace tg
