#pragma once
// LoadPlayList: a folder (or one file in it) becomes the play list. The
// builder scans the folder into the sorted TrackList, finds every length
// (play-time cache, the media device, or postponed), makes the List1 items
// and starts the current track.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "playlist/play_time_cache.h"

class QMenu;
class QToolButton;

namespace tg {

class TrackMenuView;

// "曲データを取得中・・": the caption prefix while lengths are read.
inline constexpr const char* kReadingCaption = "曲データを取得中・・";
inline constexpr const char* kEscapeHint = "ESCキーで時間取得を後回しにします";
inline constexpr const char* kNoTracksError = "選択フォルダに楽曲ファイルが見つかりません。";
inline constexpr const char* kCannotOpenSuffix = "が開けません。";
// The quit question; "\r" breaks the line.
inline constexpr const char* kQuitQuestion =
    "演奏リスト作成中ですが、OndrelTGを終了します。\rよろしいですか？";

// The column break of a List1 item (the "Break" property of the item).
enum class MenuBreak : int { None = 0, Break = 1, BarBreak = 2 };

// ListBreak text -> break kind: "Break" 1, "BarBreak" 2, anything else 0
// (exact, case-sensitive).
MenuBreak BreakKindOf(const std::string& listBreak);
// The break of the item at index, for kind and the ListBreakLine value
// every: none for index 0, for every -1 (no breaks) and for every 0 (it
// cannot divide); otherwise kind when index is a multiple of every.
MenuBreak BreakOfItem(int index, MenuBreak kind, int32_t every);

// True when extension (dot included, any case) is one of the kinds listed:
// ".MID", ".MIDI", ".RMI", ".MP3", ".WAV".
bool IsTrackExtension(const std::string& extension);

// The controls SetControlsEnabled switches, besides those of the engine.
struct BuilderControls {
  QMenu* File1 = nullptr;
  QMenu* List1 = nullptr;
  QMenu* P1 = nullptr;
  QMenu* History1 = nullptr;
  QMenu* Help1 = nullptr;
  QToolButton* FolderBtn = nullptr;
  QToolButton* FileBtn = nullptr;
  QToolButton* RepeatBtn = nullptr;
  QToolButton* RandomBtn = nullptr;
};

class PlayListBuilder {
 public:
  explicit PlayListBuilder(Engine& engine);
  ~PlayListBuilder();
  PlayListBuilder(const PlayListBuilder&) = delete;
  PlayListBuilder& operator=(const PlayListBuilder&) = delete;

  // folder: a full path ending in "/"; fileName: a name in it, or empty.
  // With SelectNamedFile 0 a file name makes a list of that one file; with
  // 1 the whole folder is listed and the file made current.
  void LoadPlayList(const std::string& folder, const std::string& fileName);

  // Enables or disables File1, List1, P1, History1, Help1, FolderBtn,
  // FileBtn, RepeatBtn and RandomBtn, in that order.
  void SetControlsEnabled(bool enabled);

  BuilderControls controls;  // filled by TForm1

  // Records the new list in the folder history (step after the controls
  // are enabled, before the first track starts). Default: nothing.
  std::function<void(const std::string& folder)> RecordHistoryFolder;
  // Asks whether to quit while a list is built; true for Yes. Default: the
  // confirmation dialog "確認".
  std::function<bool()> ConfirmQuit;
  // Whether ESC is held at this moment. Default: the application-wide key
  // watcher.
  std::function<bool()> IsEscapeDown;
  // Ends the program after a confirmed quit. Default: the message loop
  // ends as soon as it runs.
  std::function<void()> Terminate;

  // The column view of List1 (shown when the items are divided).
  TrackMenuView& menuView() { return *menuView_; }

 private:
  // Stops a build on a track that cannot be opened.
  void StopOnUnopenedTrack(const std::string& path);

  Engine& engine_;
  TrackMenuView* menuView_;
  // Kept from build to build, so its memory is used again.
  PlayTimeCache cache_;
};

}  // namespace tg
