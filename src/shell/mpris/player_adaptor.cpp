/*
 * Translates between D-Bus calls on the player interface and MediaControls. Property reads are
 * passed straight through and keep no copy here, so a client sees the state at the moment of the
 * call. Transport methods hand their request over and turn a refusal into a D-Bus error through
 * object_, which holds the context of the call being handled.
 */
#include "shell/mpris/player_adaptor.h"

#include "shell/mpris/media_controls.h"
#include "shell/mpris/mpris_object.h"

namespace tg {

PlayerAdaptor::PlayerAdaptor(MprisObject* object, MediaControls& controls)
    : QDBusAbstractAdaptor(object), object_(object), controls_(controls) {}

QString PlayerAdaptor::PlaybackStatus() const { return controls_.PlaybackStatus(); }
QString PlayerAdaptor::LoopStatus() const { return controls_.LoopStatus(); }
bool PlayerAdaptor::Shuffle() const { return controls_.Shuffle(); }
QVariantMap PlayerAdaptor::Metadata() const { return controls_.Metadata(); }
qlonglong PlayerAdaptor::Position() const { return controls_.Position(); }
bool PlayerAdaptor::CanGoNext() const { return controls_.CanGoNext(); }
bool PlayerAdaptor::CanGoPrevious() const { return controls_.CanGoPrevious(); }
bool PlayerAdaptor::CanPlay() const { return controls_.CanPlay(); }
bool PlayerAdaptor::CanPause() const { return controls_.CanPause(); }
bool PlayerAdaptor::CanSeek() const { return controls_.CanSeek(); }
bool PlayerAdaptor::CanControl() const { return controls_.CanControl(); }

// Must run while the D-Bus call is still being handled, since the error goes to that call's
// sender. True means only that the request was not refused for an open dialog: a caller gets a
// normal reply even if the control turns out to be disabled and nothing happens.
void PlayerAdaptor::Answer(bool accepted) {
  if (!accepted)
    object_->Refuse("org.freedesktop.DBus.Error.AccessDenied",
                    QStringLiteral("A dialog of the player is open"));
}

void PlayerAdaptor::SetLoopStatus(const QString& status) { controls_.SetLoopStatus(status); }
void PlayerAdaptor::SetShuffle(bool on) { controls_.SetShuffle(on); }
void PlayerAdaptor::Next() { Answer(controls_.Next()); }
void PlayerAdaptor::Previous() { Answer(controls_.Previous()); }
void PlayerAdaptor::Pause() { Answer(controls_.Pause()); }
void PlayerAdaptor::PlayPause() { Answer(controls_.PlayPause()); }
void PlayerAdaptor::Stop() { Answer(controls_.Stop()); }
void PlayerAdaptor::Play() { Answer(controls_.Play()); }
// Offset is relative, in microseconds, and may be negative: at 10000000, an Offset of -15000000
// lands at 0 because the target is clamped to the track.
void PlayerAdaptor::Seek(qlonglong Offset) { Answer(controls_.Seek(Offset)); }
void PlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
  Answer(controls_.SetPosition(TrackId, Position));
}

void PlayerAdaptor::OpenUri(const QString& Uri) {
  // There is no default case, so an OpenResult added later without a case here would answer the
  // caller as a success.
  switch (controls_.OpenUri(Uri)) {
    case MediaControls::OpenResult::Opening:
      // Without an error Qt sends the ordinary empty reply, before the file has been opened.
      break;
    case MediaControls::OpenResult::NotAFileUri:
      object_->Refuse("org.freedesktop.DBus.Error.InvalidArgs",
                      QStringLiteral("Only file:// URIs are opened"));
      break;
    case MediaControls::OpenResult::Missing:
      object_->Refuse("org.freedesktop.DBus.Error.FileNotFound",
                      QStringLiteral("No such file or folder"));
      break;
    case MediaControls::OpenResult::NotAFile:
      object_->Refuse("org.freedesktop.DBus.Error.InvalidArgs",
                      QStringLiteral("Not a folder or a regular file"));
      break;
    case MediaControls::OpenResult::Blocked:
      // Gives the same error as the transport methods give for an open dialog.
      Answer(false);
      break;
    case MediaControls::OpenResult::Building:
      object_->Refuse("org.freedesktop.DBus.Error.Failed",
                      QStringLiteral("A play list is being built"));
      break;
  }
}

}  // namespace tg
