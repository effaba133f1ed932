#include "shell/startup_memory.h"

#include <malloc.h>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tg {
namespace {

void ReleaseFreedMemory() { ::malloc_trim(0); }

// Waits for the first exposure of a window, then releases once the paint
// that the exposure asks for is done.
class FirstExposure : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, [] { ReleaseFreedMemory(); });
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void ReleaseStartupMemoryWhenShown(QWidget& window) {
  QWindow* handle = window.windowHandle();
  if (!handle) {
    ReleaseFreedMemory();
    return;
  }
  handle->installEventFilter(new FirstExposure(handle));
}

}  // namespace tg
