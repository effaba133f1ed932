/*
 * Turns a horizontal QSlider into a seek bar. SetRange and SetPosition bring in outside state;
 * Qt's change signals then refresh the accessible description, and a new range or width recomputes
 * the tick spacing. User input goes the other way, from the mouse and key handlers to onRelease
 * when it is set.
 */
#include "shell/track_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace tg {

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setRange(0, 10);  // the control's default before the first track
  setSingleStep(1);
  setPageStep(2);
  setTickPosition(QSlider::TicksBelow);
  setTickInterval(1);
  setAccessibleName(QStringLiteral("再生位置"));
  connect(this, &QAbstractSlider::valueChanged, this, &TrackBar::UpdateAccessibleDescription);
  connect(this, &QAbstractSlider::rangeChanged, this, &TrackBar::UpdateAccessibleDescription);
  UpdateAccessibleDescription();
}

void TrackBar::UpdateAccessibleDescription() {
  auto time = [](int ms) {
    // Whole seconds, rounded down; a negative time counts as 0. Minutes are not split into hours:
    // 3725000 ms gives "62:05".
    const int seconds = std::max(0, ms) / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  };
  setAccessibleDescription(time(value()) + QStringLiteral(" / ") + time(maximum()));
}

void TrackBar::SetPosition(int position) {
  if (isSliderDown()) return;  // the user holds the handle
  setValue(position);
}

void TrackBar::SetRange(int minimum, int maximum) {
  if (minimum == this->minimum() && maximum == this->maximum()) return;
  setRange(minimum, maximum);
  UpdateTickInterval();
}

void TrackBar::UpdateTickInterval() {
  // In 64 bits, since the difference of two ints can overflow an int.
  const long long range = static_cast<long long>(maximum()) - minimum();
  const long long ticks = std::max(1, width() / 2);
  // Rounded up so that no more than ticks intervals fit the range, and at least 1. At 400 pixels
  // ticks is 200: a range of 300000 gives 1500, a range of 10 gives 1.
  setTickInterval(static_cast<int>(std::max(1LL, (range + ticks - 1) / ticks)));
}

void TrackBar::resizeEvent(QResizeEvent* event) {
  QSlider::resizeEvent(event);
  UpdateTickInterval();
}

void TrackBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QPoint at = event->position().toPoint();
    if (!handle.contains(at)) {
      // The handle's centre goes to the pointer; the slider's own press
      // then finds the handle there and holds it.
      const QRect groove =
          style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
      const int span = groove.width() - handle.width();
      // The handle's wanted left edge within the groove: with the groove at 0 and a handle 10
      // wide, a click at 105 gives 100.
      const int offset = at.x() - groove.x() - handle.width() / 2;
      setSliderPosition(
          QStyle::sliderValueFromPosition(minimum(), maximum(), offset, span, option.upsideDown));
    }
  }
  QSlider::mousePressEvent(event);
}

void TrackBar::mouseReleaseEvent(QMouseEvent* event) {
  // QSlider has not let go of the handle yet, so a SetPosition made from onRelease during a drag
  // is ignored.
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
      // Auto-repeat also sends releases while the key is held; those are skipped.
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
