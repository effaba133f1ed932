#pragma once
// RepeatBtn and RandomBtn: tool buttons that report their mode as checked
// or unchecked (to assistive tools) while looking like plain buttons. A
// click never toggles the button itself: its checked state is set from the
// mode only, so a refused click leaves it as it was.
#include <QToolButton>

namespace tg {

class ModeButton : public QToolButton {
 public:
  explicit ModeButton(QWidget* parent = nullptr);

 protected:
  void nextCheckState() override {}
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tg
