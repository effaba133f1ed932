// The window's own input: the position bar's releases and focus, the arrow
// keys on any control (and left to the menus while one is open), the menu
// shortcuts, List1's menu items across lists, and what closing the window
// stops.
#include <gtest/gtest.h>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "shell/form1.h"
#include "shell/track_bar.h"
#include "shell/track_menu_view.h"
#include "shell/view_binder.h"
#include "support/control_rows.h"
#include "support/fake_media_port.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

using Commands = std::vector<std::string>;

// Sends key, mouse and menu input to a real TForm1 and judges it by the commands that reach the
// fake device, together with the player state and the widgets. The usual order is LoadTracks,
// StartTrack, then the input: StartTrack empties the device log, so what is found there afterwards
// comes from the input alone. Tests that go through menu shortcuts or keyboard focus call
// ShowActive as well, since Qt delivers those only in an active window. From spells out the four
// commands expected for one seek to the given millisecond.
Commands From(const std::string& ms) {
  return {"status midifile time format", "set midifile time format milliseconds",
          "play midifile from " + ms, "set midifile time format milliseconds"};
}

// The left side is taken by value, so appending to it changes neither operand.
Commands operator+(Commands a, const Commands& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class WindowInputTest : public ::testing::Test {
 protected:
  // The hooks belong to the form's engine, so they can be replaced only once the form exists. The
  // empty ProcessMessages keeps engine commands from running the event loop through that hook in
  // the middle of a test.
  void SetUp() override {
    device.TimeFormat("milliseconds");
    form = std::make_unique<TForm1>(device, &prompts);
    engine().hooks.UpdateHistoryEntry = [] { return true; };
    engine().hooks.ProcessMessages = [] {};
  }

  Engine& engine() { return form->engine(); }
  PlayerState& st() { return form->state(); }

  // n tracks of the given length, as a finished build leaves them.
  void LoadTracks(int n, const std::string& length) {
    // The track list, the length list and the List1 items share one index, so each pass adds to
    // all three. The names run from 01.mid; the fixed "0" in front suits up to nine tracks.
    for (int i = 1; i <= n; ++i) {
      const std::string name = "0" + std::to_string(i) + ".mid";
      app.write("My Music/" + name, "track");
      st().TrackList.Add(app.file("My Music/" + name));
      st().LengthList.Add(length);
      engine().view.AddList1Item(QString::fromStdString(name), MenuBreak::None);
    }
    engine().view.UpdateControls([](ControlState& c) { c = Listed(); });
  }

  void StartTrack(int index) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    st().CurrentIndex = index;
    ASSERT_TRUE(engine().StartCurrentTrack());
    device.ClearLog();
  }

  void ShowActive() {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  TempAppDir app;
  FakeMediaPort device;
  RecordingPrompts prompts;
  // Held by pointer so that a test can destroy the window early and still read the device's log.
  std::unique_ptr<TForm1> form;
};

TEST_F(WindowInputTest, BarReleasesSeekWhereTheBarStands) {
  LoadTracks(2, "185000");
  device.Mode("playing");
  StartTrack(0);
  // The tick is called by hand, so the test does not wait for the timer.
  form->Timer1Timer();
  form->TrackBar1->setValue(0);  // the user pulls the handle back

  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form->TrackBar1, &release);
  // The log is compared as a whole: moving the handle with setValue must not seek by itself, or a
  // second seek would stand here.
  EXPECT_EQ(device.Log(), (Commands{"status midifile mode"}) + From("0"));
  EXPECT_EQ(st().SeekToStart, 0);
  EXPECT_EQ(st().PositionMs, 0);
  // 185000 ms are 185 seconds, shown as 03:05.
  EXPECT_EQ(form->TimeLabel->text(), "00:00/03:05");
  EXPECT_TRUE(form->Timer1->isActive());

  // A key release on the bar seeks to where the bar stands; Home does not.
  device.ClearLog();
  form->TrackBar1->setValue(61000);
  QKeyEvent pageUp(QEvent::KeyRelease, Qt::Key_PageUp, Qt::NoModifier);
  QCoreApplication::sendEvent(form->TrackBar1, &pageUp);
  EXPECT_EQ(device.Log(), From("61000"));
  EXPECT_EQ(form->TimeLabel->text(), "01:01/03:05");

  device.ClearLog();
  QKeyEvent home(QEvent::KeyRelease, Qt::Key_Home, Qt::NoModifier);
  QCoreApplication::sendEvent(form->TrackBar1, &home);
  EXPECT_TRUE(device.Log().empty());
}

TEST_F(WindowInputTest, ArrowKeysSeekFromAnyControl) {
  LoadTracks(2, "60000");
  StartTrack(0);
  // Only 2000 ms are left before the end, so that the step to the right runs into it.
  form->TrackBar1->setValue(58000);
  QTest::keyClick(form->PlayBtn, Qt::Key_Right);  // whatever control has the focus
  EXPECT_EQ(form->TrackBar1->Position(), 60000);  // clamped at the length
  EXPECT_EQ(device.Log(), From("60000"));
}

TEST_F(WindowInputTest, UpDownAndSpaceAreMenuShortcuts) {
  LoadTracks(3, "60000");
  ShowActive();
  // The middle one of three tracks has a neighbour on either side, so Up and Down can both move.
  StartTrack(1);

  QTest::keyClick(form->PlayBtn, Qt::Key_Up);
  EXPECT_EQ(st().CurrentIndex, 0);
  QTest::keyClick(form->PlayBtn, Qt::Key_Down);
  EXPECT_EQ(st().CurrentIndex, 1);
  EXPECT_EQ(form->TrackBar1->Position(), 0);  // never seen as a seek

  // The same key pauses and then resumes, which works only if Space passes from one menu item to
  // the other in between.
  QTest::keyClick(form.get(), Qt::Key_Space);
  EXPECT_EQ(st().PlayState, tg::Paused);
  QTest::keyClick(form.get(), Qt::Key_Space);
  EXPECT_EQ(st().PlayState, tg::Playing);
}

TEST_F(WindowInputTest, ArrowKeysInsideMenusAreTheMenus) {
  LoadTracks(3, "60000");
  ShowActive();
  StartTrack(1);
  form->TrackBar1->setValue(4000);
  // Counts the seeks by the " from " in their play command; each comparison adds 0 or 1.
  auto seeks = [this] {
    int n = 0;
    for (const std::string& c : device.Log()) n += c.find(" from ") != std::string::npos;
    return n;
  };
  // Asked anew each time, because the arrow keys close one menu and open the next.
  auto popup = [] { return QApplication::activePopupWidget(); };

  // ファイル open: Right and Left go from menu to menu.
  QTest::keyClick(form.get(), Qt::Key_F, Qt::AltModifier);
  ASSERT_EQ(popup(), form->File1);
  for (int i = 0; i < 3; ++i) QTest::keyClick(popup(), Qt::Key_Right);
  EXPECT_EQ(popup(), form->History1);
  QTest::keyClick(popup(), Qt::Key_Left);
  EXPECT_EQ(popup(), form->P1);
  QTest::keyClick(popup(), Qt::Key_Down);
  QTest::keyClick(popup(), Qt::Key_Up);
  while (popup()) QTest::keyClick(popup(), Qt::Key_Escape);
  // Closing a menu can leave the keyboard with the menu bar; one more Escape gives it back, so the
  // next part starts from the controls.
  if (form->MainMenu1->hasFocus()) QTest::keyClick(form->MainMenu1, Qt::Key_Escape);
  ASSERT_EQ(seeks(), 0);

  // Alt alone puts the bar under the keyboard: its arrows move between its
  // titles.
  QTest::keyClick(form->PlayBtn, Qt::Key_Alt);
  EXPECT_TRUE(form->MainMenu1->hasFocus());
  if (form->MainMenu1->hasFocus()) {
    QTest::keyClick(form->MainMenu1, Qt::Key_Right);
    QTest::keyClick(form->MainMenu1, Qt::Key_Left);
    QTest::keyClick(form->MainMenu1, Qt::Key_Escape);
  }

  // The track menu: its arrows move in the list.
  QTest::keyClick(form.get(), Qt::Key_L, Qt::AltModifier);
  ASSERT_EQ(popup(), form->List1);
  QCoreApplication::processEvents();
  // The keys go to the widget that has the focus, and only while a menu is still open, since an
  // arrow may have closed it.
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left})
    if (popup()) QTest::keyClick(QApplication::focusWidget(), key);
  while (popup()) QTest::keyClick(popup(), Qt::Key_Escape);

  EXPECT_EQ(seeks(), 0) << testing::PrintToString(device.Log());
  EXPECT_EQ(st().CurrentIndex, 1);
  // 4000 lies well inside the track, so a stray step in either direction would have moved the bar.
  EXPECT_EQ(form->TrackBar1->Position(), 4000);

  // With every menu closed the keys are the player's again.
  if (form->MainMenu1->hasFocus()) QTest::keyClick(form->MainMenu1, Qt::Key_Escape);
  QTest::keyClick(form->PlayBtn, Qt::Key_Right);
  // Counted before Down is pressed, as that key changes the track and sends commands of its own.
  EXPECT_EQ(seeks(), 1);
  QTest::keyClick(form->PlayBtn, Qt::Key_Down);
  EXPECT_EQ(st().CurrentIndex, 2);
}

TEST_F(WindowInputTest, TheBarGivesTheFocusBack) {
  LoadTracks(1, "5000");
  ShowActive();
  form->TrackBar1->setFocus();
  // Pending events run first, so giving the focus back may also happen by a posted event.
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->TrackBar1->hasFocus());
}

TEST_F(WindowInputTest, ClosingTheListFreesItsItemsAndTheNextListIsExclusiveAgain) {
  LoadTracks(2, "1000");
  StartTrack(1);
  // A QPointer turns null when its object is deleted, which tells freed actions from ones merely
  // taken out of the menu.
  std::vector<QPointer<QAction>> old;
  for (QAction* a : form->binder().menuView().Items()) old.emplace_back(a);

  engine().Close1Click();
  EXPECT_TRUE(form->List1->actions().isEmpty());
  // No event loop has run since the close, so the actions must be gone at once; a deleteLater
  // would still be pending here.
  for (const auto& a : old) EXPECT_TRUE(a.isNull());

  LoadTracks(3, "1000");
  const QList<QAction*> items = form->binder().menuView().Items();
  ASSERT_EQ(items.size(), 3);
  ASSERT_NE(items[0]->actionGroup(), nullptr);
  // Two old and three new items would make five if the group had kept the earlier list.
  EXPECT_EQ(items[0]->actionGroup()->actions().size(), 3);
  EXPECT_TRUE(items[0]->actionGroup()->isExclusive());
  items[2]->setChecked(true);
  items[0]->setChecked(true);
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_FALSE(items[1]->isChecked());
  EXPECT_FALSE(items[2]->isChecked());
}

TEST_F(WindowInputTest, DestroyingTheWindowStopsAPausedTrack) {
  LoadTracks(1, "1000");
  StartTrack(0);
  // Set directly, without a pause command, so the log holds only what the destructor sends: stop
  // first, then close.
  st().PlayState = tg::Paused;
  form.reset();
  EXPECT_EQ(device.Log(), (Commands{"stop midifile", "close midifile"}));
}

}  // namespace
}  // namespace tg::test
