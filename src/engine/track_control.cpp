// Starting, opening and closing tracks, and closing the list.
#include <QCoreApplication>

#include "engine/captions.h"
#include "engine/engine.h"
#include "engine/flag_scope.h"
#include "engine/format_min_sec.h"
#include "engine/mci_commands.h"
#include "platform/decimal.h"
#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "platform/path_words.h"
#include "platform/text_codec.h"
#include "platform/write_error.h"

namespace tg {

bool ParseLength(const std::string& text, int32_t& value) {
  const std::optional<int32_t> parsed = ParseDecimalInteger(text);
  if (!parsed) return false;
  value = *parsed;
  return true;
}

Engine::Engine(MediaPort& port) : port_(port), prompts_(StandardErrorPrompts(), state.BoxesOpen) {}

void Engine::RunCommand(const std::function<void()>& command) {
  ++state.CommandDepth;
  struct Leave {
    int32_t& depth;
    ~Leave() { --depth; }
  } leave{state.CommandDepth};
  try {
    command();
  } catch (const WriteError& e) {
    ShowError(e.what());
  }
}

std::string Engine::CurrentTrack() const {
  if (state.CurrentIndex < 0 || state.CurrentIndex >= state.TrackList.Count()) return {};
  return state.TrackList[state.CurrentIndex];
}

int32_t Engine::CurrentLength() const {
  int32_t length = -1;
  if (state.CurrentIndex >= 0 && state.CurrentIndex < state.LengthList.Count())
    ParseLength(state.LengthList[state.CurrentIndex], length);
  return length;
}

void Engine::ProcessMessages() {
  if (hooks.ProcessMessages)
    hooks.ProcessMessages();
  else
    QCoreApplication::processEvents();
}

bool Engine::StartCurrentTrack() {
  const int32_t stateBefore = state.PlayState;
  if (!CloseTrack()) return false;
  if (!FileExists(CurrentTrack())) {
    // The old track is closed now: say so, rather than keep claiming it
    // plays while every later stop and close would fail.
    if (stateBefore == Playing || stateBefore == Paused) ShowStoppedControls();
    return false;
  }
  ReadTrackTitle();
  ApplyApplicationTitle();
  {
    FlagScope autoStarting(state.AutoStarting);
    state.PlayState = Fresh;
    view.UpdateControls([](ControlState& c) { c.PlayBtn = c.PlayMenu = true; });
    state.PositionMs = 0;
    view.SetTrackBarPosition(0);
    const int32_t length = CurrentLength();
    view.SetTrackBarMaximum(length);
    ShowTime(0, length);
    OpenCurrentTrack();
    PlayBtnClick();
  }
  view.UpdateControls(
      [](ControlState& c) { c.BeforeBtn = c.NextBtn = c.BeforeMenu = c.NextMenu = true; });
  return true;
}

int32_t Engine::OpenCurrentTrack() {
  const std::string path = CurrentTrack();
  const int32_t result = OpenTrack(port_, path);
  if (result == 0) state.DeviceOpen = true;
  // A name with a line break cannot be stored in the settings file whole;
  // the last file that could be stays.
  if (FitsOneLine(path))
    IniStore(SettingsPath()).WriteIniString(keys::kSection, keys::kReloadFile, path);

  const int index = state.CurrentIndex;
  if (index >= 0 && index < state.LengthList.Count() && state.LengthList[index] == "-1") {
    const std::string reply = MeasureOpenTrack(port_);
    int32_t length = 0;
    // A failed measurement (the open failed) keeps "-1", so the length is
    // measured again at the next open and the list never holds a non-number.
    if (!ParseLength(reply, length)) return result;
    state.LengthList.Put(index, reply);
    view.SetList1Caption(index, TrackItemCaption(path, length));
    view.SetTrackBarMaximum(length);
    ShowTime(0, length);
    if (hooks.UpdateTimeCache) hooks.UpdateTimeCache(path, reply);
  }
  return result;
}

bool Engine::CloseTrack() {
  if (state.PlayState == Playing || state.PlayState == Paused) {
    if (!StopAndCloseTrack(port_)) return false;
  } else if (state.DeviceOpen) {
    // A track that was opened but never played (its play failed, or a seek
    // opened it) is closed too: left open, it would make the next open fail
    // while the device went on holding the old file.
    if (SendCommand(port_, "close midifile") != 0) return false;
  }
  state.DeviceOpen = false;
  return true;
}

void Engine::Close1Click() {
  ++state.ListGeneration;
  if (!CloseTrack()) return;
  state.PlayState = Fresh;
  view.UpdateControls([](ControlState& c) {
    c.PlayBtn = c.PauseBtn = c.StopBtn = c.BeforeBtn = c.NextBtn = false;
    c.PlayMenu = c.PauseMenu = c.StopMenu = c.BeforeMenu = c.NextMenu = false;
    c.Close1 = c.Property1 = false;
    c.TrackBar1 = false;
    c.Timer1 = false;
  });
  view.SetTrackBarPosition(0);
  ShowTime(0, 0);
  view.SetColumns({});
  view.ClearList1();
  state.TrackList.Clear();
  state.LengthList.Clear();
  view.SetCaption(QString::fromUtf8(kProductName));
  SetStatusText({});
}

void Engine::PlayFile1Click(int index) {
  state.CurrentIndex = index;
  StartCurrentTrack();
}

}  // namespace tg
