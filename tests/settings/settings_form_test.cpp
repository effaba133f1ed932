// The settings dialog's logic without its window: filling, the combo box
// and check box rules, OK's writes in their order with the history trim and
// the status-bar rule, and the clearing buttons.
#include "player/settings_form.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/player_fixture.h"
#include "platform/file_system.h"
#include "platform/string_list.h"

namespace tg::test {
namespace {

// Runs the form functions against the player that PlayerTest sets up. No window exists here, so
// the visibility of the bar is passed in by each test and the changes asked for are collected in a
// list.
class SettingsFormTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // OK is pressed after the start-up wrote its keys; compare from here.
  }

  // Writes n history entries, newest first: /m/f1/a.mid, /m/f2/a.mid ...
  void WriteHistory(int n) {
    // Each entry gets a folder of its own, so no two paths are equal and a test can tell by the
    // number which ones were kept. WriteHistory(2) gives /m/f1/a.mid and /m/f2/a.mid, each ended
    // by CR LF; 0 gives an empty file.
    std::string text;
    for (int i = 1; i <= n; ++i) text += "/m/f" + std::to_string(i) + "/a.mid\r\n";
    app.write("Cache/TGHistory.dat", text);
  }
  std::string History() { return app.read("Cache/TGHistory.dat"); }

  // OK with form, recording status-bar changes.
  void Ok(const SettingsForm& form, bool barVisible = true) {
    // The layout is new on each call, so a change reported by one OK does not carry over to the
    // next; a test states the visibility again through barVisible.
    StatusBarLayout layout;
    layout.visible = barVisible;
    // Run as an engine command, a failed write ends up in errors() instead of leaving Ok, which is
    // what AFailedWriteEndsOkThere relies on.
    engine().RunCommand([&] {
      ApplySettingsForm(*player, form, layout, [this](bool visible, int height) {
        statusBarChanges.emplace_back(visible, height);
      });
    });
  }

  // One pair per callback, in call order. Ok only appends, so a test that presses OK for several
  // cases must clear the list before each.
  std::vector<std::pair<bool, int>> statusBarChanges;
};

TEST_F(SettingsFormTest, ReadCountTakesSignedDecimalsOnly) {
  // Text that is no count gives -1, so "-1" typed by hand cannot be told from "a". The whole text
  // must match: "2a" and " 5" fail, as does 99999999999, which exceeds the 32-bit maximum of
  // 2147483647. Full-width digits are refused too.
  const std::pair<const char*, int32_t> cases[] = {
      {"20", 20},   {"+7", 7}, {"-3", -3},          {"0", 0},
      {"", -1},     {"a", -1}, {"2a", -1},          {" 5", -1},
      {"0x10", -1}, {"-", -1}, {"99999999999", -1}, {"２０", -1}};
  for (const auto& [text, value] : cases)
    EXPECT_EQ(ReadCount(QString::fromUtf8(text)), value) << text;
}

TEST_F(SettingsFormTest, ComboBoxesEmptyAnythingButACount) {
  // The rule is narrower than ReadCount: "-5" would read as -5 but is emptied here, since a
  // negative number is no count. Accepted text stays as typed, so "+4" is not rewritten to "4".
  const std::pair<const char*, const char*> cases[] = {{"20", "20"}, {"2a", ""}, {"-", ""},
                                                       {"-5", ""},   {"", ""},   {"+4", "+4"}};
  for (const auto& [typed, shown] : cases) {
    QString text = QString::fromUtf8(typed);
    ComboBoxChange(text);
    EXPECT_EQ(text, QString::fromUtf8(shown)) << typed;
  }
}

TEST_F(SettingsFormTest, FillsFromTheFileTheStateAndTheWindow) {
  // A fresh start: every default.
  SettingsForm form = FillSettingsForm(*player, true);
  SettingsForm expected;
  expected.CheckBox5 = true;
  expected.ComboBox1 = "20";
  expected.CheckBox4 = true;  // TitleStyle 1
  expected.CheckBox7 = true;
  EXPECT_EQ(form, expected);
  EXPECT_EQ(FillSettingsForm(*player, false).CheckBox7, false);  // the bar, not the key

  // Stored by hand: "Break" with 30 splits; the state decides the rest.
  IniStore ini(app.file("Ondrel.ini"));
  // OK itself writes "BarBreak", yet "Break" must also tick the split when it is found in the
  // file.
  ini.WriteIniString("OndrelTG", "ListBreak", "Break");
  ini.WriteIniInteger("OndrelTG", "ListBreakLine", 30);
  ini.WriteIniInteger("OndrelTG", "HistoryMax", 80);
  ini.WriteIniInteger("OndrelTG", "UseTimeCache", 0);
  ini.WriteIniInteger("OndrelTG", "AutoPlay", 1);
  ini.WriteIniInteger("OndrelTG", "MoveHistory", 1);
  // These four values are set in the state alone, so the ticks expected below show that the form
  // takes them from there and not from the keys of the same names.
  st().TitleStyle = 0;
  st().AfterTimeRead = 1;
  st().FolderDisplayType = 1;
  st().ButtonStyle = 1;
  form = FillSettingsForm(*player, true);
  // Starting from a blank form leaves CheckBox5 and CheckBox4 unticked, which is what UseTimeCache
  // 0 and TitleStyle 0 must give.
  expected = SettingsForm{};
  expected.ComboBox1 = "80";
  expected.CheckBox2 = true;
  expected.ComboBox2 = "30";
  expected.ComboBox2Enabled = true;
  expected.CheckBox1 = expected.CheckBox3 = true;
  expected.CheckBox6 = expected.CheckBox8 = expected.CheckBox7 = expected.CheckBox9 = true;
  EXPECT_EQ(form, expected);

  // A split needs a break kind and a count other than -1.
  const std::pair<const char*, int32_t> off[] = {{"None", 30}, {"barbreak", 30}, {"BarBreak", -1}};
  for (const auto& [kind, line] : off) {
    ini.WriteIniString("OndrelTG", "ListBreak", kind);
    ini.WriteIniInteger("OndrelTG", "ListBreakLine", line);
    form = FillSettingsForm(*player, true);
    EXPECT_FALSE(form.CheckBox2) << kind;
    EXPECT_FALSE(form.ComboBox2Enabled) << kind;
    EXPECT_EQ(form.ComboBox2, "") << kind;
  }
}

TEST_F(SettingsFormTest, TickingTheSplitShowsTheStoredCountUnTickingKeepsTheText) {
  SettingsForm form = FillSettingsForm(*player, true);
  // CheckBox2Click acts on the tick it finds in the form, so the tick has to be set before the
  // call, as a window would have done by then.
  form.CheckBox2 = true;
  CheckBox2Click(*player, form);
  EXPECT_TRUE(form.ComboBox2Enabled);
  EXPECT_EQ(form.ComboBox2, "50");  // nothing stored yet
  form.ComboBox2 = "40";
  form.CheckBox2 = false;
  CheckBox2Click(*player, form);
  EXPECT_FALSE(form.ComboBox2Enabled);
  EXPECT_EQ(form.ComboBox2, "40");
  IniStore(app.file("Ondrel.ini")).WriteIniInteger("OndrelTG", "ListBreakLine", 30);
  form.CheckBox2 = true;
  CheckBox2Click(*player, form);
  // Ticking again discards the typed 40 in favour of the stored 30; text survives only the
  // unticking.
  EXPECT_EQ(form.ComboBox2, "30");
}

TEST_F(SettingsFormTest, OkWritesEveryOptionInItsOrder) {
  SettingsForm form = FillSettingsForm(*player, true);
  form.CheckBox5 = false;
  form.ComboBox1 = "40";
  form.CheckBox2 = true;
  form.ComboBox2 = "30";
  form.CheckBox1 = form.CheckBox3 = true;
  form.CheckBox4 = false;
  form.CheckBox6 = form.CheckBox8 = form.CheckBox9 = true;
  // With the file cut down to its section line, each key OK writes is appended, so the text
  // compared below proves the order of the writes as well as their values. The form was filled
  // before this and keeps its values.
  app.write("Ondrel.ini", "[OndrelTG]\r\n");
  Ok(form);
  EXPECT_EQ(app.read("Ondrel.ini"),
            "[OndrelTG]\r\nUseTimeCache=0\r\nHistoryMax=40\r\nListBreak=BarBreak\r\n"
            "ListBreakLine=30\r\nAutoPlay=1\r\nMoveHistory=1\r\nTitleStyle=0\r\n"
            "AfterTimeRead=1\r\nStatusBarOnOff=1\r\nFolderDisplayType=1\r\nButtonStyle=1\r\n");
  EXPECT_EQ(st().TitleStyle, 0);
  EXPECT_EQ(st().AfterTimeRead, 1);
  EXPECT_EQ(st().FolderDisplayType, 1);
  EXPECT_EQ(st().ButtonStyle, 1);
  EXPECT_TRUE(errors().empty());
  EXPECT_TRUE(statusBarChanges.empty());

  // Unticked, the split writes "None" and keeps the stored count.
  form.CheckBox2 = false;
  // An empty count would bring an error message if the split were ticked. Unticked, it is not
  // looked at, so the 30 from the first OK stays in the file.
  form.ComboBox2 = "";
  Ok(form);
  IniStore ini(app.file("Ondrel.ini"));
  EXPECT_EQ(ini.ReadIniString("OndrelTG", "ListBreak", ""), "None");
  EXPECT_EQ(ini.ReadIniString("OndrelTG", "ListBreakLine", ""), "30");
  EXPECT_TRUE(errors().empty());
}

TEST_F(SettingsFormTest, InvalidCountsAreReplacedAfterTheirMessages) {
  struct Case {
    const char* historyMax;
    bool split;
    const char* lineCount;
    std::vector<std::string> errors;
    const char* storedMax;
    const char* storedLine;
  };
  const Case cases[] = {
      {"", false, "", {kHistoryCountError}, "20", "<none>"},
      {"-1", false, "", {kHistoryCountError}, "20", "<none>"},
      {"40", true, "", {kTrackCountError}, "40", "50"},  // the empty fifth item
      {"x", true, "-2", {kHistoryCountError, kTrackCountError}, "20", "50"},
      {"40", true, "0", {}, "40", "0"},  // 0 is taken as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.historyMax);
    app.write("Ondrel.ini", "[OndrelTG]\r\n");
    errors().clear();
    SettingsForm form = FillSettingsForm(*player, true);
    form.ComboBox1 = QString::fromUtf8(c.historyMax);
    form.CheckBox2 = c.split;
    form.ComboBox2 = QString::fromUtf8(c.lineCount);
    Ok(form);
    EXPECT_EQ(errors(), c.errors);
    EXPECT_EQ(Setting("HistoryMax"), c.storedMax);
    EXPECT_EQ(Setting("ListBreakLine"), c.storedLine);
  }
}

TEST_F(SettingsFormTest, HistoryMaxCutsOrClearsTheHistory) {
  struct Case {
    int entries;
    const char* oldMax;  // stored before OK ("" for none: 20)
    const char* newMax;
    int kept;  // -1: the file is gone
    bool rewritten;
  };
  // The file is saved again only when the new maximum is below the old one. From 20 to 10 it is
  // saved even with 5 entries, while 20 to 40 or 20 to 20 leaves it alone. A missing key counts as
  // 20, so the last case is a lowering too.
  const Case cases[] = {
      {15, "20", "10", 10, true},   // the 10 newest stay
      {5, "20", "10", 5, true},     // rewritten although nothing went
      {15, "20", "40", 15, false},  // raising changes nothing else
      {15, "20", "20", 15, false},
      {15, "20", "0", -1, true},  // 0 deletes the file and empties the menu
      {15, "", "10", 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.oldMax) + " -> " + c.newMax);
    app.write("Ondrel.ini", std::string("[OndrelTG]\r\n") +
                                (*c.oldMax ? std::string("HistoryMax=") + c.oldMax + "\r\n" : ""));
    WriteHistory(c.entries);
    // A hand-written file without the final CR LF shows whether it was saved.
    std::string text = History();
    // Drops the two characters of the last CR LF. Saving the list puts them back, so even a save
    // that removes no entry makes the file 2 bytes longer.
    text.resize(text.size() - 2);
    app.write("Cache/TGHistory.dat", text);
    // The list and the menu must hold the entries before OK, or the checks for an emptied or
    // shortened menu would prove nothing.
    player->history.LoadHistory();
    player->history.RebuildHistoryMenu();

    SettingsForm form = FillSettingsForm(*player, true);
    form.ComboBox1 = QString::fromUtf8(c.newMax);
    Ok(form);
    if (c.kept < 0) {
      EXPECT_FALSE(FileExists(app.file("Cache/TGHistory.dat")));
      EXPECT_TRUE(view().History1().empty());
      EXPECT_EQ(st().HistoryList.Count(), 0);
      continue;
    }
    StringList saved;
    saved.LoadFromFile(app.file("Cache/TGHistory.dat"));
    ASSERT_EQ(saved.Count(), c.kept);
    EXPECT_EQ(saved[0], "/m/f1/a.mid");
    EXPECT_EQ(saved[c.kept - 1], "/m/f" + std::to_string(c.kept) + "/a.mid");
    // Two signs of a save are joined here. With 5 of 5 kept the file grows by the restored CR LF;
    // with 10 of 15 kept it shrinks, and the lower count is the sign instead.
    EXPECT_EQ(History().size() > text.size() || c.kept < c.entries, c.rewritten);
    EXPECT_EQ(static_cast<int>(view().History1().size()), c.kept);
  }
}

TEST_F(SettingsFormTest, StatusBarHeightRule) {
  struct Case {
    const char* stored;  // StatusBarOnOff before OK
    bool visible;        // the bar shows now
    bool ticked;         // CheckBox7
    std::vector<std::pair<bool, int>> changes;
    const char* written;
  };
  // The tick is compared with the stored flag, not with the bar. A difference shows or hides the
  // bar, and the heights 45 and 26 differ by 19. What is written is the visibility the bar then
  // has: in the last case flag 1 equals the tick, so nothing changes, the bar stays hidden and 0
  // is stored.
  const Case cases[] = {
      {"1", true, false, {{false, 26}}, "0"},
      {"0", false, true, {{true, 45}}, "1"},
      {"1", true, true, {}, "1"},
      {"0", false, false, {}, "0"},
      {"7", true, false, {{false, 26}}, "0"},  // normalised to 1
      {"1", false, true, {}, "0"},             // the window decides what is written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + (c.ticked ? " ticked" : " unticked"));
    app.write("Ondrel.ini", std::string("[OndrelTG]\r\nStatusBarOnOff=") + c.stored + "\r\n");
    statusBarChanges.clear();
    SettingsForm form = FillSettingsForm(*player, c.visible);
    form.CheckBox7 = c.ticked;
    Ok(form, c.visible);
    EXPECT_EQ(statusBarChanges, c.changes);
    EXPECT_EQ(Setting("StatusBarOnOff"), c.written);
  }
}

TEST_F(SettingsFormTest, TitleStyleRetitlesAnOpenTrackAtOnce) {
  const auto paths = LoadTracks(2);
  // Gives each file the same title, so a caption with "Intro" can only come from the title style
  // and one with "01.mid" only from the file name.
  engine().hooks.ReadTitle = [](const std::string&) { return std::string("Intro"); };
  SettingsForm form = FillSettingsForm(*player, true);
  form.CheckBox4 = false;
  Ok(form);  // nothing open: the caption stays
  EXPECT_EQ(view().Caption(), "Ondrel Tonegrove");
  // This flag alone is enough for OK to set the caption, although no track has been opened yet. It
  // is put back before StartTrack so that the remaining checks rest on an open track.
  st().AutoStarting = true;  // a track start under way
  Ok(form);
  EXPECT_EQ(view().Caption(), "01.mid - OndrelTG");
  st().AutoStarting = false;

  StartTrack(0);
  EXPECT_EQ(view().Caption(), "01.mid - OndrelTG");
  form.CheckBox4 = true;
  Ok(form);
  EXPECT_EQ(view().Caption(), "Intro - OndrelTG");
  form.CheckBox4 = false;
  Ok(form);
  EXPECT_EQ(view().Caption(), "01.mid - OndrelTG");
}

TEST_F(SettingsFormTest, AFailedWriteEndsOkThere) {
  app.write("Ondrel.ini", "[OndrelTG]\r\n");
  SettingsForm form = FillSettingsForm(*player, true);
  form.CheckBox4 = false;
  // The history file cannot be replaced: a folder stands in its place.
  app.write("Cache/TGHistory.dat/x", "");
  // The trim runs only when the maximum is lowered, so 20 is stored here for the 10 below to reach
  // the history file and fail.
  IniStore(app.file("Ondrel.ini")).WriteIniInteger("OndrelTG", "HistoryMax", 20);
  form.ComboBox1 = "10";
  Ok(form);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(Setting("HistoryMax"), "10");     // written before the trim
  EXPECT_EQ(Setting("ListBreak"), "<none>");  // never reached
  // The form asked for style 0; the state still holds 1 because the sequence ended long before the
  // title style.
  EXPECT_EQ(st().TitleStyle, 1);
}

TEST_F(SettingsFormTest, ClearingButtonsSayWhatTheyDid) {
  for (const char* name : {"TGName.dat", "TGDate.dat", "TGTime.dat", "TGHistory.dat"})
    app.write(std::string("Cache/") + name, "x\r\n");
  // Loads the entry and builds the menu first, so that the history button has something to empty
  // in both.
  player->history.LoadHistory();
  player->history.RebuildHistoryMenu();
  ClearCacheButton(*player);
  for (const char* name : {"TGName.dat", "TGDate.dat", "TGTime.dat"})
    EXPECT_FALSE(FileExists(app.file(std::string("Cache/") + name))) << name;
  EXPECT_TRUE(FileExists(app.file("Cache/TGHistory.dat")));
  ClearHistoryButton(*player);
  EXPECT_FALSE(FileExists(app.file("Cache/TGHistory.dat")));
  EXPECT_TRUE(view().History1().empty());
  EXPECT_EQ(st().HistoryList.Count(), 0);
  // Missing files are passed over.
  ClearCacheButton(*player);
  // A second press finds nothing to delete but still reports success, which is why each message is
  // expected twice, in the order of the presses.
  ClearHistoryButton(*player);
  EXPECT_EQ(prompts.information, (std::vector<std::string>{kCacheCleared, kHistoryCleared,
                                                           kCacheCleared, kHistoryCleared}));
  EXPECT_TRUE(errors().empty());
}

TEST_F(SettingsFormTest, AfterClosingThePlayingTextIsWrittenOnlyWhilePlaying) {
  LoadTracks(3);
  StartTrack(1);
  // The reply must be exactly "playing"; "Playing" leaves the text alone. StartTrack(1) takes an
  // index from 0, so the second of three tracks shows as (2/3).
  const std::pair<const char*, const char*> cases[] = {
      {"playing", "My Musicを再生中 (2/3)"}, {"paused", "x"}, {"Playing", "x"}, {"", "x"}};
  for (const auto& [mode, status] : cases) {
    device.Mode(mode);
    view().SetStatusText("x");
    // Clearing the log just before the call lets the test demand that a single command is sent,
    // with a reply buffer of 512.
    device.ClearLog();
    AfterSettingsClosed(*player);
    EXPECT_EQ(device.Log(), Commands{"status midifile mode"});
    EXPECT_EQ(device.ReplySizes(), std::vector<unsigned>{512});
    EXPECT_EQ(view().StatusText(), QString::fromUtf8(status)) << mode;
  }
}

}  // namespace
}  // namespace tg::test
