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
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/view_observer.h"
#include "platform/file_system.h"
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
  // xesam:album, xesam:artist (the ID3 artists of an MP3 file, when it has
  // any), xesam:trackNumber (the place in the list, from 1); empty when
  // there is no current track (no list, or a list being built).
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
  // once, as Blocked(). A burst of calls of one kind costs one command:
  // while a request is the last one queued and has not run, a call of its
  // kind joins it (SetPosition, SetLoopStatus, SetShuffle: the last call
  // wins; Seek: the offsets add up).
  bool Next();
  bool Previous();
  bool Pause();
  bool PlayPause();  // what the Space key does
  bool Stop();
  bool Play();
  // Seeks as the position bar does, from the position when the call comes
  // (for joined calls: when the first came; while a seek queued last is yet
  // to land, from where it lands), clamped to the track.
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
  // A queued request that later calls of its kind may join, with what the
  // calls asked.
  struct Joinable {
    enum class Kind { Seek, SetPosition, LoopStatus, Shuffle } kind = Kind::Seek;
    uint64_t posted = 0;  // the queue's count once it was queued
    bool started = false;
    bool finished = false;
    qlonglong targetUs = 0;  // Seek: where to
    QString trackId;         // SetPosition
    qlonglong positionUs = 0;
    QString loopStatus;  // SetLoopStatus
    bool shuffle = false;
  };

  bool HasTrack() const;
  QStringList ArtistsOf(const std::string& path) const;
  // Runs request through the window's queue (dropped if these controls
  // are gone by then).
  void Later(std::function<void()> request);
  // A request of a control: false when refused (Blocked); dropped while
  // enabled() is false, now or when its turn comes. A joinable request is
  // marked started when its turn comes.
  bool Request(std::function<bool()> enabled, std::function<void()> run,
               std::shared_ptr<Joinable> joinable = nullptr);
  // The last request queued when it is of this kind (nothing queued since).
  std::shared_ptr<Joinable> Last(Joinable::Kind kind) const;
  // The same while it has not started.
  std::shared_ptr<Joinable> Waiting(Joinable::Kind kind) const;
  // A request whose later calls of its kind join it while it waits: fill
  // writes what a call asks into the request (a new one, or the one
  // waiting, where the last call wins); dropped while enabled() is false.
  bool Join(Joinable::Kind kind, const std::function<void(Joinable&)>& fill,
            std::function<bool(const Joinable&)> enabled,
            std::function<void(const Joinable&)> run);
  // Tells the changes (unless a command is half done: then later).
  void Refresh();
  void Schedule();

  Engine& engine_;
  MediaCommands commands_;
  QTimer refresh_;
  bool reporting_ = false;
  QVariantMap told_;
  std::shared_ptr<Joinable> joinable_;  // the last joinable request queued
  // The artists of the track last asked for, and of which file version.
  mutable struct {
    std::string path;
    FileIdentity identity;
    QStringList names;
  } artists_;
};

}  // namespace tg
