// Hostile files: floods of notes at one tick, the largest MIDI file the
// device takes, sample rates no one plays, an MP3 whose tag lies about its
// frame count. Each is opened, played, moved in and stopped by a fresh tgmci
// process, so its peak memory (the child's own maximum resident size) and
// standard error are its own; the flood files are also played on this
// thread, every command answered while the flood sounds. No check here
// depends on how fast the machine is: the command times are only recorded
// (as test properties) for a reader to compare.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "media/media_test_env.h"
#include "media/smf_bytes.h"
#include "media/tgmci_child.h"
#include "platform/media/mci_errors.h"
#include "support/media_fixtures.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace smf;

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

constexpr int kInvalidFile = media::kMciInvalidFile;

// ---- the files ----

// Note-ons at tick 0 until the file holds about `bytes`, then End of Track
// one quarter later (500 ms).
std::string FloodAtOneTick(size_t bytes) {
  std::string body = Ev(0, {0xC0, 0}) + Ev(0, {0x90, 60, 100});
  for (int i = 0; body.size() < bytes; ++i) body += Ev(0, {24 + i % 80, 1 + i % 127});
  return File({body + EndOfTrack(480)}, 0);
}

// tracks tracks of perTrack note-ons each, all at tick 0; 500 ms long.
std::string FloodOverTracks(int tracks, int perTrack) {
  std::vector<std::string> bodies;
  for (int t = 0; t < tracks; ++t) {
    std::string body = Ev(0, {0x90 | (t % 16), 30 + t % 60, 100});
    for (int i = 1; i < perTrack; ++i) body += Ev(0, {30 + (t + i) % 60, 100});
    bodies.push_back(body + EndOfTrack(480));
  }
  return File(bodies);
}

// A note switched on and off on every tick until the file holds about
// `bytes`; *ticks receives its length in ticks.
std::string NoteEveryTick(size_t bytes, uint32_t* ticks) {
  std::string body = Ev(0, {0xC0, 0}) + Ev(0, {0x90, 60, 100});
  std::string block;
  for (int i = 0; i < 4096; ++i) block += Ev(1, {60 + i % 2, i % 2 ? 0 : 100});
  while (body.size() + block.size() + 64 < bytes) body += block;
  *ticks = uint32_t((body.size() - 7) / 3);
  return File({body + EndOfTrack()}, 0);
}

// Mono 16-bit PCM header and `frames` frames of silence at any rate.
std::string RawWav(uint32_t rate, uint32_t frames) {
  auto le32 = [](uint32_t v) {
    return Bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
  };
  const uint32_t data = frames * 2;
  return "RIFF" + le32(36 + data) + "WAVEfmt " + le32(16) + Bytes({1, 0, 1, 0}) + le32(rate) +
         le32(uint32_t(uint64_t(rate) * 2)) + Bytes({2, 0, 16, 0}) + "data" + le32(data) +
         std::string(data, '\0');
}

// Replaces the frame count of the Xing/Info tag in an MP3; false without one.
bool SetTagFrames(std::string& mp3, uint64_t (*count)(uint64_t)) {
  size_t at = mp3.find("Info");
  if (at == std::string::npos || at > 64) at = mp3.find("Xing");
  if (at == std::string::npos || at > 64) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(mp3.data() + at + 8);
  const uint64_t was = uint64_t(p[0]) << 24 | uint64_t(p[1]) << 16 | uint64_t(p[2]) << 8 | p[3];
  const auto v = uint32_t(count(was));
  for (int i = 0; i < 4; ++i) mp3[at + 8 + size_t(i)] = char(v >> (24 - 8 * i));
  return true;
}

struct Outcome {
  int openCode = -1;
  int64_t lengthMs = -1;
  double commandsMs = 0;  // open, play, play from, stop and close together
  double worstMs = 0;     // the slowest single command, queries included
  long peakKb = -1;
  uintmax_t stderrBytes = 0;
};

// In a fresh tgmci: plays warmMidi briefly (the soundfont loads once per
// process and is no part of what is measured), then opens path, plays it
// for playMs while asking for the position, plays its last 200 ms, stops
// and closes it.
Outcome RunSession(const TempAppDir& dir, const std::string& warmMidi, const std::string& path,
                   int playMs = 300) {
  Outcome o;
  const std::string errPath = dir.file("stderr.txt");
  TgmciChild child(errPath);
  EXPECT_TRUE(child.running());
  if (!child.running()) return o;
  for (const std::string& c : {"open \"" + warmMidi + "\" alias w", std::string("play w"),
                               std::string("stop w"), std::string("close w")})
    EXPECT_EQ(ReplyCode(child.send(c)), 0) << c;
  auto timed = [&](const std::string& command, bool counts = true) {
    double ms = 0;
    const std::string reply = child.send(command, &ms);
    if (counts) o.commandsMs += ms;
    o.worstMs = std::max(o.worstMs, ms);
    return reply;
  };
  o.openCode = ReplyCode(timed("open \"" + path + "\" alias h"));
  if (o.openCode == 0) {
    o.lengthMs = std::atoll(ReplyText(timed("status h length", false)).c_str());
    timed("play h");
    const auto t0 = Clock::now();
    while (MsSince(t0) < playMs) {
      timed("status h position", false);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // To the last 200 ms: the end of the data (and of the rate converter).
    timed("play h from " + std::to_string(std::max<int64_t>(0, o.lengthMs - 200)));
    const auto t1 = Clock::now();
    // Bounded only so that a file that never ends cannot hang the test.
    while (ReplyText(timed("status h mode", false)) == "playing" && MsSince(t1) < 30000)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    timed("stop h");
    timed("close h");
  }
  o.peakKb = child.finish();
  std::error_code ec;
  o.stderrBytes = std::filesystem::file_size(errPath, ec);
  return o;
}

class MediaHostile : public ::testing::Test {
 protected:
  void SetUp() override {
    MidiFixture warm;
    warm.notes = {{0, 240, 60}};
    ASSERT_TRUE(WriteMidi(dir.file("warm.mid"), warm));
  }
  void TearDown() override { Mci("close all"); }
  TempAppDir dir;
};

TEST_F(MediaHostile, EachFileKeepsToItsLengthAndMemory) {
  struct Case {
    std::string what;
    std::string name;
    int openCode;          // 0: opens and plays
    int64_t minMs, maxMs;  // its length, when it opens
  };
  std::vector<Case> cases;
  // Writes the file now, so that no case's bytes stay in this process.
  auto add = [&](Case c, const std::string& bytes) {
    ASSERT_TRUE(WriteBytes(dir.file(c.name), bytes));
    cases.push_back(c);
  };
  add({"note-on flood at one tick", "flood.mid", 0, 500, 500}, FloodAtOneTick(256 << 10));
  add({"note-on flood over 4000 tracks", "tracks.mid", 0, 500, 500}, FloodOverTracks(4000, 16));
  {
    uint32_t ticks = 0;
    // The most a MIDI file may hold.
    const std::string big = NoteEveryTick((64 << 20) - 4096, &ticks);
    const int64_t ms = std::llround(ticks * 500.0 / 480);
    add({"64 MiB of notes", "big.mid", 0, ms, ms}, big);
  }
  add({"1 Hz WAV, 124 bytes", "r1.wav", kInvalidFile, 0, 0}, RawWav(1, 40));
  add({"1 Hz WAV, 8 KiB", "r1b.wav", kInvalidFile, 0, 0}, RawWav(1, 4074));
  add({"999 Hz WAV", "r999.wav", kInvalidFile, 0, 0}, RawWav(999, 2000));
  add({"384001 Hz WAV", "r384001.wav", kInvalidFile, 0, 0}, RawWav(384001, 38400));
  add({"2^31-1 Hz WAV", "rmax.wav", kInvalidFile, 0, 0}, RawWav(0x7FFFFFFF, 100));
  add({"1000 Hz WAV", "r1000.wav", 0, 700, 700}, RawWav(1000, 700));
  add({"384000 Hz WAV", "r384000.wav", 0, 1000, 1000}, RawWav(384000, 384000));
  if (HaveLame() && MakeMp3(dir.file("good.mp3"), 2000, {"-b", "128"})) {
    std::string mp3 = dir.read("good.mp3");
    ASSERT_TRUE(SetTagFrames(mp3, [](uint64_t) { return uint64_t(0xFFFFFFFF); }));
    // Counted frame by frame instead: at most the encoder's delay and padding more.
    add({"MP3 claiming 2^32-1 frames", "bogus.mp3", 0, 2000, 2000 + 60}, mp3);
  }

  ASSERT_TRUE(WriteWav(dir.file("tiny.wav"), 100));
  const Outcome base = RunSession(dir, dir.file("warm.mid"), dir.file("tiny.wav"));
  ASSERT_GT(base.peakKb, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = RunSession(dir, dir.file("warm.mid"), dir.file(c.name));
    EXPECT_EQ(o.openCode, c.openCode);
    if (c.openCode == 0) {
      EXPECT_GE(o.lengthMs, c.minMs);
      EXPECT_LE(o.lengthMs, c.maxMs);
    }
    ASSERT_GT(o.peakKb, 0);
    EXPECT_LT(o.peakKb - base.peakKb, 100 * 1024) << "KiB more than a tiny WAV";
    EXPECT_LT(o.stderrBytes, 4096u);
    RecordProperty(c.name + "_peak_kib", int(o.peakKb));
    RecordProperty(c.name + "_commands_ms", int(o.commandsMs));
    RecordProperty(c.name + "_worst_command_ms", int(o.worstMs));
  }
}

// The audio callback sends a flood of notes a slice at a time: every command
// is answered while the flood sounds, and the file plays its whole length.
TEST_F(MediaHostile, FloodNeverHoldsUpCommands) {
  ASSERT_EQ(Mci("open " + dir.file("warm.mid") + " alias w"), 0);
  ASSERT_EQ(Mci("play w"), 0);  // loads the soundfont
  ASSERT_EQ(Mci("close w"), 0);
  const std::pair<const char*, std::string> files[] = {{"flood.mid", FloodAtOneTick(256 << 10)},
                                                       {"tracks.mid", FloodOverTracks(4000, 16)}};
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteBytes(dir.file(name), bytes));
    double worst = 0;
    auto timed = [&](const std::string& command) {
      const auto t0 = Clock::now();
      std::string reply;
      const int32_t rc = Mci(command, &reply);
      const double ms = MsSince(t0);
      worst = std::max(worst, ms);
      return rc == 0 ? reply : "error " + std::to_string(rc);
    };
    EXPECT_EQ(timed("open " + dir.file(name) + " alias f"), "");
    EXPECT_EQ(timed("status f length"), "500");
    EXPECT_EQ(timed("play f"), "");
    const auto t0 = Clock::now();
    std::string mode;
    // Bounded only so that a flood that never ends cannot hang the test.
    while ((mode = timed("status f mode")) == "playing" && MsSince(t0) < 30000) {
      timed("status f position");
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(mode, "stopped");
    // Not cut short (a slow machine only makes it longer).
    EXPECT_GE(MsSince(t0), 500 - 60);
    for (const char* c : {"play f from 100", "pause f", "play f", "play f from 0", "stop f"})
      EXPECT_EQ(timed(c), "");
    EXPECT_EQ(timed("status f mode"), "stopped");
    EXPECT_EQ(timed("close f"), "");
    RecordProperty(std::string(name) + "_worst_ms", int(worst));
  }
}

// An MP3 whose tag's frame count disagrees with its size and bit rate is
// measured frame by frame; an honest tag is still believed.
TEST_F(MediaHostile, Mp3TagFrameCountMustAgree) {
  if (!HaveLame()) GTEST_SKIP() << "lame missing";
  struct Source {
    const char* what;
    std::vector<std::string> args;
  };
  const Source sources[] = {{"CBR", {"-b", "128"}},
                            {"VBR", {"-V", "4"}},
                            {"MPEG 2 CBR", {"-b", "64", "--resample", "22.05"}}};
  struct Lie {
    const char* what;
    uint64_t (*count)(uint64_t);
  };
  const Lie lies[] = {
      {"2^32-1 frames", [](uint64_t) { return uint64_t(0xFFFFFFFF); }},
      {"no frames", [](uint64_t) { return uint64_t(0); }},
      {"ten times as many", [](uint64_t n) { return n * 10; }},
      {"a tenth", [](uint64_t n) { return n / 10; }},
  };
  for (const Source& s : sources) {
    SCOPED_TRACE(s.what);
    ASSERT_TRUE(MakeMp3(dir.file("a.mp3"), 1500, s.args));
    ASSERT_EQ(Mci("open " + dir.file("a.mp3") + " alias a"), 0);
    const int64_t honest = std::stoll(MciQuery("status a length"));
    Mci("close a");
    EXPECT_EQ(honest, 1500) << "the tag is believed";
    for (const Lie& lie : lies) {
      SCOPED_TRACE(lie.what);
      std::string mp3 = dir.read("a.mp3");
      ASSERT_TRUE(SetTagFrames(mp3, lie.count));
      ASSERT_TRUE(WriteBytes(dir.file("lie.mp3"), mp3));
      ASSERT_EQ(Mci("open " + dir.file("lie.mp3") + " alias l"), 0);
      const int64_t got = std::stoll(MciQuery("status l length"));
      EXPECT_GE(got, honest);
      EXPECT_LE(got, honest + 80) << "at most the encoder's delay and padding more";
      ASSERT_EQ(Mci("play l from " + std::to_string(got - 50)), 0);
      EXPECT_GE(WaitForMode("l", "stopped", 30000), 0);  // bounded against a hang only
      Mci("close l");
    }
  }
}

}  // namespace
}  // namespace tg::test
