/*
 * Checks the start-up sequence, which reads the settings file, brings options into range, writes
 * them back and hands the values over in a StartupSettings. Each test writes an Ondrel.ini into a
 * temporary folder, runs RunStartupSettings on an IniStore for it, then compares both the result
 * and the file. The text of the file matters as much as the values: keys are appended in the order
 * they are written, so an exact comparison also fixes that order. Window geometry and AutoPlay go
 * through functions of their own, outside the start's writes.
 */
#include "settings/startup_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/ini_store.h"
#include "platform/ini_text.h"
#include "platform/write_error.h"
#include "settings/settings_file.h"
#include "support/temp_app_dir.h"

namespace tg {
namespace {

using test::TempAppDir;

// The body must bring its own CR LF after each line, since results are compared with the file
// character by character.
std::string Ini(const std::string& body) { return "[OndrelTG]\r\n" + body; }

// The file a first start leaves, with TgNo as given.
std::string FirstStartFile(const std::string& tgNo) {
  // Geometry, AutoPlay and UseTimeCache are missing on purpose: a first start must not write them.
  return Ini("TgNo=" + tgNo +
             "\r\nTitleStyle=1\r\nStepTime=5\r\nRandomMode=0\r\nAfterTimeRead=0\r\n"
             "PutMusicNo=1\r\nStatusBarOnOff=1\r\nFolderDisplayType=0\r\nButtonStyle=0\r\n");
}

// Makes `dir` read-only; false when this user can write there anyway (root).
bool MakeReadOnly(const std::string& dir) {
  ::chmod(dir.c_str(), 0555);
  // The mode bits do not bind root, so only creating a file tells whether the folder is really
  // closed. dir must end in a slash, or the probe would be made beside the folder instead of in
  // it.
  const std::string probe = dir + "probe";
  if (std::ofstream(probe).good()) {
    ::unlink(probe.c_str());
    return false;
  }
  return true;
}

TEST(StartupSettings, FirstStartWritesTheDesignedKeysAndDefaults) {
  TempAppDir app;
  IniStore store(SettingsFilePath(app.path()));
  // 0x2A00017 is 44040215 in decimal, the form in which TgNo is stored.
  const StartupSettings s = RunStartupSettings(store, 0x2A00017);

  EXPECT_EQ(app.read("Ondrel.ini"), FirstStartFile("44040215"));
  EXPECT_EQ(s.error, "");
  EXPECT_EQ(s.windowTop, -1);
  EXPECT_EQ(s.windowLeft, -1);
  EXPECT_EQ(s.windowWidth, -1);
  // With no stored height the window has to work one out, as the next line does from 22 and 19.
  EXPECT_TRUE(s.useDefaultClientHeight);
  EXPECT_EQ(DefaultClientHeight(22, 19), 45);
  EXPECT_FALSE(s.reloadEnabled);
  EXPECT_EQ(s.titleStyle, 1);
  EXPECT_EQ(s.stepTime, 5);
  EXPECT_EQ(s.randomMode, 0);
  EXPECT_EQ(s.afterTimeRead, 0);
  EXPECT_EQ(s.putMusicNo, 1);
  EXPECT_EQ(s.statusBarOnOff, 1);
  EXPECT_EQ(s.folderDisplayType, 0);
  EXPECT_EQ(s.buttonStyle, 0);

  // A second start changes nothing but TgNo; a wide id keeps its low 32 bits.
  RunStartupSettings(store, 0x1FFFFFFFFull);
  // The low 32 bits of 0x1FFFFFFFF are all ones and are written as a signed number, hence -1.
  EXPECT_EQ(app.read("Ondrel.ini"), FirstStartFile("-1"));
}

// The member pointer lets one loop check options held in different fields of StartupSettings.
struct OptionCase {
  const char* key;
  const char* stored;
  int32_t StartupSettings::*field;
  int32_t expected;  // also the value written back
};

TEST(StartupSettings, OptionsAreNormalisedAndWrittenBack) {
  // Flags accept 0 and 1 and fall back to their default otherwise; StepTime needs a value above 0.
  // Numbers may be decimal or hexadecimal with 0x or $, so "$10" is 16 and is written back as
  // "16". 0xFFFFFFFF wraps to -1 and 0x80000000 to the lowest 32-bit number, so both are replaced.
  // "1.0" is not a whole number and gives the default.
  const OptionCase cases[] = {
      {"TitleStyle", "-5", &StartupSettings::titleStyle, 1},
      {"TitleStyle", "2", &StartupSettings::titleStyle, 1},
      {"TitleStyle", "0", &StartupSettings::titleStyle, 0},
      {"TitleStyle", "$0", &StartupSettings::titleStyle, 0},
      {"TitleStyle", "abc", &StartupSettings::titleStyle, 1},
      {"StepTime", "0", &StartupSettings::stepTime, 5},
      {"StepTime", "-3", &StartupSettings::stepTime, 5},
      {"StepTime", "200", &StartupSettings::stepTime, 200},
      {"StepTime", "0x10", &StartupSettings::stepTime, 16},
      {"StepTime", "$10", &StartupSettings::stepTime, 16},
      {"StepTime", "abc", &StartupSettings::stepTime, 5},
      {"StepTime", "0xFFFFFFFF", &StartupSettings::stepTime, 5},
      {"RandomMode", "-1", &StartupSettings::randomMode, 0},
      {"RandomMode", "1", &StartupSettings::randomMode, 1},
      {"RandomMode", "0x1", &StartupSettings::randomMode, 1},
      {"RandomMode", "$1", &StartupSettings::randomMode, 1},
      {"RandomMode", "1.0", &StartupSettings::randomMode, 0},
      {"AfterTimeRead", "2", &StartupSettings::afterTimeRead, 0},
      {"AfterTimeRead", "1", &StartupSettings::afterTimeRead, 1},
      {"PutMusicNo", "-1", &StartupSettings::putMusicNo, 1},
      {"PutMusicNo", "0", &StartupSettings::putMusicNo, 0},
      {"StatusBarOnOff", "0", &StartupSettings::statusBarOnOff, 0},
      {"StatusBarOnOff", "7", &StartupSettings::statusBarOnOff, 1},
      {"FolderDisplayType", "1", &StartupSettings::folderDisplayType, 1},
      {"FolderDisplayType", "0x80000000", &StartupSettings::folderDisplayType, 0},
      {"ButtonStyle", "1", &StartupSettings::buttonStyle, 1},
      {"ButtonStyle", "$FFFFFFFF", &StartupSettings::buttonStyle, 0},
  };
  // Each start takes as many cases as it can, one per key.
  std::vector<std::vector<const OptionCase*>> starts;
  // Puts each case into the first start that does not yet use its key, because a key given twice
  // in one section could not test both values. StepTime has the most cases, seven, so seven starts
  // are enough for the whole table.
  for (const OptionCase& c : cases) {
    auto free = std::find_if(starts.begin(), starts.end(), [&](const auto& start) {
      return std::none_of(start.begin(), start.end(),
                          [&](const OptionCase* o) { return std::string(o->key) == c.key; });
    });
    // Adding a start may move the vector's storage, so the iterator returned by emplace must
    // replace the old one.
    if (free == starts.end()) free = starts.emplace(starts.end());
    free->push_back(&c);
  }
  for (const auto& start : starts) {
    TempAppDir app;
    std::string body;
    for (const OptionCase* c : start) body += std::string(c->key) + "=" + c->stored + "\r\n";
    app.write("Ondrel.ini", Ini(body));
    IniStore store(SettingsFilePath(app.path()));
    const StartupSettings s = RunStartupSettings(store, 1);
    EXPECT_EQ(s.error, "");
    for (const OptionCase* c : start) {
      SCOPED_TRACE(std::string(c->key) + "=" + c->stored);
      EXPECT_EQ(s.*(c->field), c->expected);
      // Reading the raw text with "?" as the fallback shows a key that was not written back, which
      // a numeric read could hide behind its default.
      EXPECT_EQ(store.ReadIniString("OndrelTG", c->key, "?"), std::to_string(c->expected));
    }
  }
}

TEST(StartupSettings, GeometryIsReadButNotWrittenAtStart) {
  TempAppDir app;
  app.write("Ondrel.ini", Ini("WindowTop=-1\r\nWindowLeft=-20\r\nWindowWidth=$140\r\n"
                              "WindowHeight=120\r\n"));
  IniStore store(SettingsFilePath(app.path()));
  const StartupSettings s = RunStartupSettings(store, 1);
  // The file does hold -1 here, but the result is the same as for a missing key. Other negative
  // positions are real ones, as -20 on the next line shows.
  EXPECT_EQ(s.windowTop, -1);  // exactly -1 counts as absent
  EXPECT_EQ(s.windowLeft, -20);
  EXPECT_EQ(s.windowWidth, 320);
  EXPECT_EQ(s.windowHeight, 120);
  EXPECT_FALSE(s.useDefaultClientHeight);
  // $140 is 320, yet the text in the file stays as it was, unlike the options, which are rewritten
  // in decimal.
  EXPECT_EQ(store.ReadIniString("OndrelTG", "WindowWidth", ""), "$140");
}

TEST(StartupSettings, LegacyUseTimeCashIsMovedUnchanged) {
  // A value of 0 or more moves to the new key as a decimal number, without being forced to 0 or 1,
  // and replaces a value already there. -1 and "abc" count as nothing to move, so the old key
  // stays.
  struct Case {
    const char* before;
    const char* cache;  // UseTimeCache afterwards, "" when absent
    bool legacyRemains;
  } cases[] = {
      {"UseTimeCash=0\r\n", "0", false},
      {"UseTimeCash=7\r\n", "7", false},
      {"UseTimeCash=0x10\r\n", "16", false},
      {"UseTimeCash=0\r\nUseTimeCache=1\r\n", "0", false},
      {"UseTimeCash=-1\r\n", "", true},
      {"UseTimeCash=abc\r\n", "", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    TempAppDir app;
    app.write("Ondrel.ini", Ini(c.before));
    IniStore store(SettingsFilePath(app.path()));
    EXPECT_EQ(RunStartupSettings(store, 1).error, "");
    EXPECT_EQ(store.ReadIniString("OndrelTG", "UseTimeCache", ""), c.cache);
    // The fallback "<absent>" tells a removed key from one that is still there with an empty
    // value.
    EXPECT_EQ(store.ReadIniString("OndrelTG", "UseTimeCash", "<absent>") != "<absent>",
              c.legacyRemains);
  }
}

// A key without a value counts the same as no key at all; only a path enables reopening.
TEST(StartupSettings, EmptyReloadFileDisablesReopening) {
  const std::pair<const char*, bool> cases[] = {
      {"", false}, {"ReloadFile=\r\n", false}, {"ReloadFile=/music/a.mid\r\n", true}};
  for (const auto& [body, enabled] : cases) {
    SCOPED_TRACE(body);
    TempAppDir app;
    app.write("Ondrel.ini", Ini(body));
    IniStore store(SettingsFilePath(app.path()));
    EXPECT_EQ(RunStartupSettings(store, 1).reloadEnabled, enabled);
  }
}

// A failed write ends the sequence at once: nothing is read after it and the
// window keeps its designed state.
void ExpectStoppedAtFirstWrite(const StartupSettings& s, const std::string& path) {
  // These are the values a StartupSettings has before anything is read. The two flags are the
  // telling ones: a first start that runs to its end gives the opposite of both.
  EXPECT_EQ(s.error, path + " に書き込めません");
  EXPECT_EQ(s.windowTop, -1);
  EXPECT_FALSE(s.useDefaultClientHeight);
  EXPECT_TRUE(s.reloadEnabled);
  EXPECT_EQ(s.titleStyle, 1);
  EXPECT_EQ(s.stepTime, 5);
  EXPECT_EQ(s.randomMode, 0);
  EXPECT_EQ(s.statusBarOnOff, 1);
}

TEST(StartupSettings, ReadOnlyProgramFolderStopsAfterTheFirstWrite) {
  TempAppDir app;
  // Each of these lines would show if the sequence went on: WindowTop would be 7, RandomMode 1,
  // and the UseTimeCash line would be gone from the file.
  const std::string before = Ini("WindowTop=7\r\nRandomMode=1\r\nUseTimeCash=0\r\n");
  app.write("Ondrel.ini", before);
  if (!MakeReadOnly(app.path())) GTEST_SKIP() << "this user can write to read-only folders";
  IniStore store(SettingsFilePath(app.path()));
  ExpectStoppedAtFirstWrite(RunStartupSettings(store, 1), app.file("Ondrel.ini"));
  EXPECT_EQ(app.read("Ondrel.ini"), before);
  // The start reports a failed write in its error field, while writing the geometry throws, so its
  // callers must catch WriteError.
  EXPECT_THROW(WriteWindowGeometry(store, 1, 2, 3, 4), WriteError);
}

TEST(StartupSettings, UnwritableSettingsFileStopsAfterTheFirstWrite) {
  // Works for every user, root included: a folder stands where the file goes.
  TempAppDir app;
  // Writing a file below this name makes Ondrel.ini a folder, which no user can replace by opening
  // it as a file.
  app.write("Ondrel.ini/x", "");
  IniStore store(SettingsFilePath(app.path()));
  ExpectStoppedAtFirstWrite(RunStartupSettings(store, 1), app.file("Ondrel.ini"));
  EXPECT_THROW(WriteWindowGeometry(store, 1, 2, 3, 4), WriteError);
}

TEST(StartupSettings, GeometryIsWrittenInOrderAndRestoredAtTheNextStart) {
  TempAppDir app;
  app.write("Ondrel.ini", Ini("TgNo=5\r\n"));
  IniStore store(SettingsFilePath(app.path()));
  // The arguments are left, top, width and height, so -8 is the left edge. It is neither refused
  // nor changed, and the start below gives it back.
  WriteWindowGeometry(store, -8, 40, 320, 120);
  // New keys are appended, so the file shows the order of the writes.
  EXPECT_EQ(app.read("Ondrel.ini"),
            Ini("TgNo=5\r\nWindowLeft=-8\r\nWindowTop=40\r\nWindowWidth=320\r\n"
                "WindowHeight=120\r\n"));

  const StartupSettings s = RunStartupSettings(store, 5);
  EXPECT_EQ(s.windowLeft, -8);
  EXPECT_EQ(s.windowTop, 40);
  EXPECT_EQ(s.windowWidth, 320);
  EXPECT_EQ(s.windowHeight, 120);
  EXPECT_FALSE(s.useDefaultClientHeight);
}

TEST(StartupSettings, OnlyAutoPlayOneCountsAndItIsNotRewritten) {
  // The value is compared with 1 after being read as a number, so 0x1 counts. Unlike the flags
  // above, 2 is not brought into range and simply means off.
  const std::pair<const char*, bool> cases[] = {{"", false},
                                                {"AutoPlay=1\r\n", true},
                                                {"AutoPlay=0x1\r\n", true},
                                                {"AutoPlay=2\r\n", false},
                                                {"AutoPlay=-1\r\n", false},
                                                {"AutoPlay=yes\r\n", false}};
  for (const auto& [body, on] : cases) {
    SCOPED_TRACE(body);
    TempAppDir app;
    app.write("Ondrel.ini", Ini(body));
    IniStore store(SettingsFilePath(app.path()));
    EXPECT_EQ(ReadAutoPlay(store), on);
    EXPECT_EQ(app.read("Ondrel.ini"), Ini(body));
  }
}

// Another program's section of 200,000 lines: the start reads and parses
// the file once, and parses what it writes for TgNo once; its write-backs
// change nothing and parse nothing. Every line is kept.
TEST(StartupSettings, AHugeSettingsFileIsParsedOncePerChange) {
  TempAppDir app;
  std::string other = "[Imported]\r\n";
  for (int i = 0; i < 200000; ++i) other += "Entry" + std::to_string(i) + "=value\r\n";
  // The options already hold their final values, so TgNo going from 1 to 7 is the only real change
  // to the file.
  app.write("Ondrel.ini", FirstStartFile("1") + other);
  IniStore store(SettingsFilePath(app.path()));
  // ParseCount is a running total, so only the difference over this start can be checked.
  const uint64_t before = IniText::ParseCount();
  const StartupSettings s = RunStartupSettings(store, 7);
  EXPECT_EQ(IniText::ParseCount() - before, 2u);
  EXPECT_EQ(s.error, "");
  EXPECT_EQ(app.read("Ondrel.ini"), FirstStartFile("7") + other);
}

TEST(SettingsFile, FlagTestIsUnsigned) {
  // Taken as unsigned, -1 becomes 4294967295 and fails the same upper limit as 2, so one
  // comparison catches negative numbers too. A signed comparison with 1 would let -1 and INT32_MIN
  // through.
  const std::tuple<int32_t, int32_t, int32_t> cases[] = {
      {0, 1, 0}, {1, 0, 1}, {2, 0, 0}, {-1, 1, 1}, {INT32_MIN, 0, 0}, {INT32_MAX, 1, 1}};
  for (const auto& [value, replacement, expected] : cases)
    EXPECT_EQ(NormaliseFlag(value, replacement), expected) << value;
}

}  // namespace
}  // namespace tg
