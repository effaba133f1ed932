// The transport commands: play, pause, stop, next, previous, repeat and
// random, and the random play order.
#include <chrono>

#include "engine/engine.h"
#include "engine/flag_scope.h"
#include "engine/mci_commands.h"
#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "platform/text_codec.h"

namespace tg {

namespace {

// After a successful play: play is done, pause and stop are possible.
void ShowPlayingControls(ControlState& c) {
  c.PlayBtn = c.PlayMenu = false;
  c.PauseBtn = c.StopBtn = c.PauseMenu = c.StopMenu = true;
}

}  // namespace

// The device is asked first in each state that starts playback, and a nonzero result returns with
// PlayState unchanged. PlayState becomes Playing before ProcessMessages, so a command handled
// there finds a playing track; CloseTrack, for one, then stops it as well as closing it.
void Engine::PlayBtnClick() {
  const int32_t position = view.TrackBarPosition();
  switch (state.PlayState) {
    case Fresh:
      if (PlayFrom(port_, state, position) != 0) return;
      state.PlayState = Playing;
      ProcessMessages();
      view.UpdateControls([](ControlState& c) { c.Timer1 = true; });
      view.SetList1Ticked(state.CurrentIndex);
      // Random mode leaves the history entry alone. A false answer from the hook ends the command
      // before the buttons and the status line are updated.
      if (state.RandomMode == 0 && hooks.UpdateHistoryEntry && !hooks.UpdateHistoryEntry()) return;
      break;
    case Paused:
      // Seeking during a pause only moves the bar; playing from the bar's position is what makes
      // that seek take effect.
      if (PlayFrom(port_, state, position) != 0) return;
      state.PlayState = Playing;
      ProcessMessages();
      view.UpdateControls([](ControlState& c) { c.Timer1 = true; });
      break;
    case Stopped:
      // Stopping closed the track, so it has to be opened again before it can play.
      if (OpenCurrentTrack() != 0) return;
      // The bar is read again because opening may measure the length and lower the bar's maximum,
      // which pulls the position back.
      if (PlayFrom(port_, state, view.TrackBarPosition()) != 0) return;
      state.PlayState = Playing;
      ProcessMessages();
      view.UpdateControls([](ControlState& c) { c.Timer1 = true; });
      break;
    default:  // Playing: only the controls are brought up to date
      break;
  }
  state.PlayState = Playing;
  view.UpdateControls(ShowPlayingControls);
  MoveSpaceKeyTo(SpaceKey::PauseMenu);
  ShowPlayingStatus();
  ShowDeviceNotices();  // what the play met (a soundfont that failed, say)
}

void Engine::PauseBtnClick() {
  // A pause the device refuses changes neither state nor controls.
  if (PauseTrack(port_) != 0) return;
  state.PlayState = Paused;
  view.UpdateControls([](ControlState& c) {
    c.PlayBtn = c.PlayMenu = true;
    c.PauseBtn = c.PauseMenu = false;
    // The tick adds 1000 ms to PositionMs without asking the device for its position, so it must
    // not run during a pause.
    c.Timer1 = false;
  });
  SetStatusText(QStringLiteral("一時停止"));
  MoveSpaceKeyTo(SpaceKey::PlayMenu);
}

void Engine::StopBtnClick() {
  if (!CloseTrack()) return;
  ShowStoppedControls();
}

// Expects the track to be closed already, as StopBtnClick and StartCurrentTrack see to. The state
// Stopped makes the next play open it again.
void Engine::ShowStoppedControls() {
  state.PlayState = Stopped;
  view.UpdateControls([](ControlState& c) {
    c.PlayBtn = c.PlayMenu = true;
    c.PauseBtn = c.StopBtn = c.PauseMenu = c.StopMenu = false;
    c.Timer1 = false;
  });
  view.SetTrackBarPosition(0);
  state.PositionMs = 0;
  SetStatusText(QStringLiteral("停止"));
  ShowTime(0, CurrentLength());
  MoveSpaceKeyTo(SpaceKey::PlayMenu);
}
// Steps forward past missing files: from index 1 with track 2 missing, track 3 starts. Past the
// end it either hands over to the next history entry or begins again at the first track.
void Engine::NextBtnClick() {
  // Starting a track lets messages run, so another click can arrive before this step is done. The
  // flag drops it, and also makes Timer1Timer put off the end of a track.
  if (state.NextBusy == 1) return;
  FlagScope busy(state.NextBusy);

  const int32_t count = state.TrackList.Count();
  if (count == 0) return;
  const int32_t last = count - 1;
  // An index from before the list changed starts over from the first.
  if (state.CurrentIndex < -1 || state.CurrentIndex > last) state.CurrentIndex = -1;
  // An order of another length was made for another list. Position -1 lets the step below land on
  // the first place, 0.
  if (state.RandomMode == 1 && static_cast<int32_t>(state.ShuffleOrder.size()) != count) {
    MakeShuffleOrder();
    state.ShufflePos = -1;
  }
  if (state.ShufflePos < -1) state.ShufflePos = -1;
  bool atEnd = false;
  for (;;) {
    if (state.RandomMode == 0) {
      state.CurrentIndex += 1;
      if (state.CurrentIndex > last) atEnd = true;
    } else {
      state.ShufflePos += 1;
      if (state.ShufflePos > last ||
          state.ShufflePos >= static_cast<int32_t>(state.ShuffleOrder.size()))
        atEnd = true;
      else
        state.CurrentIndex = state.ShuffleOrder[state.ShufflePos];
    }
    if (atEnd || FileExists(CurrentTrack())) break;
  }

  if (atEnd) {
    if (state.RandomMode == 0) {
      state.CurrentIndex = 0;
    } else {
      // Each new round gets a new order; MakeShuffleOrder sets ShufflePos to 0, which matches the
      // entry taken next.
      MakeShuffleOrder();
      if (!state.ShuffleOrder.empty()) state.CurrentIndex = state.ShuffleOrder[0];
    }
    // The index already points at the new first track, so if the setting is off or the hook
    // declines, playback simply wraps around.
    if (IniStore(SettingsPath()).ReadIniInteger(keys::kSection, keys::kMoveHistory, 0) == 1 &&
        hooks.AdvanceHistory && hooks.AdvanceHistory())
      return;
  }

  // The loop stops early only at an existing file, so a missing one here is normally the first
  // track after a wrap.
  if (FileExists(CurrentTrack())) {
    StartCurrentTrack();
  } else {
    MissingTrackClosesList();
  }
}

void Engine::MissingTrackClosesList() {
  const int32_t list = state.ListGeneration;
  ShowError(PathForText(CurrentTrack()) + "が見つかりません。");
  // While the box was open another list may have come: it stays.
  if (state.ListGeneration == list) Close1Click();
}

void Engine::BeforeBtnClick() {
  if (state.PrevBusy == 1) return;
  FlagScope busy(state.PrevBusy);

  // Compared after ProcessMessages to see whether the list is still the one this step began with.
  const int32_t list = state.ListGeneration;
  const int32_t count = state.TrackList.Count();
  if (count == 0) return;
  const int32_t last = count - 1;
  // One past the end, so that the first step back lands on the last track: with 5 tracks, 5
  // becomes 4.
  if (state.CurrentIndex < 0 || state.CurrentIndex > last) state.CurrentIndex = count;
  if (state.RandomMode == 1 && static_cast<int32_t>(state.ShuffleOrder.size()) != count)
    MakeShuffleOrder();
  // Each track is looked at once at most, whatever the order holds.
  for (int32_t looked = 0;; ++looked) {
    if (state.RandomMode == 0) {
      state.CurrentIndex -= 1;
      if (state.CurrentIndex < 0) state.CurrentIndex = last;
    } else {
      state.ShufflePos -= 1;
      if (state.ShufflePos < 0 || state.ShufflePos > last) state.ShufflePos = last;
      state.CurrentIndex = state.ShuffleOrder[state.ShufflePos];
    }
    const bool exists = FileExists(CurrentTrack());
    // A missing track at the end of the list gives up at once; otherwise the count decides. With 3
    // tracks last is 2, so the third look, where looked is 2, is the final one.
    if ((state.CurrentIndex == last || looked >= last) && !exists) {
      MissingTrackClosesList();
      return;
    }
    ProcessMessages();
    // The list was closed or replaced meanwhile: there is nothing to go back in.
    if (state.ListGeneration != list || state.TrackList.Count() != count) return;
    if (exists) break;
  }
  StartCurrentTrack();
}

// Only sets the mode; Timer1Timer reads it when the track ends.
void Engine::RepeatBtnClick() {
  state.RepeatMode = state.RepeatMode == 0 ? 1 : 0;
  view.UpdateControls([on = state.RepeatMode == 1](ControlState& c) { c.R1 = on; });
}

// Switching on makes a new order and starts its first track. Switching off lets the current track
// play on, and the next step continues from its place in the list.
void Engine::RandomBtnClick() {
  if (state.RandomMode == 0) {
    state.RandomMode = 1;
    view.UpdateControls([](ControlState& c) { c.M1 = true; });
    MakeShuffleOrder();
    if (!state.ShuffleOrder.empty()) state.CurrentIndex = state.ShuffleOrder[state.ShufflePos];
  } else {
    state.RandomMode = 0;
    view.UpdateControls([](ControlState& c) { c.M1 = false; });
    // The number changes its meaning: ShufflePos 2 and CurrentIndex 6 of 12 turn "(3/12)" into
    // "(7/12)".
    ShowPlayingStatus();
  }
  IniStore(SettingsPath()).WriteIniInteger(keys::kSection, keys::kRandomMode, state.RandomMode);
  if (state.RandomMode == 1 && !state.TrackList.Empty()) StartCurrentTrack();
}

// Starts from 0 .. n-1 and only swaps entries, so each index occurs exactly once whatever is
// drawn.
void Engine::MakeShuffleOrder() {
  const int32_t n = state.TrackList.Count();
  state.ShuffleOrder.assign(n, 0);
  state.ShufflePos = 0;
  for (int32_t i = 0; i < n; ++i) state.ShuffleOrder[i] = i;
  random_.seed(static_cast<std::mt19937::result_type>(
      std::chrono::system_clock::now().time_since_epoch().count()));
  // With no tracks the range below would be 0 .. -1, which the distribution does not allow.
  if (n == 0) return;
  std::uniform_int_distribution<int32_t> draw(0, n - 1);
  // j is drawn from the whole range every time, as the order always was.
  for (int32_t i = 0; i < n; ++i)
    std::swap(state.ShuffleOrder[i], state.ShuffleOrder[draw(random_)]);
}

void Engine::MoveSpaceKeyTo(SpaceKey holder) {
  view.UpdateControls([holder](ControlState& c) { c.Space = holder; });
}

}  // namespace tg
