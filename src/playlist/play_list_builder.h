#pragma once
// LoadPlayList: a folder (or one file in it) becomes the play list. The
// builder scans the folder into the sorted TrackList, finds every length
// (play-time cache, the media device, or postponed), makes the List1 items
// and starts the current track.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "playlist/play_time_cache.h"

namespace tg {

// "曲データを取得中・・": the caption prefix while lengths are read.
inline constexpr const char* kReadingCaption = "曲データを取得中・・";
inline constexpr const char* kEscapeHint = "ESCキーで時間取得を後回しにします";
inline constexpr const char* kNoTracksError = "選択フォルダに楽曲ファイルが見つかりません。";
inline constexpr const char* kCannotOpenSuffix = "が開けません。";
// The quit question; "\r" breaks the line.
inline constexpr const char* kQuitQuestion =
    "演奏リスト作成中ですが、OndrelTGを終了します。\rよろしいですか？";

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

class PlayListBuilder {
 public:
  explicit PlayListBuilder(Engine& engine);
  PlayListBuilder(const PlayListBuilder&) = delete;
  PlayListBuilder& operator=(const PlayListBuilder&) = delete;

  // folder: a full path ending in "/"; fileName: a name in it, or empty.
  // With SelectNamedFile 0 a file name makes a list of that one file; with
  // 1 the whole folder is listed and the file made current.
  void LoadPlayList(const std::string& folder, const std::string& fileName);

  // Enables or disables File1, List1, P1, History1, Help1, FolderBtn,
  // FileBtn, RepeatBtn and RandomBtn.
  void SetControlsEnabled(bool enabled);

  // Records the new list in the folder history (step after the controls
  // are enabled, before the first track starts). Default: nothing.
  std::function<void(const std::string& folder)> RecordHistoryFolder;
  // Whether ESC is held at this moment. Default: never.
  std::function<bool()> IsEscapeDown;
  // Ends the program after a confirmed quit. Default: the message loop
  // ends as soon as it runs.
  std::function<void()> Terminate;

 private:
  // The settings a build reads once, at its start.
  struct BuildOptions {
    int32_t useCache = 1;
    MenuBreak breakKind = MenuBreak::None;
    int32_t breakEvery = -1;
  };
  enum class Measured { Done, Stopped, Quit };

  // Fills TrackList with the named file, or with every track of folder.
  void ScanTracks(const std::string& folder, const std::string& name);
  // Finds every length (cache, device or postponed), fills LengthList and
  // List1, and saves the cache.
  Measured MeasureTracks(const std::string& folder, const BuildOptions& options);
  // Chooses the current track, titles the window, shows List1's columns
  // and enables the controls.
  void PublishList(const std::string& namedPath, const BuildOptions& options);
  // Stops a build on a track that cannot be opened.
  void StopOnUnopenedTrack(const std::string& path);

  Engine& engine_;
  // Kept from build to build, so its memory is used again.
  PlayTimeCache cache_;
};

}  // namespace tg
