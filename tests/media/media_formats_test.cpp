// Files are read by what they hold, not by their names: libsndfile's
// formats (big-endian RIFX, AIFF, AIFC, W64, FLAC) under any name, MPEG
// audio after junk, and MIDI whose running status goes on across meta
// events. Each opens with its exact length and plays to its end.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "media/media_test_env.h"
#include "media/smf_bytes.h"
#include "support/media_fixtures.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

bool HaveSox() { return std::system("sox --version >/dev/null 2>&1") == 0; }

// A 440 Hz tone of exactly frames frames, written by sox as sox would name
// the type (the file's own name says nothing).
bool SoxTone(const std::string& path, const std::string& type, int rate, int channels, int bits,
             int frames, const std::string& extra = "") {
  // The rate and channels on both sides: synth counts samples at the
  // input's rate.
  const std::string format = " -r " + std::to_string(rate) + " -c " + std::to_string(channels);
  const std::string cmd = "sox -q" + format + " -n" + format + " -b " + std::to_string(bits) +
                          " " + extra + " -t " + type + " '" + path + "' synth " +
                          std::to_string(frames) + "s sine 440 vol 0.5 2>/dev/null";
  return std::system(cmd.c_str()) == 0;
}

int64_t RoundedMs(int64_t frames, int rate) { return (frames * 1000 + rate / 2) / rate; }

// Running status across a text and a tempo event: a note from 0 to 480
// ticks at 120 bpm (500 ms), then one from 960 ticks at 240 bpm to the
// end at 1440 (250 + 250 ms).
std::string RunningStatusAcrossMeta() {
  using namespace smf;
  return File({Ev(0, {0x90, 60, 100}) + Ev(0, {0xFF, 0x01, 0x03, 'a', 'b', 'c'}) +
                   Ev(480, {60, 0}) + Ev(0, {0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}) +
                   Ev(480, {62, 100}) + Ev(0, {0xFF, 0x01, 0x00}) + Ev(480, {62, 0}) +
                   EndOfTrack(0)},
              0);
}

class MediaFormats : public ::testing::Test {
 protected:
  void TearDown() override { Mci("close all"); }
  TempAppDir dir;
};

TEST_F(MediaFormats, ReadByContentWithExactLengths) {
  struct Case {
    std::string what;
    std::string name;
    int64_t lengthMs;
  };
  std::vector<Case> cases;
  ASSERT_TRUE(WriteBytes(dir.file("running.mid"), RunningStatusAcrossMeta()));
  cases.push_back({"running status across meta events", "running.mid", 1000});
  if (HaveSox()) {
    const struct {
      const char* what;
      const char* name;
      const char* type;
      int rate, channels, bits, frames;
      const char* extra;
    } made[] = {
        {"big-endian RIFX WAV", "rifx.wav", "wav", 22050, 1, 16, 7357, "-B"},
        {"RIFX WAV, stereo", "rifx2.wav", "wav", 44100, 2, 16, 12345, "-B"},
        {"AIFF named .wav", "aiff.wav", "aiff", 22050, 2, 24, 7357, ""},
        {"AIFC named .mp3", "aifc.mp3", "aifc", 32000, 1, 16, 9001, ""},
        {"W64", "tone.w64", "w64", 48000, 2, 16, 7357, ""},
        {"FLAC named .wav", "flac.wav", "flac", 44100, 2, 16, 7357, ""},
    };
    for (const auto& m : made) {
      ASSERT_TRUE(SoxTone(dir.file(m.name), m.type, m.rate, m.channels, m.bits, m.frames, m.extra))
          << m.what;
      cases.push_back({m.what, m.name, RoundedMs(m.frames, m.rate)});
    }
  }
  if (HaveLame() && MakeMp3(dir.file("tone.mp3"), 700, {"-V", "4"})) {
    // MPEG audio after a kilobyte of zeros: not MPEG at its first bytes,
    // nor anything libsndfile reads as its own; the MPEG reader finds it.
    ASSERT_TRUE(WriteBytes(dir.file("junk.wav"), std::string(1024, '\0') + dir.read("tone.mp3")));
    const int64_t ms = DecodedMs(dir.file("junk.wav"));
    ASSERT_GT(ms, 0);
    cases.push_back({"MPEG after junk, named .wav", "junk.wav", ms});
    // An MP3 named .wav goes to the MPEG reader, not to libsndfile.
    ASSERT_TRUE(WriteBytes(dir.file("mp3.wav"), dir.read("tone.mp3")));
    cases.push_back({"MP3 named .wav", "mp3.wav", 700});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Mci("open \"" + dir.file(c.name) + "\" type MPEGVideo alias f"), 0)
        << mciLastError();
    EXPECT_EQ(mciLastError(), "");
    EXPECT_EQ(MciQuery("status f length"), std::to_string(c.lengthMs));
    ASSERT_EQ(Mci("play f"), 0);
    EXPECT_GE(WaitForMode("f", "stopped", 10000), 0);
    EXPECT_EQ(MciQuery("status f position"), std::to_string(c.lengthMs));
    EXPECT_EQ(Mci("close f"), 0);
  }
}

// Why an open failed stays with the device until the next open.
TEST_F(MediaFormats, RefusalSaysWhy) {
  ASSERT_TRUE(WriteBytes(dir.file("junk.wav"), std::string(4096, 'x')));
  ASSERT_TRUE(WriteBytes(dir.file("bad.mid"), "MThd" + std::string(20, '\x7F')));
  ASSERT_TRUE(WriteWav(dir.file("ok.wav"), 100));
  const struct {
    std::string command;
    int code;
    std::string says;  // a part of the reason
  } cases[] = {
      {"open \"" + dir.file("junk.wav") + "\" alias j", 296, dir.file("junk.wav") + ": unknown format"},
      {"open \"" + dir.file("bad.mid") + "\" alias j", 296, "MIDI"},
      {"open \"" + dir.file("none.wav") + "\" alias j", 275, "no such file"},
      {"open \"" + dir.path() + "\" alias j", 296, "not a regular file"},
      {"open \"" + dir.file("ok.wav") + "\" type cdaudio alias j", 263, "cdaudio"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Mci(c.command), c.code);
    EXPECT_NE(mciLastError().find(c.says), std::string::npos) << mciLastError();
    EXPECT_EQ(mciLastError().find('\n'), std::string::npos);
  }
  // Other commands leave it; a good open clears it.
  EXPECT_NE(Mci("play j"), 0);
  EXPECT_NE(mciLastError(), "");
  ASSERT_EQ(Mci("open \"" + dir.file("ok.wav") + "\" alias j"), 0);
  EXPECT_EQ(mciLastError(), "");
}

}  // namespace
}  // namespace tg::test
