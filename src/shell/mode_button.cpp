#include "shell/mode_button.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace tg {

ModeButton::ModeButton(QWidget* parent) : QToolButton(parent) { setCheckable(true); }

void ModeButton::paintEvent(QPaintEvent*) {
  // Drawn as an unchecked button (raised unless held down): the glyph shows
  // the mode.
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  option.state &= ~QStyle::State_On;
  if (!isDown()) option.state |= QStyle::State_Raised;
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

}  // namespace tg
