#pragma once
// The player's boxes and questions as message boxes over the main window,
// or over the dialog in front while one is open.
#include "engine/user_prompts.h"

class QWidget;

namespace tg {

class MessageBoxPrompts : public UserPrompts {
 public:
  explicit MessageBoxPrompts(QWidget* window) : window_(window) {}

  // Brings the application to the front, then shows the error box.
  void ShowError(const std::string& text) override;
  void ShowInformation(const std::string& text) override;
  // "確認": はい(&Y) / いいえ(&N); Yes is the default, Esc answers No.
  bool ConfirmQuit() override;
  bool Confirm(const std::string& text) override;

 private:
  QWidget* window_;
};

}  // namespace tg
