#include "shell/media_preload.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "engine/media_port.h"

namespace tg {
namespace {

// Waits for the first exposure of a window, then starts the load once the
// paint that the exposure asks for is done.
class FirstExposure : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, [] { PrepareRealMediaPort(); });
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void LoadMediaDeviceWhenShown(QWidget& window) {
  QWindow* handle = window.windowHandle();
  if (!handle) {
    PrepareRealMediaPort();
    return;
  }
  handle->installEventFilter(new FirstExposure(handle));
}

}  // namespace tg
