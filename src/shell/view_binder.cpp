#include "shell/view_binder.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "shell/form1.h"
#include "shell/status_line.h"
#include "shell/track_bar.h"
#include "shell/track_caption_fit.h"
#include "shell/track_menu_style.h"
#include "shell/track_menu_view.h"

namespace tg {

namespace {

const QString kSpaceText = QStringLiteral("Space");
constexpr int kGroupSize = 64;  // List1 items per action group

// The item that no longer answers Space still shows it in its shortcut
// column.
void GiveSpaceKey(QAction* holder, QAction* other) {
  holder->setShortcut(QKeySequence(Qt::Key_Space));
  other->setShortcut(QKeySequence());
  const QString caption = other->text().section(QLatin1Char('\t'), 0, 0);
  other->setText(caption + QLatin1Char('\t') + kSpaceText);
}

}  // namespace

QString PlainMenuText(const QString& text) {
  QString caption = text;
  caption.replace(QLatin1Char('&'), QLatin1String("&&"));
  return caption;
}

ViewBinder::ViewBinder(PlayerView& view, TForm1& form) : QObject(&form), view_(view), form_(form) {
  menuView_ = new TrackMenuView(form_.List1);
  new TrackMenuStyle(form_.List1);
  view_.SetObserver(this);
}

ViewBinder::~ViewBinder() {
  view_.SetObserver(nullptr);
  delete menuView_;
}

void ViewBinder::SetModeGlyphs(QIcon repeatOff, QIcon repeatOn, QIcon randomOff, QIcon randomOn) {
  repeatOff_ = std::move(repeatOff);
  repeatOn_ = std::move(repeatOn);
  randomOff_ = std::move(randomOff);
  randomOn_ = std::move(randomOn);
  ControlsChanged();
}

void ViewBinder::ApplyAll() {
  ControlsChanged();
  TrackBarChanged();
  TimeLabelChanged();
  StatusTextChanged();
  CaptionChanged();
  ApplicationTitleChanged();
  List1Cleared();
  for (int i = 0; i < static_cast<int>(view_.List1().size()); ++i) List1ItemAdded(i);
  List1TickChanged();
  List1ColumnsChanged();
  History1Changed();
}

void ViewBinder::ControlsChanged() {
  const ControlState& c = view_.Controls();
  TForm1& f = form_;
  f.FolderBtn->setEnabled(c.FolderBtn);
  f.FileBtn->setEnabled(c.FileBtn);
  f.PlayBtn->setEnabled(c.PlayBtn);
  f.PauseBtn->setEnabled(c.PauseBtn);
  f.StopBtn->setEnabled(c.StopBtn);
  f.BeforeBtn->setEnabled(c.BeforeBtn);
  f.NextBtn->setEnabled(c.NextBtn);
  f.RepeatBtn->setEnabled(c.RepeatBtn);
  f.RandomBtn->setEnabled(c.RandomBtn);
  f.File1->setEnabled(c.File1);
  f.List1->setEnabled(c.List1);
  f.P1->setEnabled(c.P1);
  f.History1->setEnabled(c.History1);
  f.Help1->setEnabled(c.Help1);
  f.PlayMenu->setEnabled(c.PlayMenu);
  f.PauseMenu->setEnabled(c.PauseMenu);
  f.StopMenu->setEnabled(c.StopMenu);
  f.BeforeMenu->setEnabled(c.BeforeMenu);
  f.NextMenu->setEnabled(c.NextMenu);
  f.Close1->setEnabled(c.Close1);
  f.Property1->setEnabled(c.Property1);
  f.Reload1->setEnabled(c.Reload1);
  f.TrackBar1->setEnabled(c.TrackBar1);

  f.R1->setChecked(c.R1);
  f.M1->setChecked(c.M1);
  f.RepeatBtn->setIcon(c.R1 ? repeatOn_ : repeatOff_);
  f.RandomBtn->setIcon(c.M1 ? randomOn_ : randomOff_);

  if (c.Space != appliedSpace_) {
    if (c.Space == SpaceKey::PlayMenu) GiveSpaceKey(f.PlayMenu, f.PauseMenu);
    if (c.Space == SpaceKey::PauseMenu) GiveSpaceKey(f.PauseMenu, f.PlayMenu);
    appliedSpace_ = c.Space;
  }

  // A running timer keeps its period.
  if (!c.Timer1)
    f.Timer1->stop();
  else if (!f.Timer1->isActive())
    f.Timer1->start();
}

void ViewBinder::TrackBarChanged() {
  TrackBar* bar = form_.TrackBar1;
  bar->SetRange(view_.TrackBarMinimum(), view_.TrackBarMaximum());
  bar->SetPosition(view_.TrackBarPosition());
}

void ViewBinder::TimeLabelChanged() { form_.TimeLabel->setText(view_.TimeLabel()); }

void ViewBinder::StatusTextChanged() { form_.StatusBar1->SetSimpleText(view_.StatusText()); }

void ViewBinder::CaptionChanged() { form_.setWindowTitle(view_.Caption()); }

void ViewBinder::ApplicationTitleChanged() {
  form_.setProperty("ApplicationTitle", view_.ApplicationTitle());
  form_.setWindowIconText(view_.ApplicationTitle());
}

QActionGroup* ViewBinder::List1Group() {
  if (list1Items_.size() % kGroupSize != 0) return list1Groups_.back();
  if (!list1Holder_) {
    list1Holder_ = new QObject(form_.List1);
    list1Holder_->setObjectName(QStringLiteral("List1Items"));
  }
  auto* group = new QActionGroup(list1Holder_);
  group->setExclusive(true);
  connect(group, &QActionGroup::triggered, this, &ViewBinder::List1Chosen);
  list1Groups_.push_back(group);
  return group;
}

void ViewBinder::List1Chosen(QAction* item) {
  // Qt has ticked the chosen item already; the tick belongs to the track
  // that plays, so it goes back until this one starts playing.
  if (item != list1Checked_) item->setChecked(false);
  List1TickChanged();
  if (onTrackChosen) onTrackChosen(item->data().toInt());
}

void ViewBinder::List1Cleared() {
  menuView_->Clear();
  // The holder deletes the groups one after another, each with its own
  // items, instead of taking each item out of its group.
  delete list1Holder_;
  list1Groups_.clear();
  list1Checked_ = nullptr;
  captionFit_.reset();
  list1Items_.clear();
}

QString ViewBinder::List1Caption(int index) {
  if (!captionFit_) captionFit_ = std::make_unique<TrackCaptionFit>(form_.List1);
  return PlainMenuText(captionFit_->Fit(view_.List1()[index].caption));
}

void ViewBinder::List1ItemAdded(int index) {
  const List1Item& entry = view_.List1()[index];
  // Made whole before it joins its group and List1: each later change to
  // an item is a signal to both, and a list has thousands of items.
  auto* item = new QAction(List1Caption(index));
  item->setObjectName(QLatin1String("PlayFile") + QString::number(index));
  item->setData(index);
  item->setCheckable(true);
  // Only breaking items carry the property (an absent one reads as 0).
  if (entry.brk != MenuBreak::None) item->setProperty("Break", static_cast<int>(entry.brk));
  // A child of its group, so that the group and its items go together.
  QActionGroup* group = List1Group();
  item->setParent(group);
  group->addAction(item);
  menuView_->Append(item);
  list1Items_.emplace_back(item);
}

void ViewBinder::List1CaptionChanged(int index) {
  if (QAction* item = List1Action(index)) item->setText(List1Caption(index));
}

void ViewBinder::List1TickChanged() {
  QAction* ticked = List1Action(view_.List1Ticked());
  if (list1Checked_ && list1Checked_ != ticked) list1Checked_->setChecked(false);
  if (ticked) ticked->setChecked(true);
  list1Checked_ = ticked;
}

void ViewBinder::List1ColumnsChanged() {
  const List1Columns& columns = view_.Columns();
  if (columns.rows > 0)
    menuView_->ShowColumns(columns.rows, columns.bars);
  else if (menuView_->IsShown())
    menuView_->Hide();
}

void ViewBinder::History1Changed() {
  QMenu* menu = form_.History1;
  menu->clear();
  const std::vector<QString>& captions = view_.History1();
  for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
    auto* item = new QAction(PlainMenuText(captions[i]), menu);
    item->setObjectName(QStringLiteral("HistoryPlay%1").arg(i));
    item->setData(i);
    // Queued: the chosen item is freed when the build rebuilds this menu, so
    // the build must not run inside the item's own trigger. An item freed
    // before the call arrives drops it.
    connect(
        item, &QAction::triggered, item,
        [this, i] {
          if (onHistoryChosen) onHistoryChosen(i);
        },
        Qt::QueuedConnection);
    menu->addAction(item);
  }
}

QAction* ViewBinder::List1Action(int index) const {
  if (index < 0 || index >= static_cast<int>(list1Items_.size())) return nullptr;
  return list1Items_[index];
}

}  // namespace tg
