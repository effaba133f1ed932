#include "shell/track_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>

namespace tg {

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setRange(0, 10);  // the control's default before the first track
  setSingleStep(1);
  setPageStep(2);
  setTickPosition(QSlider::TicksBelow);
  setTickInterval(1);
}

void TrackBar::SetRange(int minimum, int maximum) {
  if (minimum == this->minimum() && maximum == this->maximum()) return;
  setRange(minimum, maximum);
  UpdateTickInterval();
}

void TrackBar::UpdateTickInterval() {
  const long long range = static_cast<long long>(maximum()) - minimum();
  const long long ticks = std::max(1, width() / 2);
  setTickInterval(static_cast<int>(std::max(1LL, (range + ticks - 1) / ticks)));
}

void TrackBar::resizeEvent(QResizeEvent* event) {
  QSlider::resizeEvent(event);
  UpdateTickInterval();
}

void TrackBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onRelease) onRelease();
  QSlider::mouseReleaseEvent(event);
}

void TrackBar::keyReleaseEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      if (!event->isAutoRepeat() && onRelease) onRelease();
      break;
    default:
      break;
  }
  QSlider::keyReleaseEvent(event);
}

void TrackBar::focusInEvent(QFocusEvent* event) {
  QSlider::focusInEvent(event);
  if (onEnter) onEnter();
}

}  // namespace tg
