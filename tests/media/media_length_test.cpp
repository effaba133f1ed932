// Lengths reported by "status <alias> length" for every kind of file, each
// against a value computed without the reader under test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "media/media_test_env.h"
#include "support/media_fixtures.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

// Returns -1 when the open fails and -2 when the length query answers nothing; neither can equal
// an expected length, so a failed comparison also shows which step went wrong. The alias is closed
// before returning because each call opens the same one again.
int64_t LengthOf(const std::string& path) {
  if (Mci("open \"" + path + "\" type MPEGVideo alias len") != 0) return -1;
  Mci("set len time format milliseconds");
  const std::string reply = MciQuery("status len length");
  Mci("close len");
  return reply.empty() ? -2 : std::stoll(reply);
}

TEST(MediaLength, Midi) {
  TempAppDir dir;
  MidiFixture plain;
  plain.format = 0;
  plain.notes = {{0, 480, 60}, {480, 480, 64}, {960, 960, 67}};  // 2 s at 120 bpm
  MidiFixture changes;
  changes.division = 96;
  changes.tempos = {{0, 400000}, {100, 750000}, {333, 250000}, {700, 1200000}};
  changes.notes = {{0, 96, 60, 0}, {50, 500, 64, 1}, {400, 390, 67, 9}};
  changes.sysex = true;
  changes.trailingTicks = 17;
  // The last note ends at tick 400 + 390 = 790, so with the tempo track running to 1500 the length
  // has to come from the longest track, not from the last note.
  MidiFixture tempoTrackLast = changes;
  tempoTrackLast.tempoTrackEnd = 1500;
  tempoTrackLast.runningStatus = false;
  MidiFixture format0Changes = changes;
  format0Changes.format = 0;
  MidiFixture fineDivision;
  fineDivision.division = 960;
  // The first tempo holds for a single tick, 500001 / 960 or about 521 microseconds. A reader that
  // cut each tempo stretch down to whole milliseconds would lose it.
  fineDivision.tempos = {{0, 500001}, {1, 499999}, {12345, 333333}};
  fineDivision.notes = {{0, 20000, 40}};
  const std::pair<const char*, MidiFixture> cases[] = {
      {"format 0", plain},
      {"format 1, tempo changes, SysEx", changes},
      {"tempo track ends last", tempoTrackLast},
      {"format 0 with tempo changes", format0Changes},
      {"division 960", fineDivision}};
  for (const auto& [what, spec] : cases) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(WriteMidi(dir.file("a.mid"), spec));
    EXPECT_EQ(LengthOf(dir.file("a.mid")), std::llround(MidiLengthMs(spec)));
    // The same music as RIFF MIDI, under a name that says otherwise.
    ASSERT_TRUE(WriteRmi(dir.file("a.mp3"), spec));
    EXPECT_EQ(LengthOf(dir.file("a.mp3")), std::llround(MidiLengthMs(spec)));
  }
  // The checks above compare against MidiLengthMs, so this one pins that helper to a figure worked
  // by hand: the last note ends at tick 960 + 960 = 1920, four quarters of 500 ms.
  EXPECT_EQ(std::llround(MidiLengthMs(plain)), 2000);
}

TEST(MediaLength, Wav) {
  TempAppDir dir;
  struct Case {
    int ms, rate, channels, bits;
    bool isFloat;
  };
  const Case cases[] = {{1000, 44100, 2, 16, false}, {333, 22050, 1, 16, false},
                        {250, 8000, 1, 8, false},    {777, 48000, 2, 24, false},
                        {500, 96000, 2, 32, true},   {123, 11025, 2, 32, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ms << " ms " << c.rate << " Hz " << c.bits << " bits");
    ASSERT_TRUE(WriteWav(dir.file("a.wav"), c.ms, c.rate, c.channels, c.bits, c.isFloat));
    // A file holds whole frames only, so the expected length is worked back from them: 333 ms at
    // 22050 Hz is 7342.65 frames, cut to 7342, which last 332.97 ms and round to 333.
    const int64_t frames = int64_t(c.ms) * c.rate / 1000;
    EXPECT_EQ(LengthOf(dir.file("a.wav")), std::llround(double(frames) * 1000 / c.rate));
  }
}

TEST(MediaLength, Mp3) {
  if (!HaveLame()) GTEST_SKIP() << "lame missing";
  TempAppDir dir;
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int rate, channels;
    bool tagged;  // a LAME tag gives back the exact source length
  };
  const Case cases[] = {
      {"CBR with tag", {"-b", "128"}, 44100, 2, true},
      {"CBR without tag", {"-t", "-b", "128"}, 44100, 2, false},
      {"VBR with tag", {"-V", "4"}, 44100, 2, true},
      {"VBR without tag", {"-t", "-V", "4"}, 44100, 2, false},
      {"VBR 22.05 kHz mono", {"-V", "6"}, 22050, 1, true},
      {"VBR 48 kHz without tag", {"-t", "-V", "2"}, 48000, 2, false},
      {"ID3v2 and ID3v1",
       {"-b", "96", "--add-id3v2", "--pad-id3v2-size", "5000", "--tt", "t"},
       44100,
       2,
       true},
      {"ID3v1 only, VBR", {"-V", "5", "--id3v1-only", "--tt", "t"}, 32000, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("a.mp3");
    ASSERT_TRUE(MakeMp3(path, 1234, c.args, c.rate, c.channels));
    long rate = 0;
    const int64_t decoded = DecodedFrames(path, &rate);
    ASSERT_GT(decoded, 0);
    // Adding half the rate makes the integer division round to nearest: 54419 frames at 44100 Hz
    // are 1233.99 ms, which would otherwise be cut to 1233 instead of giving 1234.
    const int64_t expected = (decoded * 1000 + rate / 2) / rate;
    EXPECT_EQ(LengthOf(path), expected);
    // Without the tag the decoder is not told the encoder's delay and padding, so the decoded
    // length need not be 1234 and is compared with the device's answer only.
    if (c.tagged) {
      EXPECT_EQ(expected, 1234);
    }
  }
  // A tagged file cut short: the tag no longer agrees with the size, so the
  // frames are counted.
  ASSERT_TRUE(MakeMp3(dir.file("b.mp3"), 3000, {"-V", "4"}));
  std::filesystem::resize_file(dir.file("b.mp3"),
                               std::filesystem::file_size(dir.file("b.mp3")) / 2);
  long rate = 0;
  const int64_t decoded = DecodedFrames(dir.file("b.mp3"), &rate);
  const int64_t got = LengthOf(dir.file("b.mp3"));
  // The tag at the front survives the cut and still describes 3000 ms, so a result under 2000
  // shows it was not used. The tolerance below fits one frame of 1152 samples, 26.1 ms at 44.1
  // kHz.
  EXPECT_LT(got, 2000);
  // Within one MPEG frame: the cut-off last frame is counted but not decoded.
  EXPECT_NEAR(double(got), double(decoded) * 1000 / rate, 27.0);
}

}  // namespace
}  // namespace tg::test
