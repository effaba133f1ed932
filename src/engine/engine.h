#pragma once
// The playback engine: the player state, the device, what the window shows
// (the PlayerView), and every operation of starting, playing, seeking and
// showing a track. TForm1 owns one Engine; its handlers call these
// operations. The engine needs no display: a front end follows `view`.
//
// The operations live in one file per subsystem:
//   track_control.cpp  StartCurrentTrack, OpenCurrentTrack, CloseTrack,
//                      Close1Click, PlayFile1Click, the List1 items
//   transport.cpp      PlayBtnClick, PauseBtnClick, StopBtnClick,
//                      NextBtnClick, BeforeBtnClick, RepeatBtnClick,
//                      RandomBtnClick, MakeShuffleOrder, the Space key
//   position.cpp       Timer1Timer, seeking with the bar and the arrows
//   now_playing.cpp    time label, status line, captions, error box
#include <QString>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "engine/media_port.h"
#include "engine/player_state.h"
#include "engine/player_view.h"
#include "engine/user_prompts.h"
#include "settings/settings_file.h"

namespace tg {

// Steps that belong to other subsystems. Each has a default that does
// nothing beyond what is said, so the engine runs on its own.
struct EngineHooks {
  // The title stored in a track file (or its file name when it holds none).
  // Default: the file name.
  std::function<std::string(const std::string& path)> ReadTitle;
  // Records a length measured on opening in the play-time cache.
  // Default: nothing.
  std::function<void(const std::string& path, const std::string& length)> UpdateTimeCache;
  // Makes the history entry of the current track's folder name this track;
  // false when it failed (it has shown its own message). Default: true.
  std::function<bool()> UpdateHistoryEntry;
  // At the end of the list with "MoveHistory" 1: moves to the next history
  // folder and builds its list; true when it did (the next command then
  // ends). Default: false.
  std::function<bool()> AdvanceHistory;
  // Lets waiting window messages run. Default: processEvents().
  std::function<void()> ProcessMessages;
};

class Engine {
 public:
  explicit Engine(MediaPort& port);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  PlayerState state;
  PlayerView view;
  EngineHooks hooks;
  MediaPort& port() { return port_; }

  // The error box and the questions; StandardErrorPrompts() until a front
  // end sets its own. Those open are counted in state.BoxesOpen.
  void SetPrompts(UserPrompts& prompts) { prompts_.SetInner(prompts); }
  UserPrompts& prompts() { return prompts_; }

  // Runs one user command; a failed settings or history write ends it with
  // the error box. state.CommandDepth counts it while it runs.
  void RunCommand(const std::function<void()>& command);

  // --- track_control.cpp
  // Closes the open track and starts the track at CurrentIndex. False when
  // the close failed or the file is missing.
  bool StartCurrentTrack();
  // Opens the current track, stores it as "ReloadFile", and measures a
  // length still "-1". Returns the open command's result.
  int32_t OpenCurrentTrack();
  // Stops and closes a playing or paused track, and closes a track that
  // was opened without playing; true when nothing had to be closed or the
  // commands succeeded. Changes no state or control.
  bool CloseTrack();
  // Closes the whole play list.
  void Close1Click();
  // The List1 item of track index was chosen: starts that track.
  void PlayFile1Click(int index);

  // --- transport.cpp
  void PlayBtnClick();
  void PauseBtnClick();
  void StopBtnClick();
  void NextBtnClick();
  void BeforeBtnClick();
  void RepeatBtnClick();
  void RandomBtnClick();
  // A new random order of the whole list, from position 0.
  void MakeShuffleOrder();

  // --- position.cpp
  // The one-second tick: counts, shows, and ends the track.
  void Timer1Timer();
  // The user moved TrackBar1 (dragging, clicking, its keys): the bar's new
  // position, clamped. Nothing is sent to the device until the release.
  void TrackBarMoved(int32_t position);
  // A mouse or key release on TrackBar1: seeks to the bar's position.
  void TrackBarRelease();
  // Shows the bar's position and applies it to the device.
  void SeekToTrackBar();
  // Left and Right arrows (Qt::Key_Left, Qt::Key_Right) seek by StepTime
  // seconds while TrackBar1 is enabled; returns true when the key was
  // consumed.
  bool ArrowKeySeek(int key);

  // --- now_playing.cpp
  void ShowPlayingStatus();
  // Reads the current track's title into CurrentTitle and titles the window.
  void ReadTrackTitle();
  // The window caption by TitleStyle.
  void ApplyWindowCaption();
  // The application title: the current track's file name and the suffix.
  void ApplyApplicationTitle();
  void SetStatusText(const QString& text) { view.SetStatusText(text); }
  // Shows the device's pending messages for the user on the status line,
  // each in turn (the last one stays).
  void ShowDeviceNotices();
  // TimeLabel := position "/" length, each as FormatMinSec.
  void ShowTime(int32_t positionMs, int32_t lengthMs);
  void ShowError(const std::string& text) { prompts_.ShowError(text); }

  // --- helpers
  // Full path of the track at CurrentIndex ("" when there is none).
  std::string CurrentTrack() const;
  // Integer value of the current length entry (-1 when unmeasured).
  int32_t CurrentLength() const;
  void ProcessMessages();
  std::string SettingsPath() const { return SettingsFilePath(state.AppDir); }

 private:
  // The stop command's controls, also used when a started file turned out
  // missing after the old track was closed.
  void ShowStoppedControls();
  // The current track is missing: says so and closes the list, unless
  // another list came while the box was open.
  void MissingTrackClosesList();
  // Gives the Space key to PlayMenu or PauseMenu.
  void MoveSpaceKeyTo(SpaceKey holder);

  MediaPort& port_;
  CountedPrompts prompts_;
  std::mt19937 random_;
};

// "Ondrel Tonegrove": the product name, caption of every message box.
inline constexpr const char* kProductName = "Ondrel Tonegrove";

// Parses a length text: true and the value for a decimal number.
bool ParseLength(const std::string& text, int32_t& value);

}  // namespace tg
