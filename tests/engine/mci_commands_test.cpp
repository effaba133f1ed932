// The command texts and sequences sent to the media device.
#include <gtest/gtest.h>

#include "engine/mci_commands.h"
#include "engine/player_state.h"
#include "support/fake_media_port.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

using Commands = std::vector<std::string>;

// One row of the table below: the state set before the call, the commands expected in order, and
// the position left afterwards.
struct PlayFromCase {
  int32_t playState;
  int32_t seekToStart;
  int32_t position;
  Commands expected;
  int32_t positionAfter;  // PositionMs starts at 777
};

// A row expects the plain form only when the position is 0, SeekToStart is 0 and the state is not
// Paused. The plain form leaves PositionMs at 777, while the from form sets it to the position
// asked for, so Paused with position 0 ends at 0.
TEST(PlayFrom, ChoosesPlainOrFromForm) {
  const Commands fromZero = {"status midifile time format", "set midifile time format milliseconds",
                             "play midifile from 0", "set midifile time format milliseconds"};
  const std::vector<PlayFromCase> cases = {
      {Fresh, 0, 0, {"play midifile"}, 777},
      {Stopped, 0, 0, {"play midifile"}, 777},
      {Playing, 0, 0, {"play midifile"}, 777},
      {Paused, 0, 0, fromZero, 0},
      {Playing, 1, 0, fromZero, 0},
      {Fresh, 1, 0, fromZero, 0},
      {Playing,
       0,
       95000,
       {"status midifile time format", "set midifile time format milliseconds",
        "play midifile from 95000", "set midifile time format milliseconds"},
       95000},
  };
  for (const PlayFromCase& c : cases) {
    FakeMediaPort device;
    // The from form asks for the time format first and puts it back last, so this answer decides
    // the final command of those rows.
    device.TimeFormat("milliseconds");
    PlayerState st;
    st.PlayState = c.playState;
    st.SeekToStart = c.seekToStart;
    st.PositionMs = 777;
    EXPECT_EQ(PlayFrom(device, st, c.position), 0);
    EXPECT_EQ(device.Log(), c.expected) << "state " << c.playState << " position " << c.position;
    EXPECT_EQ(st.PositionMs, c.positionAfter);
  }
}

TEST(PlayFrom, RestoresTheSavedFormatAndReturnsThePlayResult) {
  FakeMediaPort device;
  // With frames as the saved format, the restoring command differs from the one that sets
  // milliseconds before the play. The 346 must survive that later command to be returned.
  device.TimeFormat("frames").Fail("play midifile from", 346);
  PlayerState st;
  st.PlayState = Playing;
  EXPECT_EQ(PlayFrom(device, st, 95000), 346);
  EXPECT_EQ(st.PositionMs, 95000);  // set even though the play failed
  EXPECT_EQ(device.Log().back(), "set midifile time format frames");

  // A failed format query gives the empty restoring command.
  FakeMediaPort silent;
  silent.Fail("status midifile time format");
  st.PlayState = Paused;
  PlayFrom(silent, st, 5);
  EXPECT_EQ(silent.Log().back(), "set midifile time format ");
}

TEST(MciCommands, QueriesPassTheReplyBufferAndCommandsNone) {
  FakeMediaPort device;
  device.TimeFormat("milliseconds").Length("185000");
  EXPECT_EQ(MeasureOpenTrack(device), "185000");
  EXPECT_EQ(device.Log(),
            (Commands{"status midifile time format", "set midifile time format milliseconds",
                      "status midifile length", "set midifile time format milliseconds"}));
  // One size per command, in the order of the log: the two status queries pass a 512 byte buffer,
  // the two set commands pass none.
  EXPECT_EQ(device.ReplySizes(), (std::vector<unsigned>{512, 0, 512, 0}));
}

TEST(MciCommands, ShortPathOfAMissingFileIsEmpty) {
  TempAppDir app;
  app.write("a b/c d.mid", "x");
  EXPECT_EQ(OpenCommandText(app.file("a b/c d.mid")),
            "open " + app.file("a b/c d.mid") + " type MPEGVideo alias midifile");
  // The command is still built for a missing file, with nothing between the two spaces after open.
  EXPECT_EQ(OpenCommandText(app.file("gone.mid")), "open  type MPEGVideo alias midifile");
}

TEST(MciCommands, MeasureFileWhileBuilding) {
  TempAppDir app;
  app.write("x.wav", "x");
  FakeMediaPort device;
  device.Length("1234");
  // The file is opened and closed within the call, so unlike MeasureOpenTrack no earlier format is
  // queried or restored.
  EXPECT_EQ(MeasureFile(device, app.file("x.wav")), "1234");
  EXPECT_EQ(device.Log(), (Commands{"open " + app.file("x.wav") + " type MPEGVideo alias midifile",
                                    "set midifile time format milliseconds",
                                    "status midifile length", "close midifile"}));
}

TEST(MciCommands, StopCloseAndShutdown) {
  FakeMediaPort failingStop;
  failingStop.Fail("stop midifile");
  // A failed stop ends the sequence, so no close is sent; a failed close also gives false, but
  // after both commands.
  EXPECT_FALSE(StopAndCloseTrack(failingStop));
  EXPECT_EQ(failingStop.Log(), (Commands{"stop midifile"}));

  FakeMediaPort failingClose;
  failingClose.Fail("close midifile");
  EXPECT_FALSE(StopAndCloseTrack(failingClose));
  EXPECT_EQ(failingClose.Log(), (Commands{"stop midifile", "close midifile"}));

  ShutdownTrack(failingStop);  // both sent, results ignored
  // The log still holds the stop from the first call on this device, which is why stop appears
  // twice before the close.
  EXPECT_EQ(failingStop.Log(), (Commands{"stop midifile", "stop midifile", "close midifile"}));

  FakeMediaPort device;
  device.Mode("stopped");
  EXPECT_EQ(QueryMode(device), "stopped");
  EXPECT_EQ(PauseTrack(device), 0);
  EXPECT_EQ(device.Log(), (Commands{"status midifile mode", "pause midifile"}));
}

TEST(MciCommands, ReplyIsCutAtTheFirstNul) {
  FakeMediaPort device;
  // The length of 12 counts the seven letters, the NUL and the four after it; without it the
  // string would end at the NUL and the cut would go untested.
  device.Mode(std::string("playing\0junk", 12));
  EXPECT_EQ(QueryMode(device), "playing");
}

}  // namespace
}  // namespace tg::test
