#pragma once
// What the main window shows, as plain state under the controls' designed
// names: which controls are enabled or checked, TrackBar1, the time label,
// the status line, the window caption, the application title, the List1
// items and the History1 items. The player changes it; a front end follows
// it through one ViewObserver and turns user input back into player
// commands; further observers (other views of the same player) may listen
// beside it. Every setter tells the observers only when something changed.
#include <QString>
#include <cstdint>
#include <vector>

#include "engine/view_observer.h"

namespace tg {

// Which of PlayMenu and PauseMenu answers the Space key. Both carry it
// until the first play, pause or stop gives it to one of them; the other
// then still shows "Space" in its shortcut column.
enum class SpaceKey : int32_t { Both, PlayMenu, PauseMenu };

// The enabled and checked states of the controls the player switches.
// Starts as the window is designed: nothing to play yet.
struct ControlState {
  // Tool buttons (enabled).
  bool FolderBtn = true;
  bool FileBtn = true;
  bool PlayBtn = false;
  bool PauseBtn = false;
  bool StopBtn = false;
  bool BeforeBtn = false;
  bool NextBtn = false;
  bool RepeatBtn = true;
  bool RandomBtn = true;
  // Menus and menu items (enabled).
  bool File1 = true;
  bool List1 = true;
  bool P1 = true;
  bool History1 = true;
  bool Help1 = true;
  bool PlayMenu = false;
  bool PauseMenu = false;
  bool StopMenu = false;
  bool BeforeMenu = false;
  bool NextMenu = false;
  bool Close1 = false;
  bool Property1 = false;
  bool Reload1 = true;
  bool TrackBar1 = false;
  // Checked: repeat and random are on (their buttons show the "on" glyph).
  bool R1 = false;
  bool M1 = false;
  SpaceKey Space = SpaceKey::Both;
  bool Timer1 = false;  // the one-second tick runs

  bool operator==(const ControlState&) const = default;
};

// The column break of a List1 item.
enum class MenuBreak : int32_t { None = 0, Break = 1, BarBreak = 2 };

struct List1Item {
  QString caption;  // file name, "　" and the length (plain text)
  MenuBreak brk = MenuBreak::None;
  bool operator==(const List1Item&) const = default;
};

// How List1 shows its items: in columns of `rows` items (with a vertical
// bar before each new column when `bars`), or as plain items (rows 0).
struct List1Columns {
  int rows = 0;
  bool bars = false;
  bool operator==(const List1Columns&) const = default;
};

class PlayerView {
 public:
  // The one observer (the window), or null.
  void SetObserver(ViewObserver* observer) { observer_ = observer; }
  // Observers beside it, told after it, in the order they were added.
  void AddObserver(ViewObserver* observer);
  void RemoveObserver(ViewObserver* observer);

  const ControlState& Controls() const { return controls_; }
  // Applies change to a copy of the controls; tells the observer once.
  template <class Change>
  void UpdateControls(Change change) {
    ControlState next = controls_;
    change(next);
    if (next == controls_) return;
    controls_ = next;
    Notify([](ViewObserver& o) { o.ControlsChanged(); });
  }

  // TrackBar1: minimum 0; a maximum below the minimum is ignored (an
  // unmeasured length of -1 keeps the old maximum); positions are clamped
  // into minimum .. maximum.
  int32_t TrackBarMinimum() const { return 0; }
  int32_t TrackBarMaximum() const { return trackBarMax_; }
  int32_t TrackBarPosition() const { return trackBarPos_; }
  void SetTrackBarPosition(int32_t position);
  void SetTrackBarMaximum(int32_t maximum);

  const QString& TimeLabel() const { return timeLabel_; }
  void SetTimeLabel(const QString& text);

  const QString& StatusText() const { return statusText_; }  // StatusBar1's panel
  void SetStatusText(const QString& text);

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& text);
  const QString& ApplicationTitle() const { return applicationTitle_; }
  void SetApplicationTitle(const QString& text);

  // List1: item i is "PlayFile<i>" and starts track i.
  const std::vector<List1Item>& List1() const { return list1_; }
  void ClearList1();
  void AddList1Item(const QString& caption, MenuBreak brk);
  void SetList1Caption(int index, const QString& caption);
  int List1Ticked() const { return list1Ticked_; }  // -1: none
  void SetList1Ticked(int index);
  const List1Columns& Columns() const { return columns_; }
  void SetColumns(const List1Columns& columns);

  // History1: the captions of the history entries, in list order; item i is
  // "HistoryPlay<i>".
  const std::vector<QString>& History1() const { return history1_; }
  void SetHistory1(std::vector<QString> captions);

  // Tells the observers that the position jumped (see ViewObserver).
  void NotifyPositionJumped();

 private:
  template <class Call>
  void Notify(Call call) {
    if (observer_) call(*observer_);
    // A copy: an observer may remove itself while it is told.
    const std::vector<ViewObserver*> others = others_;
    for (ViewObserver* o : others) call(*o);
  }

  ViewObserver* observer_ = nullptr;
  std::vector<ViewObserver*> others_;
  ControlState controls_;
  int32_t trackBarMax_ = 10;  // the control's default before the first track
  int32_t trackBarPos_ = 0;
  QString timeLabel_ = QStringLiteral("00:00/00:00");
  QString statusText_;
  QString caption_ = QStringLiteral("Ondrel Tonegrove");
  QString applicationTitle_;
  std::vector<List1Item> list1_;
  int list1Ticked_ = -1;
  List1Columns columns_;
  std::vector<QString> history1_;
};

}  // namespace tg
