// The history editor's logic without its window: the copy taken at
// opening, the delete rule, OK and Cancel.
#include "player/history_editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/player_fixture.h"
#include "platform/file_system.h"

namespace tg::test {
namespace {

using Lines = std::vector<std::string>;

class HistoryEditorTest : public PlayerTest {
 protected:
  void WriteHistory(const std::string& text) {
    app.write("Cache/TGHistory.dat", text);
    player->history.LoadHistory();
    player->history.RebuildHistoryMenu();
  }
};

TEST_F(HistoryEditorTest, OpensWithTheFileOrEmpty) {
  // Without a file the editor is empty and the history stays as it was.
  st().HistoryList.Add("/kept/a.mid");
  {
    HistoryEditor editor(*player);
    EXPECT_TRUE(editor.Lines().empty());
    EXPECT_EQ(st().HistoryList.Count(), 1);
    editor.Accept();  // OK writes an empty history file
  }
  EXPECT_EQ(app.read("Cache/TGHistory.dat"), "");
  EXPECT_TRUE(view().History1().empty());

  // A file changed behind the player's back is read again at opening.
  app.write("Cache/TGHistory.dat", "/a/1.mid\r\n/b/2.mid\n/c/3.mid");
  HistoryEditor editor(*player);
  EXPECT_EQ(editor.Lines(), (Lines{"/a/1.mid", "/b/2.mid", "/c/3.mid"}));
  EXPECT_EQ(st().HistoryList.Items(), editor.Lines());
}

TEST_F(HistoryEditorTest, DeleteRules) {
  struct Case {
    bool listLoaded;
    int selected;
    Lines left;
    bool refused;
  };
  const Case cases[] = {
      {true, 0, {"/a/1.mid", "/b/2.mid", "/c/3.mid"}, true},  // the folder playing
      {true, 1, {"/a/1.mid", "/c/3.mid"}, false},
      {true, 2, {"/a/1.mid", "/b/2.mid"}, false},
      {false, 0, {"/b/2.mid", "/c/3.mid"}, false},  // no list: any line goes
      {false, 1, {"/a/1.mid", "/c/3.mid"}, false},
      {true, -1, {"/a/1.mid", "/b/2.mid", "/c/3.mid"}, false},  // nothing selected
      {false, -1, {"/a/1.mid", "/b/2.mid", "/c/3.mid"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selected) + (c.listLoaded ? " loaded" : " no list"));
    WriteHistory("/a/1.mid\r\n/b/2.mid\r\n/c/3.mid\r\n");
    st().TrackList.Clear();
    if (c.listLoaded) st().TrackList.Add("/a/1.mid");
    errors().clear();
    HistoryEditor editor(*player);
    EXPECT_EQ(editor.Delete(c.selected), c.left.size() < 3);
    EXPECT_EQ(editor.Lines(), c.left);
    EXPECT_EQ(errors(), c.refused ? Lines{kPlayingFolderError} : Lines{});
    // Nothing reaches the history before OK.
    EXPECT_EQ(st().HistoryList.Count(), 3);
    EXPECT_EQ(view().History1().size(), 3u);
  }
}

TEST_F(HistoryEditorTest, OkReplacesTheHistoryCancelLeavesIt) {
  WriteHistory("/a/1.mid\r\n/b/2.mid\r\n/c/3.mid\r\n");
  {
    HistoryEditor editor(*player);  // Cancel: the editor just goes
    editor.Delete(1);
    editor.Delete(0);
  }
  EXPECT_EQ(app.read("Cache/TGHistory.dat"), "/a/1.mid\r\n/b/2.mid\r\n/c/3.mid\r\n");
  EXPECT_EQ(view().History1().size(), 3u);

  HistoryEditor editor(*player);
  editor.Delete(1);
  editor.Accept();
  EXPECT_EQ(app.read("Cache/TGHistory.dat"), "/a/1.mid\r\n/c/3.mid\r\n");
  EXPECT_EQ(view().History1(), (std::vector<QString>{"/a/1.mid", "/c/3.mid"}));

  // Every line deleted: an empty file and an empty menu.
  HistoryEditor all(*player);
  while (!all.Lines().empty()) all.Delete(0);
  all.Accept();
  EXPECT_EQ(app.read("Cache/TGHistory.dat"), "");
  EXPECT_TRUE(view().History1().empty());
  EXPECT_TRUE(FileExists(app.file("Cache/TGHistory.dat")));
}

TEST_F(HistoryEditorTest, NonUtf8EntriesKeepTheirBytes) {
  // "曲" in Shift-JIS as a folder name: shown decoded, kept as bytes.
  const std::string sjis = "/m/\x8b\xc8/a.mid";
  WriteHistory("/a/1.mid\r\n" + sjis + "\r\n/c/3.mid\r\n");
  EXPECT_EQ(view().History1()[1], QString::fromUtf8("/m/曲/a.mid"));
  HistoryEditor editor(*player);
  editor.Delete(2);
  editor.Accept();
  EXPECT_EQ(app.read("Cache/TGHistory.dat"), "/a/1.mid\r\n" + sjis + "\r\n");
  EXPECT_EQ(st().HistoryList[1], sjis);
}

TEST_F(HistoryEditorTest, AFailedSaveLeavesTheMenuEdited) {
  WriteHistory("/a/1.mid\r\n/b/2.mid\r\n");
  HistoryEditor editor(*player);
  editor.Delete(1);
  // The file cannot be replaced: a folder stands in its place.
  std::remove(app.file("Cache/TGHistory.dat").c_str());
  app.write("Cache/TGHistory.dat/x", "");
  engine().RunCommand([&] { editor.Accept(); });
  EXPECT_EQ(errors().size(), 1u);
  EXPECT_EQ(view().History1(), std::vector<QString>{"/a/1.mid"});
  EXPECT_EQ(st().HistoryList.Count(), 1);
}

}  // namespace
}  // namespace tg::test
