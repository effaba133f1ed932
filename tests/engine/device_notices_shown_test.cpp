// The media device's messages for the user reach the status line: after a
// play command and at each tick.
#include <chrono>
#include <thread>

#include "engine/media_module.h"
#include "player_fixture.h"

namespace tg::test {
namespace {

TEST_F(PlayerTest, DeviceNoticesAreShownAfterPlayAndAtEachTick) {
  LoadTracks(2);
  device.notices = {"a.sf2 を読み込めません。"};
  StartTrack(0);
  EXPECT_EQ(view().StatusText(), QString::fromUtf8("a.sf2 を読み込めません。"));
  EXPECT_TRUE(device.notices.empty());

  Run(&Engine::Timer1Timer);  // nothing pending: the text stays
  EXPECT_EQ(view().StatusText(), QString::fromUtf8("a.sf2 を読み込めません。"));
  device.notices = {"first", "音声出力が使えません。"};
  Run(&Engine::Timer1Timer);
  EXPECT_EQ(view().StatusText(), QString::fromUtf8("音声出力が使えません。"));
  EXPECT_TRUE(device.notices.empty());
}

TEST(MediaModuleNotices, TheModulesSoundFontFailureComesBackAsANotice) {
  TempAppDir app;
  MediaModule module(MediaModuleCandidates(TG_BINARY_DIR "/tests/"));
  module.UseSoundFont(app.file("missing.sf2"));  // handed over once loaded
  testing::internal::CaptureStderr();
  module.PreloadSoundFont();
  std::string text;
  for (int i = 0; i < 1000 && !module.TakeNotice(text); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(text, "missing.sf2 を読み込めません。");
  EXPECT_FALSE(module.TakeNotice(text));
}

}  // namespace
}  // namespace tg::test
