#include "playlist/play_list_builder.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <vector>

#include "engine/captions.h"
#include "engine/flag_scope.h"
#include "engine/mci_commands.h"
#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "platform/path_words.h"
#include "platform/stamp_prefetch.h"
#include "platform/text_codec.h"
#include "playlist/play_time_cache.h"

namespace tg {

namespace {

// Tracks whose length did not need the device let messages run only at
// every 20th index.
constexpr int kPumpEvery = 20;

}  // namespace

MenuBreak BreakKindOf(const std::string& listBreak) {
  if (listBreak == "Break") return MenuBreak::Break;
  if (listBreak == "BarBreak") return MenuBreak::BarBreak;
  return MenuBreak::None;
}

MenuBreak BreakOfItem(int index, MenuBreak kind, int32_t every) {
  if (kind == MenuBreak::None || index == 0 || every == -1 || every == 0) return MenuBreak::None;
  return index % every == 0 ? kind : MenuBreak::None;
}

bool IsTrackExtension(const std::string& extension) {
  const std::string ext = AsciiUpper(extension);
  return ext == ".MID" || ext == ".MIDI" || ext == ".RMI" || ext == ".MP3" || ext == ".WAV";
}

PlayListBuilder::PlayListBuilder(Engine& engine) : engine_(engine) {
  Terminate = [] {
    // Also ends a message loop that has not started yet (a build run from
    // the command line before the window's loop).
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
  };
}

void PlayListBuilder::SetControlsEnabled(bool enabled) {
  engine_.view.UpdateControls([enabled](ControlState& c) {
    c.File1 = c.List1 = c.P1 = c.History1 = c.Help1 = enabled;
    c.FolderBtn = c.FileBtn = c.RepeatBtn = c.RandomBtn = enabled;
  });
}

void PlayListBuilder::StopOnUnopenedTrack(const std::string& path) {
  PlayerState& st = engine_.state;
  engine_.ShowError(PathForText(path) + kCannotOpenSuffix);
  engine_.Close1Click();
  // Close1Click leaves everything when the old track could not be closed;
  // the partial list must go all the same.
  if (!st.TrackList.Empty()) {
    engine_.view.SetColumns({});
    engine_.view.ClearList1();
    st.TrackList.Clear();
    st.LengthList.Clear();
  }
  st.Building = false;
  SetControlsEnabled(true);
}

void PlayListBuilder::LoadPlayList(const std::string& folderGiven, const std::string& fileName) {
  Engine& e = engine_;
  // One folder, one form: what is listed, cached and kept in the history.
  const std::string folder = NormalPath(folderGiven);
  PlayerState& st = e.state;

  e.ProcessMessages();
  e.Close1Click();
  e.SetStatusText({});
  if (folder.empty()) return;

  // A device that could not be closed leaves the old items; they must go
  // so that no two items share a name.
  e.view.SetColumns({});
  e.view.ClearList1();
  st.TrackList.Clear();
  st.TrackList.SetSorted(true);
  st.LengthList.Clear();
  st.LengthList.SetSorted(false);

  // With SelectNamedFile the whole folder is listed and the file chosen.
  const bool selectNamed = st.SelectNamedFile == 1;
  // Taken for this build only, also when it stops early.
  st.SelectNamedFile = 0;
  const std::string namedPath = selectNamed ? folder + fileName : std::string();
  const std::string name = selectNamed ? std::string() : fileName;

  IniStore ini(e.SettingsPath());
  BuildOptions options;
  options.useCache = ReadUseTimeCache(ini);
  options.breakKind = BreakKindOf(ini.ReadIniString(keys::kSection, keys::kListBreak, "None"));
  options.breakEvery = ini.ReadIniInteger(keys::kSection, keys::kListBreakLine, -1);
  if (options.breakEvery == -1) options.breakKind = MenuBreak::None;

  ScanTracks(folder, name);
  if (st.TrackList.Empty()) {
    e.ShowError(kNoTracksError);
    return;
  }
  // The soundfont loads while the lengths are found.
  const auto& tracks = st.TrackList.Items();
  if (std::any_of(tracks.begin(), tracks.end(), IsMidiFileName)) e.port().PreloadSoundFont();

  SetControlsEnabled(false);
  if (MeasureTracks(folder, options) != Measured::Done) return;
  PublishList(namedPath, options);

  if (RecordHistoryFolder) RecordHistoryFolder(folder);
  e.StartCurrentTrack();
}

void PlayListBuilder::ScanTracks(const std::string& folder, const std::string& name) {
  StringList& tracks = engine_.state.TrackList;
  if (!name.empty()) {
    tracks.Add(folder + name);
    return;
  }
  std::vector<DirEntry> entries;
  ListFolder(folder, entries);
  std::vector<std::string> found;
  found.reserve(entries.size());
  for (const DirEntry& entry : entries) {
    // Only what is a regular file after following links can be played: a
    // dangling or looping link, a FIFO or a socket named like a track is
    // passed over instead of stopping the whole folder.
    if (entry.kind != EntryKind::RegularFile) continue;
    if (IsTrackExtension(ExtractFileExt(entry.name))) found.push_back(folder + entry.name);
  }
  tracks.AddStrings(std::move(found));
}

PlayListBuilder::Measured PlayListBuilder::MeasureTracks(const std::string& folder,
                                                         const BuildOptions& options) {
  Engine& e = engine_;
  PlayerState& st = e.state;
  const bool useCache = options.useCache == 1;
  PlayTimeCache& cache = cache_;
  if (useCache)
    cache.Load(st.CacheDir);
  else
    cache.Clear();
  // The tracks' stamps, taken alongside for the look-ups.
  std::optional<StampPrefetch> stamps;
  if (useCache && cache.Count() > 0) stamps.emplace(folder, st.TrackList.Items());

  FlagScope building(st.Building);  // cleared also when an error escapes
  bool postpone = false;
  QString statusText;
  const int count = st.TrackList.Count();
  const QString progress = QString::fromUtf8(kReadingCaption);
  for (int i = 0; i < count; ++i) {
    e.view.SetCaption(progress + QString::number(i + 1) + QLatin1Char('/') +
                      QString::number(count));
    e.SetStatusText(statusText);
    const std::string path = st.TrackList[i];

    std::string length;
    bool fromCache = false;
    bool postponed = false;
    int remembered = -1;
    if (useCache) {
      const PlayTimeCache::LookUpResult found = cache.LookUp(path, [&stamps, &path, i] {
        return stamps ? stamps->At(static_cast<size_t>(i)) : FileAgeDos(path);
      });
      if (found.found == PlayTimeCache::Found::Usable) {
        length = found.lengthText;
        fromCache = true;
        if (i % kPumpEvery == 0) e.ProcessMessages();
      } else if (found.found == PlayTimeCache::Found::Remembered) {
        remembered = found.index;
      }
    }

    if (!fromCache) {
      if (st.AfterTimeRead == 1) {
        postpone = true;
      } else if (IsEscapeDown && IsEscapeDown()) {
        postpone = true;
        statusText.clear();
      }
      if (postpone) {
        length = "-1";
        postponed = true;
        if (i % kPumpEvery == 0) e.ProcessMessages();
      } else {
        length = MeasureFile(e.port(), path);
        statusText = QString::fromUtf8(kEscapeHint);
        e.ProcessMessages();
        if (st.CloseRequested == 1) {
          if (e.prompts().ConfirmQuit()) {
            st.Building = false;
            if (Terminate) Terminate();
            return Measured::Quit;
          }
          st.CloseRequested = 0;
        }
      }
    }

    // A reply that is no length cannot be shown or played either: it is
    // taken as a file that cannot be opened.
    int32_t ms = -1;
    if (length.empty() || (!postponed && (!ParseLength(length, ms) || ms < 0))) {
      StopOnUnopenedTrack(path);
      return Measured::Stopped;
    }

    st.LengthList.Add(length);
    e.view.AddList1Item(TrackItemCaption(path, postponed ? -1 : ms),
                        BreakOfItem(i, options.breakKind, options.breakEvery));

    if (useCache && !fromCache) cache.Bookkeep(path, remembered, length);
  }

  e.SetStatusText({});
  // Files that already hold what saving would write are left alone (a
  // save costs three flushes to disk).
  if (useCache && !cache.MatchesFiles()) cache.Save(st.CacheDir);
  return Measured::Done;
}

void PlayListBuilder::PublishList(const std::string& namedPath, const BuildOptions& options) {
  Engine& e = engine_;
  PlayerState& st = e.state;
  st.CurrentIndex = 0;
  if (!namedPath.empty()) {
    int index = 0;
    if (st.TrackList.Find(namedPath, index)) st.CurrentIndex = index;
  }
  if (st.RandomMode == 1) {
    e.MakeShuffleOrder();
    if (!st.ShuffleOrder.empty()) st.CurrentIndex = st.ShuffleOrder[st.ShufflePos];
  }

  e.ReadTrackTitle();
  e.ApplyApplicationTitle();

  // The items are divided into columns only when some item breaks.
  const int64_t every = options.breakEvery;
  const int64_t rows = every < 0 ? -every : every;
  if (options.breakKind != MenuBreak::None && rows > 0 && rows < st.TrackList.Count())
    e.view.SetColumns({static_cast<int>(rows), options.breakKind == MenuBreak::BarBreak});

  e.view.UpdateControls([](ControlState& c) {
    c.PlayBtn = c.PlayMenu = c.Property1 = c.TrackBar1 = c.Close1 = true;
  });
  SetControlsEnabled(true);
}

}  // namespace tg
