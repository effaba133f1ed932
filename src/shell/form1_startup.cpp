// TForm1's start-up options, closing and the window geometry kept in the
// settings file.
#include <QCloseEvent>
#include <QMenuBar>
#include <QToolButton>

#include "platform/ini_store.h"
#include "settings/startup_settings.h"
#include "shell/form1.h"
#include "shell/status_line.h"

namespace {

// The settings hold the outer (frame) size, but a window can only be sized
// by its client area, and the frame is known only once the window manager
// has framed the shown window. This keeps the outer size asked for: at the
// first move or resize of the shown window with a frame, the client size is
// reduced by the frame once.
class OuterSizeKeeper : public QObject {
 public:
  OuterSizeKeeper(QWidget* window, int width, int height)
      : QObject(window), window_(window), width_(width), height_(height) {
    window_->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (watched == window_ && window_->isVisible() &&
        (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show)) {
      const QSize frame = window_->frameGeometry().size() - window_->geometry().size();
      if (frame.width() > 0 || frame.height() > 0) {
        window_->removeEventFilter(this);
        window_->resize(width_ != -1 ? width_ - frame.width() : window_->width(),
                        height_ != -1 ? height_ - frame.height() : window_->height());
        deleteLater();
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* window_;
  int width_;
  int height_;
};

}  // namespace

void TForm1::SetOuterGeometry(int left, int top, int width, int height) {
  // The window's position is its frame's position.
  if (top != -1) move(x(), top);
  if (left != -1) move(left, y());
  if (width == -1 && height == -1) return;
  const QSize frame = frameGeometry().size() - geometry().size();
  resize(width != -1 ? width - frame.width() : this->width(),
         height != -1 ? height - frame.height() : this->height());
  if (frame.isNull()) new OuterSizeKeeper(this, width, height);
}

void TForm1::ApplyStartupSettings() {
  const tg::StartupSettings s = player_.ReadStartupSettings(winId());
  SetOuterGeometry(s.windowLeft, s.windowTop, s.windowWidth,
                   s.useDefaultClientHeight ? -1 : s.windowHeight);
  if (s.useDefaultClientHeight) {
    // The client area lies below the menu bar.
    resize(width(), MainMenu1->sizeHint().height() +
                        tg::DefaultClientHeight(FolderBtn->height(), StatusBar1->height()));
  }
  // The client height stays as it is when the status bar is hidden.
  if (s.statusBarOnOff == 0) StatusBar1->hide();
  SetButtonsFlat(state().ButtonStyle);

  if (!s.error.empty()) engine().ShowError(s.error);
}

void TForm1::SetButtonsFlat(int32_t style) {
  const bool flat = style == 1;
  for (QToolButton* b :
       {FolderBtn, FileBtn, PlayBtn, PauseBtn, StopBtn, BeforeBtn, NextBtn, RepeatBtn, RandomBtn})
    b->setAutoRaise(flat);
}

bool TForm1::FormClose() {
  tg::PlayerState& st = state();
  st.CloseRequested = 1;
  // A running build sees CloseRequested and asks whether to end the program.
  return !st.Building;
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (FormClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}
