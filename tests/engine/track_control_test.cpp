// Starting, opening and closing tracks and closing the list, on the main
// window's controls with the fake device.
#include <QActionGroup>
#include <QPointer>
#include <filesystem>
#include <vector>

#include "player_fixture.h"

namespace tg::test {
namespace {

TEST_F(PlayerTest, StartingAKnownTrackOpensByPathAndPlays) {
  const std::string a = MakeTrack("first song.mid");
  const std::string b = MakeTrack("second song.mp3");
  LoadList({{a, "185000"}, {b, "4000"}});
  std::vector<std::string> cached;
  engine().hooks.UpdateTimeCache = [&](const std::string& p, const std::string&) {
    cached.push_back(p);
  };

  st().CurrentIndex = 0;
  EXPECT_TRUE(engine().StartCurrentTrack());

  EXPECT_EQ(device.Log(), (Commands{OpenOf(a), "play midifile"}));
  EXPECT_TRUE(cached.empty());  // a known length is neither measured nor cached
  EXPECT_EQ(st().PlayState, Playing);
  EXPECT_FALSE(st().AutoStarting);
  EXPECT_EQ(Setting("ReloadFile"), a);
  EXPECT_TRUE(form->Timer1->isActive());
  EXPECT_EQ(form->TimeLabel->text(), "00:00/03:05");
  EXPECT_EQ(form->TrackBar1->maximum(), 185000);
  EXPECT_EQ(form->windowTitle(), "first song.mid - OndrelTG");
  EXPECT_EQ(engine().ApplicationTitle(), "first song.mid - OndrelTG");
  EXPECT_EQ(form->windowIconText(), "first song.mid - OndrelTG");
  EXPECT_EQ(StatusText(), "My Musicを再生中 (1/2)");
  EXPECT_TRUE(engine().PlayFileItem(0)->isChecked());

  EXPECT_FALSE(form->PlayBtn->isEnabled());
  EXPECT_FALSE(form->PlayMenu->isEnabled());
  for (QToolButton* b : {form->PauseBtn, form->StopBtn, form->BeforeBtn, form->NextBtn})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  for (QAction* m : {form->PauseMenu, form->StopMenu, form->BeforeMenu, form->NextMenu})
    EXPECT_TRUE(m->isEnabled()) << m->objectName().toStdString();
  EXPECT_EQ(form->PauseMenu->shortcut(), QKeySequence(Qt::Key_Space));
  EXPECT_TRUE(form->PlayMenu->shortcut().isEmpty());
  EXPECT_EQ(ShortcutColumn(form->PlayMenu), "Space");
  EXPECT_EQ(ShortcutColumn(form->PauseMenu), "Space");
}

TEST_F(PlayerTest, StartingAnUnmeasuredTrackMeasuresItOnOpening) {
  const std::string a = MakeTrack("a b.mid");
  LoadList({{a, "-1"}});
  device.Length("4000");
  std::vector<std::pair<std::string, std::string>> cached;
  engine().hooks.UpdateTimeCache = [&](const std::string& p, const std::string& l) {
    cached.emplace_back(p, l);
  };
  st().CurrentIndex = 0;
  EXPECT_TRUE(engine().StartCurrentTrack());

  EXPECT_EQ(device.Log(),
            (Commands{OpenOf(a), "status midifile time format",
                      "set midifile time format milliseconds", "status midifile length",
                      "set midifile time format milliseconds", "play midifile"}));
  EXPECT_EQ(st().LengthList[0], "4000");
  EXPECT_EQ(engine().PlayFileItem(0)->text(), "a b.mid　00:04");
  EXPECT_EQ(form->TrackBar1->maximum(), 4000);
  EXPECT_EQ(form->TimeLabel->text(), "00:00/00:04");
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_EQ(cached[0], std::make_pair(a, std::string("4000")));
}

TEST_F(PlayerTest, AnUnmeasuredTrackShowsZeroLengthWhileItsOpenFails) {
  const std::string a = MakeTrack("broken.mp3");
  LoadList({{a, "-1"}});
  form->TrackBar1->SetMaximum(50);
  device.Fail("open").Fail("status").Fail("set").Fail("play");
  bool cacheTouched = false;
  engine().hooks.UpdateTimeCache = [&](auto&, auto&) { cacheTouched = true; };

  st().CurrentIndex = 0;
  EXPECT_TRUE(engine().StartCurrentTrack());  // the file exists

  // The failed measurement keeps "-1": no non-number enters the list.
  EXPECT_EQ(st().LengthList[0], "-1");
  EXPECT_EQ(engine().PlayFileItem(0)->text(), QString::fromStdString(a));
  EXPECT_FALSE(cacheTouched);
  EXPECT_EQ(form->TimeLabel->text(), "00:00/00:00");
  EXPECT_EQ(form->TrackBar1->maximum(), 50);  // -1 leaves the old maximum
  EXPECT_EQ(Setting("ReloadFile"), a);        // stored whatever the open did
  // The failed play leaves the track chosen, ready to be played again.
  EXPECT_EQ(st().PlayState, Fresh);
  EXPECT_TRUE(form->PlayBtn->isEnabled());
  EXPECT_TRUE(form->PlayMenu->isEnabled());
  EXPECT_FALSE(form->PauseBtn->isEnabled());
  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_TRUE(form->NextBtn->isEnabled());
  EXPECT_FALSE(engine().PlayFileItem(0)->isChecked());
  EXPECT_EQ(form->windowTitle(), "broken.mp3 - OndrelTG");
}

TEST_F(PlayerTest, PickingATrackWhileAnotherPlaysSwitchesTracks) {
  const std::string a = MakeTrack("a.mid");
  const std::string b = MakeTrack("b.mid");
  LoadList({{a, "1000"}, {b, "2000"}});
  StartTrack(0);

  form->List1->actions().at(1)->trigger();

  EXPECT_EQ(device.Log(),
            (Commands{"stop midifile", "close midifile", OpenOf(b), "play midifile"}));
  EXPECT_EQ(st().CurrentIndex, 1);
  EXPECT_TRUE(engine().PlayFileItem(1)->isChecked());
  EXPECT_FALSE(engine().PlayFileItem(0)->isChecked());
  EXPECT_EQ(Setting("ReloadFile"), b);
  EXPECT_EQ(StatusText(), "My Musicを再生中 (2/2)");
}

// The tick marks the track that plays: a clicked track that then fails to
// play, or the first click before anything played, leaves it where it was.
TEST_F(PlayerTest, PickingATrackThatFailsToPlayLeavesTheTick) {
  const std::string a = MakeTrack("a.mid");
  const std::string b = MakeTrack("b.mid");
  LoadList({{a, "1000"}, {b, "2000"}});
  device.Once("play", 263);
  form->List1->actions().at(1)->trigger();
  EXPECT_FALSE(engine().PlayFileItem(0)->isChecked());
  EXPECT_FALSE(engine().PlayFileItem(1)->isChecked());

  StartTrack(0);
  device.Once("play", 263);
  form->List1->actions().at(1)->trigger();
  EXPECT_EQ(st().CurrentIndex, 1);
  EXPECT_TRUE(engine().PlayFileItem(0)->isChecked());
  EXPECT_FALSE(engine().PlayFileItem(1)->isChecked());

  form->List1->actions().at(0)->trigger();  // the ticked one: stays ticked
  EXPECT_TRUE(engine().PlayFileItem(0)->isChecked());
  form->List1->actions().at(1)->trigger();
  EXPECT_FALSE(engine().PlayFileItem(0)->isChecked());
  EXPECT_TRUE(engine().PlayFileItem(1)->isChecked());
}

TEST_F(PlayerTest, ClosingTheListWhilePausedClosesTheDeviceAndResetsTheWindow) {
  const std::string a = MakeTrack("a.mid");
  LoadList({{a, "61000"}, {MakeTrack("b.mid"), "1000"}});
  StartTrack(0);
  st().PlayState = Paused;  // as the pause command leaves it
  form->Timer1->stop();
  form->TrackBar1->SetPosition(3000);

  engine().Close1Click();

  EXPECT_EQ(device.Log(), (Commands{"stop midifile", "close midifile"}));
  EXPECT_EQ(st().PlayState, Fresh);
  EXPECT_TRUE(form->List1->actions().isEmpty());
  EXPECT_EQ(st().TrackList.Count(), 0);
  EXPECT_EQ(st().LengthList.Count(), 0);
  EXPECT_EQ(form->windowTitle(), "Ondrel Tonegrove");
  EXPECT_EQ(engine().ApplicationTitle(), "a.mid - OndrelTG");  // still the last track
  EXPECT_EQ(form->TimeLabel->text(), "00:00/00:00");
  EXPECT_EQ(StatusText(), "");
  EXPECT_EQ(form->TrackBar1->Position(), 0);
  EXPECT_FALSE(form->TrackBar1->isEnabled());
  EXPECT_FALSE(form->Timer1->isActive());
  for (QToolButton* b :
       {form->PlayBtn, form->PauseBtn, form->StopBtn, form->BeforeBtn, form->NextBtn})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  for (QAction* m : {form->PlayMenu, form->PauseMenu, form->StopMenu, form->BeforeMenu,
                     form->NextMenu, form->Close1, form->Property1})
    EXPECT_FALSE(m->isEnabled()) << m->objectName().toStdString();
  for (QToolButton* b : {form->FolderBtn, form->FileBtn, form->RepeatBtn, form->RandomBtn})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  // The Space key stays where it was.
  EXPECT_EQ(form->PauseMenu->shortcut(), QKeySequence(Qt::Key_Space));
}

TEST_F(PlayerTest, ClosingTheListWithNothingOpenSendsNothing) {
  for (int32_t state : {Fresh, Stopped}) {
    LoadList({{MakeTrack("a.mid"), "1000"}});
    st().PlayState = state;
    form->PlayBtn->setEnabled(true);
    form->Timer1->start();
    device.ClearLog();

    form->Close1->trigger();

    EXPECT_TRUE(device.Log().empty());
    EXPECT_EQ(st().PlayState, Fresh);
    EXPECT_FALSE(form->PlayBtn->isEnabled());
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_TRUE(form->List1->actions().isEmpty());
  }
}

TEST_F(PlayerTest, ClosingTheListFreesItsItemsAndTheNextListIsExclusiveAgain) {
  LoadList({{MakeTrack("a.mid"), "1000"}, {MakeTrack("b.mid"), "2000"}});
  StartTrack(1);
  std::vector<QPointer<QAction>> old;
  for (QAction* a : form->List1->actions()) old.emplace_back(a);

  engine().Close1Click();

  EXPECT_TRUE(form->List1->actions().isEmpty());
  for (const auto& a : old) EXPECT_TRUE(a.isNull());
  ASSERT_NE(engine().ui.List1Group, nullptr);
  EXPECT_TRUE(engine().ui.List1Group->actions().isEmpty());

  LoadList(
      {{MakeTrack("c.mid"), "1000"}, {MakeTrack("d.mid"), "2000"}, {MakeTrack("e.mid"), "3000"}});
  ASSERT_EQ(form->List1->actions().size(), 3);
  EXPECT_EQ(engine().ui.List1Group->actions().size(), 3);
  EXPECT_TRUE(engine().ui.List1Group->isExclusive());
  engine().PlayFileItem(2)->setChecked(true);
  engine().PlayFileItem(0)->setChecked(true);
  EXPECT_TRUE(engine().PlayFileItem(0)->isChecked());
  EXPECT_FALSE(engine().PlayFileItem(1)->isChecked());
  EXPECT_FALSE(engine().PlayFileItem(2)->isChecked());
}

TEST_F(PlayerTest, AFailingStopChangesNothing) {
  const std::string a = MakeTrack("a.mid");
  const std::string b = MakeTrack("b.mid");
  LoadList({{a, "1000"}, {b, "2000"}});
  StartTrack(0);
  device.Fail("stop midifile");

  engine().Close1Click();
  st().CurrentIndex = 1;
  EXPECT_FALSE(engine().StartCurrentTrack());

  EXPECT_EQ(device.Log(), (Commands{"stop midifile", "stop midifile"}));
  EXPECT_EQ(st().PlayState, Playing);
  EXPECT_EQ(st().TrackList.Count(), 2);
  EXPECT_EQ(form->List1->actions().size(), 2);
  EXPECT_EQ(form->windowTitle(), "a.mid - OndrelTG");
  EXPECT_TRUE(form->Timer1->isActive());
  EXPECT_TRUE(form->Close1->isEnabled());

  // A failing close after a good stop fails the same way.
  device.On("stop midifile", 0).Fail("close midifile");
  device.ClearLog();
  EXPECT_FALSE(engine().CloseTrack());
  EXPECT_EQ(device.Log(), (Commands{"stop midifile", "close midifile"}));
}

TEST_F(PlayerTest, AMissingFileAfterClosingAPlayingTrackLeavesItStopped) {
  const std::string a = MakeTrack("a.mid");
  const std::string b = MakeTrack("b.mid");
  LoadList({{a, "1000"}, {b, "2000"}});
  StartTrack(0);
  std::filesystem::remove(b);

  st().CurrentIndex = 1;
  EXPECT_FALSE(engine().StartCurrentTrack());

  EXPECT_EQ(device.Log(), (Commands{"stop midifile", "close midifile"}));
  EXPECT_EQ(st().PlayState, Stopped);  // the device holds nothing now
  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_TRUE(form->PlayBtn->isEnabled());
  EXPECT_FALSE(form->PauseBtn->isEnabled());
  EXPECT_FALSE(form->StopBtn->isEnabled());
  EXPECT_EQ(form->PlayMenu->shortcut(), QKeySequence(Qt::Key_Space));

  // Later commands do not try to stop a closed track.
  device.ClearLog();
  EXPECT_TRUE(engine().CloseTrack());
  EXPECT_TRUE(device.Log().empty());
}

TEST_F(PlayerTest, AMissingFileWithNothingPlayingChangesNothing) {
  const std::string a = MakeTrack("a.mid");
  LoadList({{a, "1000"}});
  std::filesystem::remove(a);
  st().CurrentIndex = 0;
  EXPECT_FALSE(engine().StartCurrentTrack());
  EXPECT_TRUE(device.Log().empty());
  EXPECT_EQ(st().PlayState, Fresh);
  EXPECT_EQ(form->windowTitle(), "Ondrel Tonegrove");
}

TEST_F(PlayerTest, AFailedReloadFileWriteEndsTheCommandWithTheErrorBox) {
  const std::string a = MakeTrack("a.mid");
  LoadList({{a, "1000"}});
  std::filesystem::remove(app.file("Ondrel.ini"));
  std::filesystem::create_directory(app.file("Ondrel.ini"));  // cannot be written

  form->List1->actions().at(0)->trigger();

  EXPECT_EQ(device.Log(), (Commands{OpenOf(a)}));  // no play after the failure
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("に書き込めません"), std::string::npos);
  EXPECT_FALSE(st().AutoStarting);
  EXPECT_EQ(st().PlayState, Fresh);
}

TEST_F(PlayerTest, DestroyingTheWindowStopsAPausedTrack) {
  LoadList({{MakeTrack("a.mid"), "1000"}});
  StartTrack(0);
  st().PlayState = Paused;
  form.reset();
  EXPECT_EQ(device.Log(), (Commands{"stop midifile", "close midifile"}));
}

}  // namespace
}  // namespace tg::test
