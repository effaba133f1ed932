#include "shell/mpris/media_controls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <algorithm>
#include <cstdint>

#include "engine/captions.h"
#include "engine/engine.h"
#include "platform/file_system.h"
#include "platform/path_words.h"
#include "platform/text_codec.h"
#include "shell/mpris/track_artists.h"
#include "shell/mpris/track_url.h"

namespace tg {

MediaControls::MediaControls(Engine& engine, MediaCommands commands, QObject* parent)
    : QObject(parent), engine_(engine), commands_(std::move(commands)) {
  refresh_.setSingleShot(true);
  connect(&refresh_, &QTimer::timeout, this, &MediaControls::Refresh);
  engine_.view.AddObserver(this);
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

MediaControls::~MediaControls() { engine_.view.RemoveObserver(this); }

bool MediaControls::HasTrack() const {
  const PlayerState& s = engine_.state;
  return !s.Building && s.CurrentIndex >= 0 && s.CurrentIndex < s.TrackList.Count();
}

QString MediaControls::PlaybackStatus() const {
  switch (engine_.state.PlayState) {
    case Playing:
      return QStringLiteral("Playing");
    case Paused:
      return QStringLiteral("Paused");
    default:
      return QStringLiteral("Stopped");
  }
}

QString MediaControls::LoopStatus() const {
  return engine_.state.RepeatMode == 1 ? QStringLiteral("Track") : QStringLiteral("Playlist");
}

bool MediaControls::Shuffle() const { return engine_.state.RandomMode == 1; }

QDBusObjectPath MediaControls::TrackId(int index) {
  return QDBusObjectPath(QStringLiteral("/org/ondrel/tonegrove/track/") + QString::number(index));
}

QVariantMap MediaControls::Metadata() const {
  QVariantMap m;
  if (!HasTrack()) return m;
  const PlayerState& s = engine_.state;
  const std::string path = engine_.CurrentTrack();
  m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(TrackId(s.CurrentIndex)));
  const int32_t length = engine_.CurrentLength();
  if (length >= 0) m.insert(QStringLiteral("mpris:length"), qlonglong{length} * 1000);
  m.insert(QStringLiteral("xesam:title"),
           DisplayText(CaptionName(s.TitleStyle, s.CurrentTitle, ExtractFileName(path))));
  m.insert(QStringLiteral("xesam:url"), FileUrl(path));
  const std::string folder = LastComponent(ExtractFilePath(path));
  m.insert(QStringLiteral("xesam:album"),
           folder.empty() ? QStringLiteral("/") : DisplayText(folder));
  const QStringList artists = ArtistsOf(path);
  if (!artists.isEmpty()) m.insert(QStringLiteral("xesam:artist"), artists);
  m.insert(QStringLiteral("xesam:trackNumber"), int{s.CurrentIndex + 1});
  return m;
}

QStringList MediaControls::ArtistsOf(const std::string& path) const {
  // Read once per track and version of its file: the metadata is asked for
  // at every change of the player.
  FileIdentity identity;
  RegularFileIdentity(path, identity);
  if (path != artists_.path || !(identity == artists_.identity)) {
    artists_.path = path;
    artists_.identity = identity;
    artists_.names.clear();
    for (const std::string& name : TrackArtists(path))
      artists_.names << QString::fromStdString(name);
  }
  return artists_.names;
}

qlonglong MediaControls::Position() const {
  if (!HasTrack()) return 0;
  const PlayerState& s = engine_.state;
  // Playing, the tick's count (shown no further than the length); else the
  // bar, where the next play starts.
  int64_t ms = engine_.view.TrackBarPosition();
  if (s.PlayState == Playing) {
    ms = std::max(0, s.PositionMs);
    const int32_t length = engine_.CurrentLength();
    if (length >= 0) ms = std::min<int64_t>(ms, length);
  }
  return ms * 1000;
}

bool MediaControls::Blocked() const { return commands_.Blocked && commands_.Blocked(); }

bool MediaControls::CanGoNext() const {
  const ControlState& c = engine_.view.Controls();
  return !Blocked() && c.P1 && c.NextMenu;
}

bool MediaControls::CanGoPrevious() const {
  const ControlState& c = engine_.view.Controls();
  return !Blocked() && c.P1 && c.BeforeMenu;
}

// Play and pause are capabilities of the current track, whichever of the
// two items is enabled at the moment: clients (panels, playerctl) take a
// player whose CanPlay is false while it plays for one that cannot play.
bool MediaControls::CanPlay() const {
  const ControlState& c = engine_.view.Controls();
  return !Blocked() && c.P1 && (c.PlayMenu || c.PauseMenu);
}

bool MediaControls::CanPause() const {
  const ControlState& c = engine_.view.Controls();
  return !Blocked() && c.P1 && (c.PauseMenu || (c.PlayMenu && engine_.state.PlayState == Paused));
}

bool MediaControls::CanSeek() const { return !Blocked() && engine_.view.Controls().TrackBar1; }

QVariantMap MediaControls::ChangingProperties() const {
  return {
      {QStringLiteral("PlaybackStatus"), PlaybackStatus()},
      {QStringLiteral("LoopStatus"), LoopStatus()},
      {QStringLiteral("Shuffle"), Shuffle()},
      {QStringLiteral("Metadata"), Metadata()},
      {QStringLiteral("CanGoNext"), CanGoNext()},
      {QStringLiteral("CanGoPrevious"), CanGoPrevious()},
      {QStringLiteral("CanPlay"), CanPlay()},
      {QStringLiteral("CanPause"), CanPause()},
      {QStringLiteral("CanSeek"), CanSeek()},
      {QStringLiteral("CanControl"), CanControl()},
  };
}

void MediaControls::Later(std::function<void()> request) {
  if (!commands_.Later) {
    request();
    return;
  }
  commands_.Later([self = QPointer<MediaControls>(this), request = std::move(request)] {
    if (self) request();
  });
}

bool MediaControls::Request(std::function<bool()> enabled, std::function<void()> run,
                            std::shared_ptr<Joinable> joinable) {
  if (Blocked()) return false;
  // Its control disabled now (a build, no list), the request is dropped, as
  // a click on the control would be; else it waits its turn and runs if
  // the control is still enabled then.
  if (!enabled()) return true;
  Later([this, enabled = std::move(enabled), run = std::move(run), joinable] {
    if (joinable) joinable->started = true;
    if (!Blocked() && enabled()) run();
    if (joinable) joinable->finished = true;
  });
  if (joinable && commands_.Posted) {
    joinable->posted = commands_.Posted();
    joinable_ = std::move(joinable);
  }
  return true;
}

std::shared_ptr<MediaControls::Joinable> MediaControls::Last(Joinable::Kind kind) const {
  if (!joinable_ || joinable_->kind != kind || !commands_.Posted ||
      commands_.Posted() != joinable_->posted)
    return nullptr;
  return joinable_;
}

std::shared_ptr<MediaControls::Joinable> MediaControls::Waiting(Joinable::Kind kind) const {
  auto last = Last(kind);
  return last && !last->started ? last : nullptr;
}

bool MediaControls::Next() {
  return Request([this] { return CanGoNext(); }, [this] { commands_.Next(); });
}

bool MediaControls::Previous() {
  return Request([this] { return CanGoPrevious(); }, [this] { commands_.Previous(); });
}

bool MediaControls::Pause() {
  return Request([this] { return engine_.view.Controls().P1 && engine_.view.Controls().PauseMenu; },
                 [this] { commands_.Pause(); });
}

bool MediaControls::Play() {
  return Request([this] { return engine_.view.Controls().P1 && engine_.view.Controls().PlayMenu; },
                 [this] { commands_.Play(); });
}

bool MediaControls::Stop() {
  return Request([this] { return engine_.view.Controls().P1 && engine_.view.Controls().StopMenu; },
                 [this] { commands_.Stop(); });
}

bool MediaControls::PlayPause() {
  // The item holding the key answers it; before the first play both hold
  // it, and the one that is enabled answers.
  const auto playing = [this] {
    const ControlState& c = engine_.view.Controls();
    return c.Space == SpaceKey::PauseMenu || (c.Space == SpaceKey::Both && !c.PlayMenu);
  };
  return Request(
      [this, playing] {
        const ControlState& c = engine_.view.Controls();
        return c.P1 && (playing() ? c.PauseMenu : c.PlayMenu);
      },
      [this, playing] { playing() ? commands_.Pause() : commands_.Play(); });
}

namespace {

// a + b, held within ±2^62 µs (far beyond any track), so that offsets
// added up never overflow.
qlonglong AddClamped(qlonglong a, qlonglong b) {
  constexpr qlonglong kLimit = qlonglong{1} << 62;
  return std::clamp<qlonglong>(std::clamp(a, -kLimit, kLimit) + std::clamp(b, -kLimit, kLimit),
                               -kLimit, kLimit);
}

}  // namespace

bool MediaControls::Seek(qlonglong offsetUs) {
  if (Blocked()) return false;
  if (!CanSeek()) return true;
  // Offsets asked while the first seek waits are added to it: nothing the
  // user asked is lost, and a burst costs one seek.
  if (const auto waiting = Waiting(Joinable::Kind::Seek)) {
    waiting->targetUs = AddClamped(waiting->targetUs, offsetUs);
    return true;
  }
  auto seek = std::make_shared<Joinable>();
  seek->kind = Joinable::Kind::Seek;
  // From the position when the request comes, or, while the seek queued
  // last runs (it lets messages run) with nothing queued behind it, from
  // where that one lands.
  qlonglong from = Position();
  if (const auto running = Last(Joinable::Kind::Seek); running && !running->finished)
    from = std::clamp<qlonglong>(running->targetUs, 0,
                                 qlonglong{engine_.view.TrackBarMaximum()} * 1000);
  seek->targetUs = AddClamped(from, offsetUs);
  return Request([this] { return CanSeek(); },
                 [this, seek] {
                   commands_.SeekTo(static_cast<int32_t>(std::clamp<int64_t>(
                       seek->targetUs / 1000, 0, engine_.view.TrackBarMaximum())));
                 },
                 seek);
}

bool MediaControls::Join(Joinable::Kind kind, const std::function<void(Joinable&)>& fill,
                         std::function<bool(const Joinable&)> enabled,
                         std::function<void(const Joinable&)> run) {
  if (Blocked()) return false;
  auto next = std::make_shared<Joinable>();
  next->kind = kind;
  fill(*next);
  if (!enabled(*next)) return true;
  if (const auto waiting = Waiting(kind)) {
    fill(*waiting);
    return true;
  }
  return Request([enabled, next] { return enabled(*next); }, [run, next] { run(*next); }, next);
}

bool MediaControls::SetPosition(const QDBusObjectPath& track, qlonglong positionUs) {
  return Join(
      Joinable::Kind::SetPosition,
      [&](Joinable& j) {
        j.trackId = track.path();
        j.positionUs = positionUs;
      },
      [this](const Joinable& j) {
        return CanSeek() && HasTrack() && j.trackId == TrackId(engine_.state.CurrentIndex).path();
      },
      [this](const Joinable& j) {
        commands_.SeekTo(static_cast<int32_t>(
            std::clamp<int64_t>(j.positionUs / 1000, 0, engine_.view.TrackBarMaximum())));
      });
}

bool MediaControls::SetLoopStatus(const QString& status) {
  if (status != QLatin1String("Track") && status != QLatin1String("None") &&
      status != QLatin1String("Playlist"))
    return true;
  return Join(
      Joinable::Kind::LoopStatus, [&](Joinable& j) { j.loopStatus = status; },
      [this](const Joinable&) {
        return engine_.view.Controls().P1 && engine_.view.Controls().RepeatBtn;
      },
      [this](const Joinable& j) {
        const bool track = j.loopStatus == QLatin1String("Track");
        if ((engine_.state.RepeatMode == 1) != track) commands_.Repeat();
        // Asked for "None", the player still wraps: say "Playlist"
        // even when nothing changed.
        if (j.loopStatus == QLatin1String("None")) {
          told_.remove(QStringLiteral("LoopStatus"));
          Schedule();
        }
      });
}

bool MediaControls::SetShuffle(bool on) {
  return Join(
      Joinable::Kind::Shuffle, [&](Joinable& j) { j.shuffle = on; },
      [this](const Joinable&) {
        return engine_.view.Controls().P1 && engine_.view.Controls().RandomBtn;
      },
      [this](const Joinable& j) {
        if ((engine_.state.RandomMode == 1) != j.shuffle) commands_.Random();
      });
}

MediaControls::OpenResult MediaControls::OpenUri(const QString& uri) {
  const std::optional<std::string> path = PathOfFileUri(uri);
  if (!path) return OpenResult::NotAFileUri;
  if (!DirectoryExists(*path) && !FileExists(*path)) return OpenResult::Missing;
  if (FileExists(*path) && !RegularFileExists(*path)) return OpenResult::NotAFile;
  if (Blocked()) return OpenResult::Blocked;
  if (engine_.state.Building) return OpenResult::Building;
  // The open itself is refused if a build has begun by then.
  Later([this, p = *path] { commands_.Open(p); });
  return OpenResult::Opening;
}

void MediaControls::Raise() { commands_.Raise(); }

bool MediaControls::Quit() {
  if (Blocked()) return false;
  // During a build the close box only raises the close request, and the
  // build asks whether to quit at its next step: so does this.
  if (engine_.state.Building)
    commands_.Quit();
  else
    Later([this] { commands_.Quit(); });
  return true;
}

bool MediaControls::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
    Schedule();
  return QObject::eventFilter(watched, event);
}

void MediaControls::StartReporting() {
  reporting_ = true;
  told_ = ChangingProperties();
}

void MediaControls::Schedule() {
  if (reporting_ && !refresh_.isActive()) refresh_.start(0);
}

void MediaControls::Refresh() {
  if (!reporting_) return;
  // Messages run inside the previous-track search (its index is ahead of
  // the title) and inside a track's start (its controls are not set yet):
  // the changes are told once the command has settled.
  // A box open inside them is told at once: the controls are off till it closes.
  if ((engine_.state.PrevBusy || engine_.state.AutoStarting) && !Blocked()) {
    refresh_.start(0);
    return;
  }
  const QVariantMap now = ChangingProperties();
  QVariantMap changed;
  for (auto it = now.cbegin(); it != now.cend(); ++it) {
    const auto old = told_.constFind(it.key());
    if (old == told_.cend() || old.value() != it.value()) changed.insert(it.key(), it.value());
  }
  told_ = now;
  if (!changed.isEmpty() && onPropertiesChanged) onPropertiesChanged(changed);
}

void MediaControls::PositionJumped() {
  if (!reporting_) return;
  refresh_.stop();
  Refresh();
  if (onSeeked) onSeeked(Position());
}

}  // namespace tg
