// The window follows the player's view: enabled states, the Space key, the
// tick, the texts and the List1 items; and a chosen List1 item comes back
// as a command.
#include <gtest/gtest.h>
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "shell/form1.h"
#include "shell/status_line.h"
#include "shell/track_bar.h"
#include "shell/track_menu_view.h"
#include "shell/view_binder.h"
#include "support/fake_media_port.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

// These tests call the engine's PlayerView directly and then read the Qt widgets of a real TForm1,
// so a failure points at the way from a view call to its widget and not at player logic. The
// opposite way is tried by triggering a List1 action and recording the index that comes out of the
// binder. The device and the prompts are fakes, and the window is never shown. Each test gets a
// fresh form, so the first checks in a test see the state the form was built with.
class ViewBinderTest : public ::testing::Test {
 protected:
  // The text shown in the shortcut column of a menu item.
  static QString ShortcutColumn(const QAction* item) {
    // Qt draws what follows a tab in an item's text in the shortcut column, and that text wins
    // over a real shortcut. "再生(&P)\tSpace" therefore gives "Space" even when the action has no
    // shortcut; without a tab the shortcut itself is spelled out.
    const QString text = item->text();
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) return text.mid(tab + 1);
    return item->shortcut().toString();
  }

  PlayerView& view() { return form.engine().view; }

  // The form is built on the device and the prompts, so they are declared before it: members are
  // destroyed in reverse order, and the form must go first.
  TempAppDir app;
  FakeMediaPort device;
  RecordingPrompts prompts;
  TForm1 form{device, &prompts};
};

TEST_F(ViewBinderTest, EveryControlFollowsItsState) {
  // Each control, switched alone, reaches its own widget.
  struct Case {
    const char* name;
    // A pointer to member lets one loop switch any flag of ControlState; a lambda without captures
    // converts to the plain function pointer next to it.
    bool ControlState::*flag;
    bool (*shown)(TForm1&);
  };
  // Most entries read isEnabled, but R1 and M1 are read by their tick and Timer1 by whether it
  // runs. A new flag in ControlState is tested only once it has a row here.
  const Case cases[] = {
      {"PlayBtn", &ControlState::PlayBtn, [](TForm1& f) { return f.PlayBtn->isEnabled(); }},
      {"PauseBtn", &ControlState::PauseBtn, [](TForm1& f) { return f.PauseBtn->isEnabled(); }},
      {"StopBtn", &ControlState::StopBtn, [](TForm1& f) { return f.StopBtn->isEnabled(); }},
      {"BeforeBtn", &ControlState::BeforeBtn, [](TForm1& f) { return f.BeforeBtn->isEnabled(); }},
      {"NextBtn", &ControlState::NextBtn, [](TForm1& f) { return f.NextBtn->isEnabled(); }},
      {"FolderBtn", &ControlState::FolderBtn, [](TForm1& f) { return f.FolderBtn->isEnabled(); }},
      {"FileBtn", &ControlState::FileBtn, [](TForm1& f) { return f.FileBtn->isEnabled(); }},
      {"RepeatBtn", &ControlState::RepeatBtn, [](TForm1& f) { return f.RepeatBtn->isEnabled(); }},
      {"RandomBtn", &ControlState::RandomBtn, [](TForm1& f) { return f.RandomBtn->isEnabled(); }},
      {"File1", &ControlState::File1, [](TForm1& f) { return f.File1->isEnabled(); }},
      {"List1", &ControlState::List1, [](TForm1& f) { return f.List1->isEnabled(); }},
      {"P1", &ControlState::P1, [](TForm1& f) { return f.P1->isEnabled(); }},
      {"History1", &ControlState::History1, [](TForm1& f) { return f.History1->isEnabled(); }},
      {"Help1", &ControlState::Help1, [](TForm1& f) { return f.Help1->isEnabled(); }},
      {"PlayMenu", &ControlState::PlayMenu, [](TForm1& f) { return f.PlayMenu->isEnabled(); }},
      {"PauseMenu", &ControlState::PauseMenu, [](TForm1& f) { return f.PauseMenu->isEnabled(); }},
      {"StopMenu", &ControlState::StopMenu, [](TForm1& f) { return f.StopMenu->isEnabled(); }},
      {"BeforeMenu", &ControlState::BeforeMenu,
       [](TForm1& f) { return f.BeforeMenu->isEnabled(); }},
      {"NextMenu", &ControlState::NextMenu, [](TForm1& f) { return f.NextMenu->isEnabled(); }},
      {"Close1", &ControlState::Close1, [](TForm1& f) { return f.Close1->isEnabled(); }},
      {"Property1", &ControlState::Property1, [](TForm1& f) { return f.Property1->isEnabled(); }},
      {"Reload1", &ControlState::Reload1, [](TForm1& f) { return f.Reload1->isEnabled(); }},
      {"TrackBar1", &ControlState::TrackBar1, [](TForm1& f) { return f.TrackBar1->isEnabled(); }},
      {"R1", &ControlState::R1, [](TForm1& f) { return f.R1->isChecked(); }},
      {"M1", &ControlState::M1, [](TForm1& f) { return f.M1->isChecked(); }},
      {"Timer1", &ControlState::Timer1, [](TForm1& f) { return f.Timer1->isActive(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The widget may already stand at the first value, so that step alone proves little; going to
    // false and back to true shows that both changes arrive.
    for (bool on : {true, false, true}) {
      view().UpdateControls([&](ControlState& s) { s.*c.flag = on; });
      EXPECT_EQ(c.shown(form), on);
    }
    // The inner loop ends with the flag on. Going back to the default state keeps it from staying
    // on while the next control is tried.
    view().UpdateControls([](ControlState& s) { s = ControlState{}; });
  }
}

TEST_F(ViewBinderTest, SpaceKeyMovesBetweenPlayAndPause) {
  // As designed, both items carry Space until the first move.
  EXPECT_EQ(form.PlayMenu->shortcut(), QKeySequence(Qt::Key_Space));
  // Qt does not trigger either action when two enabled ones share a key in the same window; it
  // reports the key as ambiguous. So giving Space to one item has to take it from the other.
  EXPECT_EQ(form.PauseMenu->shortcut(), QKeySequence(Qt::Key_Space));

  view().UpdateControls([](ControlState& c) { c.Space = SpaceKey::PlayMenu; });
  EXPECT_EQ(form.PlayMenu->shortcut(), QKeySequence(Qt::Key_Space));
  EXPECT_TRUE(form.PauseMenu->shortcut().isEmpty());
  EXPECT_EQ(ShortcutColumn(form.PlayMenu), "Space");
  // PauseMenu has lost the key but still shows it, so its "Space" can only come from the text
  // after a tab.
  EXPECT_EQ(ShortcutColumn(form.PauseMenu), "Space");

  // Moving it back and forth many times still shows one "Space" each.
  for (int i = 0; i < 3; ++i) {
    // If each move added another "\tSpace" without dropping the old one, the text would grow with
    // every round; the comparison with the full text below would then fail.
    view().UpdateControls([](ControlState& c) { c.Space = SpaceKey::PauseMenu; });
    view().UpdateControls([](ControlState& c) { c.Space = SpaceKey::PlayMenu; });
  }
  EXPECT_EQ(form.PlayMenu->shortcut(), QKeySequence(Qt::Key_Space));
  EXPECT_EQ(form.PauseMenu->text(), "一時停止(&O)\tSpace");
  view().UpdateControls([](ControlState& c) { c.Space = SpaceKey::PauseMenu; });
  EXPECT_EQ(form.PauseMenu->shortcut(), QKeySequence(Qt::Key_Space));
  EXPECT_TRUE(form.PlayMenu->shortcut().isEmpty());
  EXPECT_EQ(form.PlayMenu->text(), "再生(&P)\tSpace");
  EXPECT_EQ(ShortcutColumn(form.PauseMenu), "Space");
}

TEST_F(ViewBinderTest, TextsAreShownAsPlainText) {
  view().SetTimeLabel(QStringLiteral("01:02/03:04"));
  // Track names can contain markup. A QLabel left at its default, Qt::AutoText, would show this
  // one in bold and swallow the tags, hence the check of the panel's text format below.
  view().SetStatusText(QStringLiteral("<b>x</b>を再生中"));
  view().SetCaption(QStringLiteral("Intro - OndrelTG"));
  view().SetApplicationTitle(QStringLiteral("a.mid - OndrelTG"));
  EXPECT_EQ(form.TimeLabel->text(), "01:02/03:04");
  EXPECT_EQ(form.StatusBar1->SimpleText(), "<b>x</b>を再生中");
  const QLabel* panel = form.StatusBar1->findChild<QLabel*>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->textFormat(), Qt::PlainText);
  EXPECT_EQ(form.windowTitle(), "Intro - OndrelTG");
  // The caption and the application title are separate texts: the first becomes the window title,
  // the second goes to the icon text and to the ApplicationTitle property.
  EXPECT_EQ(form.windowIconText(), "a.mid - OndrelTG");
  EXPECT_EQ(form.property("ApplicationTitle").toString(), "a.mid - OndrelTG");
}

TEST_F(ViewBinderTest, List1ItemsTheirBreaksTicksAndChoices) {
  std::vector<int> chosen;
  // The items below exist only in the view, with no tracks behind them in the player's lists, so a
  // click is just recorded here.
  form.binder().onTrackChosen = [&](int index) { chosen.push_back(index); };
  view().AddList1Item(QStringLiteral("A&B.wav　00:05"), MenuBreak::None);
  view().AddList1Item(QStringLiteral("b.mid"), MenuBreak::BarBreak);
  const QList<QAction*> items = form.binder().menuView().Items();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->objectName(), "PlayFile0");
  EXPECT_EQ(items[0]->text(), "A&&B.wav　00:05");  // "&" is shown, not an accelerator
  EXPECT_FALSE(items[0]->property("Break").isValid());
  EXPECT_EQ(items[1]->objectName(), "PlayFile1");
  // MenuBreak::BarBreak is kept on the action as the number 2, while MenuBreak::None leaves the
  // property unset, as the item before shows.
  EXPECT_EQ(items[1]->property("Break").toInt(), 2);
  EXPECT_TRUE(items[1]->isCheckable());

  view().SetList1Caption(1, QStringLiteral("b.mid　01:00"));
  EXPECT_EQ(items[1]->text(), "b.mid　01:00");

  view().SetList1Ticked(1);
  EXPECT_TRUE(items[1]->isChecked());
  // A click asks for the track; the tick stays with the playing track
  // until the player moves it.
  items[0]->trigger();
  // Triggering a checkable action ticks it before its signal goes out, and an exclusive group
  // would untick the other. The tick still on item 1 shows that it is put back after the click.
  EXPECT_EQ(chosen, std::vector<int>{0});
  EXPECT_TRUE(items[1]->isChecked());
  EXPECT_FALSE(items[0]->isChecked());
  view().SetList1Ticked(0);
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_FALSE(items[1]->isChecked());

  // Nothing ticked: a click leaves every item unticked.
  view().ClearList1();
  // The pointers in items belong to the old list, so from here on the actions are fetched anew.
  EXPECT_TRUE(form.List1->actions().isEmpty());
  view().AddList1Item(QStringLiteral("c.mid"), MenuBreak::None);
  form.binder().menuView().Items()[0]->trigger();
  EXPECT_FALSE(form.binder().menuView().Items()[0]->isChecked());
  // Numbering starts again with each list: c.mid is item 0 of the new one, so the second click
  // adds another 0.
  EXPECT_EQ(chosen, (std::vector<int>{0, 0}));
}

TEST_F(ViewBinderTest, History1ItemsDoubleTheirAmpersands) {
  // A single "&" in a menu text marks the accelerator key and is not drawn, so a path with "R&B"
  // would lose a character on screen.
  view().SetHistory1({QStringLiteral("/m/R&B/a.mid"), QStringLiteral("/m/x/b.mid")});
  const QList<QAction*> items = form.History1->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->objectName(), "HistoryPlay0");
  EXPECT_EQ(items[0]->text(), "/m/R&&B/a.mid");
  EXPECT_EQ(items[1]->objectName(), "HistoryPlay1");
  // Each call replaces the whole menu, so an empty list leaves no items behind.
  view().SetHistory1({});
  EXPECT_TRUE(form.History1->actions().isEmpty());
}

}  // namespace
}  // namespace tg::test
