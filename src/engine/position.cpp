// The one-second tick, the end of a track, and seeking with the position
// bar and the arrow keys.
#include <QtCore/qnamespace.h>
#include <algorithm>
#include <cstdint>

#include "engine/engine.h"
#include "engine/flag_scope.h"
#include "engine/mci_commands.h"

namespace tg {

namespace {

bool ReportsStopped(const std::string& mode) {
  std::string head = mode.substr(0, 7);
  for (char& c : head)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return head == "STOPPED";
}

}  // namespace

void Engine::Timer1Timer() {
  ShowDeviceNotices();
  state.PositionMs += 1000;
  int32_t shown = state.PositionMs;
  const int32_t length = CurrentLength();
  bool ended = false;
  if (length < state.PositionMs) {
    shown = length;
    // The device never saying "stopped" ends the track 2000 ms late.
    if (int64_t{length} + 2000 < state.PositionMs) ended = true;
  }
  if (ReportsStopped(QueryMode(port_))) ended = true;

  // A box open now belongs to a step still under way (a track start, a next
  // step): the track ends at the first tick after it has closed, so no step
  // runs inside another and no box stacks on another.
  const bool mustWait = state.BoxesOpen > 0 || state.NextBusy == 1 || state.PrevBusy == 1;
  if (!ended || mustWait) {
    ShowTime(shown, length);
    view.SetTrackBarPosition(shown);
    return;
  }
  view.UpdateControls([](ControlState& c) { c.Timer1 = false; });
  if (state.RepeatMode == 1) {
    if (StartCurrentTrack()) view.NotifyPositionJumped();
  } else {
    NextBtnClick();
  }
}

void Engine::TrackBarMoved(int32_t position) { view.SetTrackBarPosition(position); }

void Engine::TrackBarRelease() {
  // SeekToStart is 1 while a seek that lands on 0 runs, so the play command
  // uses its "from" form.
  FlagScope seekToStart(state.SeekToStart, view.TrackBarPosition() == 0);
  SeekToTrackBar();
}

void Engine::SeekToTrackBar() {
  ShowTime(view.TrackBarPosition(), CurrentLength());
  ProcessMessages();
  switch (state.PlayState) {
    case Playing:
      PlayFrom(port_, state, view.TrackBarPosition());
      view.UpdateControls([](ControlState& c) { c.Timer1 = true; });
      break;
    case Fresh:
      OpenCurrentTrack();
      break;
    default:  // Paused, Stopped: the next play starts from the bar
      break;
  }
  view.NotifyPositionJumped();
}

bool Engine::ArrowKeySeek(int key) {
  if (!view.Controls().TrackBar1) return false;
  const int64_t step = int64_t{state.StepTime} * 1000;
  int64_t target = view.TrackBarPosition();
  if (key == Qt::Key_Left)
    target -= step;
  else if (key == Qt::Key_Right)
    target += step;
  else
    return false;
  view.SetTrackBarPosition(static_cast<int32_t>(
      std::clamp<int64_t>(target, view.TrackBarMinimum(), view.TrackBarMaximum())));
  FlagScope seekToStart(state.SeekToStart, view.TrackBarPosition() == 0);
  SeekToTrackBar();
  return true;
}

}  // namespace tg
