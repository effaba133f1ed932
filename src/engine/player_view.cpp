#include "engine/player_view.h"

#include <algorithm>
#include <utility>

namespace tg {

void PlayerView::SetTrackBarPosition(int32_t position) {
  position = std::clamp(position, TrackBarMinimum(), trackBarMax_);
  if (position == trackBarPos_) return;
  trackBarPos_ = position;
  if (observer_) observer_->TrackBarChanged();
}

void PlayerView::SetTrackBarMaximum(int32_t maximum) {
  if (maximum < TrackBarMinimum() || maximum == trackBarMax_) return;
  trackBarMax_ = maximum;
  trackBarPos_ = std::min(trackBarPos_, trackBarMax_);
  if (observer_) observer_->TrackBarChanged();
}

void PlayerView::SetTimeLabel(const QString& text) {
  if (text == timeLabel_) return;
  timeLabel_ = text;
  if (observer_) observer_->TimeLabelChanged();
}

void PlayerView::SetStatusText(const QString& text) {
  if (text == statusText_) return;
  statusText_ = text;
  if (observer_) observer_->StatusTextChanged();
}

void PlayerView::SetCaption(const QString& text) {
  if (text == caption_) return;
  caption_ = text;
  if (observer_) observer_->CaptionChanged();
}

void PlayerView::SetApplicationTitle(const QString& text) {
  if (text == applicationTitle_) return;
  applicationTitle_ = text;
  if (observer_) observer_->ApplicationTitleChanged();
}

void PlayerView::ClearList1() {
  if (list1_.empty() && list1Ticked_ == -1) return;
  list1_.clear();
  list1Ticked_ = -1;
  if (observer_) observer_->List1Cleared();
}

void PlayerView::AddList1Item(const QString& caption, MenuBreak brk) {
  list1_.push_back({caption, brk});
  if (observer_) observer_->List1ItemAdded(static_cast<int>(list1_.size()) - 1);
}

void PlayerView::SetList1Caption(int index, const QString& caption) {
  if (index < 0 || index >= static_cast<int>(list1_.size())) return;
  if (list1_[index].caption == caption) return;
  list1_[index].caption = caption;
  if (observer_) observer_->List1CaptionChanged(index);
}

void PlayerView::SetList1Ticked(int index) {
  // A track without an item leaves the tick where it is.
  if (index < -1 || index >= static_cast<int>(list1_.size())) return;
  if (index == list1Ticked_) return;
  list1Ticked_ = index;
  if (observer_) observer_->List1TickChanged();
}

void PlayerView::SetColumns(const List1Columns& columns) {
  if (columns == columns_) return;
  columns_ = columns;
  if (observer_) observer_->List1ColumnsChanged();
}

void PlayerView::SetHistory1(std::vector<QString> captions) {
  history1_ = std::move(captions);
  if (observer_) observer_->History1Changed();
}

}  // namespace tg
