// A Xing/Info tag without the encoder's extension (no "LAME" header, so no
// delay and padding): its frame count may or may not hold the tag's own
// frame, and the length must still be that of a full decode.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <string>
#include <vector>

#include "media/media_test_env.h"
#include "support/media_fixtures.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

uint32_t Be32At(const std::string& s, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Blanks the encoder extension of lame's tag ("LAME..." becomes zeros) and
// adds extra to the tag's frame count. False when there is no such tag.
bool StripLame(std::string& mp3, int extra) {
  size_t at = mp3.find("Xing");
  if (at == std::string::npos) at = mp3.find("Info");
  const size_t lame = mp3.find("LAME", at);
  if (at == std::string::npos || lame == std::string::npos || lame > at + 200) return false;
  mp3.replace(lame, 9, std::string(9, '\0'));
  const uint32_t frames = Be32At(mp3, at + 8) + uint32_t(extra);
  for (int i = 0; i < 4; ++i) mp3[at + 8 + size_t(i)] = char(frames >> (24 - 8 * i));
  return true;
}

TEST(Mp3Xing, WithoutEncoderExtensionLengthIsTheDecodedOne) {
  if (!HaveLame()) GTEST_SKIP() << "lame missing";
  TempAppDir dir;
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int rate, channels;
  };
  const Case sources[] = {
      {"VBR", {"-V", "4"}, 44100, 2},
      {"CBR Info", {"-b", "128"}, 44100, 2},
      {"MPEG 2 mono VBR", {"-V", "6"}, 22050, 1},
      {"ID3v2 before, VBR", {"-V", "2", "--add-id3v2", "--pad-id3v2-size", "3000", "--tt", "t"},
       48000, 2},
  };
  // The count as written (without the tag frame), and with it.
  const int counts[] = {0, 1};
  for (const Case& c : sources) {
    ASSERT_TRUE(MakeMp3(dir.file("src.mp3"), 44684 / 20, c.args, c.rate, c.channels));
    for (int extra : counts) {
      SCOPED_TRACE(std::string(c.what) + (extra ? ", count holds the tag frame" : ""));
      std::string mp3 = dir.read("src.mp3");
      ASSERT_TRUE(StripLame(mp3, extra));
      ASSERT_TRUE(WriteBytes(dir.file("x.mp3"), mp3));
      const int64_t decoded = DecodedMs(dir.file("x.mp3"));
      ASSERT_GT(decoded, 0);
      ASSERT_EQ(Mci("open \"" + dir.file("x.mp3") + "\" alias x"), 0) << mciLastError();
      EXPECT_EQ(MciQuery("status x length"), std::to_string(decoded));
      // Played from near the end, it stops there.
      ASSERT_EQ(Mci("play x from " + std::to_string(decoded - 100)), 0);
      EXPECT_GE(WaitForMode("x", "stopped", 3000), 0);
      EXPECT_EQ(MciQuery("status x position"), std::to_string(decoded));
      Mci("close x");
    }
  }
}

// A frame count that MPEG would allow but that this file's frames do not
// bear out (a 256 kbit/s file whose tag says six times as many frames, about
// 43 kbit/s) is not believed: the frames are counted.
TEST(Mp3Xing, ACountTheFramesDoNotBearOutIsNotBelieved) {
  if (!HaveLame()) GTEST_SKIP() << "lame missing";
  TempAppDir dir;
  ASSERT_TRUE(MakeMp3(dir.file("src.mp3"), 3000, {"-V", "0", "-b", "256"}));
  std::string mp3 = dir.read("src.mp3");
  const size_t at = mp3.find("Xing");
  ASSERT_NE(at, std::string::npos);
  const uint32_t frames = Be32At(mp3, at + 8) * 6;
  for (int i = 0; i < 4; ++i) mp3[at + 8 + size_t(i)] = char(frames >> (24 - 8 * i));
  ASSERT_TRUE(WriteBytes(dir.file("x.mp3"), mp3));
  const int64_t decoded = DecodedMs(dir.file("x.mp3"));
  ASSERT_GT(decoded, 0);
  ASSERT_EQ(Mci("open \"" + dir.file("x.mp3") + "\" alias x"), 0) << mciLastError();
  const int64_t length = std::stoll(MciQuery("status x length"));
  EXPECT_NEAR(double(length), double(decoded), 40);  // not 18 s
  ASSERT_EQ(Mci("play x from " + std::to_string(length - 100)), 0);
  EXPECT_GE(WaitForMode("x", "stopped", 3000), 0);
  EXPECT_EQ(MciQuery("status x position"), std::to_string(length));
  Mci("close x");
}

}  // namespace
}  // namespace tg::test
