#pragma once
// The player as the desktop's media controls see it (MPRIS 2): one more
// view of the player's state beside the window. It reads the properties of
// the media player interfaces from the player, tells which of them changed
// and when the position jumped, and runs each request through the command
// of the window's matching button or menu item, only while that control is
// enabled. No D-Bus connection of its own: MprisService puts it on the bus.
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>

#include "engine/view_observer.h"
#include "shell/mpris/media_commands.h"

namespace tg {

class Engine;

class MediaControls : public QObject, public ViewObserver {
 public:
  MediaControls(Engine& engine, MediaCommands commands, QObject* parent = nullptr);
  ~MediaControls() override;

  // --- the player's properties, under their D-Bus names' meaning
  QString PlaybackStatus() const;  // "Playing", "Paused" or "Stopped"
  QString LoopStatus() const;      // "Track" with repeat on, else "Playlist"
  bool Shuffle() const;            // random order
  // mpris:trackid, mpris:length (us, while known), xesam:title, xesam:url,
  // xesam:album; empty when there is no current track (no list, or a list
  // being built).
  QVariantMap Metadata() const;
  qlonglong Position() const;  // us
  bool CanGoNext() const;
  bool CanGoPrevious() const;
  bool CanPlay() const;   // a track to play or playing
  bool CanPause() const;  // playing or paused
  bool CanSeek() const;
  // The properties whose changes are told, by D-Bus name.
  QVariantMap ChangingProperties() const;

  // The object path that names track index of the list.
  static QDBusObjectPath TrackId(int index);

  // --- requests; each does nothing while its control is disabled
  void Next();
  void Previous();
  void Pause();
  void PlayPause();  // what the Space key does
  void Stop();
  void Play();
  // Seeks as the position bar does, clamped to the track.
  void Seek(qlonglong offsetUs);
  // The same to a place; ignored unless track names the current track.
  void SetPosition(const QDBusObjectPath& track, qlonglong positionUs);
  // "Track" and "Playlist" switch repeat as its button does; "None" turns
  // repeat off, and the property then reads "Playlist".
  void SetLoopStatus(const QString& status);
  void SetShuffle(bool on);
  enum class OpenResult { Opening, NotAFileUri, Missing, Building };
  // A file:// URI of a folder or a file, opened as a dropped one is (once
  // the request has been answered).
  OpenResult OpenUri(const QString& uri);
  void Raise();
  void Quit();  // as the close box, once the request has been answered

  // From now on, changes are told: each property whose value differs from
  // what was last told (or from its value now, at the start).
  void StartReporting();
  std::function<void(const QVariantMap& changed)> onPropertiesChanged;
  std::function<void(qlonglong positionUs)> onSeeked;

  // ViewObserver: every change may change a property.
  void ControlsChanged() override { Schedule(); }
  void TrackBarChanged() override { Schedule(); }
  void CaptionChanged() override { Schedule(); }
  void ApplicationTitleChanged() override { Schedule(); }
  void List1Cleared() override { Schedule(); }
  void List1CaptionChanged(int) override { Schedule(); }
  void List1TickChanged() override { Schedule(); }
  void StatusTextChanged() override { Schedule(); }
  void PositionJumped() override;

 private:
  bool HasTrack() const;
  // Tells the changes (unless a command is half done: then later).
  void Refresh();
  void Schedule();

  Engine& engine_;
  MediaCommands commands_;
  QTimer refresh_;
  bool reporting_ = false;
  QVariantMap told_;
};

}  // namespace tg
