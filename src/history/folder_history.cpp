#include "history/folder_history.h"

#include <vector>

#include "engine/engine.h"
#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "platform/path_words.h"
#include "platform/text_codec.h"
#include "platform/write_error.h"
#include "settings/setting_keys.h"
#include "settings/startup_settings.h"

namespace tg {

namespace {

constexpr int32_t kDefaultHistoryMax = 20;

}  // namespace

FolderHistory::FolderHistory(Engine& engine) : engine_(engine) {}

std::string FolderHistory::HistoryPath() const { return engine_.state.CacheDir + kHistoryFileName; }

int32_t FolderHistory::HistoryMax() const {
  return IniStore(engine_.SettingsPath())
      .ReadIniInteger(keys::kSection, keys::kHistoryMax, kDefaultHistoryMax);
}

void FolderHistory::LoadHistory() {
  StringList& list = engine_.state.HistoryList;
  const std::vector<std::string> before = list.Items();
  list.Clear();
  // A missing or unreadable file is an empty history.
  if (FileExists(HistoryPath())) list.LoadFromFile(HistoryPath());
  // The menu always shows the list its items open; it is made again only
  // when the file held something else (every track start reloads it).
  if (list.Items() != before || engine_.view.History1().size() != before.size())
    RebuildHistoryMenu();
}

void FolderHistory::SaveHistory() {
  if (!engine_.state.HistoryList.SaveToFile(HistoryPath())) throw WriteError(HistoryPath());
}

void FolderHistory::RebuildHistoryMenu() {
  const StringList& list = engine_.state.HistoryList;
  std::vector<QString> captions;
  captions.reserve(list.Count());
  for (int i = 0; i < list.Count(); ++i) captions.push_back(DisplayPath(list[i]));
  engine_.view.SetHistory1(std::move(captions));
}

void FolderHistory::ClearHistory() {
  DeleteFileAt(HistoryPath());
  engine_.state.HistoryList.Clear();
  RebuildHistoryMenu();
}

void FolderHistory::TrimHistory(int32_t max) {
  LoadHistory();
  StringList& list = engine_.state.HistoryList;
  while (list.Count() > max && !list.Empty()) list.Delete(list.Count() - 1);
  SaveHistory();
  RebuildHistoryMenu();
}

void FolderHistory::ReplaceHistory(const std::vector<std::string>& entries) {
  StringList& list = engine_.state.HistoryList;
  list.Clear();
  for (const std::string& entry : entries) list.Add(entry);
  RebuildHistoryMenu();
  SaveHistory();
}

int FolderHistory::FindHistoryFolder(const std::string& path) const {
  const std::string folder = ExtractFilePath(path);
  const StringList& list = engine_.state.HistoryList;
  for (int i = 0; i < list.Count(); ++i)
    if (ExtractFilePath(list[i]) == folder) return i;
  return -1;
}

void FolderHistory::RecordHistoryFolder(const std::string& folder) {
  const PlayerState& st = engine_.state;
  if (st.TrackList.Empty()) return;
  // A folder whose name holds a line break cannot be one line of the file.
  if (!FitsOneLine(folder)) return;
  const int32_t max = HistoryMax();
  if (max <= 0) return;  // the history is off

  std::string path;
  if (st.RandomMode == 1)
    path = st.TrackList[0];
  else
    path = engine_.CurrentTrack();
  if (path.empty()) path = st.TrackList[0];
  // Nor can a file name with a line break: the folder is then remembered by
  // its first track that fits.
  for (int i = 0; !FitsOneLine(path) && i < st.TrackList.Count(); ++i) path = st.TrackList[i];
  if (!FitsOneLine(path)) return;

  LoadHistory();
  StringList& list = engine_.state.HistoryList;
  const int found = FindHistoryFolder(folder);
  if (found >= 0) list.Delete(found);
  // One entry gives way, not more: a list made longer by hand stays so long.
  if (list.Count() > max - 1 && !list.Empty()) list.Delete(list.Count() - 1);
  list.Insert(0, path);
  SaveHistory();
  RebuildHistoryMenu();
}

bool FolderHistory::UpdateHistoryEntry() {
  // With the history off there is no entry to keep up to date.
  if (HistoryMax() <= 0) return true;

  // A track whose name holds a line break is not stored (its folder may
  // not be recorded at all); the entry stays as it is.
  const std::string track = engine_.CurrentTrack();
  if (!FitsOneLine(track)) return true;
  LoadHistory();
  const int found = FindHistoryFolder(track);
  if (found < 0) {
    engine_.ShowError("ヒストリーが無効です。");
    return false;
  }
  engine_.state.HistoryList.Put(found, track);
  SaveHistory();
  RebuildHistoryMenu();
  return true;
}

bool FolderHistory::AdvanceHistory() {
  PlayerState& st = engine_.state;
  if (IniStore(engine_.SettingsPath()).ReadIniInteger(keys::kSection, keys::kMoveHistory, 0) != 1)
    return false;
  // With the history off its file is left alone: the list wraps instead.
  if (HistoryMax() <= 0) return false;
  if (st.TrackList.Empty()) return false;
  LoadHistory();
  StringList& list = st.HistoryList;
  if (list.Count() < 2) return false;

  list.Delete(0);
  if (FitsOneLine(st.TrackList[0])) list.Add(st.TrackList[0]);
  SaveHistory();
  RebuildHistoryMenu();
  const std::string folder = ExtractFilePath(list[0]);
  if (LoadPlayList) LoadPlayList(folder, std::string());
  return true;
}

void FolderHistory::HistoryPlay1Click(int tag) {
  const StringList& list = engine_.state.HistoryList;
  if (tag < 0 || tag >= list.Count()) return;
  // From the list in memory, as bytes: the caption is for showing only.
  const std::string entry = list[tag];
  const std::string name = ExtractFileName(entry);
  if (!name.empty()) engine_.state.SelectNamedFile = 1;
  if (LoadPlayList) LoadPlayList(ExtractFilePath(entry), name);
}

void FolderHistory::Reload1Click() {
  IniStore ini(engine_.SettingsPath());
  const std::string path = ini.ReadIniString(keys::kSection, keys::kReloadFile, "");
  if (path.empty()) return;
  if (FileExists(path)) {
    engine_.state.SelectNamedFile = 1;
    if (LoadPlayList) LoadPlayList(ExtractFilePath(path), ExtractFileName(path));
    return;
  }
  engine_.ShowError(PathForText(path) + "が見つかりません。");
  ini.WriteIniString(keys::kSection, keys::kReloadFile, "");
  engine_.view.UpdateControls([](ControlState& c) { c.Reload1 = false; });
}

void FolderHistory::LoadHistoryAtStart() {
  if (FileExists(HistoryPath())) LoadHistory();
}

bool FolderHistory::AutoPlayWanted() const {
  return engine_.view.Controls().Reload1 && ReadAutoPlay(IniStore(engine_.SettingsPath()));
}

}  // namespace tg
