// Files at other rates than the output's: every source frame is heard, at
// its own speed, with no phase jumps. What the device plays is written by
// SDL's "disk" driver (faster than real time) and compared with the ideal
// tone at 44.1 kHz.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "media/media_test_env.h"
#include "support/media_fixtures.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

constexpr double kTone = 1000.0;  // Hz, inside every rate's pass band
constexpr double kAmp = 0.5;

// A stereo float WAV of frames frames of a cosine (so the first sample is
// loud and the start is easy to find).
bool WriteCosine(const std::string& path, int rate, int64_t frames) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  std::vector<float> s(size_t(frames) * 2);
  for (int64_t i = 0; i < frames; ++i)
    s[2 * i] = s[2 * i + 1] = float(kAmp * std::cos(2 * M_PI * kTone * double(i) / rate));
  const bool ok = sf_writef_float(f, s.data(), frames) == frames;
  sf_close(f);
  return ok;
}

class RateConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    mciCloseAll();  // the next command reopens the output on the disk driver
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", dir.file("out.raw").c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "3", 1);  // ms a 1024-frame buffer (23 ms heard)
  }
  void TearDown() override {
    mciCloseAll();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }
  TempAppDir dir;
};

TEST_F(RateConversion, EveryRatePlaysEveryFrameAtItsOwnSpeed) {
  const int rates[] = {8000, 11025, 16000, 22050, 24000, 32000, 48000, 96000};
  for (const int rate : rates) {
    // Frame counts with the last buffer full, more than half full, and
    // less than half full.
    const int64_t whole = int64_t(rate * 3 / 10) / 1024 * 1024;
    for (const int64_t frames : {whole, whole + 700, whole + 100}) {
      SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(frames) + " frames");
      const std::string path = dir.file("tone.wav");
      ASSERT_TRUE(WriteCosine(path, rate, frames));
      ASSERT_EQ(Mci("open \"" + path + "\" alias d"), 0);
      const int64_t lengthMs = std::stoll(MciQuery("status d length"));
      EXPECT_EQ(lengthMs, (frames * 1000 + rate / 2) / rate);
      ASSERT_EQ(Mci("play d"), 0);
      ASSERT_GE(WaitForMode("d", "stopped", 20000), 0);
      EXPECT_EQ(MciQuery("status d position"), std::to_string(lengthMs));
      Mci("close d");
      mciCloseAll();  // flushes the output file
      const std::vector<float> out = ReadRawSamples(dir.file("out.raw"));

      // The voice starts and stops at exact zeros around it.
      const auto [first, last] = NonZeroSpan(out);
      ASSERT_LT(first, last);
      const double expected = double(frames) * 44100 / rate;
      EXPECT_NEAR(double(last - first), expected, 1.0);

      // Against the ideal tone, away from the edges the filter rings at:
      // a drift, a wrong pitch or a jump at any buffer would show.
      const size_t edge = 441;  // 10 ms
      double signal = 0, noise = 0;
      for (size_t n = edge; n + edge < last - first; ++n) {
        const double ideal = kAmp * std::cos(2 * M_PI * kTone * double(n) / 44100);
        for (int ch = 0; ch < 2; ++ch) {
          const double e = out[2 * (first + n) + ch] - ideal;
          signal += ideal * ideal;
          noise += e * e;
        }
      }
      const double snr = 10 * std::log10(signal / std::max(noise, 1e-30));
      EXPECT_GE(snr, 60.0);
    }
  }
}

// A seek in a resampled file lands on the exact source frame.
TEST_F(RateConversion, SeekAtAnotherRateLandsOnTheFrame) {
  const int rate = 48000;
  const int64_t frames = rate;  // 1 s
  const std::string path = dir.file("tone.wav");
  ASSERT_TRUE(WriteCosine(path, rate, frames));
  ASSERT_EQ(Mci("open \"" + path + "\" alias d"), 0);
  ASSERT_EQ(Mci("play d from 500"), 0);
  ASSERT_GE(WaitForMode("d", "stopped", 20000), 0);
  EXPECT_EQ(MciQuery("status d position"), "1000");
  Mci("close d");
  mciCloseAll();
  const std::vector<float> out = ReadRawSamples(dir.file("out.raw"));
  const auto [first, last] = NonZeroSpan(out);
  ASSERT_LT(first, last);
  EXPECT_NEAR(double(last - first), 0.5 * 44100, 1.0);
  // The seek lands on the source's frame 24000: the tone goes on in phase.
  double noise = 0, signal = 0;
  for (size_t n = 441; n + 441 < last - first; ++n) {
    const double ideal = kAmp * std::cos(2 * M_PI * kTone * (double(n) / 44100 + 0.5));
    const double e = out[2 * (first + n)] - ideal;
    signal += ideal * ideal;
    noise += e * e;
  }
  EXPECT_GE(10 * std::log10(signal / std::max(noise, 1e-30)), 60.0);
}

// MP3 files made at other rates last as long as they were made.
TEST_F(RateConversion, Mp3AtOtherRatesLastsItsLength) {
  if (!HaveLame()) GTEST_SKIP() << "lame missing";
  for (const char* khz : {"8", "48"}) {
    SCOPED_TRACE(std::string(khz) + " kHz");
    const std::string path = dir.file(std::string(khz) + ".mp3");
    ASSERT_TRUE(MakeMp3(path, 2000, {"--resample", khz, "-b", "64"}));
    ASSERT_EQ(Mci("open \"" + path + "\" alias d"), 0);
    EXPECT_NEAR(std::stod(MciQuery("status d length")), 2000, 3);
    ASSERT_EQ(Mci("play d"), 0);
    ASSERT_GE(WaitForMode("d", "stopped", 30000), 0);
    EXPECT_EQ(MciQuery("status d position"), MciQuery("status d length"));
    Mci("close d");
    mciCloseAll();
    const std::vector<float> out = ReadRawSamples(dir.file("out.raw"));
    const auto [first, last] = NonZeroSpan(out);
    ASSERT_LT(first, last);
    EXPECT_NEAR(double(last - first) / 44.1, 2000, 3);
  }
}

}  // namespace
}  // namespace tg::test
