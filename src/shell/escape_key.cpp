/*
 * Tracks the Escape key in one flag, set and cleared by an event filter on the application object,
 * which passes every event on.
 */
#include "shell/escape_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace tg {

namespace {

class EscapeKeyWatcher : public QObject {
 public:
  explicit EscapeKeyWatcher(QObject* parent) : QObject(parent) {}
  bool down = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      // ShortcutOverride comes before KeyPress and counts too, since a key taken as a shortcut may
      // bring no KeyPress.
      case QEvent::ShortcutOverride: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) down = true;
        break;
      }
      case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) down = false;
        break;
      }
      case QEvent::ApplicationDeactivate:
        down = false;
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

bool IsEscapeKeyDown() {
  // The application owns the watcher; QPointer turns null when it is deleted, so a later
  // application gets a new one.
  static QPointer<EscapeKeyWatcher> watcher;
  if (!watcher) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    watcher = new EscapeKeyWatcher(app);
    app->installEventFilter(watcher);
  }
  return watcher->down;
}

}  // namespace tg
