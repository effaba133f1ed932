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

  // A modal dialog or box of the player is open: every request the
  // window's controls could not make now is refused, and CanControl and
  // every Can... property read false.
  bool Blocked() const;
  bool CanControl() const { return !Blocked(); }

  // --- requests. Each is queued until no command of the window runs, and
  // then does nothing while its control is disabled. False: refused at
  // once, as Blocked().
  bool Next();
  bool Previous();
  bool Pause();
  bool PlayPause();  // what the Space key does
  bool Stop();
  bool Play();
  // Seeks as the position bar does, clamped to the track.
  bool Seek(qlonglong offsetUs);
  // The same to a place; ignored unless track names the current track.
  bool SetPosition(const QDBusObjectPath& track, qlonglong positionUs);
  // "Track" and "Playlist" switch repeat as its button does; "None" turns
  // repeat off, and the property then reads "Playlist".
  bool SetLoopStatus(const QString& status);
  bool SetShuffle(bool on);
  enum class OpenResult { Opening, NotAFileUri, Missing, NotAFile, Building, Blocked };
  // A file:// URI of a folder or a regular file, opened as a dropped one is
  // (once the request has been answered and no command runs). Anything
  // else (a device, a FIFO, a socket) is refused before anything stops.
  OpenResult OpenUri(const QString& uri);
  void Raise();
  bool Quit();  // as the close box, once the request has been answered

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

 protected:
  // A modal window opened or closed: the Can... properties changed.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool HasTrack() const;
  // Runs request through the window's queue (dropped if these controls
  // are gone by then).
  void Later(std::function<void()> request);
  // A request of a control: false when refused (Blocked); dropped while
  // enabled() is false, now or when its turn comes.
  bool Request(std::function<bool()> enabled, std::function<void()> run);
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
