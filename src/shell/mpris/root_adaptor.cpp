/*
 * Answers what a desktop asks about the application itself, from constants, and passes raising and
 * quitting the window on to MediaControls.
 */
#include "shell/mpris/root_adaptor.h"

#include "engine/engine.h"
#include "shell/app_id.h"
#include "shell/mpris/media_controls.h"
#include "shell/mpris/mpris_object.h"

namespace tg {

RootAdaptor::RootAdaptor(MprisObject* object, MediaControls& controls)
    : QDBusAbstractAdaptor(object), object_(object), controls_(controls) {}

QString RootAdaptor::Identity() const { return QString::fromLatin1(kProductName); }

// Desktops look up the entry file by this name with .desktop added, so kAppId has to equal that
// file's base name.
QString RootAdaptor::DesktopEntry() const { return QString::fromLatin1(kAppId); }

QStringList RootAdaptor::SupportedMimeTypes() const {
  // The types of the desktop entry (audio/x-rmid is the program's own
  // package for .rmi), and folders.
  return {QStringLiteral("audio/midi"),     QStringLiteral("audio/x-midi"),
          QStringLiteral("audio/x-rmid"),   QStringLiteral("audio/mpeg"),
          QStringLiteral("audio/x-wav"),    QStringLiteral("audio/wav"),
          QStringLiteral("inode/directory")};
}

// Unlike Quit, it has no result to check, so the caller gets an ordinary reply.
void RootAdaptor::Raise() { controls_.Raise(); }

void RootAdaptor::Quit() {
  if (!controls_.Quit())
    object_->Refuse("org.freedesktop.DBus.Error.AccessDenied",
                    QStringLiteral("A dialog of the player is open"));
}

}  // namespace tg
