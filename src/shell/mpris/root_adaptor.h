#pragma once
// org.mpris.MediaPlayer2 on the exported object: who the player is, and
// raising and closing its window.
#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace tg {

class MediaControls;
class MprisObject;

class RootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

 public:
  RootAdaptor(MprisObject* object, MediaControls& controls);

  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  bool HasTrackList() const { return false; }
  QString Identity() const;
  QString DesktopEntry() const;
  QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
  // The kinds the player lists and plays, and folders (OpenUri).
  QStringList SupportedMimeTypes() const;

 public Q_SLOTS:
  void Raise();
  // Refused with an error while a dialog of the player is open.
  void Quit();

 private:
  MprisObject* object_;
  MediaControls& controls_;
};

}  // namespace tg
