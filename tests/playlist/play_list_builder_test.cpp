// The play list builder on a scripted device, with real files in
// temporary folders.
#include <algorithm>
#include <map>

#include "playlist/builder_fixture.h"

namespace tg::test {
namespace {

using Names = std::vector<std::string>;

TEST_F(BuilderTest, MixedFolderListsSupportedFilesInNameOrderAndStartsTheFirst) {
  // The names cover the selection rules. The case of the extension does not matter, only the last
  // extension counts ("x.mid.txt" is left out), a bare ".mid" is a track, and subfolders are not
  // entered, even one named like a track ("g.mp3").
  const std::string folder = MakeFolder({"b.MP3", "A.mid", "c.wav", "e.Midi", "d.txt", "x.mid.txt",
                                         "f/inner.mid", "g.mp3/inner.wav", "h.Rmi", ".mid"});
  device.lengths[folder + "A.mid"] = "61000";

  Load(folder, "");

  EXPECT_EQ(errors(), Names{});
  EXPECT_EQ(Tracks(), (Names{folder + ".mid", folder + "A.mid", folder + "b.MP3", folder + "c.wav",
                             folder + "e.Midi", folder + "h.Rmi"}));
  EXPECT_EQ(Lengths(), (Names{"5000", "61000", "5000", "5000", "5000", "5000"}));
  EXPECT_EQ(Captions(), (Names{".mid　00:05", "A.mid　01:01", "b.MP3　00:05", "c.wav　00:05",
                               "e.Midi　00:05", "h.Rmi　00:05"}));
  // Item i starts track i; the playing one is ticked; no column breaks.
  for (const List1Item& item : view().List1()) EXPECT_EQ(item.brk, MenuBreak::None);
  EXPECT_EQ(view().List1Ticked(), 0);
  EXPECT_EQ(view().Columns(), List1Columns{});
  // Every track measured: open, milliseconds, length, close.
  EXPECT_EQ(device.log[0], "open " + folder + ".mid type MPEGVideo alias midifile");
  // The time format has to be set before the length is asked for, because the reply comes in the
  // current format. The close frees the alias "midifile" for the next track.
  EXPECT_EQ(device.log[1], "set midifile time format milliseconds");
  EXPECT_EQ(device.log[2], "status midifile length");
  EXPECT_EQ(device.log[3], "close midifile");
  // Six measurements come before the history step. The open that plays the first track comes after
  // it and is not counted.
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 6);

  EXPECT_EQ(recorded, Names{folder});
  EXPECT_EQ(st().CurrentIndex, 0);
  EXPECT_EQ(st().PlayState, tg::Playing);
  EXPECT_FALSE(st().Building);
  EXPECT_EQ(view().ApplicationTitle(), QStringLiteral(".mid - OndrelTG"));
  EXPECT_EQ(view().Caption(), QStringLiteral(".mid - OndrelTG"));
  EXPECT_EQ(controls(), Playing());
}

TEST_F(BuilderTest, ProgressCaptionAndEscapeHintDuringTheBuild) {
  const std::string folder = MakeFolder({"a.mid", "b.mid", "c.mid"});
  Load(folder, "");
  // Step 1, then one pump after each measured track, then the play command.
  ASSERT_GE(pumpTitles.size(), 4u);
  // Entry 0 belongs to the step before measuring, so entry i is the pump after track i has been
  // measured.
  EXPECT_EQ(pumpTitles[1], "曲データを取得中・・1/3");
  EXPECT_EQ(pumpTitles[2], "曲データを取得中・・2/3");
  EXPECT_EQ(pumpTitles[3], "曲データを取得中・・3/3");
  // The hint is set only after the first measured track has had its pump, so that pump still sees
  // an empty status line.
  EXPECT_EQ(pumpStatus[1], "");
  EXPECT_EQ(pumpStatus[2], "ESCキーで時間取得を後回しにします");
  EXPECT_EQ(pumpStatus[3], "ESCキーで時間取得を後回しにします");
  // While measuring, nothing can start another build or play.
  for (size_t i = 1; i <= 3; ++i) EXPECT_EQ(pumpControls[i], Building(NoList())) << i;
  EXPECT_EQ(view().StatusText(), QString::fromUtf8("Musicを再生中 (1/3)"))
      << "the hint goes with the build";

  // A second build starts from the closed list of the first.
  pumpControls.clear();
  Load(folder, "");
  ASSERT_GE(pumpControls.size(), 2u);
  // The difference from the first build is the Space key: it keeps the setting the earlier play
  // gave it, since closing the list does not reset it.
  EXPECT_EQ(pumpControls[1],
            Building(With(NoList(), [](ControlState& c) { c.Space = SpaceKey::PauseMenu; })));
  EXPECT_EQ(controls(), Playing());
}

TEST_F(BuilderTest, FoldersWithoutTracksShowTheErrorAndLeaveNoList) {
  struct Case {
    const char* what;
    Names files;
    std::string sub;
  };
  // Neither a folder whose name ends like a track nor a file called just "mid", without a dot,
  // counts as a track.
  const std::vector<Case> cases = {
      {"empty", {}, "Empty/"},
      {"unsupported and subfolders", {"d.txt", "x.mid.txt", "g.mp3/a.mid", "mid"}, "Other/"},
  };
  for (const Case& c : cases) {
    const std::string folder = MakeFolder(c.files, c.sub);
    errors().clear();
    Load(folder, "");
    EXPECT_EQ(errors(), Names{"選択フォルダに楽曲ファイルが見つかりません。"}) << c.what;
    EXPECT_TRUE(st().TrackList.Empty());
    EXPECT_TRUE(view().List1().empty());
    EXPECT_FALSE(st().Building);
    EXPECT_EQ(controls(), NoList()) << c.what;
    EXPECT_TRUE(recorded.empty());
  }
  errors().clear();
  // This folder is never created. A folder that cannot be listed gets the same error as one
  // without tracks.
  Load(app.file("Missing/"), "");
  EXPECT_EQ(errors(), Names{"選択フォルダに楽曲ファイルが見つかりません。"});
  // The log was not cleared in between, so this covers all three folders: the device is not
  // touched when there is nothing to list.
  EXPECT_TRUE(device.log.empty());
}

TEST_F(BuilderTest, AnEmptyFolderArgumentOnlyClosesTheList) {
  const std::string folder = MakeFolder({"a.mid", "b.mid"});
  Load(folder, "");
  ASSERT_EQ(st().PlayState, tg::Playing);
  device.log.clear();
  recorded.clear();

  // An empty folder name is a request to close, not a failed build, so there is no error and
  // nothing goes into the history.
  Load("", "");
  EXPECT_EQ(device.log, (Names{"stop midifile", "close midifile"}));
  EXPECT_TRUE(st().TrackList.Empty());
  EXPECT_TRUE(view().List1().empty());
  EXPECT_EQ(errors(), Names{});
  EXPECT_TRUE(recorded.empty());
  EXPECT_EQ(view().Caption(), QStringLiteral("Ondrel Tonegrove"));
  EXPECT_EQ(view().StatusText(), QString());
  EXPECT_EQ(controls(), With(NoList(), [](ControlState& c) { c.Space = SpaceKey::PauseMenu; }))
      << "closed as Close1 closes: Space stays where the last play put it";
}

TEST_F(BuilderTest, ANamedFileMakesAOneTrackListOfAnyKind) {
  const std::string folder = MakeFolder({"a.mid", "b.mid", "notes.txt"});
  // SelectNamedFile is 0 here, so the name stands for the whole list. The extension is not checked
  // on this way in, which is why notes.txt is accepted below although a folder build would skip
  // it.
  Load(folder, "b.mid");
  EXPECT_EQ(Tracks(), Names{folder + "b.mid"});
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 1);

  Load(folder, "notes.txt");
  EXPECT_EQ(Tracks(), Names{folder + "notes.txt"});
  EXPECT_EQ(errors(), Names{});
  EXPECT_EQ(st().PlayState, tg::Playing);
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
    // Has to be set again in each round because the build resets it to 0. With it on, the name
    // only chooses the current track of the full folder list; a name that is not found, such as
    // "B.mid" for "b.mid", falls back to track 0.
    st().SelectNamedFile = 1;
    Load(folder, c.name);
    EXPECT_EQ(Tracks().size(), 3u) << c.name;
    EXPECT_EQ(st().CurrentIndex, c.current) << c.name;
    EXPECT_EQ(st().SelectNamedFile, 0);
    EXPECT_EQ(view().List1Ticked(), c.current) << c.name;
  }
}

TEST_F(BuilderTest, RandomModeStartsTheFirstTrackOfTheNewOrder) {
  const std::string folder = MakeFolder(Numbered(12));
  st().RandomMode = 1;
  st().SelectNamedFile = 1;
  Load(folder, "t05.mid");
  ASSERT_EQ(st().ShuffleOrder.size(), 12u);
  EXPECT_EQ(st().ShufflePos, 0);
  // In random mode the order decides, not the named file: the start is ShuffleOrder[0], whether or
  // not that is t05.mid.
  EXPECT_EQ(st().CurrentIndex, st().ShuffleOrder[0]);
  EXPECT_EQ(st().PlayState, tg::Playing);
  const std::string started =
      "open " + st().TrackList[st().CurrentIndex] + " type MPEGVideo alias midifile";
  // commandsAtHistory is also the position of the first command after the folder was recorded,
  // which must be the open of the chosen track.
  EXPECT_EQ(device.log[commandsAtHistory], started);
}

TEST_F(BuilderTest, AfterTimeReadSendsNoCommandDuringTheBuild) {
  // The cache is off, so no length can come from there and each track is left to AfterTimeRead.
  Set("UseTimeCache", 0);
  st().AfterTimeRead = 1;
  const std::string folder = MakeFolder({"a.mid", "b.mp3", "c.wav"});
  Load(folder, "");
  // Zero commands had been sent when the folder was recorded. The 5000 of track 0 comes from its
  // start, and the others keep "-1" and a caption without a time.
  EXPECT_EQ(commandsAtHistory, 0u);
  EXPECT_EQ(Captions(), (Names{"a.mid　00:05", "b.mp3", "c.wav"}))
      << "the first track is measured when it starts";
  EXPECT_EQ(Lengths(), (Names{"5000", "-1", "-1"}));
  // Nothing is being measured, so there is nothing to postpone and the key is not looked at.
  EXPECT_EQ(escapeTests, 0);
  for (const auto& s : pumpStatus) EXPECT_NE(s, "ESCキーで時間取得を後回しにします");
}

TEST_F(BuilderTest, EscapeFromTheSixthTrackPostponesEveryLaterMiss) {
  const Names names = Numbered(8);
  const std::string folder = MakeFolder(names);
  // Track 6 has a usable cache entry; the others are misses.
  WriteCache({folder + names[6]}, {Stamp(folder + names[6])}, {"7000"});
  // Counts tests of the key, not tracks. Tracks t00 to t05 are all misses, so the sixth test falls
  // on t05.mid, which is postponed before it is opened.
  escapeFrom = 6;

  Load(folder, "");
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 5);
  // A cached length is used even after ESC: t06.mid keeps its 7000 between two postponed tracks.
  EXPECT_EQ(Lengths(), (Names{"5000", "5000", "5000", "5000", "5000", "-1", "7000", "-1"}));
  EXPECT_EQ(Captions(),
            (Names{"t00.mid　00:05", "t01.mid　00:05", "t02.mid　00:05", "t03.mid　00:05",
                   "t04.mid　00:05", "t05.mid", "t06.mid　00:07", "t07.mid"}));
  // Eight tracks less the one found in the cache give seven tests.
  EXPECT_EQ(escapeTests, 7) << "tested at every miss, also once postponing";
  // The hint shows from the turn after the first measured track and goes
  // once ESC has been seen.
  EXPECT_EQ(escapeStatus,
            (Names{"", "ESCキーで時間取得を後回しにします", "ESCキーで時間取得を後回しにします",
                   "ESCキーで時間取得を後回しにします", "ESCキーで時間取得を後回しにします",
                   "ESCキーで時間取得を後回しにします", ""}));
  // The entry that was there comes first and the new ones follow in track order. Postponed tracks
  // are saved too, as "-1", so a later build can fill them in.
  EXPECT_EQ(CacheLines("TGTime.dat"),
            (Names{"7000", "5000", "5000", "5000", "5000", "5000", "-1", "-1"}));
}

TEST_F(BuilderTest, ColumnBreaksFollowTheBreakSettings) {
  // Keeps the nine builds from measuring 45 tracks each; only the first track gets a length, when
  // it starts.
  st().AfterTimeRead = 1;
  Set("UseTimeCache", 0);
  const std::string folder = MakeFolder(Numbered(45));
  constexpr MenuBreak kBar = MenuBreak::BarBreak, kBreak = MenuBreak::Break;
  struct Case {
    const char* kind;
    int every;
    std::map<int, MenuBreak> breaks;  // index -> break kind
    List1Columns columns;
  };
  // A break goes before each item whose index is a multiple of the count, except item 0: with 45
  // items and a count of 20 these are 20 and 40. Counts of 0 and -1 give none, and the kind must
  // match exactly, so "break" is not taken for "Break".
  const std::vector<Case> cases = {
      {"BarBreak", 20, {{20, kBar}, {40, kBar}}, {20, true}},
      {"Break", 20, {{20, kBreak}, {40, kBreak}}, {20, false}},
      {"Break",
       7,
       {{7, kBreak}, {14, kBreak}, {21, kBreak}, {28, kBreak}, {35, kBreak}, {42, kBreak}},
       {7, false}},
      // A negative count divides by its size.
      {"Break", -20, {{20, kBreak}, {40, kBreak}}, {20, false}},
      {"BarBreak", -1, {}, {}},
      {"break", 20, {}, {}},
      {"None", 20, {}, {}},
      {"BarBreak", 0, {}, {}},
      // One column holds every item: nothing breaks.
      {"BarBreak", 45, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.every));
    // The settings are read by each build, so changing them between two loads is enough.
    SetText("ListBreak", c.kind);
    Set("ListBreakLine", c.every);
    Load(folder, "");
    ASSERT_EQ(st().TrackList.Count(), 45);
    ASSERT_EQ(view().List1().size(), 45u);
    for (int i = 0; i < 45; ++i) {
      const auto it = c.breaks.find(i);
      EXPECT_EQ(view().List1()[i].brk, it == c.breaks.end() ? MenuBreak::None : it->second)
          << "item " << i;
    }
    // The columns must agree with the items: count and bar flag when something breaks, the default
    // value when nothing does.
    EXPECT_EQ(view().Columns(), c.columns);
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
    // Messages are also pumped outside the build, for example by the play command, so only
    // captions seen while Building is set are kept.
    if (st().Building) duringBuild.push_back(view().Caption().toStdString());
    building = building || st().Building;
  };
  Load(folder, "");
  EXPECT_EQ(device.Opens(0, commandsAtHistory), 0);
  // No track is measured, so there is no pump per track. Pumps come at indexes 0, 20 and 40, shown
  // as 1, 21 and 41, which keeps the window responsive without slowing a cached build.
  EXPECT_EQ(duringBuild, (Names{"曲データを取得中・・1/41", "曲データを取得中・・21/41",
                                "曲データを取得中・・41/41"}));
  ASSERT_EQ(Captions().size(), 41u);
  EXPECT_EQ(Captions()[40], "t40.mid　00:03");
}

TEST_F(BuilderTest, QuitQuestionDuringTheBuild) {
  const std::string folder = MakeFolder(Numbered(4));
  Set("UseTimeCache", 1);
  // The window is closed while the first track is measured.
  duringMessages = [&] {
    // Length count 0 limits this to the pumps before the first length is stored. Without that
    // limit, each later track would raise the request again and more than one question would be
    // asked.
    if (st().Building && st().LengthList.Count() == 0) st().CloseRequested = 1;
  };

  // Answered with no, the question clears the request, and the build runs to its end and plays.
  prompts.quitAnswer = false;
  Load(folder, "");
  EXPECT_EQ(prompts.quitQuestions, 1);
  EXPECT_EQ(st().CloseRequested, 0);
  EXPECT_EQ(terminations, 0);
  EXPECT_EQ(Tracks().size(), 4u);
  EXPECT_EQ(st().PlayState, tg::Playing);

  // The first build saved all four lengths. Tracks from the cache do not lead to the question, so
  // the files must go for the second build to measure again.
  DeleteFileAt(app.file("Cache/TGName.dat"));
  DeleteFileAt(app.file("Cache/TGDate.dat"));
  DeleteFileAt(app.file("Cache/TGTime.dat"));
  recorded.clear();
  device.log.clear();
  prompts.quitQuestions = 0;
  prompts.quitAnswer = true;
  Load(folder, "");
  EXPECT_EQ(prompts.quitQuestions, 1);
  EXPECT_EQ(terminations, 1);
  EXPECT_FALSE(st().Building);
  // Opens() without a range covers the whole log, so it would also count an open for playing. The
  // build ends after the one measurement, before the history step and before the cache is saved.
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
  Load(folder, "");
  EXPECT_EQ(prompts.quitQuestions, 0);
  // The request is not lost. It stays set while the cached list is built and starts playing, and
  // waits for a build that measures.
  EXPECT_EQ(st().CloseRequested, 1);
  // Without the hook, the question below can only come from the request left over from the first
  // build.
  duringMessages = nullptr;

  // The next build measures: the question comes at its first track.
  WriteCache({}, {}, {});
  Load(folder, "");
  EXPECT_EQ(prompts.quitQuestions, 1);
  EXPECT_EQ(st().CloseRequested, 0);
}

TEST_F(BuilderTest, ATrackThatCannotBeOpenedStopsTheBuild) {
  const std::string folder = MakeFolder({"a.mid", "b.mid", "c.mid"});
  // The second of three tracks fails, so a.mid has already been measured by then. Its length is
  // given up with the rest: the lists are emptied and no cache file is written.
  device.unopenable.insert(folder + "b.mid");
  st().SelectNamedFile = 1;

  Load(folder, "c.mid");
  EXPECT_EQ(errors(), Names{folder + "b.midが開けません。"});
  EXPECT_TRUE(st().TrackList.Empty());
  EXPECT_TRUE(st().LengthList.Empty());
  EXPECT_TRUE(view().List1().empty());
  EXPECT_FALSE(st().Building);
  EXPECT_TRUE(recorded.empty());
  EXPECT_FALSE(device.Sent("play midifile"));
  EXPECT_FALSE(PathExists(app.file("Cache/TGName.dat")));
  EXPECT_FALSE(PathExists(app.file("Cache/TGTime.dat")));
  EXPECT_EQ(st().SelectNamedFile, 0) << "the request ends with the build that took it";
  EXPECT_EQ(controls(), NoList()) << "the commands are back, with nothing to play";
  EXPECT_EQ(view().Columns(), List1Columns{});
}

TEST_F(BuilderTest, ALengthReplyThatIsNoNumberCountsAsUnopened) {
  const std::string folder = MakeFolder({"a.mid"});
  // The file opens, but the reply has to be a number as a whole; it is not read as 12. The track
  // gets the same error as one that cannot be opened.
  device.lengths[folder + "a.mid"] = "12x";
  Load(folder, "");
  EXPECT_EQ(errors(), Names{folder + "a.midが開けません。"});
  EXPECT_TRUE(st().TrackList.Empty());
}

TEST_F(BuilderTest, OldItemsAreRemovedWhenTheDeviceCouldNotBeClosed) {
  const std::string folder = MakeFolder({"a.mid", "b.mid"});
  Load(folder, "");
  ASSERT_EQ(st().PlayState, tg::Playing);
  // The failed stop leaves a.mid open under the alias "midifile", which measuring uses too. A
  // length asked for now would be that of a.mid, whichever track it was meant for.
  device.failing.insert("stop midifile");

  const std::string other = MakeFolder({"c.mid", "d.mid", "e.mid"}, "Other/");
  device.log.clear();
  Load(other, "");
  // The device still holds a.mid, so c.mid cannot be opened: it is reported
  // (never measured as the held file's length) and the build stops. None of
  // the old items is left.
  EXPECT_EQ(errors(), Names{other + "c.midが開けません。"});
  EXPECT_EQ(Captions(), Names{});
  EXPECT_EQ(Tracks(), Names{});
  // The build has to give up before it asks for a length. The log was emptied after the first
  // list, so a single such command would come from this build.
  EXPECT_EQ(std::count(device.log.begin(), device.log.end(), "status midifile length"), 0);
}

}  // namespace
}  // namespace tg::test
