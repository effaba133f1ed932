// A generated track played through the real media device (the dummy audio
// driver in tests).
#include <gtest/gtest.h>

#include <QThread>
#include <chrono>

#include "engine/mci_commands.h"
#include "platform/media/mci.h"
#include "shell/form1.h"
#include "support/media_fixtures.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

TEST(RealDevice, StartedTrackPlaysUntilTheDeviceReportsStopped) {
  TempAppDir app;
  const std::string path = app.file("Real Tracks/tone 1.wav");
  app.write("Real Tracks/.keep", "");
  ASSERT_TRUE(WriteWav(path, 1200));

  const std::string probe = "open " + path + " type MPEGVideo alias probe";
  if (mciSendString(probe.c_str(), nullptr, 0) == 263)
    GTEST_SKIP() << "the media device answers every command with 263";
  mciSendString("close probe", nullptr, 0);

  TForm1 form(RealMediaPort());
  Engine& engine = form.engine();
  engine.hooks.ShowError = [](const std::string& text) { ADD_FAILURE() << text; };
  engine.hooks.UpdateHistoryEntry = [] { return true; };
  engine.state.TrackList.Add(path);
  engine.state.LengthList.Add("-1");
  engine.AddPlayFileItem(0, "tone 1.wav");
  engine.state.CurrentIndex = 0;

  ASSERT_TRUE(engine.StartCurrentTrack());
  EXPECT_EQ(engine.state.PlayState, Playing);
  int32_t length = 0;
  ASSERT_TRUE(ParseLength(engine.state.LengthList[0], length));
  EXPECT_NEAR(length, 1200, 5);
  EXPECT_EQ(QueryMode(engine.port()), "playing");

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string mode;
  while (std::chrono::steady_clock::now() < deadline) {
    mode = QueryMode(engine.port());
    if (mode == "stopped") break;
    QThread::msleep(50);
  }
  EXPECT_EQ(mode, "stopped");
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

  TForm1 form(RealMediaPort());
  Engine& engine = form.engine();
  engine.hooks.ShowError = [](const std::string& text) { ADD_FAILURE() << text; };
  engine.hooks.UpdateHistoryEntry = [] { return true; };
  for (int i = 0; i < 3; ++i) {
    engine.state.TrackList.Add(paths[i]);
    engine.state.LengthList.Add("60000");
    engine.AddPlayFileItem(i, QString::number(i));
  }
  engine.state.CurrentIndex = 0;
  ASSERT_TRUE(engine.StartCurrentTrack());

  std::vector<int32_t> played{engine.state.CurrentIndex};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (played.size() < 4 && std::chrono::steady_clock::now() < deadline) {
    QThread::msleep(100);
    form.Timer1Timer();
    if (engine.state.CurrentIndex != played.back()) {
      played.push_back(engine.state.CurrentIndex);
      EXPECT_EQ(engine.state.PlayState, Playing);
    }
  }
  EXPECT_EQ(played, (std::vector<int32_t>{0, 1, 2, 0}));
}

}  // namespace
}  // namespace tg::test
