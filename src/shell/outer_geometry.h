#pragma once
// Restores a top-level window's outer (frame) bounds. A window can only be
// placed and sized by its client area, and under X11 the frame around it is
// known only once the window manager has framed the shown window, some time
// after show(). Until then the client area is placed where the frame should
// be; as soon as the frame is known (at once on platforms that know it
// early), the client area is set so that the frame lies exactly on the
// asked bounds. A window manager that never frames the window leaves the
// client area on the asked bounds.
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QTimer>

class QWidget;

namespace tg {

class OuterGeometry : public QObject {
 public:
  // The frame's left and top, and its width and height, each -1 to keep the
  // window's current value (a kept size is the client size). Lives as long
  // as the window, or until the bounds are in place.
  static void Restore(QWidget* window, int left, int top, int width, int height);

  // The frame around the window's client area as the platform reports it
  // now; empty while it is not known.
  static QMargins FrameMargins(const QWidget* window);
  // The window's outer bounds now: its client area and that frame.
  static QRect Frame(const QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  OuterGeometry(QWidget* window, int left, int top, int width, int height);
  // Sets the client area for the frame known now, unless it was set for
  // that frame already and still stands where it was put.
  void Place(const QMargins& frame);
  void SetClientArea(const QMargins& frame);
  // The frame has stayed the same for a while, or never came: stops.
  void Finish();

  QWidget* window_;
  int left_, top_, width_, height_;
  QTimer poll_;
  int polls_ = 0;
  int settled_ = 0;  // polls the placed frame has stayed the same
  QMargins placed_;  // the frame the client area was last set for
  QRect asked_;      // the client area as it was then set
  QMargins seen_;    // the frame at the last poll
  int steady_ = 0;   // polls it has stayed the same
};

}  // namespace tg
