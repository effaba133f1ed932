#pragma once
// The playback engine: the player state, the device and the controls it
// drives, and every operation of starting, playing, seeking and showing a
// track. TForm1 owns one Engine; its handlers call these operations.
//
// The operations live in one file per subsystem:
//   track_control.cpp  StartCurrentTrack, OpenCurrentTrack, CloseTrack,
//                      Close1Click, PlayFile1Click, the List1 items
//   transport.cpp      PlayBtnClick, PauseBtnClick, StopBtnClick,
//                      NextBtnClick, BeforeBtnClick, RepeatBtnClick,
//                      RandomBtnClick, MakeShuffleOrder, the Space key
//   position.cpp       Timer1Timer, seeking with the bar and the arrows
//   now_playing.cpp    time label, status line, captions, error box
#include <QAction>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "engine/main_controls.h"
#include "engine/media_port.h"
#include "engine/player_state.h"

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
  // The error box. Default: a critical message box "Ondrel Tonegrove".
  std::function<void(const std::string& text)> ShowError;
  // Lets waiting window messages run. Default: processEvents().
  std::function<void()> ProcessMessages;
};

class Engine {
 public:
  explicit Engine(MediaPort& port);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  PlayerState state;
  MainControls ui;  // filled by TForm1
  EngineHooks hooks;
  MediaPort& port() { return port_; }

  // Runs one user command; a failed settings or history write ends it with
  // the error box.
  void RunCommand(const std::function<void()>& command);

  // --- track_control.cpp
  // Closes the open track and starts the track at CurrentIndex. False when
  // the close failed or the file is missing.
  bool StartCurrentTrack();
  // Opens the current track, stores it as "ReloadFile", and measures a
  // length still "-1". Returns the open command's result.
  int32_t OpenCurrentTrack();
  // Stops and closes a playing or paused track; true when nothing had to
  // be closed or both commands succeeded. Changes no state or control.
  bool CloseTrack();
  // Closes the whole play list.
  void Close1Click();
  // Starts the track of a List1 item.
  void PlayFile1Click(QAction* item);
  // Adds the List1 item "PlayFile<index>" (tag index) that starts track
  // index when clicked.
  QAction* AddPlayFileItem(int index, const QString& caption);
  // The List1 item of a track, or null.
  QAction* PlayFileItem(int index) const;
  // Gives List1 a new, empty radio group (owned by owner) whose items start
  // their tracks when triggered.
  void NewList1Group(QObject* owner);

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
  // Gives the Space key to PlayMenu or PauseMenu; the other item keeps
  // showing "Space" through its caption.
  void MoveSpaceKeyTo(QAction* item);

  // --- position.cpp
  // The one-second tick: counts, shows, and ends the track.
  void Timer1Timer();
  // A mouse or key release on TrackBar1: seeks to the bar's position.
  void TrackBarRelease();
  // Shows the bar's position and applies it to the device.
  void SeekToTrackBar();
  // Left and Right arrows seek by StepTime seconds while TrackBar1 is
  // enabled; returns true when the key was consumed.
  bool ArrowKeySeek(int key);
  // TrackBar1 got the focus: give it back to the window.
  void TrackBar1Enter();

  // --- now_playing.cpp
  void ShowPlayingStatus();
  // Reads the current track's title into CurrentTitle and titles the window.
  void ReadTrackTitle();
  // The window caption by TitleStyle.
  void ApplyWindowCaption();
  void SetApplicationTitle(const QString& title);
  QString ApplicationTitle() const;
  void SetStatusText(const QString& text);
  // TimeLabel := position "/" length, each as FormatMinSec.
  void ShowTime(int32_t positionMs, int32_t lengthMs);
  void ShowError(const std::string& text);

  // --- helpers
  // Full path of the track at CurrentIndex ("" when there is none).
  std::string CurrentTrack() const;
  // Integer value of the current length entry (-1 when unmeasured).
  int32_t CurrentLength() const;
  // Starts Timer1 unless it runs already (a running timer keeps its period).
  void StartTimer1();
  void ProcessMessages();
  std::string SettingsPath() const { return state.AppDir + "Ondrel.ini"; }

 private:
  // The stop command's controls, also used when a started file turned out
  // missing after the old track was closed.
  void ShowStoppedControls();

  MediaPort& port_;
  std::mt19937 random_;
  // The List1 item last ticked for a track that started playing.
  QPointer<QAction> tickedItem_;
};

// "Ondrel Tonegrove": the product name, caption of every message box.
inline constexpr const char* kProductName = "Ondrel Tonegrove";
// Section of every setting.
inline constexpr const char* kIniSection = "OndrelTG";

// Parses a length text: true and the value for a decimal number.
bool ParseLength(const std::string& text, int32_t& value);

}  // namespace tg
