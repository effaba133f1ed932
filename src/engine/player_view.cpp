/*
 * Keeps the displayed state and reports changes to the observers. A typical setter drops a value
 * equal to the stored one, stores a new one and only then calls Notify, so an observer that asks
 * the getters already sees the new state. The calls carry at most an item index, never the value
 * itself. Added items, a new history and a position jump are reported without any comparison.
 */
#include "engine/player_view.h"

#include <algorithm>
#include <utility>

namespace tg {

// Null and an observer already in the list are ignored, so nobody is told twice. Only the pointer
// is kept: the observer must be removed before it is destroyed.
void PlayerView::AddObserver(ViewObserver* observer) {
  if (observer && std::find(others_.begin(), others_.end(), observer) == others_.end())
    others_.push_back(observer);
}

// Notify walks a copy of the list, so an observer removed by another one during a round is still
// called in that round.
void PlayerView::RemoveObserver(ViewObserver* observer) {
  others_.erase(std::remove(others_.begin(), others_.end(), observer), others_.end());
}

// Stores nothing and is always passed on, since a seek may land on the position the bar already
// shows.
void PlayerView::NotifyPositionJumped() {
  Notify([](ViewObserver& o) { o.PositionJumped(); });
}

void PlayerView::SetTrackBarPosition(int32_t position) {
  // Clamping comes before the comparison: with a maximum of 10000, a bar at 10000 asked for 12000
  // stays silent.
  position = std::clamp(position, TrackBarMinimum(), trackBarMax_);
  if (position == trackBarPos_) return;
  trackBarPos_ = position;
  Notify([](ViewObserver& o) { o.TrackBarChanged(); });
}

void PlayerView::SetTrackBarMaximum(int32_t maximum) {
  if (maximum < TrackBarMinimum() || maximum == trackBarMax_) return;
  trackBarMax_ = maximum;
  // A lower maximum pulls the bar along: position 9000 with a new maximum of 5000 becomes 5000,
  // and one notification covers both.
  trackBarPos_ = std::min(trackBarPos_, trackBarMax_);
  Notify([](ViewObserver& o) { o.TrackBarChanged(); });
}

void PlayerView::SetTimeLabel(const QString& text) {
  if (text == timeLabel_) return;
  timeLabel_ = text;
  Notify([](ViewObserver& o) { o.TimeLabelChanged(); });
}

void PlayerView::SetStatusText(const QString& text) {
  if (text == statusText_) return;
  statusText_ = text;
  Notify([](ViewObserver& o) { o.StatusTextChanged(); });
}

void PlayerView::SetCaption(const QString& text) {
  if (text == caption_) return;
  caption_ = text;
  Notify([](ViewObserver& o) { o.CaptionChanged(); });
}

void PlayerView::SetApplicationTitle(const QString& text) {
  if (text == applicationTitle_) return;
  applicationTitle_ = text;
  Notify([](ViewObserver& o) { o.ApplicationTitleChanged(); });
}

void PlayerView::ClearList1() {
  if (list1_.empty() && list1Ticked_ == -1) return;
  list1_.clear();
  // The tick is an index into the items, so it must go with them.
  list1Ticked_ = -1;
  Notify([](ViewObserver& o) { o.List1Cleared(); });
}

void PlayerView::AddList1Item(const QString& caption, MenuBreak brk) {
  list1_.push_back({caption, brk});
  const int index = static_cast<int>(list1_.size()) - 1;
  Notify([index](ViewObserver& o) { o.List1ItemAdded(index); });
}

void PlayerView::SetList1Caption(int index, const QString& caption) {
  if (index < 0 || index >= static_cast<int>(list1_.size())) return;
  if (list1_[index].caption == caption) return;
  list1_[index].caption = caption;
  Notify([index](ViewObserver& o) { o.List1CaptionChanged(index); });
}

void PlayerView::SetList1Ticked(int index) {
  // A track without an item leaves the tick where it is.
  if (index < -1 || index >= static_cast<int>(list1_.size())) return;
  // An index of -1 gets this far and takes the tick away.
  if (index == list1Ticked_) return;
  list1Ticked_ = index;
  Notify([](ViewObserver& o) { o.List1TickChanged(); });
}

void PlayerView::SetColumns(const List1Columns& columns) {
  if (columns == columns_) return;
  columns_ = columns;
  Notify([](ViewObserver& o) { o.List1ColumnsChanged(); });
}

void PlayerView::SetHistory1(std::vector<QString> captions) {
  history1_ = std::move(captions);
  Notify([](ViewObserver& o) { o.History1Changed(); });
}

}  // namespace tg
