#pragma once
// What the desktop's media controls may ask of the window, each bound to
// the handler its button or menu item runs, so the window's rules (busy
// flags, re-entry, history steps, the controls a build disables) hold for
// them too.
#include <cstdint>
#include <functional>
#include <string>

class TForm1;

namespace tg {

struct MediaCommands {
  std::function<void()> Play;      // PlayBtnClick
  std::function<void()> Pause;     // PauseBtnClick
  std::function<void()> Stop;      // StopBtnClick
  std::function<void()> Next;      // NextBtnClick
  std::function<void()> Previous;  // BeforeBtnClick
  std::function<void()> Repeat;    // RepeatBtnClick
  std::function<void()> Random;    // RandomBtnClick
  // Moves TrackBar1 to a position (ms) and releases it: the bar's seek.
  std::function<void(int32_t)> SeekTo;
  // A folder or file opened as a dropped one is.
  std::function<void(const std::string&)> Open;
  std::function<void()> Raise;  // as a second start does
  std::function<void()> Quit;   // as the close box does
  // Runs a request once no command of the window runs (never inside one
  // that lets messages run). Empty: at once.
  std::function<void(std::function<void()>)> Later;
  // How many requests Later has queued so far, from any source: a request
  // is the last one queued while this has not moved. Empty: requests never
  // join one another.
  std::function<uint64_t()> Posted;
  // A modal dialog or box of the player is open: the window's controls
  // cannot be used. Empty: never.
  std::function<bool()> Blocked;
};

// The commands of the main window.
MediaCommands FormCommands(TForm1& form);

}  // namespace tg
