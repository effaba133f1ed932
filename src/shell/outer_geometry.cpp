#include "shell/outer_geometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "shell/screen_fit.h"

namespace tg {

namespace {

// The least size stored bounds give the window (its layout may ask for more
// than the designed frame, which is kept as it is).
const QSize kLeastSize(64, 32);

// The window manager frames a window within a few milliseconds of its
// mapping, more on a loaded machine; one that has not done so after five
// seconds never will. While it builds the frame, the extents it reports can
// pass through passing values: the frame counts as known once it has stayed
// the same this long.
constexpr int kPollMs = 10;
constexpr int kMaxPolls = 500;
constexpr int kSettlePolls = 30;
// The frame is taken as built once it has reported the same extents this
// many polls running.
constexpr int kQuietPolls = 3;

}  // namespace

QMargins OuterGeometry::FrameMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  if (!handle) return QMargins();
  // While the window manager builds the frame, its window can be smaller
  // than the client (1 x 1 at first): the frame is not known yet.
  const QMargins m = handle->frameMargins();
  if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0) return QMargins();
  return m;
}

QRect OuterGeometry::Frame(const QWidget* window) {
  return window->geometry().marginsAdded(FrameMargins(window));
}

void OuterGeometry::Restore(QWidget* window, int left, int top, int width, int height) {
  // Stored bounds may be anything: fit them to the screens there are.
  std::vector<QRect> screens;
  for (const QScreen* s : QGuiApplication::screens()) screens.push_back(s->geometry());
  const WindowBounds fit =
      FitOnScreens({left != -1 ? left : window->x(), top != -1 ? top : window->y(), width, height},
                   window->size(), window->minimumSize().expandedTo(kLeastSize), screens);
  left = fit.left;
  top = fit.top;
  width = fit.width;
  height = fit.height;
  // Until the frame is known, the client area stands where the frame should.
  const QPoint at(left != -1 ? left : window->x(), top != -1 ? top : window->y());
  window->move(at);
  window->resize(width != -1 ? width : window->width(), height != -1 ? height : window->height());
  auto* keeper = new OuterGeometry(window, at.x(), at.y(), width, height);
  keeper->Place(FrameMargins(window));
  window->installEventFilter(keeper);
  if (window->isVisible()) keeper->poll_.start();
}

OuterGeometry::OuterGeometry(QWidget* window, int left, int top, int width, int height)
    : QObject(window), window_(window), left_(left), top_(top), width_(width), height_(height) {
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, [this] {
    const QMargins m = FrameMargins(window_);
    steady_ = !m.isNull() && m == seen_ ? steady_ + 1 : 0;
    seen_ = m;
    const QMargins before = placed_;
    // The window manager reports the frame while it still frames the window
    // and can then apply the bounds the window was mapped with after ours:
    // the client area is set once the frame has stayed a few polls.
    if (steady_ >= kQuietPolls) Place(m);
    settled_ = !placed_.isNull() && placed_ == before && window_->geometry() == asked_
                   ? settled_ + 1
                   : 0;
    if (settled_ >= kSettlePolls || ++polls_ >= kMaxPolls) Finish();
  });
}

bool OuterGeometry::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (watched == window_ && (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize)) {
    // A frame known when the window is shown is known before any window
    // manager acts on it.
    if (t == QEvent::Show && placed_.isNull()) Place(FrameMargins(window_));
    if (window_->isVisible() && !poll_.isActive()) poll_.start();
  }
  return QObject::eventFilter(watched, event);
}

void OuterGeometry::Place(const QMargins& m) {
  if (m.isNull()) return;
  // Set again whenever the client area is not where it was last put.
  if (m == placed_ && window_->geometry() == asked_) return;
  placed_ = m;
  SetClientArea(m);
  asked_ = window_->geometry();
}

void OuterGeometry::SetClientArea(const QMargins& m) {
  // The client area inside the frame; a kept size stays the client's.
  window_->setGeometry(left_ + m.left(), top_ + m.top(),
                       width_ != -1 ? width_ - m.left() - m.right() : window_->width(),
                       height_ != -1 ? height_ - m.top() - m.bottom() : window_->height());
}

void OuterGeometry::Finish() {
  poll_.stop();
  window_->removeEventFilter(this);
  // Never framed: the client area stays on the asked bounds.
  if (placed_.isNull()) SetClientArea(QMargins());
  deleteLater();
}

}  // namespace tg
