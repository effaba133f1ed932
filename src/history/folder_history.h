#pragma once
// The folder history: the folders played, newest first, each remembered by
// the full path of one of its files. The lasting copy is the file
// CacheDir + "TGHistory.dat"; HistoryList (in the player state) is a working
// copy that every changing step reloads from the file first and writes back
// right after the change. The History1 menu holds one item per entry, in
// list order ("HistoryPlay<i>", tag i), kept in the engine's view.
//
// A "HistoryMax" of 0 or below turns the history off: nothing is recorded,
// the update at each track start succeeds without touching the file, and
// the end of a list does not move on to the next folder.
//
// Names with a line break never enter the file (they would split a line):
// such a folder is not recorded, such a track is not stored in its entry.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tg {

class Engine;

inline constexpr const char* kHistoryFileName = "TGHistory.dat";  // in CacheDir

class FolderHistory {
 public:
  explicit FolderHistory(Engine& engine);
  FolderHistory(const FolderHistory&) = delete;
  FolderHistory& operator=(const FolderHistory&) = delete;

  // The play list builder: builds folder (with its trailing "/") and starts
  // the file name given (empty: the first track). Set by TForm1.
  std::function<void(const std::string& folder, const std::string& name)> LoadPlayList;

  std::string HistoryPath() const;

  // Empties HistoryList, then fills it from the history file when it
  // exists; History1 follows.
  void LoadHistory();
  // Writes HistoryList to the history file; a failed write throws WriteError.
  void SaveHistory();
  // History1 := one item per entry, captioned with the entry shown
  // readably.
  void RebuildHistoryMenu();
  // Index of the first entry whose folder part equals the folder part of
  // path (exact bytes), or -1.
  int FindHistoryFolder(const std::string& path) const;

  // After a list of folder was built, just before its current track starts:
  // puts the folder's entry at the top, naming the track about to start (in
  // random play the folder's first file).
  void RecordHistoryFolder(const std::string& folder);
  // At each track start in sequential play: the entry of the playing folder
  // now names the playing track. False when the folder has no entry (the
  // error has been shown; the play command ends there).
  bool UpdateHistoryEntry();
  // At the end of the list with "MoveHistory" 1: moves the folder just
  // played to the end of the history and builds the next one. True when it
  // took over.
  bool AdvanceHistory();

  // Deletes the history file, empties HistoryList and History1.
  void ClearHistory();
  // A smaller "HistoryMax": reloads the history, drops entries from the end
  // until at most max remain (the newest stay), saves it and rebuilds
  // History1, also when nothing had to go.
  void TrimHistory(int32_t max);
  // Replaces the history with entries (the editor's OK): HistoryList and
  // History1 first, then the file (a failed write throws WriteError).
  void ReplaceHistory(const std::vector<std::string>& entries);

  // The History1 item of tag was chosen: reopens its folder at its file.
  void HistoryPlay1Click(int tag);
  // Reopens the folder of "ReloadFile" at that file.
  void Reload1Click();

  // Start-up: loads the history file when it exists and fills History1.
  void LoadHistoryAtStart();
  // Start-up without a command line: true when "AutoPlay" is 1 and Reload1
  // is enabled, that is, when Reload1Click is to run.
  bool AutoPlayWanted() const;

 private:
  int32_t HistoryMax() const;

  Engine& engine_;
};

}  // namespace tg
