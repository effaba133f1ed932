// The history's menu always opens what it shows, and a history that is off
// is never rotated.
#include "history/history_fixture.h"

namespace tg::test {
namespace {

TEST_F(HistoryTest, TheMenuFollowsEveryReloadOfTheFile) {
  const std::string a = MakeFolder("A/", {"1.mid"});
  const std::string b = MakeFolder("B/", {"2.mid"});
  const std::string c = MakeFolder("C/", {"3.mid"});
  WriteHistory({a + "1.mid", b + "2.mid"});
  history().LoadHistoryAtStart();
  ASSERT_EQ(view().History1(), MenuFor({a + "1.mid", b + "2.mid"}));

  // The file changed behind the player (another program, a hand edit); a
  // step that reloads it and then fails leaves the menu showing the file.
  WriteHistory({c + "3.mid", b + "2.mid", a + "1.mid"});
  LoadTracks(1);  // a folder with no entry
  StartTrack(0);
  errors().clear();
  EXPECT_FALSE(history().UpdateHistoryEntry());
  EXPECT_EQ(errors(), std::vector<std::string>{"ヒストリーが無効です。"});
  EXPECT_EQ(view().History1(), MenuFor({c + "3.mid", b + "2.mid", a + "1.mid"}));
  // The item under the caption of A opens A.
  ChooseHistory(2);
  ASSERT_EQ(builds.size(), 1u);
  EXPECT_EQ(builds[0].folder, a);
}

TEST_F(HistoryTest, WithTheHistoryOffTheEndOfAListDoesNotMoveOn) {
  const std::string a = MakeFolder("A/", {"1.mid"});
  const std::string b = MakeFolder("B/", {"2.mid"});
  WriteHistory({a + "1.mid", b + "2.mid"});
  SetInt("MoveHistory", 1);
  for (const int32_t max : {0, -5}) {
    SetInt("HistoryMax", max);
    StandInBuild(a, "");
    builds.clear();
    EXPECT_FALSE(history().AdvanceHistory()) << max;
    EXPECT_TRUE(builds.empty());
    EXPECT_EQ(FileEntries(), (std::vector<std::string>{a + "1.mid", b + "2.mid"}));
  }
  // On again, it moves on.
  SetInt("HistoryMax", 20);
  EXPECT_TRUE(history().AdvanceHistory());
  EXPECT_EQ(FileEntries(), (std::vector<std::string>{b + "2.mid", a + "1.mid"}));
}

}  // namespace
}  // namespace tg::test
