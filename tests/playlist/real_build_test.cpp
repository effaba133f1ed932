// A folder of generated files built and played through the real media
// device (SDL's dummy driver in tests).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>

#include "engine/mci_commands.h"
#include "platform/media/mci.h"
#include "playlist/builder_fixture.h"
#include "support/media_fixtures.h"
#include "support/recording_prompts.h"

namespace tg::test {
namespace {

// The real device, with every command recorded.
class RecordingPort : public MediaPort {
 public:
  int32_t Send(const std::string& command, char* reply, unsigned replySize) override {
    log.push_back(command);
    return RealMediaPort().Send(command, reply, replySize);
  }
  int Opens(size_t to) const {
    int n = 0;
    for (size_t i = 0; i < std::min(to, log.size()); ++i) n += log[i].rfind("open ", 0) == 0;
    return n;
  }
  std::vector<std::string> log;
};

class RealBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.write("Cache/.keep", "");
    app.write("Real Tracks/.keep", "");
    folder = app.file("Real Tracks/");
    ASSERT_TRUE(WriteWav(folder + "b tone.wav", 1200));
    const std::string probe = "open " + folder + "b tone.wav type MPEGVideo alias probe";
    if (mciSendString(probe.c_str(), nullptr, 0) == 263)
      GTEST_SKIP() << "the media device answers every command with 263";
    mciSendString("close probe", nullptr, 0);

    player = std::make_unique<Player>(port);
    Engine& e = player->engine;
    e.SetPrompts(prompts);
    player->Prepare(app.path());
    player->ReadStartupSettings(0);
    player->PrepareFolders();
    e.hooks.UpdateHistoryEntry = [] { return true; };
    player->builder.RecordHistoryFolder = [this](const std::string&) {
      commandsAtHistory = port.log.size();
    };
  }
  // The real device outlives the test: the playing track is closed, as the
  // window does when it goes.
  void TearDown() override {
    if (player) {
      const int32_t s = player->engine.state.PlayState;
      if (s == tg::Playing || s == tg::Paused || player->engine.state.DeviceOpen)
        ShutdownTrack(port);
    }
    player.reset();
  }

  TempAppDir app;
  RecordingPort port;
  RecordingPrompts prompts;
  std::string folder;
  std::unique_ptr<Player> player;
  std::vector<std::string>& errors = prompts.errors;
  size_t commandsAtHistory = 0;
};

TEST_F(RealBuildTest, AGeneratedFolderBuildsPlaysAndIsCachedForTheNextBuild) {
  ASSERT_TRUE(WriteWav(folder + "a tone.WAV", 2500, 22050, 1));
  MidiFixture spec;
  spec.notes = {{0, 960}};  // two quarters at 120 bpm
  ASSERT_TRUE(WriteRmi(folder + "c song.rmi", spec));
  const bool mp3 = HaveLame() && MakeMp3(folder + "d tone.mp3", 1500);

  player->LoadPlayList(folder, "");
  ASSERT_TRUE(errors.empty()) << errors[0];
  const PlayerState& st = player->engine.state;
  ASSERT_EQ(st.TrackList.Count(), mp3 ? 4 : 3);
  EXPECT_EQ(st.TrackList[0], folder + "a tone.WAV");
  int32_t ms = 0;
  ASSERT_TRUE(ParseLength(st.LengthList[0], ms));
  EXPECT_NEAR(ms, 2500, 5);
  ASSERT_TRUE(ParseLength(st.LengthList[1], ms));
  EXPECT_NEAR(ms, 1200, 5);
  EXPECT_EQ(port.Opens(commandsAtHistory), st.TrackList.Count());
  EXPECT_EQ(st.PlayState, tg::Playing);
  EXPECT_EQ(QueryMode(player->engine.port()), "playing");

  port.log.clear();
  player->LoadPlayList(folder, "");
  ASSERT_TRUE(errors.empty()) << errors[0];
  EXPECT_EQ(port.Opens(commandsAtHistory), 0) << "every length came from the cache";
  EXPECT_EQ(st.PlayState, tg::Playing);
}

TEST_F(RealBuildTest, BrokenEntriesWithTrackNamesArePassedOver) {
  // A FIFO, a socket, a dangling link, a looping link and a link to a
  // folder, all named as tracks; and a link to a real track, which stays.
  ASSERT_TRUE(WriteWav(folder + "a tone.WAV", 1000));
  ASSERT_EQ(mkfifo((folder + "z pipe.wav").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = folder + "s.mid";
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  sockPath.copy(addr.sun_path, sockPath.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::symlink((folder + "gone.mid").c_str(), (folder + "dangling.mid").c_str()), 0);
  ASSERT_EQ(::symlink((folder + "loop.mid").c_str(), (folder + "loop.mid").c_str()), 0);
  ASSERT_EQ(::symlink("/", (folder + "root.mp3").c_str()), 0);
  ASSERT_EQ(::symlink((folder + "a tone.WAV").c_str(), (folder + "linked.wav").c_str()), 0);

  player->LoadPlayList(folder, "");
  ::close(sock);
  ASSERT_TRUE(errors.empty()) << errors[0];
  const StringList& tracks = player->engine.state.TrackList;
  ASSERT_EQ(tracks.Count(), 3);  // a tone.WAV, b tone.wav, linked.wav
  EXPECT_GE(tracks.IndexOf(folder + "linked.wav"), 0);
  EXPECT_EQ(player->engine.state.PlayState, tg::Playing);
}

TEST_F(RealBuildTest, AFifoNamedOnItsOwnCannotBeOpenedAndNeverBlocks) {
  // Named as the one file to play, it is not scanned: the device refuses it.
  ASSERT_EQ(mkfifo((folder + "z pipe.wav").c_str(), 0600), 0);
  player->LoadPlayList(folder, "z pipe.wav");
  EXPECT_EQ(errors, std::vector<std::string>{folder + "z pipe.wavが開けません。"});
  EXPECT_TRUE(player->engine.state.TrackList.Empty());
}

}  // namespace
}  // namespace tg::test
