#pragma once
// TrackBar1: the position bar, showing the player's bar (range and
// position). A left mouse-button release or the release of PageUp, PageDown
// or an arrow key is reported to onRelease before the slider handles it; the
// position is already updated then. A left click on the groove puts the
// handle under the pointer and holds it there, as a press on the handle
// does; while the handle is held, positions set from outside are ignored.
// Its units are milliseconds: assistive tools read it as "再生位置" with the
// description "mm:ss / mm:ss" (position / length), kept up to date.
#include <QSlider>
#include <functional>

namespace tg {

class TrackBar : public QSlider {
 public:
  explicit TrackBar(QWidget* parent = nullptr);

  int Position() const { return value(); }
  void SetPosition(int position);
  void SetRange(int minimum, int maximum);

  std::function<void()> onRelease;  // a seek is due
  std::function<void()> onEnter;    // the bar received the focus

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // One tick per unit, thinned to one every two pixels: a length in
  // milliseconds would otherwise mean hundreds of thousands of tick lines
  // at every repaint.
  void UpdateTickInterval();
  void UpdateAccessibleDescription();
};

}  // namespace tg
