#pragma once
// The controls as each player state shows them, as whole values to compare
// against: a failing comparison prints every control that differs.
#include <ostream>

#include "engine/player_view.h"

namespace tg {

// GoogleTest prints a ControlState as the list of its controls.
void PrintTo(const ControlState& c, std::ostream* out);

namespace test {

// A copy of row with change applied: With(Playing(), [](ControlState& c) {
// c.R1 = true; }).
template <class Change>
ControlState With(ControlState row, Change change) {
  change(row);
  return row;
}

// No list: the window as designed (also after the list is closed).
inline ControlState NoList() { return ControlState{}; }

// A list was built and its first track not played yet.
inline ControlState Listed() {
  return With(NoList(), [](ControlState& c) {
    c.PlayBtn = c.PlayMenu = c.Property1 = c.TrackBar1 = c.Close1 = true;
  });
}

// A track plays: the tick runs, Space pauses.
inline ControlState Playing() {
  return With(Listed(), [](ControlState& c) {
    c.PlayBtn = c.PlayMenu = false;
    c.PauseBtn = c.PauseMenu = c.StopBtn = c.StopMenu = true;
    c.BeforeBtn = c.BeforeMenu = c.NextBtn = c.NextMenu = true;
    c.Timer1 = true;
    c.Space = SpaceKey::PauseMenu;
  });
}

// The track is paused: Space plays on.
inline ControlState Paused() {
  return With(Playing(), [](ControlState& c) {
    c.PlayBtn = c.PlayMenu = true;
    c.PauseBtn = c.PauseMenu = false;
    c.Timer1 = false;
    c.Space = SpaceKey::PlayMenu;
  });
}

// The track was stopped (and closed).
inline ControlState Stopped() {
  return With(Paused(), [](ControlState& c) { c.StopBtn = c.StopMenu = false; });
}

// While a list is built: the commands that could start another build are
// off.
inline ControlState Building(ControlState row) {
  return With(row, [](ControlState& c) {
    c.File1 = c.List1 = c.P1 = c.History1 = c.Help1 = false;
    c.FolderBtn = c.FileBtn = c.RepeatBtn = c.RandomBtn = false;
  });
}

}  // namespace test
}  // namespace tg
