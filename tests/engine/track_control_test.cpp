// Starting, opening and closing tracks and closing the list, on the fake
// device.
#include <filesystem>
#include <vector>

#include "player_fixture.h"

namespace tg::test {
namespace {

// The List1 item of track index chosen, as the window runs it.
void Choose(Engine& engine, int index) {
  engine.RunCommand([&] { engine.PlayFile1Click(index); });
}

// The controls after a start whose play command failed: the track is chosen,
// ready to be played again, and the previous and next commands are on.
ControlState ChosenNotPlaying() {
  return With(Listed(),
              [](ControlState& c) { c.BeforeBtn = c.BeforeMenu = c.NextBtn = c.NextMenu = true; });
}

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
  EXPECT_EQ(st().PlayState, tg::Playing);
  EXPECT_FALSE(st().AutoStarting);
  EXPECT_EQ(Setting("ReloadFile"), a);
  EXPECT_EQ(view().TimeLabel(), "00:00/03:05");
  EXPECT_EQ(view().TrackBarMaximum(), 185000);
  EXPECT_EQ(view().TrackBarPosition(), 0);
  EXPECT_EQ(view().Caption(), "first song.mid - OndrelTG");
  EXPECT_EQ(view().ApplicationTitle(), "first song.mid - OndrelTG");
  EXPECT_EQ(view().StatusText(), "My Musicを再生中 (1/2)");
  EXPECT_EQ(view().List1Ticked(), 0);
  // The tick runs and Space now pauses.
  EXPECT_EQ(controls(), Playing());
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
  EXPECT_EQ(view().List1(),
            (std::vector<List1Item>{{QString::fromUtf8("a b.mid　00:04"), MenuBreak::None}}));
  EXPECT_EQ(view().TrackBarMaximum(), 4000);
  EXPECT_EQ(view().TimeLabel(), "00:00/00:04");
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_EQ(cached[0], std::make_pair(a, std::string("4000")));
}

TEST_F(PlayerTest, AnUnmeasuredTrackShowsZeroLengthWhileItsOpenFails) {
  const std::string a = MakeTrack("broken.mp3");
  LoadList({{a, "-1"}});
  view().SetTrackBarMaximum(50);
  device.Fail("open").Fail("status").Fail("set").Fail("play");
  bool cacheTouched = false;
  engine().hooks.UpdateTimeCache = [&](auto&, auto&) { cacheTouched = true; };

  st().CurrentIndex = 0;
  EXPECT_TRUE(engine().StartCurrentTrack());  // the file exists

  // The failed measurement keeps "-1": no non-number enters the list.
  EXPECT_EQ(st().LengthList[0], "-1");
  ASSERT_EQ(view().List1().size(), 1u);
  EXPECT_EQ(view().List1()[0].caption, QString::fromStdString(a));  // as loaded
  EXPECT_FALSE(cacheTouched);
  EXPECT_EQ(view().TimeLabel(), "00:00/00:00");
  EXPECT_EQ(view().TrackBarMaximum(), 50);  // -1 leaves the old maximum
  EXPECT_EQ(Setting("ReloadFile"), a);      // stored whatever the open did
  // The failed play leaves the track chosen, ready to be played again.
  EXPECT_EQ(st().PlayState, Fresh);
  EXPECT_EQ(controls(), ChosenNotPlaying());
  EXPECT_EQ(view().List1Ticked(), -1);
  EXPECT_EQ(view().Caption(), "broken.mp3 - OndrelTG");
}

TEST_F(PlayerTest, PickingATrackWhileAnotherPlaysSwitchesTracks) {
  const std::string a = MakeTrack("a.mid");
  const std::string b = MakeTrack("b.mid");
  LoadList({{a, "1000"}, {b, "2000"}});
  StartTrack(0);

  Choose(engine(), 1);

  EXPECT_EQ(device.Log(),
            (Commands{"stop midifile", "close midifile", OpenOf(b), "play midifile"}));
  EXPECT_EQ(st().CurrentIndex, 1);
  EXPECT_EQ(view().List1Ticked(), 1);  // and no longer track 0
  EXPECT_EQ(Setting("ReloadFile"), b);
  EXPECT_EQ(view().StatusText(), "My Musicを再生中 (2/2)");
  EXPECT_EQ(controls(), Playing());
}

// The tick marks the track that plays: a chosen track that then fails to
// play, or the first choice before anything played, leaves it where it was.
TEST_F(PlayerTest, PickingATrackThatFailsToPlayLeavesTheTick) {
  const std::string a = MakeTrack("a.mid");
  const std::string b = MakeTrack("b.mid");
  LoadList({{a, "1000"}, {b, "2000"}});
  device.Once("play", 263);
  Choose(engine(), 1);
  EXPECT_EQ(view().List1Ticked(), -1);

  StartTrack(0);
  device.Once("play", 263);
  Choose(engine(), 1);
  EXPECT_EQ(st().CurrentIndex, 1);
  EXPECT_EQ(view().List1Ticked(), 0);

  Choose(engine(), 0);  // the ticked one: stays ticked
  EXPECT_EQ(view().List1Ticked(), 0);
  Choose(engine(), 1);
  EXPECT_EQ(view().List1Ticked(), 1);
}

TEST_F(PlayerTest, ATrackOpenedButNotPlayedIsClosedBeforeTheNext) {
  // The device refuses a second open of the alias, as a real one does.
  device.Strict().Length("1000");
  const std::string a = MakeTrack("a.mid");
  const std::string b = MakeTrack("b.mid");
  LoadList({{a, "1000"}, {b, "2000"}});

  // a opens but does not play (a soundfont that cannot load, say).
  device.Once("play", 277);
  st().CurrentIndex = 0;
  engine().StartCurrentTrack();
  EXPECT_EQ(st().PlayState, Fresh);
  EXPECT_TRUE(device.AliasOpen());

  // Next closes it first, so b really opens and plays.
  device.ClearLog();
  Run(&Engine::NextBtnClick);
  EXPECT_EQ(device.Log(), (Commands{"close midifile", OpenOf(b), "play midifile"}));
  EXPECT_EQ(st().PlayState, tg::Playing);

  // Stop, then play reopens it.
  Run(&Engine::StopBtnClick);
  EXPECT_FALSE(device.AliasOpen());
  device.ClearLog();
  Run(&Engine::PlayBtnClick);
  EXPECT_EQ(device.Log(), (Commands{OpenOf(b), "play midifile"}));
  EXPECT_EQ(st().PlayState, tg::Playing);

  // A seek before the first play opens the track; the next start closes it.
  Run(&Engine::StopBtnClick);
  st().PlayState = Fresh;
  engine().TrackBarMoved(500);
  Run(&Engine::TrackBarRelease);
  EXPECT_TRUE(device.AliasOpen());
  device.ClearLog();
  engine().PlayFile1Click(0);
  EXPECT_EQ(device.Log().front(), "close midifile");
  EXPECT_EQ(st().PlayState, tg::Playing);
  EXPECT_EQ(st().CurrentIndex, 0);

  // Closing the list closes an opened track too.
  device.Once("play", 277);
  engine().PlayFile1Click(1);
  EXPECT_TRUE(device.AliasOpen());
  Run(&Engine::Close1Click);
  EXPECT_FALSE(device.AliasOpen());
  EXPECT_TRUE(errors().empty());
}

TEST_F(PlayerTest, ClosingTheListWhilePausedClosesTheDeviceAndResetsTheWindow) {
  const std::string a = MakeTrack("a.mid");
  LoadList({{a, "61000"}, {MakeTrack("b.mid"), "1000"}});
  StartTrack(0);
  Run(&Engine::PauseBtnClick);
  engine().TrackBarMoved(3000);
  view().SetColumns({20, true});
  device.ClearLog();

  engine().Close1Click();

  EXPECT_EQ(device.Log(), (Commands{"stop midifile", "close midifile"}));
  EXPECT_EQ(st().PlayState, Fresh);
  EXPECT_TRUE(view().List1().empty());
  EXPECT_EQ(view().List1Ticked(), -1);
  EXPECT_EQ(view().Columns(), List1Columns{});
  EXPECT_EQ(st().TrackList.Count(), 0);
  EXPECT_EQ(st().LengthList.Count(), 0);
  EXPECT_EQ(view().Caption(), "Ondrel Tonegrove");
  EXPECT_EQ(view().ApplicationTitle(), "a.mid - OndrelTG");  // still the last track
  EXPECT_EQ(view().TimeLabel(), "00:00/00:00");
  EXPECT_EQ(view().StatusText(), "");
  EXPECT_EQ(view().TrackBarPosition(), 0);
  // Every list and transport control off, the tick stopped; the Space key
  // stays where the pause put it.
  EXPECT_EQ(controls(), With(NoList(), [](ControlState& c) { c.Space = SpaceKey::PlayMenu; }));
}

TEST_F(PlayerTest, ClosingTheListWithNothingOpenSendsNothing) {
  for (int32_t state : {Fresh, tg::Stopped}) {
    LoadList({{MakeTrack("a.mid"), "1000"}});
    st().PlayState = state;
    view().UpdateControls([](ControlState& c) { c.PlayBtn = c.Timer1 = true; });
    device.ClearLog();

    Run(&Engine::Close1Click);

    EXPECT_TRUE(device.Log().empty()) << state;
    EXPECT_EQ(st().PlayState, Fresh) << state;
    EXPECT_EQ(controls(), NoList()) << state;
    EXPECT_TRUE(view().List1().empty()) << state;
  }
}

TEST_F(PlayerTest, ClosingTheListFreesItsItemsAndTheNextListIsExclusiveAgain) {
  LoadList({{MakeTrack("a.mid"), "1000"}, {MakeTrack("b.mid"), "2000"}});
  StartTrack(1);
  ASSERT_EQ(view().List1Ticked(), 1);

  engine().Close1Click();

  EXPECT_TRUE(view().List1().empty());
  EXPECT_EQ(view().List1Ticked(), -1);
  view().SetList1Ticked(1);  // an item that is gone cannot be ticked
  EXPECT_EQ(view().List1Ticked(), -1);

  const std::string c = MakeTrack("c.mid");
  LoadList({{c, "1000"}, {MakeTrack("d.mid"), "2000"}, {MakeTrack("e.mid"), "3000"}});
  ASSERT_EQ(view().List1().size(), 3u);
  EXPECT_EQ(view().List1()[0], (List1Item{QString::fromStdString(c), MenuBreak::None}));
  EXPECT_EQ(view().List1Ticked(), -1);  // nothing of the old list carried over
  Choose(engine(), 2);
  Choose(engine(), 0);
  EXPECT_EQ(view().List1Ticked(), 0);  // one tick only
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
  EXPECT_EQ(st().PlayState, tg::Playing);
  EXPECT_EQ(st().TrackList.Count(), 2);
  EXPECT_EQ(view().List1().size(), 2u);
  EXPECT_EQ(view().List1Ticked(), 0);
  EXPECT_EQ(view().Caption(), "a.mid - OndrelTG");
  EXPECT_EQ(controls(), Playing());  // Close1 on, the tick running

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
  EXPECT_EQ(st().PlayState, tg::Stopped);  // the device holds nothing now
  EXPECT_EQ(controls(), Stopped());        // the tick off, Space plays
  EXPECT_EQ(view().StatusText(), "停止");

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
  EXPECT_EQ(view().Caption(), "Ondrel Tonegrove");
  EXPECT_EQ(controls(), Listed());
}

TEST_F(PlayerTest, AFailedReloadFileWriteEndsTheCommandWithTheErrorBox) {
  const std::string a = MakeTrack("a.mid");
  LoadList({{a, "1000"}});
  std::filesystem::remove(app.file(keys::kSettingsFileName));
  std::filesystem::create_directory(app.file(keys::kSettingsFileName));  // cannot be written

  Choose(engine(), 0);

  EXPECT_EQ(device.Log(), (Commands{OpenOf(a)}));  // no play after the failure
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("に書き込めません"), std::string::npos);
  EXPECT_FALSE(st().AutoStarting);
  EXPECT_EQ(st().PlayState, Fresh);
  EXPECT_EQ(controls(), Listed());  // nothing claims the track plays
  EXPECT_EQ(view().List1Ticked(), -1);
}

}  // namespace
}  // namespace tg::test
