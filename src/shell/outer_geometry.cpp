#include "shell/outer_geometry.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace tg {

namespace {

// The window manager frames a window within a few milliseconds of its
// mapping; one that has not done so after this long never will.
constexpr int kPollMs = 10;
constexpr int kMaxPolls = 150;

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
  // Until the frame is known, the client area stands where the frame should.
  const QPoint at(left != -1 ? left : window->x(), top != -1 ? top : window->y());
  window->move(at);
  window->resize(width != -1 ? width : window->width(), height != -1 ? height : window->height());
  auto* keeper = new OuterGeometry(window, at.x(), at.y(), width, height);
  if (keeper->Apply(false)) {
    delete keeper;
    return;
  }
  window->installEventFilter(keeper);
  if (window->isVisible()) keeper->poll_.start();
}

OuterGeometry::OuterGeometry(QWidget* window, int left, int top, int width, int height)
    : QObject(window), window_(window), left_(left), top_(top), width_(width), height_(height) {
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, [this] {
    if (Apply(++polls_ >= kMaxPolls)) deleteLater();
  });
}

bool OuterGeometry::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (watched == window_ && !done_ &&
      (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize)) {
    if (Apply(false))
      deleteLater();
    else if (window_->isVisible() && !poll_.isActive())
      poll_.start();
  }
  return QObject::eventFilter(watched, event);
}

bool OuterGeometry::Apply(bool final) {
  if (done_) return true;
  const QMargins m = FrameMargins(window_);
  if (m.isNull() && !final) return false;
  done_ = true;
  poll_.stop();
  window_->removeEventFilter(this);
  // The client area inside the frame; a kept size stays the client's.
  window_->setGeometry(left_ + m.left(), top_ + m.top(),
                       width_ != -1 ? width_ - m.left() - m.right() : window_->width(),
                       height_ != -1 ? height_ - m.top() - m.bottom() : window_->height());
  return true;
}

}  // namespace tg
