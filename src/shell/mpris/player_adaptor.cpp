#include "shell/mpris/player_adaptor.h"

#include "shell/mpris/media_controls.h"
#include "shell/mpris/mpris_object.h"

namespace tg {

PlayerAdaptor::PlayerAdaptor(MprisObject* object, MediaControls& controls)
    : QDBusAbstractAdaptor(object), object_(object), controls_(controls) {}

QString PlayerAdaptor::PlaybackStatus() const { return controls_.PlaybackStatus(); }
QString PlayerAdaptor::LoopStatus() const { return controls_.LoopStatus(); }
void PlayerAdaptor::SetLoopStatus(const QString& status) { controls_.SetLoopStatus(status); }
bool PlayerAdaptor::Shuffle() const { return controls_.Shuffle(); }
void PlayerAdaptor::SetShuffle(bool on) { controls_.SetShuffle(on); }
QVariantMap PlayerAdaptor::Metadata() const { return controls_.Metadata(); }
qlonglong PlayerAdaptor::Position() const { return controls_.Position(); }
bool PlayerAdaptor::CanGoNext() const { return controls_.CanGoNext(); }
bool PlayerAdaptor::CanGoPrevious() const { return controls_.CanGoPrevious(); }
bool PlayerAdaptor::CanPlay() const { return controls_.CanPlay(); }
bool PlayerAdaptor::CanPause() const { return controls_.CanPause(); }
bool PlayerAdaptor::CanSeek() const { return controls_.CanSeek(); }

void PlayerAdaptor::Next() { controls_.Next(); }
void PlayerAdaptor::Previous() { controls_.Previous(); }
void PlayerAdaptor::Pause() { controls_.Pause(); }
void PlayerAdaptor::PlayPause() { controls_.PlayPause(); }
void PlayerAdaptor::Stop() { controls_.Stop(); }
void PlayerAdaptor::Play() { controls_.Play(); }
void PlayerAdaptor::Seek(qlonglong Offset) { controls_.Seek(Offset); }
void PlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
  controls_.SetPosition(TrackId, Position);
}

void PlayerAdaptor::OpenUri(const QString& Uri) {
  switch (controls_.OpenUri(Uri)) {
    case MediaControls::OpenResult::Opening:
      break;
    case MediaControls::OpenResult::NotAFileUri:
      object_->Refuse("org.freedesktop.DBus.Error.InvalidArgs",
                      QStringLiteral("Only file:// URIs are opened"));
      break;
    case MediaControls::OpenResult::Missing:
      object_->Refuse("org.freedesktop.DBus.Error.FileNotFound",
                      QStringLiteral("No such file or folder"));
      break;
    case MediaControls::OpenResult::Building:
      object_->Refuse("org.freedesktop.DBus.Error.Failed",
                      QStringLiteral("A play list is being built"));
      break;
  }
}

}  // namespace tg
