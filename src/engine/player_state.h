#pragma once
// Everything the player knows, owned by the main window for the whole run.
// Handlers read and change the fields directly, always on the UI thread.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/string_list.h"

namespace tg {

// The values of PlayerState::PlayState.
enum PlayStateValue : int32_t {
  Fresh = 0,    // no list, or a track chosen and not yet played
  Playing = 1,  // the current track plays; Timer1 runs
  Paused = 2,   // the current track is open and paused; Timer1 stopped
  Stopped = 3,  // the user stopped the track: it is closed; Timer1 stopped
};

struct PlayerState {
  // The play list. TrackList holds full paths in the list's sorted order
  // (the sequential play order); LengthList is parallel and holds each
  // length in milliseconds as decimal text, "-1" while not measured.
  StringList TrackList;
  StringList LengthList;
  int32_t CurrentIndex = 0;

  int32_t PlayState = Fresh;  // a PlayStateValue
  bool DeviceOpen = false;    // the device holds the current track under the alias
  int32_t PositionMs = 0;     // counted by the one-second tick, never read back

  int32_t StepTime = 5;     // seek step of the arrow keys, in seconds
  int32_t SeekToStart = 0;  // 1 only while a seek lands on 0: play "from 0"

  int32_t RepeatMode = 0;  // never stored: every start begins with it off
  int32_t RandomMode = 0;
  std::vector<int32_t> ShuffleOrder;  // a permutation of 0 .. n-1
  int32_t ShufflePos = 0;             // position in ShuffleOrder (random mode)

  // Options read at start.
  int32_t TitleStyle = 1;         // 1: caption shows the title read from the track
  int32_t FolderDisplayType = 0;  // 1: status line names the full folder
  int32_t PutMusicNo = 1;         // 1: status line ends with " (n/count)"
  int32_t ButtonStyle = 0;        // 1: flat tool buttons
  int32_t AfterTimeRead = 0;      // 1: lengths are measured on first open

  std::string AppDir;        // program folder with a trailing "/"
  std::string CacheDir;      // AppDir + "Cache/"
  std::string CurrentTitle;  // title read from the track, or its file name

  StringList HistoryList;  // folder history, newest first, unsorted

  // Re-entrancy guards and flags.
  bool Building = false;        // a play list is being built
  int32_t CloseRequested = 0;   // the user asked to close the window
  int32_t SelectNamedFile = 0;  // the builder makes the named file current
  int32_t NextBusy = 0;
  int32_t PrevBusy = 0;
  bool AutoStarting = false;  // StartCurrentTrack is running the play command
  int32_t CommandDepth = 0;   // commands running now (RunCommand), nested ones too
  int32_t BoxesOpen = 0;      // the player's message boxes and questions open now
  // Counts every close of the list (each new list begins with one): a step
  // that let messages run compares it to know whether its list is still there.
  int32_t ListGeneration = 0;
};

}  // namespace tg
