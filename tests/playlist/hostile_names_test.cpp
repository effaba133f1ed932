// Names that the line-based files cannot hold (a line feed or carriage
// return in a file or folder name) play, but never enter the play-time
// cache, the history or "ReloadFile"; and a build that stops early does not
// leave its named-file choice to the next one.
#include <algorithm>

#include "platform/path_words.h"
#include "playlist/builder_fixture.h"

namespace tg::test {
namespace {

using Names = std::vector<std::string>;

class HostileNamesTest : public BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    // The real history steps.
    engine().hooks.UpdateHistoryEntry = [this] { return player->history.UpdateHistoryEntry(); };
    builder().RecordHistoryFolder = [this](const std::string& folder) {
      player->history.RecordHistoryFolder(folder);
    };
  }
  std::string Reload() {
    return IniStore(app.file("Ondrel.ini")).ReadIniString("OndrelTG", "ReloadFile", "");
  }
};

TEST_F(HostileNamesTest, TracksWithLineBreaksPlayButAreNotCached) {
  const std::string folder = MakeFolder({"a.mid", "b\nc.mid", "d\r.mid"});
  Load(folder);
  ASSERT_EQ(errors(), Names{});
  ASSERT_EQ(Tracks().size(), 3u);
  // The three cache files stay parallel, holding only a.mid.
  EXPECT_EQ(CacheLines("TGName.dat"), Names{folder + "a.mid"});
  EXPECT_EQ(CacheLines("TGDate.dat").size(), 1u);
  EXPECT_EQ(CacheLines("TGTime.dat").size(), 1u);
  EXPECT_EQ(app.read("Cache/TGHistory.dat"), folder + "a.mid\r\n");

  // Playing a broken name keeps the history entry and ReloadFile as they are.
  const Names tracks = Tracks();
  const auto broken = std::find(tracks.begin(), tracks.end(), folder + "b\nc.mid");
  ASSERT_NE(broken, tracks.end());
  engine().RunCommand([&] { engine().PlayFile1Click(static_cast<int>(broken - tracks.begin())); });
  EXPECT_EQ(st().PlayState, tg::Playing);
  EXPECT_EQ(errors(), Names{});
  EXPECT_EQ(app.read("Cache/TGHistory.dat"), folder + "a.mid\r\n");
  EXPECT_EQ(Reload(), folder + "a.mid");

  // The next build takes a.mid from the cache and measures only the others.
  device.log.clear();
  Load(folder);
  EXPECT_EQ(std::count(device.log.begin(), device.log.end(), "status midifile length"), 2);
  EXPECT_EQ(CacheLines("TGName.dat"), Names{folder + "a.mid"});
}

TEST_F(HostileNamesTest, AFolderWithALineBreakIsPlayedButNotRemembered) {
  const std::string folder = MakeFolder({"x.mid", "y.mid"}, "Line\nBreak/");
  Load(folder);
  EXPECT_EQ(errors(), Names{});
  EXPECT_EQ(st().PlayState, tg::Playing);
  EXPECT_FALSE(FileExists(app.file("Cache/TGHistory.dat")));
  EXPECT_EQ(Reload(), app.file("Before/last.mid"));
  // The next track plays without "the history is invalid".
  engine().RunCommand([&] { engine().NextBtnClick(); });
  EXPECT_EQ(st().CurrentIndex, 1);
  EXPECT_EQ(st().PlayState, tg::Playing);
  EXPECT_EQ(errors(), Names{});
  EXPECT_EQ(CacheLines("TGName.dat"), Names{});
}

TEST_F(HostileNamesTest, ANamedFileChoiceEndsWithItsBuild) {
  const std::string empty = MakeFolder({}, "Empty/");
  const std::string folder = MakeFolder({"a.mid", "b.mid", "c.mid"});
  // A history entry whose folder is empty now: the build stops early.
  st().SelectNamedFile = 1;
  Load(empty, "gone.mid");
  EXPECT_EQ(errors(), Names{"選択フォルダに楽曲ファイルが見つかりません。"});
  EXPECT_EQ(st().SelectNamedFile, 0);
  // The open dialog's file then makes a list of that one file.
  Load(folder, "b.mid");
  EXPECT_EQ(Tracks(), Names{folder + "b.mid"});
}

TEST_F(HostileNamesTest, OneFolderWrittenManyWaysIsOneFolder) {
  const std::string folder = MakeFolder({"a.mid", "b.mid"}, "Demo/");
  const std::string base = folder.substr(0, folder.size() - 5);  // without "Demo/"
  std::string padded = folder + "x/../";
  for (int i = 0; i < 2000; ++i) padded += ".//";
  for (const std::string& form :
       {base + "../" + LastComponent(base) + "/./Demo/", base + "/./Demo", padded}) {
    SCOPED_TRACE(form.substr(0, 200));
    Load(IncludeTrailingPathDelimiter(form));
    ASSERT_EQ(errors(), Names{});
    EXPECT_EQ(Tracks(), (Names{folder + "a.mid", folder + "b.mid"}));
    EXPECT_EQ(app.read("Cache/TGHistory.dat"), folder + "a.mid\r\n");
    EXPECT_EQ(CacheLines("TGName.dat"), (Names{folder + "a.mid", folder + "b.mid"}));
  }
  // A named file in such a form too.
  Load(folder + "./", "b.mid");
  EXPECT_EQ(Tracks(), Names{folder + "b.mid"});
}

TEST_F(HostileNamesTest, AFolderBeyondTheSystemsLimitGetsTheNoTracksError) {
  std::string deep = app.file("");
  while (deep.size() <= 70000) deep += "x/";
  Load(deep);
  // (Compared whole, not printed: the path is long.)
  EXPECT_TRUE(errors() == Names{"選択フォルダに楽曲ファイルが見つかりません。"});
  EXPECT_TRUE(Tracks().empty());
  EXPECT_FALSE(FileExists(app.file("Cache/TGHistory.dat")));
}

}  // namespace
}  // namespace tg::test
