// Play, pause, stop, next, previous, repeat and random.
#include <filesystem>
#include <set>

#include "player_fixture.h"

namespace tg::test {
namespace {

const Commands kFrom(const std::string& ms) {
  return {"status midifile time format", "set midifile time format milliseconds",
          "play midifile from " + ms, "set midifile time format milliseconds"};
}

// The player as started on a fresh program folder: no list, and nothing to
// reopen ("ReloadFile" is empty), so Reload1 is off.
ControlState FreshStart() {
  return With(NoList(), [](ControlState& c) { c.Reload1 = false; });
}

TEST_F(PlayerTest, PauseMovedBarAndPlayResumesFromTheBar) {
  LoadTracks(2, "185000");
  StartTrack(0);

  Run(&Engine::PauseBtnClick);
  EXPECT_EQ(device.Log(), (Commands{"pause midifile"}));
  EXPECT_EQ(st().PlayState, tg::Paused);
  // Play on, pause off, stop still on, the tick stopped, Space plays.
  EXPECT_EQ(controls(), Paused());
  EXPECT_EQ(view().StatusText(), "一時停止");

  engine().TrackBarMoved(30000);
  device.ClearLog();
  Run(&Engine::PlayBtnClick);
  EXPECT_EQ(device.Log(), kFrom("30000"));
  EXPECT_EQ(st().PlayState, tg::Playing);
  EXPECT_EQ(st().PositionMs, 30000);
  EXPECT_EQ(controls(), Playing());  // Space pauses again
  EXPECT_EQ(view().StatusText(), "My Musicを再生中 (1/2)");

  // Pausing and playing again many times moves the Space key back and forth.
  for (int i = 0; i < 3; ++i) {
    Run(&Engine::PauseBtnClick);
    EXPECT_EQ(controls(), Paused()) << i;
    Run(&Engine::PlayBtnClick);
    EXPECT_EQ(controls(), Playing()) << i;
  }
}

TEST_F(PlayerTest, StopThenPlayReopensTheTrack) {
  const auto paths = LoadTracks(2, "185000");
  StartTrack(1);
  engine().TrackBarMoved(9000);
  st().PositionMs = 9000;

  Run(&Engine::StopBtnClick);
  EXPECT_EQ(device.Log(), (Commands{"stop midifile", "close midifile"}));
  EXPECT_EQ(st().PlayState, tg::Stopped);
  EXPECT_EQ(st().PositionMs, 0);
  EXPECT_EQ(view().TrackBarPosition(), 0);
  EXPECT_EQ(view().TimeLabel(), "00:00/03:05");
  EXPECT_EQ(view().StatusText(), "停止");
  // Play on, pause and stop off, the tick stopped, Space plays.
  EXPECT_EQ(controls(), Stopped());

  // Pause has nothing to act on now.
  device.ClearLog();
  device.Once("pause midifile", 263);
  Run(&Engine::PauseBtnClick);
  EXPECT_EQ(st().PlayState, tg::Stopped);
  EXPECT_EQ(view().StatusText(), "停止");
  EXPECT_EQ(controls(), Stopped());

  device.ClearLog();
  Run(&Engine::PlayBtnClick);
  EXPECT_EQ(device.Log(), (Commands{OpenOf(paths[1]), "play midifile"}));
  EXPECT_EQ(st().PlayState, tg::Playing);
  EXPECT_EQ(controls(), Playing());

  // A failed open in the stopped state sends no play.
  Run(&Engine::StopBtnClick);
  device.ClearLog();
  device.Once("open", 275);
  Run(&Engine::PlayBtnClick);
  EXPECT_EQ(device.Log(), (Commands{OpenOf(paths[1])}));
  EXPECT_EQ(st().PlayState, tg::Stopped);
  EXPECT_EQ(controls(), Stopped());
}

TEST_F(PlayerTest, StopInTheFreshStateSendsNothing) {
  LoadTracks(1);
  st().PlayState = Fresh;
  Run(&Engine::StopBtnClick);
  EXPECT_TRUE(device.Log().empty());
  EXPECT_EQ(st().PlayState, tg::Stopped);
  EXPECT_EQ(controls(), With(Listed(), [](ControlState& c) { c.Space = SpaceKey::PlayMenu; }));
}

TEST_F(PlayerTest, PlayWhilePlayingOnlyRefreshesTheControls) {
  LoadTracks(2);
  StartTrack(0);
  view().UpdateControls([](ControlState& c) { c.PlayBtn = true; });
  Run(&Engine::PlayBtnClick);
  EXPECT_TRUE(device.Log().empty());
  EXPECT_EQ(controls(), Playing());
}

TEST_F(PlayerTest, AFailedHistoryStepKeepsTheControlsButPlays) {
  LoadTracks(2);
  engine().hooks.UpdateHistoryEntry = [] { return false; };
  st().CurrentIndex = 0;
  engine().StartCurrentTrack();
  EXPECT_EQ(st().PlayState, tg::Playing);
  // The tick runs, but play, pause and Space are not brought up to date.
  EXPECT_EQ(controls(), With(Listed(), [](ControlState& c) {
              c.BeforeBtn = c.BeforeMenu = c.NextBtn = c.NextMenu = true;
              c.Timer1 = true;
            }));
  EXPECT_EQ(view().StatusText(), "");
  engine().hooks.UpdateHistoryEntry = [] { return true; };
  Run(&Engine::PlayBtnClick);
  EXPECT_EQ(controls(), Playing());
}

TEST_F(PlayerTest, NextWrapsAndPassesOverMissingFiles) {
  const auto paths = LoadTracks(3);
  StartTrack(0);
  std::filesystem::remove(paths[1]);

  Run(&Engine::NextBtnClick);
  EXPECT_EQ(device.Log(),
            (Commands{"stop midifile", "close midifile", OpenOf(paths[2]), "play midifile"}));
  EXPECT_EQ(st().CurrentIndex, 2);

  device.ClearLog();
  Run(&Engine::NextBtnClick);  // the end of the list: the first track again
  EXPECT_EQ(device.Log(),
            (Commands{"stop midifile", "close midifile", OpenOf(paths[0]), "play midifile"}));
  EXPECT_EQ(st().CurrentIndex, 0);
  EXPECT_EQ(st().NextBusy, 0);
  EXPECT_TRUE(errors().empty());
}

TEST_F(PlayerTest, NextWrappingOntoAMissingFirstTrackClosesTheList) {
  const auto paths = LoadTracks(3);
  StartTrack(2);
  std::filesystem::remove(paths[0]);

  Run(&Engine::NextBtnClick);
  EXPECT_EQ(errors(), (std::vector<std::string>{paths[0] + "が見つかりません。"}));
  EXPECT_EQ(device.Log(), (Commands{"stop midifile", "close midifile"}));
  EXPECT_EQ(st().TrackList.Count(), 0);
  EXPECT_TRUE(view().List1().empty());
  EXPECT_EQ(view().Caption(), "Ondrel Tonegrove");
  EXPECT_EQ(controls(), With(NoList(), [](ControlState& c) { c.Space = SpaceKey::PauseMenu; }));
}

TEST_F(PlayerTest, NextAtTheEndMovesToTheNextHistoryFolder) {
  const auto paths = LoadTracks(2);
  StartTrack(1);
  app.write(keys::kSettingsFileName, "[OndrelTG]\r\nMoveHistory=1\r\n");
  int advanced = 0;
  engine().hooks.AdvanceHistory = [&] {
    ++advanced;
    return true;
  };

  Run(&Engine::NextBtnClick);
  EXPECT_EQ(advanced, 1);
  EXPECT_TRUE(device.Log().empty());  // the new folder's build starts its track

  // A history of one folder changes nothing: the list starts again.
  engine().hooks.AdvanceHistory = [&] {
    ++advanced;
    return false;
  };
  st().CurrentIndex = 1;
  Run(&Engine::NextBtnClick);
  EXPECT_EQ(advanced, 2);
  EXPECT_EQ(device.Log(),
            (Commands{"stop midifile", "close midifile", OpenOf(paths[0]), "play midifile"}));
}

TEST_F(PlayerTest, PreviousWrapsToTheLastAndClosesWhenItIsMissing) {
  const auto paths = LoadTracks(3);
  StartTrack(0);
  Run(&Engine::BeforeBtnClick);
  EXPECT_EQ(st().CurrentIndex, 2);
  EXPECT_EQ(device.Log(),
            (Commands{"stop midifile", "close midifile", OpenOf(paths[2]), "play midifile"}));

  // The middle track is passed over, with the message loop let run each pass.
  std::filesystem::remove(paths[1]);
  device.ClearLog();
  messageLoops = 0;
  Run(&Engine::BeforeBtnClick);
  EXPECT_EQ(st().CurrentIndex, 0);
  EXPECT_EQ(messageLoops, 3);  // two passes and the play command

  std::filesystem::remove(paths[2]);
  device.ClearLog();
  Run(&Engine::BeforeBtnClick);
  EXPECT_EQ(errors(), (std::vector<std::string>{paths[2] + "が見つかりません。"}));
  EXPECT_EQ(device.Log(), (Commands{"stop midifile", "close midifile"}));
  EXPECT_EQ(st().TrackList.Count(), 0);
  EXPECT_EQ(st().PrevBusy, 0);
}

TEST_F(PlayerTest, ASecondNextDuringTheFirstIsDropped) {
  const auto paths = LoadTracks(3);
  StartTrack(0);
  int inner = 0;
  duringMessages = [&] {
    ++inner;
    duringMessages = nullptr;
    Run(&Engine::NextBtnClick);
  };
  Run(&Engine::NextBtnClick);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(st().CurrentIndex, 1);
  EXPECT_EQ(device.Log(),
            (Commands{"stop midifile", "close midifile", OpenOf(paths[1]), "play midifile"}));
  EXPECT_EQ(st().NextBusy, 0);
  // A previous command during a next is not blocked.
  duringMessages = [&] {
    duringMessages = nullptr;
    Run(&Engine::BeforeBtnClick);
  };
  Run(&Engine::NextBtnClick);       // starts track 2, and inside its play command...
  EXPECT_EQ(st().CurrentIndex, 1);  // ...the previous command went back to track 1
  EXPECT_EQ(st().PlayState, tg::Playing);
}

TEST_F(PlayerTest, TheBusyGuardIsReleasedWhenAnErrorEndsTheCommand) {
  LoadTracks(2);
  StartTrack(0);
  std::filesystem::remove(app.file(keys::kSettingsFileName));
  std::filesystem::create_directory(app.file(keys::kSettingsFileName));
  Run(&Engine::NextBtnClick);
  EXPECT_EQ(errors().size(), 1u);
  EXPECT_EQ(st().NextBusy, 0);
  Run(&Engine::BeforeBtnClick);
  EXPECT_EQ(errors().size(), 2u);
  EXPECT_EQ(st().PrevBusy, 0);
}

TEST_F(PlayerTest, RepeatTogglesModeGlyphAndCheck) {
  // R1 checked is what shows the repeat button's "on" glyph.
  Run(&Engine::RepeatBtnClick);
  EXPECT_EQ(st().RepeatMode, 1);
  EXPECT_EQ(controls(), With(FreshStart(), [](ControlState& c) { c.R1 = true; }));
  Run(&Engine::RepeatBtnClick);  // R1 runs the same command
  EXPECT_EQ(st().RepeatMode, 0);
  EXPECT_EQ(controls(), FreshStart());
  EXPECT_EQ(Setting("RepeatMode"), "<none>");
}

TEST_F(PlayerTest, RandomOrderIsAPermutationAndStatusCountsPositions) {
  const auto paths = LoadTracks(5);
  StartTrack(0);

  Run(&Engine::RandomBtnClick);
  EXPECT_EQ(st().RandomMode, 1);
  EXPECT_EQ(controls(), With(Playing(), [](ControlState& c) { c.M1 = true; }));
  EXPECT_EQ(Setting("RandomMode"), "1");
  const std::vector<int32_t> order = st().ShuffleOrder;
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(std::set<int32_t>(order.begin(), order.end()), (std::set<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(st().ShufflePos, 0);
  EXPECT_EQ(st().CurrentIndex, order[0]);
  EXPECT_EQ(device.Log(), (Commands{"stop midifile", "close midifile", OpenOf(paths[order[0]]),
                                    "play midifile"}));
  EXPECT_EQ(view().StatusText(), "My Musicを再生中 (1/5)");

  for (int pos = 1; pos < 5; ++pos) {
    Run(&Engine::NextBtnClick);
    EXPECT_EQ(st().CurrentIndex, order[pos]);
    EXPECT_EQ(view().StatusText(), QString("My Musicを再生中 (%1/5)").arg(pos + 1));
  }
  Run(&Engine::NextBtnClick);  // past the fifth: a new order, from its first entry
  EXPECT_EQ(st().ShufflePos, 0);
  EXPECT_EQ(st().CurrentIndex, st().ShuffleOrder[0]);
  EXPECT_EQ(view().StatusText(), "My Musicを再生中 (1/5)");

  Run(&Engine::BeforeBtnClick);  // previous wraps within the order
  EXPECT_EQ(st().ShufflePos, 4);
  EXPECT_EQ(st().CurrentIndex, st().ShuffleOrder[4]);

  // Off while paused: the playing text with the sequential number.
  Run(&Engine::PauseBtnClick);
  device.ClearLog();
  Run(&Engine::RandomBtnClick);
  EXPECT_EQ(st().RandomMode, 0);
  EXPECT_EQ(controls(), Paused());  // M1 unchecked
  EXPECT_EQ(Setting("RandomMode"), "0");
  EXPECT_TRUE(device.Log().empty());
  EXPECT_EQ(st().PlayState, tg::Paused);
  EXPECT_EQ(view().StatusText(), QString("My Musicを再生中 (%1/5)").arg(st().CurrentIndex + 1));
}

TEST_F(PlayerTest, RandomOnWithNoListStartsNothing) {
  st().CurrentIndex = 0;
  Run(&Engine::RandomBtnClick);
  EXPECT_EQ(st().RandomMode, 1);
  EXPECT_EQ(controls(), With(FreshStart(), [](ControlState& c) { c.M1 = true; }));
  EXPECT_TRUE(st().ShuffleOrder.empty());
  EXPECT_EQ(Setting("RandomMode"), "1");
  EXPECT_TRUE(device.Log().empty());
}

TEST_F(PlayerTest, ShuffleDrawsFromTheWholeRange) {
  // With j drawn from the whole range, every track lands first about as
  // often as any other, and the identity order is possible.
  LoadTracks(3);
  std::vector<int> firsts(3, 0);
  for (int i = 0; i < 300; ++i) {
    engine().MakeShuffleOrder();
    ++firsts[st().ShuffleOrder[0]];
  }
  for (int f : firsts) EXPECT_GT(f, 30);
}

}  // namespace
}  // namespace tg::test
