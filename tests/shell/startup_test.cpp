// The main window's start-up and end: the options read, repaired and applied
// at creation, the cache folder, closing during a build, and what is stopped
// and saved when the window is destroyed.
#include <gtest/gtest.h>
#include <QAction>
#include <QMenuBar>
#include <QToolButton>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "shell/form1.h"
#include "shell/status_line.h"
#include "support/fake_media_port.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

namespace fs = std::filesystem;

// The keys of section [OndrelTG] with their values, in file order.
std::vector<std::pair<std::string, std::string>> IniKeys(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> keys;
  std::istringstream in(text);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    // getline splits at the line feed only, so the carriage return of a CRLF file would otherwise
    // stay in the value, as in "5\r".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      // Each header line sets or clears the flag, so keys of other sections are passed over.
      inSection = line == "[OndrelTG]";
    } else if (inSection && line.find('=') != std::string::npos) {
      // The split is at the first equals sign, so a value may hold more of them: "a=b=c" gives "a"
      // and "b=c". Blanks are kept on both sides.
      const size_t eq = line.find('=');
      keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
  }
  return keys;
}

std::map<std::string, std::string> IniMap(const std::string& text) {
  std::map<std::string, std::string> m;
  // emplace leaves an existing entry alone, so of a duplicate key the first value counts. Tests
  // that care about duplicates or order use IniKeys.
  for (auto& [k, v] : IniKeys(text)) m.emplace(k, v);
  return m;
}

class StartupTest : public ::testing::Test {
 protected:
  // The body follows the section header directly, so each of its lines has to bring its own line
  // end.
  void WriteIni(const std::string& body) { app.write("Ondrel.ini", "[OndrelTG]\r\n" + body); }
  std::map<std::string, std::string> Ini() const { return IniMap(app.read("Ondrel.ini")); }
  std::unique_ptr<TForm1> Make() { return std::make_unique<TForm1>(device, &prompts); }
  // The form's height includes the menu bar, which is taken off to get the area below it.
  static int ClientHeight(TForm1& form) { return form.height() - form.MainMenu1->height(); }

  TempAppDir app;
  FakeMediaPort device;
  RecordingPrompts prompts;
  std::vector<std::string>& errors = prompts.errors;
};

TEST_F(StartupTest, FirstStartWritesTheDesignedKeysAndSizesTheClientArea) {
  auto form = Make();
  const auto keys = IniKeys(app.read("Ondrel.ini"));
  // Compared as a whole vector, so an extra key or another order fails as well. The window handle
  // is cut to its low 32 bits and written as a signed number: 0xFFFFFFFF would read "-1".
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"TgNo", std::to_string(static_cast<int32_t>(static_cast<uint32_t>(form->winId())))},
      {"TitleStyle", "1"},
      {"StepTime", "5"},
      {"RandomMode", "0"},
      {"AfterTimeRead", "0"},
      {"PutMusicNo", "1"},
      {"StatusBarOnOff", "1"},
      {"FolderDisplayType", "0"},
      {"ButtonStyle", "0"},
  };
  EXPECT_EQ(keys, expected);
  EXPECT_TRUE(errors.empty());

  // No "ReloadFile": nothing to reopen.
  EXPECT_FALSE(form->Reload1->isEnabled());
  EXPECT_FALSE(form->RandomBtn->autoRaise());
  EXPECT_TRUE(fs::is_directory(app.file("Cache")));

  form->show();
  EXPECT_EQ(form->width(), 412);
  // The sum is 45, the height the later geometry tests expect again.
  EXPECT_EQ(ClientHeight(*form), 22 + 4 + 19);
  EXPECT_TRUE(form->StatusBar1->isVisible());

  const PlayerState& st = form->state();
  EXPECT_EQ(st.TitleStyle, 1);
  EXPECT_EQ(st.StepTime, 5);
  EXPECT_EQ(st.RandomMode, 0);
  EXPECT_EQ(st.PutMusicNo, 1);
  EXPECT_EQ(st.CloseRequested, 0);
  EXPECT_FALSE(st.Building);
  EXPECT_FALSE(st.HistoryList.Sorted());
}

// Each case is checked twice, in the state the player works with and in the file, because a repair
// that stayed in memory would leave the damaged text for the next start.
TEST_F(StartupTest, DamagedValuesAreRepairedAndWrittenBack) {
  struct Case {
    const char* stored;
    int32_t titleStyle, stepTime, randomMode;
    const char *titleText, *stepText, *randomText;
  };
  // Hexadecimal is accepted with "0x" or "$" and written back in decimal: "0x10" and "$10" both
  // end as "16". Blanks around a number do no harm, so " 1 " is 1. Text that is no number, an
  // empty value and a number out of range fall back to the default: TitleStyle 1, StepTime 5,
  // RandomMode 0. A StepTime of 200 is in range and stays.
  const Case cases[] = {
      {"TitleStyle=-5\r\nStepTime=0\r\nRandomMode=-1\r\n", 1, 5, 0, "1", "5", "0"},
      {"TitleStyle=2\r\nStepTime=-3\r\nRandomMode=2\r\n", 1, 5, 0, "1", "5", "0"},
      {"TitleStyle=0\r\nStepTime=200\r\nRandomMode=1\r\n", 0, 200, 1, "0", "200", "1"},
      {"TitleStyle=0x0\r\nStepTime=0x10\r\nRandomMode=$1\r\n", 0, 16, 1, "0", "16", "1"},
      {"TitleStyle=abc\r\nStepTime=$10\r\nRandomMode=yes\r\n", 1, 16, 0, "1", "16", "0"},
      {"TitleStyle=\r\nStepTime=abc\r\nRandomMode= 1 \r\n", 1, 5, 1, "1", "5", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // These five are out of range in every case, so their repaired values are the same throughout:
    // 7 becomes 0, -1 becomes 1, 2 and -2 become 0, and 9 becomes 1.
    WriteIni(std::string(c.stored) +
             "AfterTimeRead=7\r\nPutMusicNo=-1\r\nFolderDisplayType=2\r\nButtonStyle=-2\r\n"
             "StatusBarOnOff=9\r\n");
    auto form = Make();
    const PlayerState& st = form->state();
    EXPECT_EQ(st.TitleStyle, c.titleStyle);
    EXPECT_EQ(st.StepTime, c.stepTime);
    EXPECT_EQ(st.RandomMode, c.randomMode);
    EXPECT_EQ(st.AfterTimeRead, 0);
    EXPECT_EQ(st.PutMusicNo, 1);
    EXPECT_EQ(st.FolderDisplayType, 0);
    EXPECT_EQ(st.ButtonStyle, 0);
    const auto ini = Ini();
    EXPECT_EQ(ini.at("TitleStyle"), c.titleText);
    EXPECT_EQ(ini.at("StepTime"), c.stepText);
    EXPECT_EQ(ini.at("RandomMode"), c.randomText);
    EXPECT_EQ(ini.at("AfterTimeRead"), "0");
    EXPECT_EQ(ini.at("PutMusicNo"), "1");
    EXPECT_EQ(ini.at("FolderDisplayType"), "0");
    EXPECT_EQ(ini.at("ButtonStyle"), "0");
    EXPECT_EQ(ini.at("StatusBarOnOff"), "1");
  }
}

TEST_F(StartupTest, LegacyUseTimeCashMovesUnchanged) {
  // 7 shows that the value is carried over as it stands, without the repair the other options get.
  for (const char* value : {"0", "7"}) {
    SCOPED_TRACE(value);
    WriteIni(std::string("UseTimeCash=") + value + "\r\n");
    auto form = Make();
    const auto ini = Ini();
    EXPECT_EQ(ini.count("UseTimeCash"), 0u);
    ASSERT_EQ(ini.count("UseTimeCache"), 1u);
    EXPECT_EQ(ini.at("UseTimeCache"), value);
  }
  // Absent legacy key: nothing is written for the cache option.
  WriteIni("");
  // The windows of the loop are gone by now, each destroyed at the end of its pass, so this start
  // sees only the empty section.
  auto form = Make();
  EXPECT_EQ(Ini().count("UseTimeCache"), 0u);
}

TEST_F(StartupTest, StoredOptionsShowBeforeAnyList) {
  WriteIni("RandomMode=1\r\nStatusBarOnOff=0\r\nButtonStyle=1\r\nReloadFile=/x/y.mid\r\n");
  auto form = Make();
  const PlayerState& st = form->state();
  EXPECT_EQ(st.TrackList.Count(), 0);
  EXPECT_TRUE(form->M1->isChecked());
  // The state of the random option is held both by the menu action and by the view's control
  // record, and the two have to agree.
  EXPECT_TRUE(form->engine().view.Controls().M1);
  // The button shows the "on" glyph: switching random off changes it.
  const qint64 onGlyph = form->RandomBtn->icon().cacheKey();
  // cacheKey identifies an icon's contents, so a different key after the click means that another
  // picture was set.
  form->engine().RandomBtnClick();
  EXPECT_NE(form->RandomBtn->icon().cacheKey(), onGlyph);
  EXPECT_TRUE(form->Reload1->isEnabled());
  for (QToolButton* b :
       {form->FolderBtn, form->FileBtn, form->PlayBtn, form->PauseBtn, form->StopBtn,
        form->BeforeBtn, form->NextBtn, form->RepeatBtn, form->RandomBtn}) {
    EXPECT_TRUE(b->autoRaise()) << b->objectName().toStdString();
  }

  form->show();
  EXPECT_FALSE(form->StatusBar1->isVisible());
  // The client height is set as if the status bar were shown.
  EXPECT_EQ(ClientHeight(*form), 45);

  // Back to raised buttons with any value but 1.
  for (int32_t style : {0, 2, -1}) {
    // Only the exact value 1 makes the buttons flat. The buttons are flat from the stored option
    // when the loop starts, so the first pass shows a real change back.
    form->SetButtonsFlat(style);
    EXPECT_FALSE(form->PlayBtn->autoRaise()) << style;
    EXPECT_FALSE(form->RandomBtn->autoRaise()) << style;
  }
}

TEST_F(StartupTest, LegacyCashFolderBecomesCacheUnlessBothExist) {
  app.write("Cash/TGHistory.dat", "/music/a.mid\r\n");
  {
    // The inner block destroys this window before the old folder is created again for the second
    // start.
    auto form = Make();
    EXPECT_FALSE(fs::exists(app.file("Cash")));
    EXPECT_EQ(app.read("Cache/TGHistory.dat"), "/music/a.mid\r\n");
    // The moved history is the one loaded.
    ASSERT_EQ(form->state().HistoryList.Count(), 1);
    EXPECT_EQ(form->state().HistoryList[0], "/music/a.mid");
  }
  // Now both folders exist, since the first start left Cache behind. Nothing is moved or merged:
  // TGName.dat stays in Cash and does not turn up in Cache.
  app.write("Cash/TGName.dat", "old\r\n");
  auto form = Make();
  EXPECT_EQ(app.read("Cash/TGName.dat"), "old\r\n");
  EXPECT_EQ(app.read("Cache/TGHistory.dat"), "/music/a.mid\r\n");
  EXPECT_FALSE(fs::exists(app.file("Cache/TGName.dat")));
}

TEST_F(StartupTest, GeometryIsSavedAtTheEndAndRestoredAtTheNextStart) {
  QRect saved;
  {
    auto form = Make();
    form->show();
    form->move(300, 200);
    form->resize(500, 140);
    // Taken before the close, and with the window frame, because the frame's position and size are
    // what is stored.
    saved = form->frameGeometry();
    // The block also destroys the form, and the geometry is written at destruction, so the file
    // may be read only after it.
    form->close();
  }
  const auto ini = Ini();
  EXPECT_EQ(ini.at("WindowLeft"), std::to_string(saved.x()));
  EXPECT_EQ(ini.at("WindowTop"), std::to_string(saved.y()));
  EXPECT_EQ(ini.at("WindowWidth"), std::to_string(saved.width()));
  EXPECT_EQ(ini.at("WindowHeight"), std::to_string(saved.height()));
  // The four are written in this order, after the start-up keys.
  const auto keys = IniKeys(app.read("Ondrel.ini"));
  // Stops the test before the subtractions below: size() is unsigned, and with fewer than four
  // keys the index would wrap to a huge number.
  ASSERT_GE(keys.size(), 4u);
  EXPECT_EQ(keys[keys.size() - 4].first, "WindowLeft");
  EXPECT_EQ(keys[keys.size() - 3].first, "WindowTop");
  EXPECT_EQ(keys[keys.size() - 2].first, "WindowWidth");
  EXPECT_EQ(keys[keys.size() - 1].first, "WindowHeight");

  auto again = Make();
  again->show();
  EXPECT_EQ(again->frameGeometry(), saved);
}

TEST_F(StartupTest, WindowValuesOfMinusOneKeepTheDesignedGeometry) {
  WriteIni("WindowTop=-1\r\nWindowLeft=-1\r\nWindowWidth=-1\r\nWindowHeight=-1\r\n");
  auto form = Make();
  form->show();
  // -1 counts as "not stored" for each of the four values, so the position and size are those of a
  // first start.
  EXPECT_EQ(form->pos(), QPoint(197, 110));
  EXPECT_EQ(form->width(), 412);
  EXPECT_EQ(ClientHeight(*form), 45);
}

// Reload1 is enabled here though no file to reopen is stored, unlike at an ordinary first start.
// That shows the step which disables it was not reached.
TEST_F(StartupTest, UnwritableSettingsFileShowsTheErrorAndTheWindowStillComesUp) {
  // A folder where the settings file belongs: every write fails.
  fs::create_directories(app.file("Ondrel.ini"));
  app.write("Cash/TGHistory.dat", "/music/a.mid\r\n");
  {
    auto form = Make();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], app.file("Ondrel.ini") + " に書き込めません");
    // The steps after the failed write are skipped; the rest of the start runs.
    EXPECT_TRUE(form->Reload1->isEnabled());
    // Moving the old folder and loading the history do not depend on the settings file, so both
    // still happen.
    EXPECT_EQ(app.read("Cache/TGHistory.dat"), "/music/a.mid\r\n");
    EXPECT_EQ(form->state().HistoryList.Count(), 1);
    form->show();
    EXPECT_TRUE(form->isVisible());
    form->close();
  }
  // The geometry write at the end fails once more, shown once.
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(StartupTest, CloseIsRefusedWhileAListIsBuilt) {
  auto form = Make();
  form->show();
  // The flag is set by hand, with no build running. A refused close is remembered in
  // CloseRequested while the window stays open.
  form->state().Building = true;
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->state().CloseRequested, 1);

  form->state().Building = false;
  // Reset so that the last check shows an accepted close setting it too, instead of finding the 1
  // left by the refused one.
  form->state().CloseRequested = 0;
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->state().CloseRequested, 1);
}

// Notes for each command whether the geometry was already in the file.
class OrderedPort : public FakeMediaPort {
 public:
  // Keeps a reference only, so the folder object has to outlive the port.
  explicit OrderedPort(const TempAppDir& app) : app_(app) {}
  int32_t Send(const std::string& command, char* reply, unsigned replySize) override {
    // Looks at the file before passing the command on, so the entry tells what was saved when the
    // command arrived. WindowLeft is the first geometry key written, so its absence means that
    // none was.
    geometrySaved.push_back(app_.read("Ondrel.ini").find("WindowLeft") != std::string::npos);
    return FakeMediaPort::Send(command, reply, replySize);
  }
  std::vector<bool> geometrySaved;

 private:
  const TempAppDir& app_;
};

TEST_F(StartupTest, DestroyStopsAnOpenTrackBeforeSavingTheGeometry) {
  struct Case {
    int32_t playState;
    std::vector<std::string> commands;
  };
  const Case cases[] = {
      {Playing, {"stop midifile", "close midifile"}},
      {Paused, {"stop midifile", "close midifile"}},
      {Stopped, {}},
      {Fresh, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playState);
    // Clears the geometry saved by the previous case, which would otherwise be found in the file
    // and make every entry true.
    WriteIni("");
    OrderedPort port(app);
    // Both commands fail: the results are ignored and the geometry is saved.
    port.Fail("stop").Fail("close");
    {
      // A local object, so the end of the block runs the destructor under test. The port is
      // declared outside the block and outlives it.
      TForm1 form(port, &prompts);
      // Drops what creation sent, so that the log holds only the commands of the destructor.
      port.ClearLog();
      port.geometrySaved.clear();
      form.state().PlayState = c.playState;
    }
    EXPECT_EQ(port.Log(), c.commands);
    // One false per expected command: two for Playing and Paused, an empty vector for Stopped and
    // Fresh.
    EXPECT_EQ(port.geometrySaved, std::vector<bool>(c.commands.size(), false));
    EXPECT_EQ(Ini().count("WindowHeight"), 1u);
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace tg::test
