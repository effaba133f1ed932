// Several views of one player: every observer hears every change, and a
// jump of the position (a seek, a repeat restart) is told apart from
// playing on.
#include <QtCore/qnamespace.h>

#include "player_fixture.h"

namespace tg::test {
namespace {

// Counts what an observer hears.
struct Listener : ViewObserver {
  void ControlsChanged() override { ++controls; }
  void TrackBarChanged() override { ++trackBar; }
  void CaptionChanged() override { ++caption; }
  void List1ItemAdded(int index) override { added.push_back(index); }
  void PositionJumped() override { jumps.push_back(bar ? bar() : -1); }

  int controls = 0;
  int trackBar = 0;
  int caption = 0;
  std::vector<int> added;
  std::vector<int32_t> jumps;  // the bar's position at each jump
  std::function<int32_t()> bar;
};

TEST_F(PlayerTest, ObserversBesideTheWindowHearEveryChangeUntilRemoved) {
  Listener window, other;
  view().SetObserver(&window);
  view().AddObserver(&other);
  view().AddObserver(&other);  // once is enough
  LoadTracks(2, "60000");
  StartTrack(0);
  EXPECT_GT(other.controls, 0);
  EXPECT_GT(other.caption, 0);
  EXPECT_EQ(other.added, (std::vector<int>{0, 1}));
  EXPECT_EQ(other.controls, window.controls);
  EXPECT_EQ(other.trackBar, window.trackBar);
  EXPECT_EQ(other.caption, window.caption);

  view().RemoveObserver(&other);
  const int heard = other.controls;
  Run(&Engine::StopBtnClick);
  EXPECT_GT(window.controls, heard);
  EXPECT_EQ(other.controls, heard);
  view().SetObserver(nullptr);
}

TEST_F(PlayerTest, SeeksAndRepeatRestartsAreJumpsAndTicksAreNot) {
  Listener heard;
  heard.bar = [this] { return view().TrackBarPosition(); };
  view().AddObserver(&heard);
  LoadTracks(2, "60000");
  device.Mode("playing");
  StartTrack(0);
  EXPECT_TRUE(heard.jumps.empty()) << "a track start is not a jump";

  Run(&Engine::Timer1Timer);
  Run(&Engine::Timer1Timer);
  EXPECT_TRUE(heard.jumps.empty()) << "playing on is not a jump";

  engine().RunCommand([&] { engine().ArrowKeySeek(Qt::Key_Right); });  // 2 s + 5 s
  engine().TrackBarMoved(30000);
  Run(&Engine::TrackBarRelease);
  engine().RunCommand([&] { engine().ArrowKeySeek(Qt::Key_Left); });
  EXPECT_EQ(heard.jumps, (std::vector<int32_t>{7000, 30000, 25000}));
  EXPECT_EQ(st().PositionMs, 25000);

  // Paused, the bar alone moves: still a jump of the shown position.
  Run(&Engine::PauseBtnClick);
  engine().TrackBarMoved(1000);
  Run(&Engine::TrackBarRelease);
  EXPECT_EQ(heard.jumps.back(), 1000);

  Run(&Engine::PlayBtnClick);
  Run(&Engine::RepeatBtnClick);
  device.Mode("stopped");
  heard.jumps.clear();
  Run(&Engine::Timer1Timer);  // the end: repeat starts the track again
  EXPECT_EQ(st().CurrentIndex, 0);
  EXPECT_EQ(heard.jumps, (std::vector<int32_t>{0}));

  Run(&Engine::RepeatBtnClick);
  heard.jumps.clear();
  Run(&Engine::Timer1Timer);  // the end without repeat: the next track
  EXPECT_EQ(st().CurrentIndex, 1);
  EXPECT_TRUE(heard.jumps.empty());
  view().RemoveObserver(&heard);
}

}  // namespace
}  // namespace tg::test
