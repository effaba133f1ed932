// The command state machine on SDL's dummy driver (silent, real time).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "media/media_test_env.h"
#include "platform/media/soundfont.h"
#include "support/media_fixtures.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

using Clock = std::chrono::steady_clock;

int ElapsedMs(Clock::time_point since) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// The device outlives a single test, and an alias still open would make the next open of that name
// fail. TearDown runs before the members are destroyed, so the aliases are closed while dir still
// exists.
class MediaDevice : public ::testing::Test {
 protected:
  void TearDown() override { Mci("close all"); }
  TempAppDir dir;
};

TEST_F(MediaDevice, CommandsAndReplies) {
  ASSERT_TRUE(WriteWav(dir.file("a b.wav"), 2000));
  // The path holds a space and is not quoted, so the name has to end at the type option.
  const std::string open = "open " + dir.file("a b.wav") + " type MPEGVideo alias midifile";

  std::string reply;
  EXPECT_NE(Mci("status midifile mode", &reply), 0);
  EXPECT_EQ(reply, "");
  EXPECT_NE(Mci("play midifile"), 0);
  ASSERT_EQ(Mci(open), 0);
  EXPECT_NE(Mci(open), 0) << "a second open of the same alias";
  EXPECT_EQ(MciQuery("status midifile mode"), "stopped");
  EXPECT_EQ(MciQuery("status midifile time format"), "milliseconds");
  EXPECT_EQ(Mci("set midifile time format ms"), 0);
  EXPECT_EQ(Mci("set midifile time format milliseconds"), 0);
  // Milliseconds, also spelled ms, is the one unit accepted among those tried here; a missing unit
  // is refused like a wrong one.
  EXPECT_NE(Mci("set midifile time format frames"), 0);
  EXPECT_NE(Mci("set midifile time format "), 0);
  EXPECT_EQ(MciQuery("status midifile length"), "2000");

  // Failed queries and unknown texts: nonzero, reply cleared, no crash.
  const char* bad[] = {"status midifile colour",
                       "status midifile",
                       "status other mode",
                       "frobnicate midifile",
                       "play midifile from",
                       "play midifile from -5",
                       "play midifile from 12x",
                       "play midifile from 2001",
                       "play midifile to 5",
                       "pause midifile now",
                       "close",
                       "",
                       "set midifile audio all off",
                       "open",
                       "open \"unterminated"};
  // The alias midifile is open throughout, so its rows fail for their wording or range and not for
  // want of a device. A start of 2001 is just past the 2,000 ms length. A bare "close" must not
  // close anything, as the status queries below still need the alias.
  for (const char* text : bad) {
    EXPECT_NE(Mci(text, &reply), 0) << text;
    EXPECT_EQ(reply, "") << text;
  }
  // A null command is an error, but a null reply buffer of size 0 is allowed: the query succeeds
  // and its answer is dropped.
  EXPECT_NE(mciSendString(nullptr, nullptr, 0), 0);
  EXPECT_EQ(mciSendString("status midifile mode", nullptr, 0), 0);

  // Replies are cut to the buffer, always NUL-terminated.
  char small[4] = {'x', 'x', 'x', 'x'};
  // Four bytes hold three characters and the NUL, so "stopped" becomes "sto"; cutting a reply does
  // not count as a failure.
  EXPECT_EQ(mciSendString("status midifile mode", small, sizeof small), 0);
  EXPECT_STREQ(small, "sto");

  EXPECT_EQ(Mci("close midifile"), 0);
  EXPECT_NE(Mci("status midifile mode"), 0);
  // The first close frees the alias, so closing it again fails like any unknown name.
  EXPECT_NE(Mci("close midifile"), 0);
}

TEST_F(MediaDevice, PlayPauseSeekStop) {
  ASSERT_TRUE(WriteWav(dir.file("a.wav"), 3000));
  ASSERT_EQ(Mci("open " + dir.file("a.wav") + " alias m"), 0);
  EXPECT_EQ(MciQuery("status m position"), "0");
  ASSERT_EQ(Mci("play m"), 0);
  EXPECT_EQ(MciQuery("status m mode"), "playing");
  // However slow the machine, the position moves (the wait only guards
  // against a hang).
  const auto moving = Clock::now();
  // Waiting for 50 ms of progress gives the resume check below something to tell apart from a
  // restart at 0.
  while (std::stoi(MciQuery("status m position")) < 50 && ElapsedMs(moving) < 30000)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(Mci("pause m"), 0);
  EXPECT_EQ(MciQuery("status m mode"), "paused");
  const int pausedAt = std::stoi(MciQuery("status m position"));
  EXPECT_GE(pausedAt, 50);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(std::stoi(MciQuery("status m position")), pausedAt) << "paused means not moving";

  // Play on from the paused position, not from the start.
  ASSERT_EQ(Mci("play m"), 0);
  const int resumedAt = std::stoi(MciQuery("status m position"));
  EXPECT_GE(resumedAt, pausedAt);
  EXPECT_LE(resumedAt, 3000);

  // Pause, then play from n resumes at n.
  ASSERT_EQ(Mci("pause m"), 0);
  // Taken before the command, so the time measured covers the whole stretch from 2500 to 3000. The
  // bound of 350 ms leaves 150 ms of slack below the 500 ms of sound.
  const auto t0 = Clock::now();
  ASSERT_EQ(Mci("play m from 2500"), 0);
  EXPECT_EQ(MciQuery("status m mode"), "playing");
  const int at = std::stoi(MciQuery("status m position"));
  EXPECT_GE(at, 2500);
  EXPECT_LE(at, 3000);
  // ... and plays its last 500 ms whole (a slow machine only takes longer;
  // the limit guards against a hang).
  ASSERT_GE(WaitForMode("m", "stopped", 30000), 0);
  EXPECT_GT(ElapsedMs(t0), 350);
  // At the end the position is that of the file, 3000, and not the 500 ms played since the last
  // command.
  EXPECT_EQ(MciQuery("status m position"), "3000");

  // Stop keeps the position; play from 0 starts again.
  ASSERT_EQ(Mci("play m from 0"), 0);
  ASSERT_EQ(Mci("stop m"), 0);
  EXPECT_EQ(MciQuery("status m mode"), "stopped");
  // Pausing a stopped alias succeeds but changes nothing: it does not become "paused".
  EXPECT_EQ(Mci("pause m"), 0);
  EXPECT_EQ(MciQuery("status m mode"), "stopped");
}

// "stopped" once the whole file has played, not before, for each decoder
// (MP3 at another rate goes through the rate converter).
TEST_F(MediaDevice, StoppedAtTheEnd) {
  MidiFixture midi;
  midi.notes = {{0, 300, 60}};  // 312.5 ms at 120 bpm, 480 ticks per quarter
  ASSERT_TRUE(WriteMidi(dir.file("a.mid"), midi));
  ASSERT_TRUE(WriteWav(dir.file("a.wav"), 300, 22050, 1));
  std::vector<std::string> files = {"a.mid", "a.wav"};
  if (HaveLame() && MakeMp3(dir.file("a.mp3"), 300, {"-b", "64"}, 22050)) files.push_back("a.mp3");
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    ASSERT_EQ(Mci("open " + dir.file(f) + " alias e"), 0);
    // Asked of the device rather than taken from the fixture, so the rounding of the MIDI file's
    // 312.5 ms does not matter.
    const int length = std::stoi(MciQuery("status e length"));
    ASSERT_EQ(Mci("play e"), 0);  // MIDI: waits for the soundfont here
    // Started only after play returns, or the wait for the soundfont would count as playing time.
    // Sound may already be running by then, hence the 60 ms allowed below: a 300 ms file must last
    // at least 240 ms.
    const auto t0 = Clock::now();
    EXPECT_EQ(MciQuery("status e mode"), "playing");
    ASSERT_GE(WaitForMode("e", "stopped", 30000), 0);  // bounded against a hang only
    EXPECT_GE(ElapsedMs(t0), length - 60);
    // Playing on from the end ends at once.
    EXPECT_EQ(Mci("play e"), 0);
    EXPECT_EQ(MciQuery("status e mode"), "stopped");
    EXPECT_EQ(Mci("close e"), 0);
  }
}

TEST_F(MediaDevice, BadInputIsRefused) {
  std::vector<std::pair<std::string, std::string>> cases;
  // A failed assertion leaves only this lambda: the test is marked failed, but goes on without
  // that case.
  auto add = [&](const std::string& what, const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteBytes(dir.file(name), bytes));
    cases.emplace_back(what, dir.file(name));
  };
  add("empty", "empty.mp3", "");
  add("short", "short.mid", "MTh");
  MidiFixture spec;
  spec.notes = {{0, 480, 60}};
  const std::string midi = MidiBytes(spec);
  // Twenty bytes hold the 14-byte file header and six of the eight bytes that head the first
  // track.
  add("MIDI truncated in the header", "cut.mid", midi.substr(0, 20));
  // The track's stated length now reaches past the end of the file.
  add("MIDI truncated in an event", "cut2.mid", midi.substr(0, midi.size() - 6));
  std::string zeroDivision = midi;
  // Bytes 12 and 13 of the header are the ticks per quarter note, high byte first; with zero, a
  // tick has no length.
  zeroDivision[12] = zeroDivision[13] = 0;
  add("zero division", "zero.mid", zeroDivision);
  std::string smpte = midi;
  // A set top bit marks SMPTE timing: 0xE7 is -25, for 25 frames a second, and 0x28 is 40 ticks a
  // frame. The file is well formed, yet has to be refused.
  smpte[12] = char(0xE7);
  smpte[13] = 0x28;
  add("SMPTE division", "smpte.mid", smpte);
  // The explicit length keeps the zero bytes, at which a plain C string would end. The RIFF size
  // of 4 covers the form name alone, leaving no room for a data chunk.
  add("RMI without data", "x.rmi", std::string("RIFF\x04\0\0\0RMID", 12));
  std::mt19937 rng(7);
  std::string garbage(300000, '\0');
  // The fixed seed gives the same bytes on each run. Masking off the top bit rules out 0xFF, the
  // byte a sync starts with.
  for (char& c : garbage) c = char(rng() & 0x7F);  // never a frame sync
  add("garbage", "garbage.mp3", garbage);
  // The tag states a size of 16 and is followed by 16 zeros, so a reader that skips it properly
  // lands exactly on the garbage.
  add("ID3 then garbage", "id3.mp3",
      std::string("ID3\x03\0\0\0\0\0\x10", 10) + std::string(16, '\0') + garbage);
  std::string headerOnly;
  // Zero milliseconds gives a header with no frames after it.
  ASSERT_TRUE(WriteWav(dir.file("h.wav"), 0));
  add("WAV with only a header", "h2.wav", dir.read("h.wav"));
  add("RIFF WAVE garbage", "w.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
  std::filesystem::create_directory(dir.file("folder.mp3"));
  cases.emplace_back("folder", dir.file("folder.mp3"));
  // Nothing writes to this FIFO, so an ordinary blocking open would hang; the refusal has to come
  // without waiting for data.
  ASSERT_EQ(mkfifo(dir.file("fifo.mp3").c_str(), 0600), 0);
  cases.emplace_back("FIFO", dir.file("fifo.mp3"));
  // Reading this to its end would never finish.
  cases.emplace_back("device", "/dev/zero");
  cases.emplace_back("missing", dir.file("missing.wav"));
  // The link has a MIDI name, so what it points to has to be checked.
  std::filesystem::create_symlink("/dev/null", dir.file("null.mid"));
  cases.emplace_back("link to a device", dir.file("null.mid"));

  ASSERT_TRUE(WriteWav(dir.file("good.wav"), 100));
  for (const auto& [what, path] : cases) {
    SCOPED_TRACE(what);
    // The good file below reuses this alias, which shows that a refused open leaves no half-open
    // entry behind. Closing it frees the name for the next case.
    EXPECT_NE(Mci("open \"" + path + "\" type MPEGVideo alias bad"), 0);
    EXPECT_NE(Mci("status bad length"), 0);
    // The device keeps working.
    EXPECT_EQ(Mci("open \"" + dir.file("good.wav") + "\" alias bad"), 0);
    EXPECT_EQ(Mci("close bad"), 0);
  }
}

// A successful open is no promise that play will work: play needs the file still readable at its
// path. When it fails, the alias stays open and stopped, and can be closed as usual.
TEST_F(MediaDevice, FileGoneBeforePlay) {
  ASSERT_TRUE(WriteWav(dir.file("a.wav"), 500));
  ASSERT_EQ(Mci("open " + dir.file("a.wav") + " alias g"), 0);
  std::filesystem::remove(dir.file("a.wav"));
  EXPECT_NE(Mci("play g"), 0);
  EXPECT_EQ(MciQuery("status g mode"), "stopped");
  EXPECT_EQ(Mci("close g"), 0);

  ASSERT_TRUE(WriteWav(dir.file("b.wav"), 500));
  ASSERT_EQ(Mci("open " + dir.file("b.wav") + " alias g"), 0);
  std::filesystem::remove(dir.file("b.wav"));
  // The file has to be removed first, since a directory can't be created over it.
  std::filesystem::create_directory(dir.file("b.wav"));  // replaced by something unplayable
  EXPECT_NE(Mci("play g from 10"), 0);

  if (geteuid() != 0) {  // root reads anything
    ASSERT_TRUE(WriteWav(dir.file("c.wav"), 500));
    ASSERT_EQ(Mci("open " + dir.file("c.wav") + " alias u"), 0);
    // Permissions are taken away only after the open, so it is play that meets the unreadable
    // file.
    chmod(dir.file("c.wav").c_str(), 0);
    EXPECT_NE(Mci("play u"), 0);
  }
}

// Run in a fresh process (threadsafe death-test style): the soundfont
// search happens once per process.
TEST(MediaDeviceDeathTest, MidiWithoutSoundFont) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempAppDir dir;
  MidiFixture spec;
  spec.notes = {{0, 480, 60}};
  ASSERT_TRUE(WriteMidi(dir.file("a.mid"), spec));
  const std::string path = dir.file("a.mid");
  // The child runs this test again from its top, making its own folder and file, and only there
  // are the variable and the search paths changed. Opening twice shows that the failure lasts
  // beyond the first search. Exit code 0 means both opens failed, and the message on stderr must
  // name the soundfont path that was tried.
  EXPECT_EXIT(
      {
        unsetenv("ONDREL_SOUNDFONT");
        media::SetSoundFontSearchForTesting({path + ".none.sf2"}, path + ".nofolder");
        const bool failed =
            Mci("open " + path + " alias m") != 0 && Mci("open " + path + " alias m") != 0;
        std::exit(failed ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "no General MIDI soundfont found .*none.sf2");
}

}  // namespace
}  // namespace tg::test
