#include "shell/mpris/media_controls.h"

#include <algorithm>
#include <cstdint>

#include "engine/captions.h"
#include "engine/engine.h"
#include "platform/file_system.h"
#include "platform/path_words.h"
#include "platform/text_codec.h"
#include "shell/mpris/track_url.h"

namespace tg {

MediaControls::MediaControls(Engine& engine, MediaCommands commands, QObject* parent)
    : QObject(parent), engine_(engine), commands_(std::move(commands)) {
  refresh_.setSingleShot(true);
  connect(&refresh_, &QTimer::timeout, this, &MediaControls::Refresh);
  engine_.view.AddObserver(this);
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
  return m;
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

bool MediaControls::CanGoNext() const {
  const ControlState& c = engine_.view.Controls();
  return c.P1 && c.NextMenu;
}

bool MediaControls::CanGoPrevious() const {
  const ControlState& c = engine_.view.Controls();
  return c.P1 && c.BeforeMenu;
}

// Play and pause are capabilities of the current track, whichever of the
// two items is enabled at the moment: clients (panels, playerctl) take a
// player whose CanPlay is false while it plays for one that cannot play.
bool MediaControls::CanPlay() const {
  const ControlState& c = engine_.view.Controls();
  return c.P1 && (c.PlayMenu || c.PauseMenu);
}

bool MediaControls::CanPause() const {
  const ControlState& c = engine_.view.Controls();
  return c.P1 && (c.PauseMenu || (c.PlayMenu && engine_.state.PlayState == Paused));
}

bool MediaControls::CanSeek() const { return engine_.view.Controls().TrackBar1; }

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
  };
}

void MediaControls::Next() {
  if (CanGoNext()) commands_.Next();
}

void MediaControls::Previous() {
  if (CanGoPrevious()) commands_.Previous();
}

// The requests run only while the menu item itself is enabled.
void MediaControls::Pause() {
  const ControlState& c = engine_.view.Controls();
  if (c.P1 && c.PauseMenu) commands_.Pause();
}

void MediaControls::Play() {
  const ControlState& c = engine_.view.Controls();
  if (c.P1 && c.PlayMenu) commands_.Play();
}

void MediaControls::Stop() {
  const ControlState& c = engine_.view.Controls();
  if (c.P1 && c.StopMenu) commands_.Stop();
}

void MediaControls::PlayPause() {
  // The item holding the key answers it; before the first play both hold
  // it, and the one that is enabled answers.
  switch (engine_.view.Controls().Space) {
    case SpaceKey::PlayMenu:
      Play();
      break;
    case SpaceKey::PauseMenu:
      Pause();
      break;
    case SpaceKey::Both:
      if (engine_.view.Controls().PlayMenu)
        Play();
      else
        Pause();
      break;
  }
}

void MediaControls::Seek(qlonglong offsetUs) {
  if (!CanSeek()) return;
  const int64_t target = Position() / 1000 + offsetUs / 1000;
  commands_.SeekTo(
      static_cast<int32_t>(std::clamp<int64_t>(target, 0, engine_.view.TrackBarMaximum())));
}

void MediaControls::SetPosition(const QDBusObjectPath& track, qlonglong positionUs) {
  if (!CanSeek() || !HasTrack() || track.path() != TrackId(engine_.state.CurrentIndex).path())
    return;
  commands_.SeekTo(static_cast<int32_t>(
      std::clamp<int64_t>(positionUs / 1000, 0, engine_.view.TrackBarMaximum())));
}

void MediaControls::SetLoopStatus(const QString& status) {
  const bool track = status == QLatin1String("Track");
  if (!track && status != QLatin1String("Playlist") && status != QLatin1String("None")) return;
  const ControlState& c = engine_.view.Controls();
  if (!c.P1 || !c.RepeatBtn) return;
  if ((engine_.state.RepeatMode == 1) != track) commands_.Repeat();
  // Asked for "None", the player still wraps: say "Playlist" even when
  // nothing changed.
  if (status == QLatin1String("None")) {
    told_.remove(QStringLiteral("LoopStatus"));
    Schedule();
  }
}

void MediaControls::SetShuffle(bool on) {
  const ControlState& c = engine_.view.Controls();
  if (!c.P1 || !c.RandomBtn) return;
  if ((engine_.state.RandomMode == 1) != on) commands_.Random();
}

MediaControls::OpenResult MediaControls::OpenUri(const QString& uri) {
  const std::optional<std::string> path = PathOfFileUri(uri);
  if (!path) return OpenResult::NotAFileUri;
  if (!DirectoryExists(*path) && !FileExists(*path)) return OpenResult::Missing;
  if (engine_.state.Building) return OpenResult::Building;
  QTimer::singleShot(0, this, [this, p = *path] { commands_.Open(p); });
  return OpenResult::Opening;
}

void MediaControls::Raise() { commands_.Raise(); }

void MediaControls::Quit() {
  QTimer::singleShot(0, this, [this] { commands_.Quit(); });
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
  if (engine_.state.PrevBusy || engine_.state.AutoStarting) {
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
