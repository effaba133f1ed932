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

}  // namespace
}  // namespace tg::test
