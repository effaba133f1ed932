#pragma once
// What a front end hears from the player: one call per kind of change of
// the PlayerView. Each call comes after the view holds the new value; a
// front end reads the value from the view. Every call has an empty default,
// so a front end overrides only what it shows.
namespace tg {

class ViewObserver {
 public:
  virtual ~ViewObserver() = default;

  virtual void ControlsChanged() {}  // enabled / checked states, Space key, Timer1
  virtual void TrackBarChanged() {}  // TrackBar1's maximum or position
  virtual void TimeLabelChanged() {}
  virtual void StatusTextChanged() {}
  virtual void CaptionChanged() {}           // the window caption
  virtual void ApplicationTitleChanged() {}  // the task-bar text
  virtual void List1Cleared() {}
  virtual void List1ItemAdded(int /*index*/) {}
  virtual void List1CaptionChanged(int /*index*/) {}
  virtual void List1TickChanged() {}     // the ticked item (or none)
  virtual void List1ColumnsChanged() {}  // shown in columns, or as plain items
  virtual void History1Changed() {}      // the history items, all at once
  // The position moved other than by playing on: a seek with the bar or the
  // arrow keys, or the track started again by repeat. Comes after the
  // position (PositionMs, TrackBar1) holds the new place.
  virtual void PositionJumped() {}
};

}  // namespace tg
