// What shows the playing track: the time label, the status line, the
// window caption and the application title.
#include "engine/captions.h"
#include "engine/engine.h"
#include "engine/format_min_sec.h"
#include "platform/path_words.h"
#include "platform/text_codec.h"

namespace tg {

// A list of fewer than two tracks gets a fixed text without folder or number.
void Engine::ShowPlayingStatus() {
  const int32_t count = state.TrackList.Count();
  if (count < 2) {
    SetStatusText(QStringLiteral("再生しています"));
    return;
  }
  QString suffix;
  if (state.PutMusicNo == 1) {
    // Random mode counts the place in the play order, not in the list: ShufflePos 0 with 12 tracks
    // gives " (1/12)", whatever CurrentIndex is.
    const int32_t n = state.RandomMode != 0 ? state.ShufflePos + 1 : state.CurrentIndex + 1;
    suffix = QStringLiteral(" (%1/%2)").arg(n).arg(count);
  }
  const std::string folder = ParentFolder(CurrentTrack());
  std::string place = folder;
  if (state.FolderDisplayType != 1) {
    place = LastComponent(folder);
    if (place.empty()) place = "/";  // a track in the root
  }
  SetStatusText(DisplayPath(place) + QStringLiteral("を再生中") + suffix);
}

// Each notice replaces the status line, so the last one pending stays. PlayBtnClick therefore
// calls this after ShowPlayingStatus, which would otherwise overwrite it.
void Engine::ShowDeviceNotices() {
  std::string text;
  while (port_.TakeNotice(text)) SetStatusText(DisplayText(text));
}

// CurrentTitle must be set before ApplyWindowCaption, which reads it. Without a ReadTitle hook the
// file name serves as title.
void Engine::ReadTrackTitle() {
  const std::string path = CurrentTrack();
  state.CurrentTitle = hooks.ReadTitle ? hooks.ReadTitle(path) : ExtractFileName(path);
  ApplyWindowCaption();
}

// Works from the stored CurrentTitle, so the caption can be rebuilt without reading the track
// again.
void Engine::ApplyWindowCaption() {
  const std::string fileName = ExtractFileName(CurrentTrack());
  view.SetCaption(TitledCaption(CaptionName(state.TitleStyle, state.CurrentTitle, fileName)));
}

void Engine::ApplyApplicationTitle() {
  view.SetApplicationTitle(TitledCaption(ExtractFileName(CurrentTrack())));
}

void Engine::ShowTime(int32_t positionMs, int32_t lengthMs) {
  view.SetTimeLabel(
      QString::fromStdString(FormatMinSec(positionMs) + "/" + FormatMinSec(lengthMs)));
}

}  // namespace tg
