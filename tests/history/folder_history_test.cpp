// The folder history: recording a built folder, keeping the entry of the
// playing folder up to date, moving on to the next folder, reopening from
// the menu and from "ReloadFile", and the history file itself.
#include <filesystem>

#include "history_fixture.h"
#include "platform/child_process.h"
#include "platform/write_error.h"
#include "support/fake_media_port.h"

namespace tg::test {
namespace {

// The build looks F up by its folder, takes the old 01.mid entry out of the middle and puts F on
// top with the file that starts. X and Y keep their order below it.
TEST_F(HistoryTest, FolderAlreadyPresentMovesToTopNamingTheStartedFile) {
  const std::string f = MakeFolder("F/", {"01.mid", "02.mid", "03.mid"});
  const std::string x = MakeFolder("X/", {"x.mid"});
  const std::string y = MakeFolder("Y/", {"y.mid"});
  WriteHistory({x + "x.mid", f + "01.mid", y + "y.mid"});
  // The list in memory is stale: every step starts from the file.
  st().HistoryList.Add("/stale/entry.mid");

  // With SelectNamedFile at 0 a named file would make a list of that one file; 1 asks for the
  // whole folder, started at that file.
  st().SelectNamedFile = 1;
  history().LoadPlayList(f, "02.mid");

  const std::vector<std::string> want = {f + "02.mid", x + "x.mid", y + "y.mid"};
  EXPECT_EQ(FileEntries(), want);
  // The stale entry added above must be gone here: the list in memory is replaced by what was read
  // from the file, and the menu and the file written back follow the same list.
  EXPECT_EQ(st().HistoryList.Items(), want);
  EXPECT_EQ(view().History1(), MenuFor(want));
  EXPECT_EQ(app.read("Cache/TGHistory.dat"), JoinTextLines(want));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(st().PlayState, tg::Playing);
}

// Folder names are compared byte by byte, so "music/" and "Music/" are two folders. The test needs
// a file system that tells the two names apart.
TEST_F(HistoryTest, FolderDifferingOnlyInCaseGetsItsOwnEntry) {
  const std::string lower = MakeFolder("music/", {"a.mid"});
  const std::string upper = MakeFolder("Music/", {"a.mid"});
  WriteHistory({lower + "a.mid"});

  history().LoadPlayList(upper, "");

  EXPECT_EQ(FileEntries(), (std::vector<std::string>{upper + "a.mid", lower + "a.mid"}));
  EXPECT_EQ(history().FindHistoryFolder(upper), 0);
  // The lookup compares the folder part alone: other.mid is in no entry, yet its folder is found
  // at index 1. The third spelling, MUSIC, matches neither entry and gives -1.
  EXPECT_EQ(history().FindHistoryFolder(lower + "other.mid"), 1);
  EXPECT_EQ(history().FindHistoryFolder(app.file("MUSIC/a.mid")), -1);
}

// A build first takes out the folder's own entry, then drops at most one from the end, then
// inserts the new one on top. A list longer than HistoryMax is therefore not cut down to it in one
// go.
TEST_F(HistoryTest, TrimAtHistoryMaxDropsOneEntryAtMost) {
  struct Case {
    const char* what;
    int32_t historyMax;  // 0: key absent (default 20)
    int entries;
    int presentAt;  // index of the built folder's entry, -1 for none
    int countAfter;
  };
  const Case cases[] = {
      {"full, new folder: the last entry goes", 20, 20, -1, 20},
      {"full by default, new folder", 0, 20, -1, 20},
      {"full, folder present: only its own entry goes", 20, 20, 7, 20},
      {"one short: nothing dropped", 20, 19, -1, 20},
      {"more than HistoryMax: stays as long", 3, 6, -1, 6},
      {"more than HistoryMax, folder present", 3, 6, 4, 5},
      {"HistoryMax 1 keeps the new folder only", 1, 1, -1, 1},
  };
  const std::string built = MakeFolder("Built/", {"b.mid"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Settings outlive a turn of the loop, so the default case has to delete the key; otherwise it
    // would read the 20 written by the case before it.
    if (c.historyMax > 0)
      SetInt("HistoryMax", c.historyMax);
    else
      IniStore(app.file("Ondrel.ini")).DeleteIniKey("OndrelTG", "HistoryMax");
    std::vector<std::string> entries;
    // The entry at presentAt names old.mid, a file that Built/ does not hold, so it can be matched
    // by its folder alone.
    for (int i = 0; i < c.entries; ++i)
      entries.push_back(i == c.presentAt ? built + "old.mid"
                                         : "/old/" + std::to_string(i) + "/t.mid");
    WriteHistory(entries);

    history().LoadPlayList(built, "");

    std::vector<std::string> want = entries;
    if (c.presentAt >= 0) want.erase(want.begin() + c.presentAt);
    const int max = c.historyMax > 0 ? c.historyMax : 20;
    // Room is needed for the new entry, hence max - 1. With HistoryMax 3, six entries and the
    // folder at index 4: five remain after the erase, 5 > 2 drops one, and the insert makes five
    // again. With 19 entries and a maximum of 20, 19 > 19 is false and nothing goes.
    if (static_cast<int>(want.size()) > max - 1) want.pop_back();
    want.insert(want.begin(), built + "b.mid");
    ASSERT_EQ(static_cast<int>(want.size()), c.countAfter);
    EXPECT_EQ(FileEntries(), want);
    EXPECT_EQ(view().History1(), MenuFor(want));
  }
}

// In random play the entry stands for the folder, not for the track: the build records the first
// file of the list, whichever track the shuffle starts with, and later starts do not rewrite it.
TEST_F(HistoryTest, RandomPlayRecordsTheFirstFileAndTrackStartsLeaveIt) {
  const std::string f = MakeFolder("F/", {"01.mid", "02.mid", "03.mid", "04.mid", "05.mid"});
  WriteHistory({"/old/a.mid"});
  st().RandomMode = 1;

  history().LoadPlayList(f, "");
  EXPECT_EQ(FileEntries(), (std::vector<std::string>{f + "01.mid", "/old/a.mid"}));

  for (int i = 0; i < 4; ++i) Run(&Engine::NextBtnClick);
  EXPECT_EQ(FileEntries(), (std::vector<std::string>{f + "01.mid", "/old/a.mid"}));
  EXPECT_TRUE(errors().empty());
}

// Starting a track in sequential play renames the folder's entry where it stands; moving to the
// top is left to a build.
TEST_F(HistoryTest, TrackStartUpdatesTheEntryInPlace) {
  const std::string f = MakeFolder("F/", {"01.mid", "02.mid", "03.mid"});
  WriteHistory({"/a/1.mid", f + "01.mid", "/b/1.mid"});
  st().CurrentIndex = 0;
  history().LoadPlayList(f, "");                         // a build moves it to the top
  WriteHistory({"/a/1.mid", f + "01.mid", "/b/1.mid"});  // changed meanwhile

  // Memory still has F on top from the build, but the file now has it at index 1. The start
  // rereads the file, so 02.mid goes in at index 1 and the two neighbours stay.
  Run(&Engine::NextBtnClick);
  const std::vector<std::string> want = {"/a/1.mid", f + "02.mid", "/b/1.mid"};
  EXPECT_EQ(FileEntries(), want);
  EXPECT_EQ(view().History1(), MenuFor(want));
  EXPECT_EQ(st().PlayState, tg::Playing);
  EXPECT_EQ(view().StatusText(), "Fを再生中 (2/3)");
  EXPECT_TRUE(errors().empty());
}

// A missing history file is an error for a track start, while a build simply makes a new one. The
// start reports it and does not create the file, so the next start reports it again.
TEST_F(HistoryTest, HistoryFileDeletedByHandIsInvalidAtEachTrackStart) {
  const std::string f = MakeFolder("F/", {"01.mid", "02.mid"});
  history().LoadPlayList(f, "");
  ASSERT_EQ(FileEntries(), (std::vector<std::string>{f + "01.mid"}));
  // Pausing first gives the controls and the status text a state that differs from playing, which
  // shows below what the interrupted play command left untouched.
  Run(&Engine::PauseBtnClick);
  ASSERT_TRUE(std::filesystem::remove(HistoryFile()));

  Run(&Engine::NextBtnClick);
  EXPECT_EQ(errors(), (std::vector<std::string>{"ヒストリーが無効です。"}));
  // The track plays, but the play command ended before its controls: the
  // tick runs, the rest is still paused (Reload1 is off: the player started
  // with no file to reopen).
  EXPECT_EQ(st().PlayState, tg::Playing);
  EXPECT_EQ(controls(), With(Paused(), [](ControlState& c) {
              c.Timer1 = true;
              c.Reload1 = false;
            }));
  // The status text is set after the history step, so the text of the pause is still there
  // although the track plays.
  EXPECT_EQ(view().StatusText(), "一時停止");
  EXPECT_FALSE(FileExists(HistoryFile()));

  Run(&Engine::NextBtnClick);
  EXPECT_EQ(errors().size(), 2u);
  EXPECT_FALSE(FileExists(HistoryFile()));
}

// With the history off, both the build and the track start pass over the file: they neither create
// it, nor complain that it is missing, nor change one that exists.
TEST_F(HistoryTest, HistoryMaxZeroOrBelowTurnsTheHistoryOff) {
  for (int32_t max : {0, -3}) {
    SCOPED_TRACE(max);
    SetInt("HistoryMax", max);
    // Negating the maximum gives each turn its own folder name, F0/ for 0 and F3/ for -3.
    const std::string f = MakeFolder("F" + std::to_string(-max) + "/", {"01.mid", "02.mid"});

    // No file: nothing is recorded and no file is made.
    std::filesystem::remove(HistoryFile());
    history().LoadPlayList(f, "");
    EXPECT_FALSE(FileExists(HistoryFile()));
    Run(&Engine::NextBtnClick);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(st().PlayState, tg::Playing);
    // The new status text shows that the play command ran to its end, unlike a start that finds
    // the history invalid.
    EXPECT_EQ(view().StatusText(),
              QString::fromStdString("F" + std::to_string(-max) + "を再生中 (2/2)"));

    // An old file is left as it is.
    WriteHistory({"/a/1.mid", "/b/1.mid"});
    history().LoadPlayList(f, "");
    Run(&Engine::NextBtnClick);
    EXPECT_EQ(FileEntries(), (std::vector<std::string>{"/a/1.mid", "/b/1.mid"}));
    EXPECT_TRUE(errors().empty());
  }
}

// An entry does not tell whether its list held one file or the whole folder. Choosing it opens the
// whole folder and selects the named file, here index 1 of three.
TEST_F(HistoryTest, OneFileListIsReopenedAsTheWholeFolderAtThatFile) {
  const std::string f = MakeFolder("F/", {"01.mid", "02.mid", "03.mid"});
  history().LoadPlayList(f, "02.mid");  // as a file opened on its own
  ASSERT_EQ(st().TrackList.Count(), 1);
  ASSERT_EQ(FileEntries(), (std::vector<std::string>{f + "02.mid"}));

  ChooseHistory(0);
  EXPECT_EQ(builds.back(), (Build{f, "02.mid", 1}));
  EXPECT_EQ(st().TrackList.Count(), 3);
  EXPECT_EQ(st().CurrentIndex, 1);
  // The flag is back at 0 after the build, so a file opened on its own later makes a one-file list
  // again.
  EXPECT_EQ(st().SelectNamedFile, 0);
  EXPECT_EQ(FileEntries(), (std::vector<std::string>{f + "02.mid"}));
}

TEST_F(HistoryTest, EntriesWithoutTheirFileOpenTheFolderAtTheFirstTrack) {
  const std::string f = MakeFolder("F/", {"01.mid", "02.mid"});
  const std::string g = MakeFolder("G/", {"a.mid", "b.mid"});
  WriteHistory({f + "gone.mid", g});
  // Loads the entries into memory and the menu, which is what ChooseHistory picks from.
  player->PrepareFolders();
  // Later steps reread the file; the menu stands for the list in memory.
  WriteHistory({"/other/x.mid"});

  ChooseHistory(0);
  EXPECT_EQ(builds.back(), (Build{f, "gone.mid", 1}));
  EXPECT_EQ(engine().CurrentTrack(), f + "01.mid");
  // The folder came from the list in memory, but recording it started from the rewritten file. So
  // /other/x.mid is below it and the entry of G, known to memory alone, is gone.
  EXPECT_EQ(FileEntries(), (std::vector<std::string>{f + "01.mid", "/other/x.mid"}));

  // An entry ending in "/": no name, so no one-file list either.
  WriteHistory({f + "01.mid", g});
  player->PrepareFolders();
  ChooseHistory(1);
  EXPECT_EQ(builds.back(), (Build{g, "", 0}));
  EXPECT_EQ(engine().CurrentTrack(), g + "a.mid");
  EXPECT_EQ(st().TrackList.Count(), 2);
  EXPECT_EQ(FileEntries(), (std::vector<std::string>{g + "a.mid", f + "01.mid"}));
  EXPECT_TRUE(errors().empty());
}

// The chosen entry sits in the very list that its build replaces. Afterwards index 1 stands for G,
// so folder and name must be taken from the entry before the build begins.
TEST_F(HistoryTest, ChoosingAnItemFromTheMenuRebuildsTheMenuSafely) {
  const std::string f = MakeFolder("F/", {"01.mid", "02.mid"});
  const std::string g = MakeFolder("G/", {"a.mid"});
  WriteHistory({g + "a.mid", f + "02.mid"});
  player->PrepareFolders();
  ASSERT_EQ(view().History1(), MenuFor({g + "a.mid", f + "02.mid"}));

  // The items are replaced by the build the chosen one makes.
  ChooseHistory(1);
  EXPECT_EQ(builds, (std::vector<Build>{{f, "02.mid", 1}}));
  EXPECT_EQ(engine().CurrentTrack(), f + "02.mid");
  EXPECT_EQ(view().History1(), MenuFor({f + "02.mid", g + "a.mid"}));
  EXPECT_TRUE(errors().empty());
}

// Past the last track, MoveHistory looks for another folder in the history. With F as the sole
// entry there is none, so the list wraps to its first track without a new build.
TEST_F(HistoryTest, MoveHistoryWithOneEntryWrapsAsWithout) {
  SetInt("MoveHistory", 1);
  const std::string f = MakeFolder("F/", {"01.mid", "02.mid"});
  history().LoadPlayList(f, "");
  Run(&Engine::NextBtnClick);
  ASSERT_EQ(st().CurrentIndex, 1);

  Run(&Engine::NextBtnClick);  // past the end
  EXPECT_EQ(builds.size(), 1u);
  EXPECT_EQ(st().CurrentIndex, 0);
  EXPECT_EQ(st().PlayState, tg::Playing);
  EXPECT_EQ(FileEntries(), (std::vector<std::string>{f + "01.mid"}));
  EXPECT_EQ(st().NextBusy, 0);
}

// Moving on takes the top folder to the end of the history and opens the one that follows it. The
// order A, B, C becomes B, C, A.
TEST_F(HistoryTest, MoveHistoryOpensTheNextFolderAndRotates) {
  const std::string a = MakeFolder("A/", {"a1.mid", "a2.mid"});
  const std::string b = MakeFolder("B/", {"b1.mid", "b2.mid"});
  const std::string c = MakeFolder("C/", {"c1.mid"});
  WriteHistory({b + "b2.mid", c + "c1.mid"});
  history().LoadPlayList(a, "");
  Run(&Engine::NextBtnClick);
  ASSERT_EQ(FileEntries(), (std::vector<std::string>{a + "a2.mid", b + "b2.mid", c + "c1.mid"}));

  // Without MoveHistory the list wraps.
  Run(&Engine::NextBtnClick);
  EXPECT_EQ(builds.size(), 1u);
  EXPECT_EQ(engine().CurrentTrack(), a + "a1.mid");
  // Back to the last track, a2.mid, so that the Next after the setting changes runs past the end.
  Run(&Engine::NextBtnClick);

  SetInt("MoveHistory", 1);
  Run(&Engine::NextBtnClick);
  // The folder is opened without a file name, so B begins at b1.mid although its entry named
  // b2.mid.
  EXPECT_EQ(builds.back(), (Build{b, "", 0}));
  EXPECT_EQ(engine().CurrentTrack(), b + "b1.mid");
  // A's entry arrives at the end naming its first file, a1.mid, although a2.mid was the last to
  // play.
  const std::vector<std::string> want = {b + "b1.mid", c + "c1.mid", a + "a1.mid"};
  EXPECT_EQ(FileEntries(), want);
  EXPECT_EQ(view().History1(), MenuFor(want));
  EXPECT_EQ(st().NextBusy, 0);
  EXPECT_EQ(st().PlayState, tg::Playing);
  EXPECT_TRUE(errors().empty());

  // "MoveHistory" counts only as 1.
  SetInt("MoveHistory", 2);
  Run(&Engine::NextBtnClick);
  // The first Next reached b2.mid; this one runs past the end and wraps to b1.mid, and the number
  // of builds stays at two.
  Run(&Engine::NextBtnClick);
  EXPECT_EQ(builds.size(), 2u);
  EXPECT_EQ(engine().CurrentTrack(), b + "b1.mid");
}

// The rotation is written before the next folder is built. When that build finds no music,
// /nowhere/ stays on top and A at the end, and the busy guard is released all the same.
TEST_F(HistoryTest, MoveHistoryToAVanishedFolderKeepsTheRotation) {
  SetInt("MoveHistory", 1);
  const std::string a = MakeFolder("A/", {"a1.mid"});
  WriteHistory({"/nowhere/x.mid"});
  history().LoadPlayList(a, "");

  Run(&Engine::NextBtnClick);
  EXPECT_EQ(errors(), (std::vector<std::string>{"no music in /nowhere/"}));
  EXPECT_EQ(FileEntries(), (std::vector<std::string>{"/nowhere/x.mid", a + "a1.mid"}));
  EXPECT_EQ(st().NextBusy, 0);
}

// Reload1 checks that the file exists before it builds anything. A vanished file is reported and
// forgotten, whereas a history entry without its file still opens its folder.
TEST_F(HistoryTest, Reload1ReopensTheFileOrForgetsAVanishedOne) {
  const std::string f = MakeFolder("F/", {"01.mid", "02.mid"});
  // As after a start with a file to reopen.
  view().UpdateControls([](ControlState& c) { c.Reload1 = true; });

  // Empty: nothing happens.
  SetString("ReloadFile", "");
  Reload();
  EXPECT_TRUE(builds.empty());
  EXPECT_TRUE(controls().Reload1);

  SetString("ReloadFile", f + "02.mid");
  Reload();
  EXPECT_EQ(builds, (std::vector<Build>{{f, "02.mid", 1}}));
  EXPECT_EQ(engine().CurrentTrack(), f + "02.mid");
  EXPECT_EQ(st().TrackList.Count(), 2);

  // Stopping first gives the controls a known state, so the final check can show that Reload1
  // alone has changed.
  Run(&Engine::StopBtnClick);
  std::filesystem::remove(f + "02.mid");
  Reload();
  EXPECT_EQ(builds.size(), 1u);
  EXPECT_EQ(errors(), (std::vector<std::string>{f + "02.mid" + "が見つかりません。"}));
  EXPECT_EQ(Setting("ReloadFile"), "");
  EXPECT_EQ(controls(), With(Stopped(), [](ControlState& c) { c.Reload1 = false; }));
}

TEST_F(HistoryTest, AutoPlayReopensTheLastFileOnlyWhenReload1IsEnabled) {
  const std::string f = MakeFolder("F/", {"01.mid", "02.mid"});
  struct Case {
    const char* what;
    const char* autoPlay;  // nullptr: key absent
    bool reloadFile;
    // Set separately from reloadFile, so the table can also pair an enabled command with an empty
    // setting: the command is then run but opens nothing.
    bool reloadEnabled;
    bool wanted;  // the window shows itself and runs Reload1
    bool opens;
  };
  const Case cases[] = {
      {"AutoPlay 1 with a file", "1", true, true, true, true},
      {"AutoPlay 1, ReloadFile empty", "1", false, false, false, false},
      {"AutoPlay 1, ReloadFile empty, Reload1 left enabled", "1", false, true, true, false},
      {"AutoPlay 1 with a file, Reload1 disabled", "1", true, false, false, false},
      {"AutoPlay 2", "2", true, true, false, false},
      {"AutoPlay absent", nullptr, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    builds.clear();
    IniStore ini(app.file("Ondrel.ini"));
    if (c.autoPlay)
      ini.WriteIniString("OndrelTG", "AutoPlay", c.autoPlay);
    else
      ini.DeleteIniKey("OndrelTG", "AutoPlay");
    // Written anew for each case, because starting a track stores its path in ReloadFile and an
    // earlier case may have done so.
    SetString("ReloadFile", c.reloadFile ? f + "02.mid" : "");
    view().UpdateControls([&](ControlState& s) { s.Reload1 = c.reloadEnabled; });

    EXPECT_EQ(AutoPlayAtStart(), c.wanted);
    if (c.opens) {
      EXPECT_EQ(builds, (std::vector<Build>{{f, "02.mid", 1}}));
      EXPECT_EQ(engine().CurrentTrack(), f + "02.mid");
    } else {
      EXPECT_TRUE(builds.empty());
    }
  }
  EXPECT_TRUE(errors().empty());
}

// Starting up splits the history file into entries as they are, without checking that the files
// exist. The empty second entry keeps its place, so menu and list stay in step.
TEST_F(HistoryTest, StartUpLoadsTheHistoryFileIntoTheMenu) {
  EXPECT_TRUE(view().History1().empty());
  EXPECT_TRUE(st().HistoryList.Empty());
  const std::vector<std::string> entries = {"/a/1.mid", "", "/c/R&B/x.mid", "/d/"};
  WriteHistory(entries);
  Restart();
  EXPECT_EQ(st().HistoryList.Items(), entries);
  // One item per entry, empty ones included; a "&" is kept as it is (the
  // window's menu makes it show as itself).
  EXPECT_EQ(view().History1(),
            (std::vector<QString>{QStringLiteral("/a/1.mid"), QString(),
                                  QStringLiteral("/c/R&B/x.mid"), QStringLiteral("/d/")}));

  // Line ends of every kind, and the text ends at a NUL.
  app.write("Cache/TGHistory.dat",
            std::string("/a/1.mid\r/b/2.mid\n/c/3.mid\r\n/d/4.mid\0/e.mid", 43));
  // The length of 43 counts 36 bytes up to the end of /d/4.mid, the NUL and the 6 bytes of /e.mid.
  // Without it the string would end at the NUL and the cut would go untested.
  Restart();
  const std::vector<std::string> four = {"/a/1.mid", "/b/2.mid", "/c/3.mid", "/d/4.mid"};
  EXPECT_EQ(st().HistoryList.Items(), four);
  EXPECT_EQ(view().History1(), MenuFor(four));
}

// Paths are kept as raw bytes in memory and in the file; only the text shown in the menu is
// decoded.
TEST_F(HistoryTest, NonUtf8FolderNameRoundTrips) {
  // "音楽" in Shift-JIS, not valid UTF-8.
  const std::string sjis = "\x89\xB9\x8A\x79";
  const std::string f = MakeFolder(sjis + "/", {"01.mid", "02.mid"});
  st().SelectNamedFile = 1;
  history().LoadPlayList(f, "02.mid");
  EXPECT_EQ(app.read("Cache/TGHistory.dat"), f + "02.mid\r\n");

  // After a restart the item shows the name readably and reopens the bytes.
  Restart();
  ASSERT_EQ(view().History1().size(), 1u);
  EXPECT_EQ(view().History1()[0],
            QString::fromStdString(app.path()) + QStringLiteral("音楽/02.mid"));
  // Reopening must use the bytes of the entry, not the menu text: the decoded name in UTF-8 is a
  // different path on disk.
  ChooseHistory(0);
  EXPECT_EQ(builds.back(), (Build{f, "02.mid", 1}));
  EXPECT_EQ(engine().CurrentTrack(), f + "02.mid");
  EXPECT_EQ(app.read("Cache/TGHistory.dat"), f + "02.mid\r\n");
  std::filesystem::remove_all(f);  // a name the temporary folder cannot remove
}

// Recording comes before the first track is opened, so a failed write leaves the device without a
// single command.
TEST_F(HistoryTest, FailedHistoryWriteEndsTheCommand) {
  const std::string f = MakeFolder("F/", {"01.mid", "02.mid"});
  // The cache folder is a plain file: nothing can be written below it.
  std::filesystem::remove_all(app.file("Cache"));
  app.write("Cache", "not a folder");
  const std::string path = app.file("Cache/TGHistory.dat");

  // This setting is kept outside the Cache folder, so it can still be written and the reload gets
  // as far as the history step.
  SetString("ReloadFile", f + "02.mid");
  Reload();
  EXPECT_EQ(errors(), (std::vector<std::string>{path + " に書き込めません"}));
  // The build ended at the history step: nothing started.
  EXPECT_EQ(st().PlayState, Fresh);
  EXPECT_EQ(device.Log(), (Commands{}));

  // Called directly, SaveHistory lets the WriteError through to its caller; in the reload above it
  // had become the text of the error box.
  EXPECT_THROW(history().SaveHistory(), WriteError);
}

TEST_F(HistoryTest, HistoryFileThatMayNotBeWrittenStaysAsItWas) {
  namespace fs = std::filesystem;
  const std::string f = MakeFolder("F/", {"01.mid"});
  WriteHistory({"/a/1.mid", "/b/2.mid"});
  const std::string before = app.read("Cache/TGHistory.dat");
  // Other users may enter and list these folders but not create files in them, so after the change
  // of user both the history file and a new file beside it are out of reach for writing.
  for (const std::string& p : {app.path(), app.file("Cache"), f})
    fs::permissions(p, fs::perms(0755));
  fs::permissions(HistoryFile(), fs::perms(0444));
  // No build runs here, so the track list and index that one would have set are filled in by hand.
  st().TrackList.Add(f + "01.mid");
  st().CurrentIndex = 0;

  // Giving up the user's rights is done in a child process so that the test process keeps its own.
  // The exit code carries the result: 0 for a WriteError naming the history file, 1 for no error,
  // 2 if the user could not be changed, 3 for an error naming another path.
  const int code = RunInChild([&] {
    if (!BecomeNobody()) return 2;
    try {
      history().RecordHistoryFolder(f);
    } catch (const WriteError& e) {
      return e.path() == HistoryFile() ? 0 : 3;
    }
    return 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(app.read("Cache/TGHistory.dat"), before);
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(app.file("Cache"))) ++files;
  EXPECT_EQ(files, 2);  // the history and ".keep": no temporary file left
}

}  // namespace
}  // namespace tg::test
