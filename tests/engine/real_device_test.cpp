// A generated track played through the real media device (the dummy audio
// driver in tests).
#include <gtest/gtest.h>

#include <QThread>
#include <chrono>

#include "engine/mci_commands.h"
#include "platform/media/mci.h"
#include "player/player.h"
#include "support/media_fixtures.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

// The player on the real device, in the program folder app, with the
// history steps succeeding. Like the window, it stops and closes a track
// left open when it goes, so the device's alias is free for the next test.
class RealPlayer {
 public:
  explicit RealPlayer(const TempAppDir& app) {
    engine.SetPrompts(prompts);
    player.Prepare(app.path());
    player.PrepareFolders();
    engine.hooks.UpdateHistoryEntry = [] { return true; };
  }
  ~RealPlayer() {
    const int32_t s = engine.state.PlayState;
    if (s == Playing || s == Paused) ShutdownTrack(engine.port());
  }

  RecordingPrompts prompts;
  Player player{RealMediaPort()};
  Engine& engine = player.engine;
};

TEST(RealDevice, StartedTrackPlaysUntilTheDeviceReportsStopped) {
  TempAppDir app;
  const std::string path = app.file("Real Tracks/tone 1.wav");
  app.write("Real Tracks/.keep", "");
  ASSERT_TRUE(WriteWav(path, 1200));

  const std::string probe = "open " + path + " type MPEGVideo alias probe";
  if (mciSendString(probe.c_str(), nullptr, 0) == 263)
    GTEST_SKIP() << "the media device answers every command with 263";
  mciSendString("close probe", nullptr, 0);

  RealPlayer real(app);
  Engine& engine = real.engine;
  engine.state.TrackList.Add(path);
  engine.state.LengthList.Add("-1");
  engine.view.AddList1Item(QStringLiteral("tone 1.wav"), MenuBreak::None);
  engine.state.CurrentIndex = 0;

  ASSERT_TRUE(engine.StartCurrentTrack());
  EXPECT_EQ(engine.state.PlayState, Playing);
  int32_t length = 0;
  ASSERT_TRUE(ParseLength(engine.state.LengthList[0], length));
  EXPECT_NEAR(length, 1200, 5);
  EXPECT_EQ(engine.view.List1()[0].caption, QString::fromUtf8("tone 1.wav　00:01"));
  EXPECT_EQ(QueryMode(engine.port()), "playing");

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string mode;
  while (std::chrono::steady_clock::now() < deadline) {
    mode = QueryMode(engine.port());
    if (mode == "stopped") break;
    QThread::msleep(50);
  }
  EXPECT_EQ(mode, "stopped");
  EXPECT_EQ(real.prompts.errors, std::vector<std::string>{});
}

// Three tracks play one after another and the list wraps, driven only by the
// tick and the device's "stopped": their recorded lengths are far too long
// for the grace to end them.
TEST(RealDevice, AFolderPlaysThroughAndWraps) {
  TempAppDir app;
  std::vector<std::string> paths;
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
    paths.push_back(app.file(std::string("Three/") + name));
    app.write(std::string("Three/") + name, "");
    ASSERT_TRUE(WriteWav(paths.back(), 300, 22050, 1));
  }
  const std::string probe = "open " + paths[0] + " type MPEGVideo alias probe";
  if (mciSendString(probe.c_str(), nullptr, 0) == 263)
    GTEST_SKIP() << "the media device answers every command with 263";
  mciSendString("close probe", nullptr, 0);

  RealPlayer real(app);
  Engine& engine = real.engine;
  for (int i = 0; i < 3; ++i) {
    engine.state.TrackList.Add(paths[i]);
    engine.state.LengthList.Add("60000");
    engine.view.AddList1Item(QString::number(i), MenuBreak::None);
  }
  engine.state.CurrentIndex = 0;
  ASSERT_TRUE(engine.StartCurrentTrack());

  std::vector<int32_t> played{engine.state.CurrentIndex};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (played.size() < 4 && std::chrono::steady_clock::now() < deadline) {
    QThread::msleep(100);
    engine.RunCommand([&] { engine.Timer1Timer(); });
    if (engine.state.CurrentIndex != played.back()) {
      played.push_back(engine.state.CurrentIndex);
      EXPECT_EQ(engine.state.PlayState, Playing);
    }
  }
  EXPECT_EQ(played, (std::vector<int32_t>{0, 1, 2, 0}));
  EXPECT_EQ(real.prompts.errors, std::vector<std::string>{});
}

}  // namespace
}  // namespace tg::test
