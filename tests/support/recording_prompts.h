#pragma once
// The player's boxes and questions, recorded: every error and information
// text in order, and the quit question answered from a script.
#include <string>
#include <vector>

#include "engine/user_prompts.h"

namespace tg::test {

class RecordingPrompts : public UserPrompts {
 public:
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ShowInformation(const std::string& text) override { information.push_back(text); }
  bool ConfirmQuit() override {
    ++quitQuestions;
    return quitAnswer;
  }

  bool Confirm(const std::string& text) override {
    questions.push_back(text);
    return confirmAnswer;
  }

  std::vector<std::string> errors;
  std::vector<std::string> information;
  int quitQuestions = 0;
  bool quitAnswer = false;  // the answer to the quit question: Yes when true
  std::vector<std::string> questions;  // asked with Confirm, in order
  bool confirmAnswer = false;          // their answer: Yes when true
};

}  // namespace tg::test
