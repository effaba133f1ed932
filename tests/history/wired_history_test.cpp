// The folder history as the player wires it to its own list builder and
// the transport commands, on the scripted device.
#include <string>
#include <vector>

#include "history_fixture.h"

namespace tg::test {
namespace {

class WiredHistoryTest : public HistoryFixture {
 protected:
  void SetUp() override {
    HistoryFixture::SetUp();
    device.Length("5000").Mode("playing");
    for (const char* name : {"A/a1.mid", "A/a2.mid", "B/b1.mid", "B/b2.mid", "C/c1.mid"})
      app.write(name, "track");
  }

  std::vector<std::string> History() { return SplitTextLines(app.read("Cache/TGHistory.dat")); }
  std::string Current() { return engine().CurrentTrack(); }
};

TEST_F(WiredHistoryTest, BuiltFoldersAreRecordedAndTheEndMovesOn) {
  const std::string a = app.file("A/"), b = app.file("B/"), c = app.file("C/");
  app.write("Cache/TGHistory.dat", JoinTextLines({b + "b2.mid", c + "c1.mid"}));
  SetInt("MoveHistory", 1);
  RestartPlayer();
  ASSERT_EQ(view().History1().size(), 2u);

  player->LoadPlayList(a, "");
  EXPECT_EQ(History(), (std::vector<std::string>{a + "a1.mid", b + "b2.mid", c + "c1.mid"}));
  Run(&Engine::NextBtnClick);
  EXPECT_EQ(History(), (std::vector<std::string>{a + "a2.mid", b + "b2.mid", c + "c1.mid"}));

  Run(&Engine::NextBtnClick);  // past the end: on to B, at its first track
  EXPECT_EQ(Current(), b + "b1.mid");
  const std::vector<std::string> moved = {b + "b1.mid", c + "c1.mid", a + "a1.mid"};
  EXPECT_EQ(History(), moved);
  EXPECT_EQ(view().History1(), MenuFor(moved));
  EXPECT_EQ(st().NextBusy, 0);
  EXPECT_EQ(st().PlayState, tg::Playing);
  // Reload1 stays as the start left it: off, there was no file to reopen.
  EXPECT_EQ(controls(), With(Playing(), [](ControlState& c) { c.Reload1 = false; }));
  EXPECT_TRUE(errors().empty());

  // The item of A reopens A at the file it names.
  ChooseHistory(2);
  EXPECT_EQ(Current(), a + "a1.mid");
  EXPECT_EQ(st().TrackList.Count(), 2);
  EXPECT_EQ(History(), (std::vector<std::string>{a + "a1.mid", b + "b1.mid", c + "c1.mid"}));
  EXPECT_TRUE(errors().empty());
}

TEST_F(WiredHistoryTest, ReloadAtStartReopensTheWholeFolderAtTheLastFile) {
  const std::string a = app.file("A/");
  SetInt("AutoPlay", 1);
  SetString("ReloadFile", a + "a2.mid");
  RestartPlayer();
  ASSERT_TRUE(controls().Reload1);

  EXPECT_TRUE(AutoPlayAtStart());
  EXPECT_EQ(Current(), a + "a2.mid");
  EXPECT_EQ(st().TrackList.Count(), 2);
  EXPECT_EQ(History(), (std::vector<std::string>{a + "a2.mid"}));
  EXPECT_EQ(st().PlayState, tg::Playing);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace tg::test
