// The one-second tick, the end of a track, and seeking.
#include <QtCore/qnamespace.h>
#include <climits>

#include "player_fixture.h"

namespace tg::test {
namespace {

Commands operator+(Commands a, const Commands& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Commands From(const std::string& ms) {
  return {"status midifile time format", "set midifile time format milliseconds",
          "play midifile from " + ms, "set midifile time format milliseconds"};
}

// The player as started on a fresh program folder: no list, and nothing to
// reopen ("ReloadFile" is empty), so Reload1 is off.
ControlState FreshStart() {
  return With(NoList(), [](ControlState& c) { c.Reload1 = false; });
}

// The Space key runs the command of the menu item that holds it.
void PressSpace(Engine& engine) {
  const SpaceKey holder = engine.view.Controls().Space;
  ASSERT_NE(holder, SpaceKey::Both);
  engine.RunCommand([&] {
    if (holder == SpaceKey::PauseMenu)
      engine.PauseBtnClick();
    else
      engine.PlayBtnClick();
  });
}

TEST_F(PlayerTest, ATrackWhoseDeviceNeverStopsEndsTwoSecondsLate) {
  const auto paths = LoadTracks(2, "5000");
  device.Mode("playing");
  StartTrack(0);

  const char* labels[] = {"00:01/00:05", "00:02/00:05", "00:03/00:05", "00:04/00:05",
                          "00:05/00:05", "00:05/00:05", "00:05/00:05"};
  for (const char* label : labels) {
    Run(&Engine::Timer1Timer);
    EXPECT_EQ(view().TimeLabel(), label);
  }
  EXPECT_EQ(st().PositionMs, 7000);
  EXPECT_EQ(view().TrackBarPosition(), 5000);
  EXPECT_EQ(device.Log(), Commands(7, "status midifile mode"));
  EXPECT_EQ(device.ReplySizes(), std::vector<unsigned>(7, 512));

  device.ClearLog();
  Run(&Engine::Timer1Timer);  // 8000: ended, the next track starts
  EXPECT_EQ(device.Log(), (Commands{"status midifile mode", "stop midifile", "close midifile",
                                    OpenOf(paths[1]), "play midifile"}));
  EXPECT_EQ(st().CurrentIndex, 1);
  EXPECT_EQ(view().TimeLabel(), "00:00/00:05");
  EXPECT_EQ(view().TrackBarPosition(), 0);
  EXPECT_EQ(controls(), Playing());  // the tick runs again for the new track
}

TEST_F(PlayerTest, TheDeviceReportingStoppedEndsTheTrackAndRepeatRestartsIt) {
  const auto paths = LoadTracks(3, "60000");
  device.Mode("playing");
  StartTrack(2);
  Run(&Engine::Timer1Timer);
  Run(&Engine::Timer1Timer);
  EXPECT_EQ(view().TimeLabel(), "00:02/01:00");

  Run(&Engine::RepeatBtnClick);
  device.Mode("Stopped and more");  // first seven characters, any case
  device.ClearLog();
  Run(&Engine::Timer1Timer);
  EXPECT_EQ(device.Log(), (Commands{"status midifile mode", "stop midifile", "close midifile",
                                    OpenOf(paths[2]), "play midifile"}));
  EXPECT_EQ(st().CurrentIndex, 2);
  EXPECT_EQ(st().PositionMs, 0);
  EXPECT_EQ(view().TimeLabel(), "00:00/01:00");
  EXPECT_EQ(controls(), With(Playing(), [](ControlState& c) { c.R1 = true; }));

  // Repeat off: the last track ends and the list starts again.
  Run(&Engine::RepeatBtnClick);
  device.ClearLog();
  Run(&Engine::Timer1Timer);
  EXPECT_EQ(st().CurrentIndex, 0);
  EXPECT_EQ(device.Log().back(), "play midifile");
  EXPECT_EQ(controls(), Playing());
}

TEST_F(PlayerTest, AFailedModeQueryLeavesTheGraceToEndTheTrack) {
  LoadTracks(2, "1000");
  device.Fail("status midifile mode");
  StartTrack(0);
  Run(&Engine::Timer1Timer);
  Run(&Engine::Timer1Timer);
  Run(&Engine::Timer1Timer);
  EXPECT_EQ(st().CurrentIndex, 0);
  Run(&Engine::Timer1Timer);  // 4000 > 1000 + 2000
  EXPECT_EQ(st().CurrentIndex, 1);
}

TEST_F(PlayerTest, ReleasingTheBarAtZeroWhilePlayingRestartsFromZero) {
  LoadTracks(2, "185000");
  device.Mode("playing");
  StartTrack(0);
  Run(&Engine::Timer1Timer);
  engine().TrackBarMoved(0);
  Run(&Engine::TrackBarRelease);

  EXPECT_EQ(device.Log(), (Commands{"status midifile mode"}) + From("0"));
  EXPECT_EQ(st().SeekToStart, 0);
  EXPECT_EQ(st().PositionMs, 0);
  EXPECT_EQ(view().TimeLabel(), "00:00/03:05");
  EXPECT_EQ(controls(), Playing());

  // A release elsewhere on the bar seeks to where the bar stands.
  device.ClearLog();
  engine().TrackBarMoved(61000);
  Run(&Engine::TrackBarRelease);
  EXPECT_EQ(device.Log(), From("61000"));
  EXPECT_EQ(view().TimeLabel(), "01:01/03:05");

  // Moving the bar alone sends nothing: only its release seeks.
  device.ClearLog();
  engine().TrackBarMoved(0);
  engine().TrackBarMoved(200000);  // past the length: clamped
  EXPECT_EQ(view().TrackBarPosition(), 185000);
  EXPECT_TRUE(device.Log().empty());
  EXPECT_EQ(view().TimeLabel(), "01:01/03:05");
}

TEST_F(PlayerTest, SeekingWhilePausedOnlyMovesTheLabel) {
  LoadTracks(2, "185000");
  StartTrack(0);
  Run(&Engine::PauseBtnClick);
  device.ClearLog();
  engine().TrackBarMoved(120000);
  Run(&Engine::TrackBarRelease);
  EXPECT_TRUE(device.Log().empty());
  EXPECT_EQ(view().TimeLabel(), "02:00/03:05");
  EXPECT_EQ(controls(), Paused());  // the tick stays off
  Run(&Engine::PlayBtnClick);
  EXPECT_EQ(device.Log(), From("120000"));
}

TEST_F(PlayerTest, SeekingInTheFreshStateOpensWithoutPlaying) {
  const auto paths = LoadTracks(1, "185000");
  st().CurrentIndex = 0;
  st().PlayState = Fresh;
  view().SetTrackBarMaximum(185000);
  engine().TrackBarMoved(5000);
  Run(&Engine::TrackBarRelease);
  EXPECT_EQ(device.Log(), (Commands{OpenOf(paths[0])}));
  EXPECT_EQ(st().PlayState, Fresh);
  EXPECT_EQ(controls(), Listed());
}

TEST_F(PlayerTest, ArrowKeysSeekByTheStep) {
  LoadTracks(2, "60000");
  StartTrack(0);
  st().StepTime = 5;

  engine().TrackBarMoved(3000);
  EXPECT_TRUE(engine().ArrowKeySeek(Qt::Key_Left));
  EXPECT_EQ(view().TrackBarPosition(), 0);
  EXPECT_EQ(device.Log(), From("0"));
  EXPECT_EQ(st().SeekToStart, 0);

  device.ClearLog();
  engine().TrackBarMoved(58000);
  EXPECT_TRUE(engine().ArrowKeySeek(Qt::Key_Right));
  EXPECT_EQ(view().TrackBarPosition(), 60000);  // clamped at the length
  EXPECT_EQ(device.Log(), From("60000"));

  device.ClearLog();
  EXPECT_FALSE(engine().ArrowKeySeek(Qt::Key_Up));  // a menu shortcut, not a seek
  EXPECT_FALSE(engine().ArrowKeySeek(Qt::Key_Down));
  EXPECT_TRUE(device.Log().empty());
  EXPECT_EQ(view().TrackBarPosition(), 60000);

  // A step of any size stays within the bar, without overflowing.
  for (const int32_t step : {2147484, INT32_MAX}) {
    st().StepTime = step;
    engine().TrackBarMoved(30000);
    EXPECT_TRUE(engine().ArrowKeySeek(Qt::Key_Right));
    EXPECT_EQ(view().TrackBarPosition(), 60000) << step;
    EXPECT_TRUE(engine().ArrowKeySeek(Qt::Key_Left));
    EXPECT_EQ(view().TrackBarPosition(), 0) << step;
  }
}

TEST_F(PlayerTest, ArrowKeysAreNotConsumedWithNoList) {
  EXPECT_EQ(controls(), FreshStart());  // TrackBar1 off
  EXPECT_FALSE(engine().ArrowKeySeek(Qt::Key_Left));
  EXPECT_FALSE(engine().ArrowKeySeek(Qt::Key_Right));
  EXPECT_TRUE(device.Log().empty());
}

TEST_F(PlayerTest, UpDownAndSpaceAreMenuShortcuts) {
  LoadTracks(3, "60000");
  StartTrack(1);

  // Up and Down are the previous and next items, never a seek.
  Run(&Engine::BeforeBtnClick);
  EXPECT_EQ(st().CurrentIndex, 0);
  Run(&Engine::NextBtnClick);
  EXPECT_EQ(st().CurrentIndex, 1);
  EXPECT_EQ(view().TrackBarPosition(), 0);

  // Space pauses while a track plays and plays on while it is paused.
  EXPECT_EQ(controls().Space, SpaceKey::PauseMenu);
  PressSpace(engine());
  EXPECT_EQ(st().PlayState, tg::Paused);
  EXPECT_EQ(controls().Space, SpaceKey::PlayMenu);
  PressSpace(engine());
  EXPECT_EQ(st().PlayState, tg::Playing);
  EXPECT_EQ(controls().Space, SpaceKey::PauseMenu);
}

}  // namespace
}  // namespace tg::test
