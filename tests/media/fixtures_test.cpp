// The fixture writers are checked against independent readers (libsndfile,
// python3-mido), so the lengths other tests expect are trustworthy.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/media_fixtures.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

// Each case writes a file, reads it back through libsndfile and compares both the header fields
// and one decoded frame. The cases vary sample width, rate and channel count together, so a writer
// that mixes up two of them fails at least one row.
TEST(MediaFixtures, WavHeaderMatchesRequest) {
  TempAppDir dir;
  struct Case {
    int ms, rate, ch, bits;
    bool fl;
    int format;
  };
  const Case cases[] = {{250, 44100, 2, 16, false, SF_FORMAT_PCM_16},
                        {100, 22050, 1, 8, false, SF_FORMAT_PCM_U8},
                        {100, 48000, 2, 24, false, SF_FORMAT_PCM_24},
                        {100, 8000, 1, 32, true, SF_FORMAT_FLOAT}};
  for (const Case& c : cases) {
    const std::string path = dir.file("t.wav");
    ASSERT_TRUE(WriteWav(path, c.ms, c.rate, c.ch, c.bits, c.fl));
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    // Widened to 64 bits before the multiplication; 250 ms at 44,100 Hz gives 11,025 frames.
    EXPECT_EQ(info.frames, int64_t(c.ms) * c.rate / 1000);
    EXPECT_EQ(info.samplerate, c.rate);
    EXPECT_EQ(info.channels, c.ch);
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, c.format);
    // One frame takes one float per channel, so a case with more than two channels needs a larger
    // buffer.
    float buf[2];
    sf_seek(f, 10, SEEK_SET);
    sf_readf_float(f, buf, 1);
    // The tolerance has to cover the 8-bit case, whose steps are 1/128, about 0.008.
    EXPECT_NEAR(buf[0], WavToneSample(10, 0, c.rate), 0.01);
    sf_close(f);
  }
}

// Gives -1 when the pipe can't be opened or no number is printed, which then fails the comparison
// with a real length. The path stands in single quotes for the shell, so it must not contain one.
double MidoLengthMs(const std::string& path) {
  const std::string cmd =
      "/usr/bin/python3 -c \"import mido,sys; print(mido.MidiFile(sys.argv[1]).length*1000)\" '" +
      path + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  double v = -1;
  if (fscanf(p, "%lf", &v) != 1) v = -1;
  pclose(p);
  return v;
}

TEST(MediaFixtures, MidiLengthAgreesWithMido) {
  if (std::system("/usr/bin/python3 -c 'import mido' 2>/dev/null") != 0) GTEST_SKIP() << "no mido";
  TempAppDir dir;
  MidiFixture s;
  s.division = 96;
  s.tempos = {{0, 600000}, {200, 300000}, {500, 1000000}};
  s.notes = {{0, 96, 60, 0}, {96, 300, 64, 1}, {400, 50, 67, 9}};
  s.trailingTicks = 30;
  s.sysex = true;
  for (int format : {0, 1}) {
    s.format = format;
    const std::string path = dir.file("t.mid");
    ASSERT_TRUE(WriteMidi(path, s));
    EXPECT_NEAR(MidoLengthMs(path), MidiLengthMs(s), 0.01) << "format " << format;
  }
  // The tempo track ending last decides the length.
  s.format = 1;
  s.tempoTrackEnd = 2000;
  s.runningStatus = false;
  ASSERT_TRUE(WriteMidi(dir.file("u.mid"), s));
  EXPECT_NEAR(MidoLengthMs(dir.file("u.mid")), MidiLengthMs(s), 0.01);
  // Checks the fixture's own sum against one worked by hand: 200 ticks at 6.25 ms, 300 at 3.125 ms
  // and 1,500 at about 10.417 ms make 17,812.5 ms.
  EXPECT_NEAR(MidiLengthMs(s), 200 * 600.0 / 96 + 300 * 300.0 / 96 + 1500 * 1000.0 / 96, 1e-6);
}

}  // namespace
}  // namespace tg::test
