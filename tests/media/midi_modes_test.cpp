// MIDI written for GM, GS and XG modules, heard through the real device:
// each song is rendered into SDL's disk driver by a fresh tgmci (the
// synthesizer's reverb carries on from one play to the next) with the
// default soundfont, and compared with a plain reference rendering.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "media/media_test_env.h"
#include "media/smf_bytes.h"
#include "media/tgmci_child.h"
#include "support/media_fixtures.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

using namespace smf;
using Samples = std::vector<float>;  // interleaved stereo

const char kDefaultSoundFont[] = "/usr/share/sounds/sf2/default-GM.sf2";

// SysEx bodies (without F0 and F7).
std::string GsDataSet(int device, int a, int b, int c, int value) {
  const int checksum = (128 - (a + b + c + value) % 128) % 128;
  return Bytes({0x41, device, 0x42, 0x12, a, b, c, value, checksum});
}
std::string GsReset(int device = 0x10) { return GsDataSet(device, 0x40, 0x00, 0x7F, 0x00); }
std::string GsUseForRhythm(int device, int part, int map) {
  return GsDataSet(device, 0x40, 0x10 | part, 0x15, map);
}
std::string GsMasterVolume(int value) { return GsDataSet(0x10, 0x40, 0x00, 0x04, value); }
const std::string kGmOn = Bytes({0x7E, 0x7F, 0x09, 0x01});
const std::string kXgOn = Bytes({0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00});
std::string GmMasterVolume(int value) {
  return Bytes({0x7F, 0x7F, 0x04, 0x01, value & 0x7F, value >> 7});
}

constexpr int kCh10 = 9, kCh11 = 10;
constexpr uint32_t kStart = 960;  // the notes begin at 1 s (120 bpm, 480 ticks a quarter)

// Kick, hi-hat and snare in 32nds: drums on a drum part, low piano notes on
// a melody part.
std::string Pattern(int ch) {
  std::string body;
  uint32_t delta = kStart;
  for (int key : {36, 42, 38, 42, 36, 36, 38, 42}) {
    body += Ev(delta, {0x90 | ch, key, 100}) + Ev(60, {0x80 | ch, key, 0});
    delta = 0;
  }
  return body + EndOfTrack(480);
}

// A note held for a quarter on channel 1 (an organ holds it evenly).
std::string HeldNote() {
  return Ev(kStart, {0x90, 60, 100}) + Ev(480, {0x80, 60, 0}) + EndOfTrack(240);
}
const std::string kOrgan = Ev(0, {0xC0, 19});

// A song of the setup track (the events before the notes) and the notes.
std::string Song(const std::string& setup, const std::string& notes) {
  return File({setup + EndOfTrack(), notes});
}

Samples ReadSamples(const std::string& path) { return ReadRawSamples(path); }

struct Likeness {
  double correlation = 0;  // of the samples from the first note on
  double levelRatio = 0;   // RMS of the one over the other's
};

// From the first note of each (the synthesizer's output is not exactly
// zero before it, and the two may start a few frames apart), at the offset
// that matches best. The reverb's own modulation runs on from its last
// reset, so a tail can differ by a few percent.
Likeness Compare(const Samples& a, const Samples& b) {
  auto firstNote = [](const Samples& s) {  // the first sample above 1% of the peak
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::fabs(x));
    size_t i = 0;
    while (i < s.size() && std::fabs(s[i]) <= peak / 100) ++i;
    return i & ~size_t(1);  // the frame's left sample
  };
  constexpr ptrdiff_t kSlack = 256;  // samples either way
  const size_t fa = firstNote(a), fb = firstNote(b);
  if (fa < size_t(kSlack) || fb >= b.size()) return {};
  Likeness best;
  for (ptrdiff_t lag = -kSlack; lag <= kSlack; lag += 2) {
    const size_t from = size_t(ptrdiff_t(fa) + lag);
    if (from >= a.size()) break;
    const size_t n = std::min(a.size() - from, b.size() - fb);
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
      ab += double(a[from + i]) * b[fb + i];
      aa += double(a[from + i]) * a[from + i];
      bb += double(b[fb + i]) * b[fb + i];
    }
    if (aa > 0 && bb > 0 && ab / std::sqrt(aa * bb) > best.correlation)
      best = {ab / std::sqrt(aa * bb), std::sqrt(aa / bb)};
  }
  return best;
}

class MidiModes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kDefaultSoundFont, R_OK) != 0) GTEST_SKIP() << "no default soundfont";
  }
  // Plays the songs one after another in one tgmci (the last from fromMs
  // when >= 0) and returns what it wrote.
  Samples Render(const std::vector<std::string>& songs, int fromMs = -1) {
    const std::string raw = dir.file("out.raw");
    {
      TgmciChild child(dir.file("err.txt"), {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw,
                                             std::string("ONDREL_SOUNDFONT=") + kDefaultSoundFont});
      for (size_t i = 0; i < songs.size(); ++i) {
        const std::string mid = dir.file("song" + std::to_string(i) + ".mid");
        EXPECT_TRUE(WriteBytes(mid, songs[i]));
        EXPECT_EQ(child.send("open \"" + mid + "\" type MPEGVideo alias m"), "0\t");
        const bool seek = fromMs >= 0 && i + 1 == songs.size();
        EXPECT_EQ(child.send(seek ? "play m from " + std::to_string(fromMs) : "play m"), "0\t");
        EXPECT_TRUE(child.waitStopped("m", 10000));
        EXPECT_EQ(child.send("close m"), "0\t");
      }
      EXPECT_GT(child.finish(), 0);
    }
    return ReadSamples(raw);
  }
  TempAppDir dir;
};

TEST_F(MidiModes, SoundsAsTheModuleWould) {
  const std::string drums = Song("", Pattern(kCh10));
  const std::string melody = Song("", Pattern(kCh11));
  const std::string organ = Song(kOrgan, HeldNote());
  // Setup before a seek to 640 ms (a whole number of the synthesizer's
  // 64-frame blocks, so that its notes start on the same block boundaries): an XG song turned GS, a
  // program, a rhythm part and master volume, each at its own time.
  const std::string chased = File(
      {SysEx(0, kXgOn) + Ev(10, {0xB0 | kCh11, 0, 127}) + Ev(0, {0xC0 | kCh11, 0}) +
           SysEx(230, GsReset()) + Ev(60, {0xC0, 19}) + SysEx(60, GsUseForRhythm(0x10, 0xA, 1)) +
           SysEx(60, GsMasterVolume(0x40)) + EndOfTrack(),
       Pattern(kCh11), HeldNote()});
  struct Case {
    const char* name;
    std::vector<std::string> songs;  // the last is compared; those before play first
    int fromMs;
    const std::string& reference;
    double levelRatio;
  };
  const Case cases[] = {
      {"GS rhythm part after GS Reset",
       {Song(SysEx(0, GsReset()) + SysEx(0, GsUseForRhythm(0x10, 0xA, 1)), Pattern(kCh11))},
       -1,
       drums,
       1.0},
      {"GS rhythm part (MAP2, device 7F) before any reset",
       {Song(SysEx(0, GsUseForRhythm(0x7F, 0xA, 2)), Pattern(kCh11))},
       -1,
       drums,
       1.0},
      {"XG drum bank",
       {Song(SysEx(0, kXgOn) + Ev(0, {0xB0 | kCh11, 0, 127}) + Ev(0, {0xC0 | kCh11, 0}),
             Pattern(kCh11))},
       -1,
       drums,
       1.0},
      {"XG drum bank on channel 10 before any reset",
       {Song(Ev(0, {0xB0 | kCh10, 0, 127}) + Ev(0, {0xC0 | kCh10, 0}), Pattern(kCh10))},
       -1,
       drums,
       1.0},
      {"XG drum kit the soundfont lacks",
       {Song(SysEx(0, kXgOn) + Ev(0, {0xB0 | kCh11, 0, 127}) + Ev(0, {0xC0 | kCh11, 100}),
             Pattern(kCh11))},
       -1,
       drums,
       1.0},
      {"GM System On after an XG drum bank",
       {Song(SysEx(0, kXgOn) + Ev(0, {0xB0 | kCh11, 0, 127}) + Ev(0, {0xC0 | kCh11, 0}) +
                 SysEx(480, kGmOn) + Ev(0, {0xB0 | kCh11, 0, 127}) + Ev(0, {0xC0 | kCh11, 0}),
             Pattern(kCh11))},
       -1,
       melody,
       1.0},
      {"GM System On after a GS rhythm part",
       {Song(SysEx(0, GsReset()) + SysEx(0, GsUseForRhythm(0x10, 0xA, 1)) + SysEx(480, kGmOn),
             Pattern(kCh11))},
       -1,
       melody,
       1.0},
      {"GM master volume at half",
       {Song(kOrgan + SysEx(0, GmMasterVolume(0x2000)), HeldNote())},
       -1,
       organ,
       8192.0 / 16383},
      {"GS master volume at half",
       {Song(kOrgan + SysEx(0, GsMasterVolume(0x40)), HeldNote())},
       -1,
       organ,
       64.0 / 127},
      {"seek past the setup", {chased}, 640, chased, 1.0},
      {"a song after one that set everything",
       {Song(SysEx(0, GsReset()) + SysEx(0, GsUseForRhythm(0x10, 0xA, 1)) +
                 SysEx(0, GsMasterVolume(0x40)) + Ev(0, {0xB0 | kCh11, 7, 20}) +
                 Ev(0, {0xE0 | kCh11, 0x7F, 0x7F}) + Ev(0, {0xC0 | kCh11, 19}),
             EndOfTrack(240)),
        melody},
       -1,
       melody,
       1.0},
  };
  std::map<std::string, Samples> references;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!references.count(c.reference)) references[c.reference] = Render({c.reference});
    const Likeness l = Compare(Render(c.songs, c.fromMs), references[c.reference]);
    EXPECT_GE(l.correlation, 0.9);
    EXPECT_NEAR(l.levelRatio, c.levelRatio, 0.03);
  }
}

}  // namespace
}  // namespace tg::test
