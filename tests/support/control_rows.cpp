/*
 * Writes a ControlState as one line of text, so that two differing states can be compared flag by
 * flag. The flags come in a fixed order, + for true and - for false, and the Space key closes the
 * line as a word.
 */
#include "support/control_rows.h"

namespace tg {

// The list is kept by hand: a field added to ControlState shows in failure output only once it has
// a line here.
void PrintTo(const ControlState& c, std::ostream* out) {
  auto flag = [out](const char* name, bool on) { *out << name << (on ? "+ " : "- "); };
  *out << "{ ";
  flag("FolderBtn", c.FolderBtn);
  flag("FileBtn", c.FileBtn);
  flag("PlayBtn", c.PlayBtn);
  flag("PauseBtn", c.PauseBtn);
  flag("StopBtn", c.StopBtn);
  flag("BeforeBtn", c.BeforeBtn);
  flag("NextBtn", c.NextBtn);
  flag("RepeatBtn", c.RepeatBtn);
  flag("RandomBtn", c.RandomBtn);
  flag("File1", c.File1);
  flag("List1", c.List1);
  flag("P1", c.P1);
  flag("History1", c.History1);
  flag("Help1", c.Help1);
  flag("PlayMenu", c.PlayMenu);
  flag("PauseMenu", c.PauseMenu);
  flag("StopMenu", c.StopMenu);
  flag("BeforeMenu", c.BeforeMenu);
  flag("NextMenu", c.NextMenu);
  flag("Close1", c.Close1);
  flag("Property1", c.Property1);
  flag("Reload1", c.Reload1);
  flag("TrackBar1", c.TrackBar1);
  flag("R1", c.R1);
  flag("M1", c.M1);
  flag("Timer1", c.Timer1);
  *out << "Space:"
       << (c.Space == SpaceKey::Both       ? "Both"
           : c.Space == SpaceKey::PlayMenu ? "PlayMenu"
                                           : "PauseMenu")
       << " }";
}

}  // namespace tg
