// The one-second tick, the end of a track, and seeking with the position
// bar and the arrow keys.
#include <QMainWindow>
#include <QTimer>
#include <cstdint>

#include "engine/engine.h"
#include "engine/mci_commands.h"
#include "engine/track_bar.h"

namespace tg {

namespace {

// SeekToStart is 1 while a seek that lands on 0 runs, so the play command
// uses its "from" form.
class SeekToStartScope {
 public:
  SeekToStartScope(int32_t& flag, bool atStart) : flag_(flag) {
    if (atStart) flag_ = 1;
  }
  ~SeekToStartScope() { flag_ = 0; }

 private:
  int32_t& flag_;
};

bool ReportsStopped(const std::string& mode) {
  std::string head = mode.substr(0, 7);
  for (char& c : head)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return head == "STOPPED";
}

}  // namespace

void Engine::Timer1Timer() {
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

  if (!ended) {
    ShowTime(shown, length);
    ui.TrackBar1->SetPosition(shown);
    return;
  }
  ui.Timer1->stop();
  if (state.RepeatMode == 1)
    StartCurrentTrack();
  else
    NextBtnClick();
}

void Engine::TrackBarRelease() {
  SeekToStartScope seekToStart(state.SeekToStart, ui.TrackBar1->Position() == 0);
  SeekToTrackBar();
}

void Engine::SeekToTrackBar() {
  ShowTime(ui.TrackBar1->Position(), CurrentLength());
  ProcessMessages();
  switch (state.PlayState) {
    case Playing:
      PlayFrom(port_, state, ui.TrackBar1->Position());
      StartTimer1();
      break;
    case Fresh:
      OpenCurrentTrack();
      break;
    default:  // Paused, Stopped: the next play starts from the bar
      break;
  }
}

bool Engine::ArrowKeySeek(int key) {
  if (!ui.TrackBar1->isEnabled()) return false;
  const int step = state.StepTime * 1000;
  if (key == Qt::Key_Left)
    ui.TrackBar1->SetPosition(ui.TrackBar1->Position() - step);
  else if (key == Qt::Key_Right)
    ui.TrackBar1->SetPosition(ui.TrackBar1->Position() + step);
  else
    return false;
  SeekToStartScope seekToStart(state.SeekToStart, ui.TrackBar1->Position() == 0);
  SeekToTrackBar();
  return true;
}

void Engine::TrackBar1Enter() { ui.Window->setFocus(); }

}  // namespace tg
