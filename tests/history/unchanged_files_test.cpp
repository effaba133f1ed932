// Saves that would change nothing leave the settings file, the history and
// the play-time cache alone: same inode, same modification time.
#include <fcntl.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "history_fixture.h"

namespace tg::test {
namespace {

struct Identity {
  ino_t inode = 0;
  int64_t mtimeNs = 0;
  bool operator==(const Identity&) const = default;
};

class UnchangedFilesTest : public HistoryFixture {
 protected:
  void SetUp() override {
    HistoryFixture::SetUp();
    device.Length("5000").Mode("playing");
    RestartPlayer();
  }

  static Identity Of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {st.st_ino, int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
  }

  // Sets every watched file's modification time far back, so that a
  // rewrite shows even within the file system's time resolution, and
  // returns what each file is now.
  std::map<std::string, Identity> AgeAndRecord() {
    std::map<std::string, Identity> ids;
    for (const char* name : kWatched) {
      const std::string path = app.file(name);
      const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
      ::utimensat(AT_FDCWD, path.c_str(), old, 0);
      ids[name] = Of(path);
    }
    return ids;
  }

  // The watched files that are no longer what `before` recorded.
  std::vector<std::string> Touched(const std::map<std::string, Identity>& before) {
    std::vector<std::string> touched;
    for (const auto& [name, id] : before)
      if (!(Of(app.file(name)) == id)) touched.push_back(name);
    return touched;
  }

  static constexpr const char* kWatched[] = {"Ondrel.ini", "Cache/TGHistory.dat",
                                             "Cache/TGName.dat", "Cache/TGDate.dat",
                                             "Cache/TGTime.dat"};
};

TEST_F(UnchangedFilesTest, AStartWithUnchangedFilesWritesNothing) {
  WriteHistory({app.file("A/a1.mid")});
  RestartPlayer();  // the first start completes the settings file
  const auto before = AgeAndRecord();
  ASSERT_NE(before.at("Ondrel.ini").inode, 0u);
  ASSERT_NE(before.at("Cache/TGHistory.dat").inode, 0u);

  RestartPlayer();
  EXPECT_EQ(Touched(before), std::vector<std::string>{});
  EXPECT_EQ(st().HistoryList.Count(), 1);

  // A changed value is still written at once.
  player->ReadStartupSettings(7);
  EXPECT_EQ(Touched(before), std::vector<std::string>{"Ondrel.ini"});
  EXPECT_NE(app.read("Ondrel.ini").find("TgNo=7\r\n"), std::string::npos);
}

TEST_F(UnchangedFilesTest, ATrackStartWritesOnlyWhatChanged) {
  const std::string a = MakeFolder("A/", {"a1.mid", "a2.mid"});
  player->LoadPlayList(a, "");
  ASSERT_EQ(engine().CurrentTrack(), a + "a1.mid");
  auto before = AgeAndRecord();
  for (const auto& [name, id] : before) ASSERT_NE(id.inode, 0u) << name;

  // The same track again: the same "ReloadFile" and history entry.
  Run(&Engine::StopBtnClick);
  Run(&Engine::PlayBtnClick);
  ASSERT_EQ(st().PlayState, tg::Playing);
  EXPECT_EQ(Touched(before), std::vector<std::string>{});

  // The next track changes both, and nothing else.
  Run(&Engine::NextBtnClick);
  ASSERT_EQ(engine().CurrentTrack(), a + "a2.mid");
  EXPECT_EQ(Touched(before), (std::vector<std::string>{"Cache/TGHistory.dat", "Ondrel.ini"}));
  EXPECT_EQ(FileEntries(), std::vector<std::string>{a + "a2.mid"});

  // Building the same folder again finds the cache as it would write it.
  before = AgeAndRecord();
  player->LoadPlayList(a, "");
  const std::vector<std::string> touched = Touched(before);
  EXPECT_EQ(touched, (std::vector<std::string>{"Cache/TGHistory.dat", "Ondrel.ini"}));
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace tg::test
