// The play list builder on a scripted device, with real files in
// temporary folders.
#include <QActionGroup>
#include <QMainWindow>
#include <QToolButton>

#include "engine/track_bar.h"
#include "playlist/builder_fixture.h"

namespace tg::test {
namespace {

using Names = std::vector<std::string>;

TEST_F(BuilderTest, MixedFolderListsSupportedFilesInNameOrderAndStartsTheFirst) {
  const std::string folder = MakeFolder({"b.MP3", "A.mid", "c.wav", "e.Midi", "d.txt", "x.mid.txt",
                                         "f/inner.mid", "g.mp3/inner.wav", "h.Rmi", ".mid"});
  device.lengths[folder + "A.mid"] = "61000";

  form->LoadPlayList(folder, "");

  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
  EXPECT_EQ(Tracks(), (Names{folder + ".mid", folder + "A.mid", folder + "b.MP3", folder + "c.wav",
                             folder + "e.Midi", folder + "h.Rmi"}));
  EXPECT_EQ(Lengths(), (Names{"5000", "61000", "5000", "5000", "5000", "5000"}));
  EXPECT_EQ(Captions(), (Names{".mid　00:05", "A.mid　01:01", "b.MP3　00:05", "c.wav　00:05",
                               "e.Midi　00:05", "h.Rmi　00:05"}));
  for (int i = 0; i < 6; ++i) {
    QAction* item = form->engine().PlayFileItem(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->data().toInt(), i);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_EQ(item->actionGroup(), form->engine().ui.List1Group);
  }
  // Every track measured: open, milliseconds, length, close.
  EXPECT_EQ(device.log[0], "open " + folder + ".mid type MPEGVideo alias midifile");
  EXPECT_EQ(device.log[1], "set midifile time format milliseconds");
  EXPECT_EQ(device.log[2], "status midifile length");
  EXPECT_EQ(device.log[3], "close midifile");
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 6);

  EXPECT_EQ(recorded, Names{folder});
  EXPECT_EQ(st().CurrentIndex, 0);
  EXPECT_EQ(st().PlayState, Playing);
  EXPECT_FALSE(st().Building);
  EXPECT_EQ(form->engine().ApplicationTitle(), QStringLiteral(".mid - OndrelTG"));
  for (QWidget* w : std::initializer_list<QWidget*>{
           form->FolderBtn, form->FileBtn, form->RepeatBtn, form->RandomBtn, form->File1,
           form->List1, form->P1, form->History1, form->Help1, form->TrackBar1})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(form->Close1->isEnabled());
  EXPECT_TRUE(form->Property1->isEnabled());
}

TEST_F(BuilderTest, ProgressCaptionAndEscapeHintDuringTheBuild) {
  const std::string folder = MakeFolder({"a.mid", "b.mid", "c.mid"});
  form->LoadPlayList(folder, "");
  // Step 1, then one pump after each measured track, then the play command.
  ASSERT_GE(pumpTitles.size(), 4u);
  EXPECT_EQ(pumpTitles[1], "曲データを取得中・・1/3");
  EXPECT_EQ(pumpTitles[2], "曲データを取得中・・2/3");
  EXPECT_EQ(pumpTitles[3], "曲データを取得中・・3/3");
  EXPECT_EQ(pumpStatus[1], "");
  EXPECT_EQ(pumpStatus[2], "ESCキーで時間取得を後回しにします");
  EXPECT_EQ(pumpStatus[3], "ESCキーで時間取得を後回しにします");
}

TEST_F(BuilderTest, FoldersWithoutTracksShowTheErrorAndLeaveNoList) {
  struct Case {
    const char* what;
    Names files;
    std::string sub;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "Empty/"},
      {"unsupported and subfolders", {"d.txt", "x.mid.txt", "g.mp3/a.mid", "mid"}, "Other/"},
  };
  for (const Case& c : cases) {
    const std::string folder = MakeFolder(c.files, c.sub);
    errors.clear();
    form->LoadPlayList(folder, "");
    EXPECT_EQ(errors, Names{"選択フォルダに楽曲ファイルが見つかりません。"}) << c.what;
    EXPECT_TRUE(st().TrackList.Empty());
    EXPECT_TRUE(form->List1->actions().isEmpty());
    EXPECT_FALSE(st().Building);
    EXPECT_TRUE(form->FolderBtn->isEnabled());
    EXPECT_TRUE(recorded.empty());
  }
  errors.clear();
  form->LoadPlayList(app.file("Missing/"), "");
  EXPECT_EQ(errors, Names{"選択フォルダに楽曲ファイルが見つかりません。"});
  EXPECT_TRUE(device.log.empty());
}

TEST_F(BuilderTest, AnEmptyFolderArgumentOnlyClosesTheList) {
  const std::string folder = MakeFolder({"a.mid", "b.mid"});
  form->LoadPlayList(folder, "");
  ASSERT_EQ(st().PlayState, Playing);
  device.log.clear();
  recorded.clear();

  form->LoadPlayList("", "");
  EXPECT_EQ(device.log, (Names{"stop midifile", "close midifile"}));
  EXPECT_TRUE(st().TrackList.Empty());
  EXPECT_TRUE(form->List1->actions().isEmpty());
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
  EXPECT_TRUE(recorded.empty());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Ondrel Tonegrove"));
}

TEST_F(BuilderTest, ANamedFileMakesAOneTrackListOfAnyKind) {
  const std::string folder = MakeFolder({"a.mid", "b.mid", "notes.txt"});
  form->LoadPlayList(folder, "b.mid");
  EXPECT_EQ(Tracks(), Names{folder + "b.mid"});
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 1);

  form->LoadPlayList(folder, "notes.txt");
  EXPECT_EQ(Tracks(), Names{folder + "notes.txt"});
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
  EXPECT_EQ(st().PlayState, Playing);
}

TEST_F(BuilderTest, SelectNamedFileListsTheFolderWithThatFileCurrent) {
  const std::string folder = MakeFolder({"a.mid", "b.mid", "c.mid"});
  struct Case {
    std::string name;
    int current;
  };
  // Names are compared by their exact bytes.
  for (const Case& c :
       {Case{"b.mid", 1}, Case{"c.mid", 2}, Case{"gone.mid", 0}, Case{"B.mid", 0}}) {
    st().SelectNamedFile = 1;
    form->LoadPlayList(folder, c.name);
    EXPECT_EQ(Tracks().size(), 3u) << c.name;
    EXPECT_EQ(st().CurrentIndex, c.current) << c.name;
    EXPECT_EQ(st().SelectNamedFile, 0);
    QAction* item = form->engine().PlayFileItem(c.current);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isChecked()) << c.name;
  }
}

TEST_F(BuilderTest, RandomModeStartsTheFirstTrackOfTheNewOrder) {
  const std::string folder = MakeFolder(Numbered(12));
  st().RandomMode = 1;
  st().SelectNamedFile = 1;
  form->LoadPlayList(folder, "t05.mid");
  ASSERT_EQ(st().ShuffleOrder.size(), 12u);
  EXPECT_EQ(st().ShufflePos, 0);
  EXPECT_EQ(st().CurrentIndex, st().ShuffleOrder[0]);
  EXPECT_EQ(st().PlayState, Playing);
  const std::string started =
      "open " + st().TrackList[st().CurrentIndex] + " type MPEGVideo alias midifile";
  EXPECT_EQ(device.log[commandsAtHistory], started);
}

TEST_F(BuilderTest, AfterTimeReadSendsNoCommandDuringTheBuild) {
  Set("UseTimeCache", 0);
  st().AfterTimeRead = 1;
  const std::string folder = MakeFolder({"a.mid", "b.mp3", "c.wav"});
  form->LoadPlayList(folder, "");
  EXPECT_EQ(commandsAtHistory, 0u);
  EXPECT_EQ(Captions(), (Names{"a.mid　00:05", "b.mp3", "c.wav"}))
      << "the first track is measured when it starts";
  EXPECT_EQ(Lengths(), (Names{"5000", "-1", "-1"}));
  EXPECT_EQ(escapeTests, 0);
  for (const auto& s : pumpStatus) EXPECT_NE(s, "ESCキーで時間取得を後回しにします");
}

TEST_F(BuilderTest, EscapeFromTheSixthTrackPostponesEveryLaterMiss) {
  const Names names = Numbered(8);
  const std::string folder = MakeFolder(names);
  // Track 6 has a usable cache entry; the others are misses.
  WriteCache({folder + names[6]}, {Stamp(folder + names[6])}, {"7000"});
  escapeFrom = 6;

  form->LoadPlayList(folder, "");
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 5);
  EXPECT_EQ(Lengths(), (Names{"5000", "5000", "5000", "5000", "5000", "-1", "7000", "-1"}));
  const Names captions = Captions();
  EXPECT_EQ(captions[4], "t04.mid　00:05");
  EXPECT_EQ(captions[6], "t06.mid　00:07");
  EXPECT_EQ(captions[7], "t07.mid");
  EXPECT_EQ(escapeTests, 7) << "tested at every miss, also once postponing";
  // The hint shows from the turn after the first measured track and goes
  // once ESC has been seen.
  EXPECT_EQ(escapeStatus,
            (Names{"", "ESCキーで時間取得を後回しにします", "ESCキーで時間取得を後回しにします",
                   "ESCキーで時間取得を後回しにします", "ESCキーで時間取得を後回しにします",
                   "ESCキーで時間取得を後回しにします", ""}));
  EXPECT_EQ(CacheLines("TGTime.dat"),
            (Names{"7000", "5000", "5000", "5000", "5000", "5000", "-1", "-1"}));
}

TEST_F(BuilderTest, ColumnBreaksFollowTheBreakSettings) {
  st().AfterTimeRead = 1;
  Set("UseTimeCache", 0);
  const std::string folder = MakeFolder(Numbered(45));
  struct Case {
    const char* kind;
    int every;
    std::map<int, int> breaks;  // index -> break kind
  };
  const std::vector<Case> cases = {
      {"BarBreak", 20, {{20, 2}, {40, 2}}},
      {"Break", 20, {{20, 1}, {40, 1}}},
      {"Break", 7, {{7, 1}, {14, 1}, {21, 1}, {28, 1}, {35, 1}, {42, 1}}},
      {"BarBreak", -1, {}},
      {"break", 20, {}},
      {"None", 20, {}},
      {"BarBreak", 0, {}},
  };
  for (const Case& c : cases) {
    SetText("ListBreak", c.kind);
    Set("ListBreakLine", c.every);
    form->LoadPlayList(folder, "");
    ASSERT_EQ(st().TrackList.Count(), 45) << c.kind << c.every;
    for (int i = 0; i < 45; ++i) {
      const auto it = c.breaks.find(i);
      EXPECT_EQ(form->engine().PlayFileItem(i)->property("Break").toInt(),
                it == c.breaks.end() ? 0 : it->second)
          << c.kind << " " << c.every << " item " << i;
    }
    EXPECT_EQ(builder().menuView().IsShown(), !c.breaks.empty()) << c.kind << c.every;
  }
}

TEST_F(BuilderTest, CachedTracksPumpMessagesEveryTwentiethTrack) {
  const Names names = Numbered(41);
  const std::string folder = MakeFolder(names);
  Names paths, dates, times;
  for (const auto& n : names) {
    paths.push_back(folder + n);
    dates.push_back(Stamp(folder + n));
    times.push_back("3000");
  }
  WriteCache(paths, dates, times);
  bool building = false;
  Names duringBuild;
  duringMessages = [&] {
    if (st().Building) duringBuild.push_back(form->windowTitle().toStdString());
    building = building || st().Building;
  };
  form->LoadPlayList(folder, "");
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 0);
  EXPECT_EQ(duringBuild, (Names{"曲データを取得中・・1/41", "曲データを取得中・・21/41",
                                "曲データを取得中・・41/41"}));
  EXPECT_EQ(Captions()[40], "t40.mid　00:03");
}

TEST_F(BuilderTest, QuitQuestionDuringTheBuild) {
  const std::string folder = MakeFolder(Numbered(4));
  Set("UseTimeCache", 1);
  // The window is closed while the first track is measured.
  duringMessages = [&] {
    if (st().Building && st().LengthList.Count() == 0) st().CloseRequested = 1;
  };

  quitAnswer = false;
  form->LoadPlayList(folder, "");
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(st().CloseRequested, 0);
  EXPECT_EQ(terminations, 0);
  EXPECT_EQ(Tracks().size(), 4u);
  EXPECT_EQ(st().PlayState, Playing);

  DeleteFileAt(app.file("Cache/TGName.dat"));
  DeleteFileAt(app.file("Cache/TGDate.dat"));
  DeleteFileAt(app.file("Cache/TGTime.dat"));
  recorded.clear();
  device.log.clear();
  questions = 0;
  quitAnswer = true;
  form->LoadPlayList(folder, "");
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(terminations, 1);
  EXPECT_FALSE(st().Building);
  EXPECT_EQ(device.Opens(), 1) << "no further track, nothing played";
  EXPECT_FALSE(device.Sent("play midifile"));
  EXPECT_TRUE(recorded.empty());
  EXPECT_FALSE(PathExists(app.file("Cache/TGName.dat")));
}

TEST_F(BuilderTest, CloseDuringACachedBuildIsAskedAtTheNextMeasuredTrack) {
  const Names names = Numbered(3);
  const std::string folder = MakeFolder(names);
  Names paths, dates;
  for (const auto& n : names) paths.push_back(folder + n), dates.push_back(Stamp(folder + n));
  WriteCache(paths, dates, {"1000", "1000", "1000"});
  duringMessages = [&] {
    if (st().Building) st().CloseRequested = 1;
  };
  form->LoadPlayList(folder, "");
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(st().CloseRequested, 1);
  duringMessages = nullptr;

  // The next build measures: the question comes at its first track.
  WriteCache({}, {}, {});
  form->LoadPlayList(folder, "");
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(st().CloseRequested, 0);
}

TEST_F(BuilderTest, ATrackThatCannotBeOpenedStopsTheBuild) {
  const std::string folder = MakeFolder({"a.mid", "b.mid", "c.mid"});
  device.unopenable.insert(folder + "b.mid");
  st().SelectNamedFile = 1;

  form->LoadPlayList(folder, "c.mid");
  EXPECT_EQ(errors, Names{folder + "b.midが開けません。"});
  EXPECT_TRUE(st().TrackList.Empty());
  EXPECT_TRUE(st().LengthList.Empty());
  EXPECT_TRUE(form->List1->actions().isEmpty());
  EXPECT_FALSE(st().Building);
  EXPECT_TRUE(recorded.empty());
  EXPECT_FALSE(device.Sent("play midifile"));
  EXPECT_FALSE(PathExists(app.file("Cache/TGName.dat")));
  EXPECT_FALSE(PathExists(app.file("Cache/TGTime.dat")));
  EXPECT_EQ(st().SelectNamedFile, 1) << "the request waits for the next build";
  for (QWidget* w : std::initializer_list<QWidget*>{form->FolderBtn, form->FileBtn, form->RepeatBtn,
                                                    form->RandomBtn, form->File1, form->List1,
                                                    form->P1, form->History1, form->Help1})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_FALSE(form->PlayBtn->isEnabled());
}

TEST_F(BuilderTest, ALengthReplyThatIsNoNumberCountsAsUnopened) {
  const std::string folder = MakeFolder({"a.mid"});
  device.lengths[folder + "a.mid"] = "12x";
  form->LoadPlayList(folder, "");
  EXPECT_EQ(errors, Names{folder + "a.midが開けません。"});
  EXPECT_TRUE(st().TrackList.Empty());
}

TEST_F(BuilderTest, OldItemsAreRemovedWhenTheDeviceCouldNotBeClosed) {
  const std::string folder = MakeFolder({"a.mid", "b.mid"});
  form->LoadPlayList(folder, "");
  ASSERT_EQ(st().PlayState, Playing);
  device.failing.insert("stop midifile");

  form->LoadPlayList(MakeFolder({"c.mid", "d.mid", "e.mid"}, "Other/"), "");
  for (int i = 0; i < 3; ++i) {
    const auto named = form->List1->findChildren<QAction*>(QStringLiteral("PlayFile%1").arg(i));
    EXPECT_LE(named.size(), 1) << i;
  }
}

}  // namespace
}  // namespace tg::test
