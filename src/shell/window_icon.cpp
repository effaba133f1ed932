#include "shell/window_icon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QWidget>

#include "shell/app_id.h"

// Outside any namespace, as Q_INIT_RESOURCE declares a global function.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace tg {

QIcon ProgramIcon() {
  InitIconResources();
  QIcon icon;
  icon.addFile(QStringLiteral(":/icons/16.png"), QSize(16, 16));
  icon.addFile(QStringLiteral(":/icons/32.png"), QSize(32, 32));
  return icon;
}

void ApplyWindowIcon(QWidget* window) {
  window->setWindowIcon(ProgramIcon());
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
}

}  // namespace tg
