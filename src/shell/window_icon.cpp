#include "shell/window_icon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "shell/app_id.h"

// Outside any namespace, as Q_INIT_RESOURCE declares a global function.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace tg {

QIcon ProgramIcon() {
  InitIconResources();
  QIcon icon;
  // Read as PNG by name: Qt's own reader, no probing of image plug-ins.
  for (const char* file : {":/icons/16.png", ":/icons/32.png"})
    icon.addPixmap(QPixmap::fromImage(QImage(QString::fromLatin1(file), "PNG")));
  return icon;
}

void ApplyWindowIcon(QWidget* window) {
  window->setWindowIcon(ProgramIcon());
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
}

}  // namespace tg
