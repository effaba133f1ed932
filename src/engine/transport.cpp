// The transport commands: play, pause, stop, next, previous, repeat and
// random, and the random play order.
#include <QAction>
#include <QKeySequence>
#include <QTimer>
#include <QToolButton>
#include <chrono>

#include "engine/engine.h"
#include "engine/format_min_sec.h"
#include "engine/mci_commands.h"
#include "engine/status_line.h"
#include "engine/track_bar.h"
#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "platform/text_codec.h"

namespace tg {

namespace {

// Sets a busy flag to 1 and back to 0 however the command ends.
class BusyScope {
 public:
  explicit BusyScope(int32_t& flag) : flag_(flag) { flag_ = 1; }
  ~BusyScope() { flag_ = 0; }

 private:
  int32_t& flag_;
};

const QString kSpaceText = QStringLiteral("Space");

}  // namespace

void Engine::PlayBtnClick() {
  switch (state.PlayState) {
    case Fresh:
      if (PlayFrom(port_, state, ui.TrackBar1->Position()) != 0) return;
      state.PlayState = Playing;
      ProcessMessages();
      StartTimer1();
      if (QAction* item = PlayFileItem(state.CurrentIndex)) {
        item->setChecked(true);
        tickedItem_ = item;
      }
      if (state.RandomMode == 0 && hooks.UpdateHistoryEntry && !hooks.UpdateHistoryEntry()) return;
      break;
    case Paused:
      if (PlayFrom(port_, state, ui.TrackBar1->Position()) != 0) return;
      state.PlayState = Playing;
      ProcessMessages();
      StartTimer1();
      break;
    case Stopped:
      if (OpenCurrentTrack() != 0) return;
      if (PlayFrom(port_, state, ui.TrackBar1->Position()) != 0) return;
      state.PlayState = Playing;
      ProcessMessages();
      StartTimer1();
      break;
    default:  // Playing: only the controls are brought up to date
      break;
  }
  state.PlayState = Playing;
  ui.PlayBtn->setEnabled(false);
  ui.PlayMenu->setEnabled(false);
  ui.PauseBtn->setEnabled(true);
  ui.StopBtn->setEnabled(true);
  ui.PauseMenu->setEnabled(true);
  ui.StopMenu->setEnabled(true);
  MoveSpaceKeyTo(ui.PauseMenu);
  ShowPlayingStatus();
}

void Engine::PauseBtnClick() {
  if (PauseTrack(port_) != 0) return;
  state.PlayState = Paused;
  ui.PlayBtn->setEnabled(true);
  ui.PlayMenu->setEnabled(true);
  ui.PauseBtn->setEnabled(false);
  ui.PauseMenu->setEnabled(false);
  ui.Timer1->stop();
  SetStatusText(QStringLiteral("一時停止"));
  MoveSpaceKeyTo(ui.PlayMenu);
}

void Engine::StopBtnClick() {
  if (!CloseTrack()) return;
  ShowStoppedControls();
}

void Engine::ShowStoppedControls() {
  state.PlayState = Stopped;
  ui.PlayBtn->setEnabled(true);
  ui.PlayMenu->setEnabled(true);
  ui.PauseBtn->setEnabled(false);
  ui.StopBtn->setEnabled(false);
  ui.PauseMenu->setEnabled(false);
  ui.StopMenu->setEnabled(false);
  ui.Timer1->stop();
  ui.TrackBar1->SetPosition(0);
  state.PositionMs = 0;
  SetStatusText(QStringLiteral("停止"));
  ShowTime(0, CurrentLength());
  MoveSpaceKeyTo(ui.PlayMenu);
}

void Engine::NextBtnClick() {
  if (state.NextBusy == 1) return;
  BusyScope busy(state.NextBusy);

  const int32_t last = state.TrackList.Count() - 1;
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
      MakeShuffleOrder();
      if (!state.ShuffleOrder.empty()) state.CurrentIndex = state.ShuffleOrder[0];
    }
    if (IniStore(SettingsPath()).ReadIniInteger(kIniSection, "MoveHistory", 0) == 1 &&
        hooks.AdvanceHistory && hooks.AdvanceHistory())
      return;
  }

  if (FileExists(CurrentTrack())) {
    StartCurrentTrack();
  } else {
    ShowError(CurrentTrack() + "が見つかりません。");
    Close1Click();
  }
}

void Engine::BeforeBtnClick() {
  if (state.PrevBusy == 1) return;
  BusyScope busy(state.PrevBusy);

  const int32_t last = state.TrackList.Count() - 1;
  for (;;) {
    if (state.RandomMode == 0) {
      state.CurrentIndex -= 1;
      if (state.CurrentIndex < 0) state.CurrentIndex = last;
    } else {
      state.ShufflePos -= 1;
      if (state.ShufflePos < 0) state.ShufflePos = last;
      if (state.ShufflePos >= 0 &&
          state.ShufflePos < static_cast<int32_t>(state.ShuffleOrder.size()))
        state.CurrentIndex = state.ShuffleOrder[state.ShufflePos];
    }
    const bool exists = FileExists(CurrentTrack());
    if (state.CurrentIndex == last && !exists) {
      ShowError(CurrentTrack() + "が見つかりません。");
      Close1Click();
      return;
    }
    ProcessMessages();
    if (exists) break;
  }
  StartCurrentTrack();
}

void Engine::RepeatBtnClick() {
  if (state.RepeatMode == 0) {
    state.RepeatMode = 1;
    ui.RepeatBtn->setIcon(state.RepeatOnGlyph);
  } else {
    state.RepeatMode = 0;
    ui.RepeatBtn->setIcon(state.RepeatOffGlyph);
  }
  ui.R1->setChecked(state.RepeatMode == 1);
}

void Engine::RandomBtnClick() {
  if (state.RandomMode == 0) {
    state.RandomMode = 1;
    ui.RandomBtn->setIcon(state.RandomOnGlyph);
    ui.M1->setChecked(true);
    MakeShuffleOrder();
    if (!state.ShuffleOrder.empty()) state.CurrentIndex = state.ShuffleOrder[state.ShufflePos];
  } else {
    state.RandomMode = 0;
    ui.RandomBtn->setIcon(state.RandomOffGlyph);
    ui.M1->setChecked(false);
    ShowPlayingStatus();
  }
  IniStore(SettingsPath()).WriteIniInteger(kIniSection, "RandomMode", state.RandomMode);
  if (state.RandomMode == 1 && !state.TrackList.Empty()) StartCurrentTrack();
}

void Engine::MakeShuffleOrder() {
  const int32_t n = state.TrackList.Count();
  state.ShuffleOrder.assign(n, 0);
  state.ShufflePos = 0;
  for (int32_t i = 0; i < n; ++i) state.ShuffleOrder[i] = i;
  random_.seed(static_cast<std::mt19937::result_type>(
      std::chrono::system_clock::now().time_since_epoch().count()));
  if (n == 0) return;
  std::uniform_int_distribution<int32_t> draw(0, n - 1);
  // j is drawn from the whole range every time, as the order always was.
  for (int32_t i = 0; i < n; ++i)
    std::swap(state.ShuffleOrder[i], state.ShuffleOrder[draw(random_)]);
}

void Engine::MoveSpaceKeyTo(QAction* item) {
  QAction* other = item == ui.PlayMenu ? ui.PauseMenu : ui.PlayMenu;
  item->setShortcut(QKeySequence(Qt::Key_Space));
  other->setShortcut(QKeySequence());
  // The item without the key still shows "Space" in the shortcut column.
  const QString caption = other->text().section(QLatin1Char('\t'), 0, 0);
  other->setText(caption + QLatin1Char('\t') + kSpaceText);
}

}  // namespace tg
