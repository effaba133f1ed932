// Starting, opening and closing tracks, and closing the list.
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <charconv>

#include "engine/engine.h"
#include "engine/flag_scope.h"
#include "engine/format_min_sec.h"
#include "engine/mci_commands.h"
#include "engine/status_line.h"
#include "engine/track_bar.h"
#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "platform/path_words.h"
#include "platform/text_codec.h"
#include "platform/write_error.h"

namespace tg {

bool ParseLength(const std::string& text, int32_t& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

Engine::Engine(MediaPort& port) : port_(port) {}

void Engine::RunCommand(const std::function<void()>& command) {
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

void Engine::StartTimer1() {
  if (!ui.Timer1->isActive()) ui.Timer1->start();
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
  SetApplicationTitle(DisplayText(ExtractFileName(CurrentTrack())) + " - OndrelTG");
  {
    FlagScope autoStarting(state.AutoStarting);
    state.PlayState = Fresh;
    ui.PlayBtn->setEnabled(true);
    ui.PlayMenu->setEnabled(true);
    state.PositionMs = 0;
    ui.TrackBar1->SetPosition(0);
    const int32_t length = CurrentLength();
    ui.TrackBar1->SetMaximum(length);
    ShowTime(0, length);
    OpenCurrentTrack();
    PlayBtnClick();
  }
  ui.BeforeBtn->setEnabled(true);
  ui.NextBtn->setEnabled(true);
  ui.BeforeMenu->setEnabled(true);
  ui.NextMenu->setEnabled(true);
  return true;
}

int32_t Engine::OpenCurrentTrack() {
  const std::string path = CurrentTrack();
  const int32_t result = OpenTrack(port_, path);
  IniStore(SettingsPath()).WriteIniString(kIniSection, "ReloadFile", path);

  const int index = state.CurrentIndex;
  if (index >= 0 && index < state.LengthList.Count() && state.LengthList[index] == "-1") {
    const std::string reply = MeasureOpenTrack(port_);
    int32_t length = 0;
    // A failed measurement (the open failed) keeps "-1", so the length is
    // measured again at the next open and the list never holds a non-number.
    if (!ParseLength(reply, length)) return result;
    state.LengthList.Put(index, reply);
    if (QAction* item = PlayFileItem(index))
      item->setText(DisplayText(ExtractFileName(path)) + QStringLiteral("　") +
                    QString::fromStdString(FormatMinSec(length)));
    ui.TrackBar1->SetMaximum(length);
    ShowTime(0, length);
    if (hooks.UpdateTimeCache) hooks.UpdateTimeCache(path, reply);
  }
  return result;
}

bool Engine::CloseTrack() {
  if (state.PlayState != Playing && state.PlayState != Paused) return true;
  return StopAndCloseTrack(port_);
}

void Engine::Close1Click() {
  if (!CloseTrack()) return;
  state.PlayState = Fresh;
  for (QToolButton* b : {ui.PlayBtn, ui.PauseBtn, ui.StopBtn, ui.BeforeBtn, ui.NextBtn})
    b->setEnabled(false);
  for (QAction* a : {ui.PlayMenu, ui.PauseMenu, ui.StopMenu, ui.BeforeMenu, ui.NextMenu, ui.Close1,
                     ui.Property1})
    a->setEnabled(false);
  ui.TrackBar1->setEnabled(false);
  ui.Timer1->stop();
  ui.TrackBar1->SetPosition(0);
  ShowTime(0, 0);
  // A new group instead of taking each item out of the old one: the group
  // finds every item it removes by a search through all of them.
  if (ui.List1Group) {
    QObject* owner = ui.List1Group->parent();
    delete ui.List1Group;
    NewList1Group(owner);
  }
  ui.List1->clear();
  state.TrackList.Clear();
  state.LengthList.Clear();
  ui.Window->setWindowTitle(kProductName);
  SetStatusText({});
}

void Engine::PlayFile1Click(QAction* item) {
  state.CurrentIndex = item->data().toInt();
  StartCurrentTrack();
}

QAction* Engine::AddPlayFileItem(int index, const QString& caption) {
  // Made whole before it joins List1: each change to an item in a menu is
  // an event to the menu, and a list has a thousand items.
  auto* item = new QAction(caption, ui.List1);
  item->setObjectName(QLatin1String("PlayFile") + QString::number(index));
  item->setData(index);
  item->setCheckable(true);
  ui.List1Group->addAction(item);
  ui.List1->addAction(item);
  return item;
}

void Engine::NewList1Group(QObject* owner) {
  // One connection for all items: a thousand items would otherwise make a
  // thousand connections to make and to undo at every list change.
  ui.List1Group = new QActionGroup(owner);
  ui.List1Group->setExclusive(true);
  QObject::connect(ui.List1Group, &QActionGroup::triggered, ui.List1Group, [this](QAction* item) {
    // Qt has ticked the clicked item already; the tick belongs to the track
    // that plays, so it goes back until this one starts playing.
    if (item != tickedItem_) {
      if (tickedItem_)
        tickedItem_->setChecked(true);
      else
        item->setChecked(false);
    }
    RunCommand([&] { PlayFile1Click(item); });
  });
}

QAction* Engine::PlayFileItem(int index) const {
  return ui.List1->findChild<QAction*>(QStringLiteral("PlayFile%1").arg(index));
}

}  // namespace tg
