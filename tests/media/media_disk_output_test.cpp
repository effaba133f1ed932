// Real samples: SDL's "disk" driver writes what the device plays (float
// stereo 44.1 kHz) to a file, which is compared with a full decode.
#include <gtest/gtest.h>
#include <mpg123.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "media/media_test_env.h"
#include "media/smf_bytes.h"
#include "media/tgmci_child.h"
#include "support/media_fixtures.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

using Samples = std::vector<float>;  // interleaved stereo

Samples ReadSamples(const std::string& path) { return ReadRawSamples(path); }

class DiskOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    mciCloseAll();  // the next command reopens the output on the disk driver
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", dir.file("out.raw").c_str(), 1);
  }
  void TearDown() override {
    mciCloseAll();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
  }
  // Plays path (from ms when >= 0) to its end and returns what was written.
  Samples Play(const std::string& path, int fromMs = -1) {
    EXPECT_EQ(Mci("open \"" + path + "\" alias d"), 0);
    EXPECT_EQ(Mci(fromMs < 0 ? "play d" : "play d from " + std::to_string(fromMs)), 0);
    EXPECT_GE(WaitForMode("d", "stopped", 5000), 0);
    Mci("close d");
    mciCloseAll();  // flushes the output file
    return ReadSamples(dir.file("out.raw"));
  }
  TempAppDir dir;
};

// First and one-past-last frame holding a sample above the threshold.
std::pair<size_t, size_t> SoundingSpan(const Samples& s, float threshold = 1e-6f) {
  size_t first = s.size() / 2, last = 0;
  for (size_t f = 0; f < s.size() / 2; ++f) {
    if (std::fabs(s[2 * f]) > threshold || std::fabs(s[2 * f + 1]) > threshold) {
      first = std::min(first, f);
      last = f + 1;
    }
  }
  return {first, last};
}

// The played output must hold exactly ref (stereo frames), surrounded by
// silence.
void ExpectExactly(const Samples& out, const Samples& ref) {
  size_t lead = 0;
  while (lead < ref.size() / 2 && ref[2 * lead] == 0 && ref[2 * lead + 1] == 0) ++lead;
  const auto [first, last] = SoundingSpan(out, 0.0f);
  ASSERT_GE(first, lead);
  const size_t start = first - lead;
  ASSERT_LE(start + ref.size() / 2, out.size() / 2);
  size_t mismatches = 0;
  for (size_t i = 0; i < ref.size(); ++i)
    if (out[2 * start + i] != ref[i]) ++mismatches;
  EXPECT_EQ(mismatches, 0u);
  EXPECT_LE(last, start + ref.size() / 2);
}

Samples DecodeWav(const std::string& path, int64_t from) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  Samples s(size_t(info.frames - from) * 2);
  sf_seek(f, from, SEEK_SET);
  sf_readf_float(f, s.data(), info.frames - from);
  sf_close(f);
  return s;
}

Samples DecodeMp3(const std::string& path, int64_t from) {
  mpg123_init();
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  mpg123_param(mh, MPG123_FLAGS,
               MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_FORCE_FLOAT | MPG123_QUIET, 0);
  Samples all;
  if (mpg123_open(mh, path.c_str()) == MPG123_OK) {
    float buf[4096];
    size_t got;
    int rc;
    while ((rc = mpg123_read(mh, buf, sizeof buf, &got)) == MPG123_OK || rc == MPG123_NEW_FORMAT ||
           got)
      all.insert(all.end(), buf, buf + got / sizeof(float));
    mpg123_close(mh);
  }
  mpg123_delete(mh);
  all.erase(all.begin(),
            all.begin() + std::min<ptrdiff_t>(ptrdiff_t(2 * from), ptrdiff_t(all.size())));
  return all;
}

TEST_F(DiskOutput, WavPlaysEverySampleAndSeeksExactly) {
  ASSERT_TRUE(WriteWav(dir.file("a.wav"), 300, 44100, 2, 16));
  ExpectExactly(Play(dir.file("a.wav")), DecodeWav(dir.file("a.wav"), 0));
  ExpectExactly(Play(dir.file("a.wav"), 123), DecodeWav(dir.file("a.wav"), 123 * 44100 / 1000));
}

TEST_F(DiskOutput, Mp3PlaysEverySampleAndSeeksExactly) {
  if (!HaveLame()) GTEST_SKIP() << "lame missing";
  ASSERT_TRUE(MakeMp3(dir.file("a.mp3"), 300, {"-b", "128"}));
  ExpectExactly(Play(dir.file("a.mp3")), DecodeMp3(dir.file("a.mp3"), 0));
  ExpectExactly(Play(dir.file("a.mp3"), 157), DecodeMp3(dir.file("a.mp3"), 157 * 44100 / 1000));
}

TEST_F(DiskOutput, WavAtAnotherRateIsConverted) {
  ASSERT_TRUE(WriteWav(dir.file("a.wav"), 300, 22050, 1, 8));
  const auto [first, last] = SoundingSpan(Play(dir.file("a.wav")), 1e-3f);
  EXPECT_NEAR(double(last - first), 300 * 44.1, 44.1 * 5);
}

TEST_F(DiskOutput, MidiSoundsForItsLength) {
  MidiFixture spec;
  spec.tempos = {{0, 250000}};
  spec.notes = {{0, 960, 60}, {0, 960, 64}};  // two quarters held at 240 bpm: 500 ms
  spec.program = 19;                          // an organ holds the note to the end
  ASSERT_TRUE(WriteMidi(dir.file("a.mid"), spec));
  const Samples out = Play(dir.file("a.mid"));
  const auto [first, last] = SoundingSpan(out, 1e-4f);
  ASSERT_LT(first, last);
  EXPECT_NEAR(double(last - first), MidiLengthMs(spec) * 44.1, 44.1 * 10);
  EXPECT_LE(double(last - first), MidiLengthMs(spec) * 44.1 + 1);
  double energy = 0;
  for (size_t i = 2 * first; i < 2 * last; ++i) energy += double(out[i]) * out[i];
  EXPECT_GT(energy / double(2 * (last - first)), 1e-5);
}

// Thousands of controller messages before the first note at tick 0 (more
// than the audio callback passes on at once) are all sent before the first
// frame: the note sounds exactly as it does without them. Each file plays in
// a fresh tgmci, since the synthesizer's effects carry on from one play to
// the next.
TEST_F(DiskOutput, LongSetupBeforeTheFirstNoteKeepsItsTime) {
  using namespace smf;
  auto song = [](int controllers) {
    std::string body = Ev(0, {0xC0, 19});  // an organ holds the note to the end
    for (int i = 0; i < controllers; ++i)  // the values the synthesizer starts with
      body += i % 2 ? Ev(0, {0xB0, 10, 64}) : Ev(0, {0xB0, 7, 100});
    body += Ev(0, {0x90, 60, 100}) + Ev(960, {0x80, 60, 64}) + EndOfTrack();
    return File({body}, 0, 960);  // 500 ms
  };
  auto playAlone = [&](const std::string& name) {
    const std::string raw = dir.file(name + ".raw");
    {
      TgmciChild child(dir.file(name + ".err"),
                       {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw});
      EXPECT_EQ(child.send("open \"" + dir.file(name) + "\" alias d"), "0\t");
      EXPECT_EQ(child.send("play d"), "0\t");
      EXPECT_TRUE(child.waitStopped("d", 5000));
      EXPECT_EQ(child.finish() > 0, true);
    }
    return ReadSamples(raw);
  };
  ASSERT_TRUE(WriteBytes(dir.file("plain.mid"), song(0)));
  ASSERT_TRUE(WriteBytes(dir.file("setup.mid"), song(3000)));
  const Samples plain = playAlone("plain.mid");
  const auto [first, last] = SoundingSpan(plain, 0.0f);
  ASSERT_LT(first, last);
  EXPECT_NEAR(double(last - first), 500 * 44.1, 44.1 * 10);
  const Samples ref(plain.begin() + ptrdiff_t(2 * first), plain.begin() + ptrdiff_t(2 * last));
  ExpectExactly(playAlone("setup.mid"), ref);
}

// A song heard in a fresh tgmci (with args) on the disk driver.
Samples PlayAlone(TempAppDir& dir, const std::string& name,
                  const std::vector<std::string>& args = {}) {
  const std::string raw = dir.file(name + ".raw");
  {
    TgmciChild child(dir.file(name + ".err"), {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw},
                     args);
    EXPECT_EQ(child.send("open \"" + dir.file(name) + "\" alias d"), "0\t");
    EXPECT_EQ(child.send("play d"), "0\t");
    EXPECT_TRUE(child.waitStopped("d", 5000));
    EXPECT_GT(child.finish(), 0);
  }
  return ReadSamples(raw);
}

// Organ, strings and drums from the first tick: programs chosen at the
// start, defaults on the drum channel.
std::string ThreeInstruments() {
  using namespace smf;
  std::string body = Ev(0, {0xC0, 19}) + Ev(0, {0xC1, 48});
  for (int ch : {0, 1, 9}) body += Ev(0, {0x90 | ch, ch == 9 ? 38 : 60 + ch, 100});
  body += Ev(960, {0x80, 60, 0}) + Ev(0, {0x81, 61, 0}) + Ev(0, {0x89, 38, 0});
  return File({body + EndOfTrack()}, 0, 960);  // 500 ms
}

// The first play of a device starts its output with the sound: the time
// the synthesizer takes to get ready is not heard as silence ahead of it.
TEST_F(DiskOutput, AFirstPlayStartsWithItsSound) {
  ASSERT_TRUE(WriteBytes(dir.file("first.mid"), ThreeInstruments()));
  const Samples out = PlayAlone(dir, "first.mid");
  const auto [first, last] = SoundingSpan(out, 0.0f);
  ASSERT_LT(first, last);
  // At most the one buffer (1,024 frames) SDL's thread may write before the
  // output is unpaused when it starts first; the synthesizer's wait was
  // heard as several.
  EXPECT_LE(first, 1024u + 64u);
}

// A song whose starting programs were read while the soundfont loaded
// sounds exactly as it does without: the play starts after they were let
// go, so what it selected itself stays.
TEST_F(DiskOutput, ProgramsReadAheadSoundAsWithout) {
  ASSERT_TRUE(WriteBytes(dir.file("song.mid"), ThreeInstruments()));
  const Samples plain = PlayAlone(dir, "song.mid");
  const auto [first, last] = SoundingSpan(plain, 0.0f);
  ASSERT_LT(first, last);
  const Samples ref(plain.begin() + ptrdiff_t(2 * first), plain.begin() + ptrdiff_t(2 * last));
  ExpectExactly(PlayAlone(dir, "song.mid", {"--preload", dir.file("song.mid")}), ref);
  // A read-ahead that finds no song to read changes nothing either.
  ASSERT_TRUE(WriteBytes(dir.file("not-midi.mid"), "RIFF, but no song"));
  ExpectExactly(PlayAlone(dir, "song.mid", {"--preload", dir.file("not-midi.mid")}), ref);
  ExpectExactly(PlayAlone(dir, "song.mid", {"--preload", dir.file("missing.mid")}), ref);
}

}  // namespace
}  // namespace tg::test
