#include "shell/mpris/root_adaptor.h"

#include "engine/engine.h"
#include "shell/app_id.h"
#include "shell/mpris/media_controls.h"

namespace tg {

RootAdaptor::RootAdaptor(QObject* object, MediaControls& controls)
    : QDBusAbstractAdaptor(object), controls_(controls) {}

QString RootAdaptor::Identity() const { return QString::fromLatin1(kProductName); }

QString RootAdaptor::DesktopEntry() const { return QString::fromLatin1(kAppId); }

QStringList RootAdaptor::SupportedMimeTypes() const {
  // The types of the desktop entry (audio/x-rmid is the program's own
  // package for .rmi), and folders.
  return {QStringLiteral("audio/midi"),     QStringLiteral("audio/x-midi"),
          QStringLiteral("audio/x-rmid"),   QStringLiteral("audio/mpeg"),
          QStringLiteral("audio/x-wav"),    QStringLiteral("audio/wav"),
          QStringLiteral("inode/directory")};
}

void RootAdaptor::Raise() { controls_.Raise(); }

void RootAdaptor::Quit() { controls_.Quit(); }

}  // namespace tg
