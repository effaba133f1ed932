/*
 * Runs IniStore against real files in a temporary folder and compares both the values it returns
 * and the exact bytes it leaves behind. Reads take a section, a key and a default; the default
 * comes back when the file, section or key is absent, and for integers also when the text is no
 * number. Writes and deletes change one line and must leave the neighbouring lines as they were.
 * The last tests provoke failures in a child process, which reports through its return code, and
 * the parent then checks that the old file is still whole.
 */
#include "platform/ini_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <map>
#include <random>

#include "child_process.h"
#include "platform/file_system.h"
#include "platform/write_error.h"
#include "support/temp_app_dir.h"

namespace tg {
namespace {

// Tests also pass this name in other cases, such as "ONDRELTG", because sections are matched
// without regard to case.
const std::string kSection = "OndrelTG";

// The whole text must be a number, so blanks, a trailing letter or a fraction give the default. A
// decimal number may have a sign and must fit in 32 signed bits: 2147483647 passes and 2147483648
// gives 77. Hexadecimal after "0x" or "$" takes no sign and is read as a 32-bit pattern, so
// 0xFFFFFFFF is -1 while 0x100000000 needs a 33rd bit and gives 77. Leading zeros do not count
// against that limit, as 0x0000000010 shows.
TEST(ParseIniInteger, Rules) {
  struct Case {
    const char* text;
    int32_t expected;  // the default is 77
  };
  const Case cases[] = {
      {"0", 0},
      {"5", 5},
      {"+5", 5},
      {"-5", -5},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", 77},
      {"-2147483649", 77},
      {"99999999999999999999", 77},
      {"0x10", 16},
      {"0X1f", 31},
      {"0x1", 1},
      {"0x", 77},  // two characters: no hexadecimal form, and no number
      {"0X", 77},
      {"0x7FFFFFFF", 2147483647},
      {"0x80000000", INT32_MIN},  // the 32-bit pattern
      {"0xFFFFFFFF", -1},
      {"0x0000000010", 16},
      {"0x100000000", 77},
      {"$10", 16},
      {"$ff", 255},
      {"$FFFFFFFE", -2},
      {"$", 77},
      {"$-1", 77},
      {"$1g", 77},
      {"0x1g", 77},
      {"-0x10", 77},
      {"", 77},
      {"-", 77},
      {"+", 77},
      {"abc", 77},
      {"12abc", 77},
      {"1.5", 77},
      {" 5", 77},
      {"5 ", 77},
      {"1e3", 77},
  };
  for (const auto& c : cases) {
    // Names the text in a failure message, since the expected number alone would not tell which
    // row failed.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseIniInteger(c.text, 77), c.expected);
  }
}

// Lookup rules on a file that mixes CRLF, LF and lone CR line ends and whose last line has no end
// at all.
TEST(IniStore, ReadsValues) {
  test::TempAppDir dir;
  // Each odd line stands for one rule. TopLevel comes before any section and so belongs to none,
  // the lower-case header must match kSection, and the blanks around "StepTime = 0x10 " must not
  // spoil the key or the number. Twice is there to show that the first of two equal keys counts,
  // and Eq that the value starts after the first "=".
  dir.write("Ondrel.ini",
            "; comment=1\r\n"
            "TopLevel=9\r\n"
            "[Other]\r\n"
            "StepTime=42\r\n"
            "[ondreltg]\n"
            "StepTime = 0x10 \n"
            "  titlestyle=$10\r"
            "ReloadFile=/m/a b.mid \r\n"
            "Empty=\r\n"
            "Garbage=abc\r\n"
            "Twice=1\r\n"
            "Twice=2\r\n"
            "Eq=a=b\r\n"
            ";Commented=5\r\n"
            "[Later]\r\n"
            "Late=1");
  const IniStore ini(dir.file("Ondrel.ini"));
  struct IntCase {
    std::string section, key;
    int32_t expected;
  };
  // The default -3 occurs nowhere in the file, so a result of -3 proves that the lookup fell back.
  // Late is asked for in two sections: found in Later, but not in kSection, which ends at the next
  // header.
  const IntCase ints[] = {
      {kSection, "StepTime", 16}, {kSection, "STEPTIME", 16},  {"ONDRELTG", "TitleStyle", 16},
      {kSection, "Garbage", -3},  {kSection, "Empty", -3},     {kSection, "Missing", -3},
      {kSection, "Twice", 1},     {kSection, "Commented", -3}, {kSection, "TopLevel", -3},
      {"Other", "StepTime", 42},  {"Nowhere", "StepTime", -3}, {"Later", "late", 1},
      {kSection, "Late", -3},
  };
  for (const auto& c : ints) {
    SCOPED_TRACE(c.section + "/" + c.key);
    EXPECT_EQ(ini.ReadIniInteger(c.section, c.key, -3), c.expected);
  }
  // A string keeps its trailing blank, whereas the integer reader above accepted "0x10 " with one.
  EXPECT_EQ(ini.ReadIniString(kSection, "ReloadFile", "d"), "/m/a b.mid ");
  // A key with an empty value exists, so the result is the empty text and not the default "d". The
  // integer reader, in contrast, gave its default for the same key.
  EXPECT_EQ(ini.ReadIniString(kSection, "Empty", "d"), "");
  EXPECT_EQ(ini.ReadIniString(kSection, "Missing", "d"), "d");
  EXPECT_EQ(ini.ReadIniString(kSection, "eq", "d"), "a=b");
  EXPECT_EQ(ini.ReadIniString(kSection, "ListBreak", "None"), "None");

  // Reading from a file that does not exist gives defaults and must not create the file as a side
  // effect.
  const IniStore none(dir.file("missing.ini"));
  EXPECT_EQ(none.ReadIniInteger(kSection, "StepTime", 5), 5);
  EXPECT_EQ(none.ReadIniString(kSection, "ReloadFile", ""), "");
  EXPECT_FALSE(PathExists(dir.file("missing.ini")));
}

// A string comes back with at most 2047 bytes: 3000 written, 2047 read. The second round writes
// exactly 2047 bytes to show that the limit itself still fits and nothing more is lost.
TEST(IniStore, LongStringsAreCut) {
  test::TempAppDir dir;
  const std::string longValue(3000, 'v');
  IniStore ini(dir.file("Ondrel.ini"));
  ini.WriteIniString(kSection, "ReloadFile", longValue);
  EXPECT_EQ(ini.ReadIniString(kSection, "ReloadFile", ""), longValue.substr(0, 2047));
  ini.WriteIniString(kSection, "ReloadFile", longValue.substr(0, 2047));
  EXPECT_EQ(ini.ReadIniString(kSection, "ReloadFile", ""), longValue.substr(0, 2047));
}

// The first write makes both the file and the section header, and later keys are appended in the
// order of writing. Writing "tgno" replaces the value of the existing TgNo line, which keeps its
// place and its first spelling.
TEST(IniStore, FirstWriteCreatesFileAndSection) {
  test::TempAppDir dir;
  IniStore ini(dir.file("Ondrel.ini"));
  ini.WriteIniInteger(kSection, "TgNo", 12345);
  ini.WriteIniInteger(kSection, "WindowTop", -1);
  ini.WriteIniString(kSection, "ReloadFile", "");
  ini.WriteIniString(kSection, "ListBreak", "BarBreak");
  ini.WriteIniInteger(kSection, "tgno", 7);  // same key, other case
  EXPECT_EQ(dir.read("Ondrel.ini"),
            "[OndrelTG]\r\nTgNo=7\r\nWindowTop=-1\r\nReloadFile=\r\nListBreak=BarBreak\r\n");
  // The line "ReloadFile=" is a stored empty value, different from a missing key, which would give
  // "d".
  EXPECT_EQ(ini.ReadIniString(kSection, "ReloadFile", "d"), "");
  EXPECT_EQ(ini.ReadIniInteger(kSection, "WindowTop", 0), -1);
  EXPECT_EQ(ini.ReadIniInteger(kSection, "TgNo", 0), 7);
}

// Untouched lines keep their own LF ends, while lines that IniStore writes end in CRLF. The result
// therefore mixes both, and the comparison is by exact bytes so that any normalising of foreign
// lines would show.
TEST(IniStore, WritesKeepOtherLines) {
  test::TempAppDir dir;
  dir.write("Ondrel.ini",
            "; my settings\n"
            "[Other]\n"
            "StepTime=42\n"
            "\n"
            "[OndrelTG]\n"
            "UseTimeCash=0\n"
            "Unknown=x\n"
            "StepTime=5\n"
            "\n"
            "[Tail]\n"
            "Keep=1");
  IniStore ini(dir.file("Ondrel.ini"));
  // The value changes in place and the key keeps the spelling of the file, StepTime. The StepTime
  // in [Other] must stay 42.
  ini.WriteIniInteger(kSection, "STEPTIME", 200);
  // A new key goes after the last entry of its section, in front of the blank line that separates
  // it from [Tail].
  ini.WriteIniInteger(kSection, "UseTimeCache", 0);
  ini.DeleteIniKey(kSection, "usetimecash");
  // Deleting a key that is not there is no error and changes nothing.
  ini.DeleteIniKey(kSection, "NotThere");
  // "Keep=1" has no line end, so one must be added first; otherwise the new entry would run on as
  // "Keep=1New=3".
  ini.WriteIniInteger("Tail", "New", 3);
  // An unknown section is added at the end of the file, with its header directly after the last
  // line.
  ini.WriteIniString("Fresh", "ReloadFile", "/m/x.mid");
  EXPECT_EQ(dir.read("Ondrel.ini"),
            "; my settings\n"
            "[Other]\n"
            "StepTime=42\n"
            "\n"
            "[OndrelTG]\n"
            "Unknown=x\n"
            "StepTime=200\r\n"
            "UseTimeCache=0\r\n"
            "\n"
            "[Tail]\n"
            "Keep=1\r\n"
            "New=3\r\n"
            "[Fresh]\r\n"
            "ReloadFile=/m/x.mid\r\n");
  EXPECT_EQ(ini.ReadIniInteger(kSection, "StepTime", 0), 200);
  EXPECT_EQ(ini.ReadIniInteger("Other", "StepTime", 0), 42);
  EXPECT_EQ(ini.ReadIniInteger(kSection, "UseTimeCash", -1), -1);
}

// One IniStore object lives through the outside change. If it kept a copy of the file in memory,
// the read would give 5 and the next write would undo the other program's change.
TEST(IniStore, EveryAccessReachesTheFile) {
  test::TempAppDir dir;
  IniStore ini(dir.file("Ondrel.ini"));
  ini.WriteIniInteger(kSection, "StepTime", 5);
  // Another program changes the file: the next read sees it.
  dir.write("Ondrel.ini", "[ondreltg]\nsteptime=9\n");
  EXPECT_EQ(ini.ReadIniInteger(kSection, "StepTime", 0), 9);
  // The key joins the existing [ondreltg] section although the case differs; no second header may
  // appear.
  ini.WriteIniInteger("ONDRELTG", "RandomMode", 1);
  EXPECT_EQ(dir.read("Ondrel.ini"), "[ondreltg]\nsteptime=9\nRandomMode=1\r\n");
}

// Random writes and deletes over a few sections, checked against a map.
TEST(IniStore, AgreesWithAModel) {
  test::TempAppDir dir;
  dir.write("Ondrel.ini", "; kept\r\n[Other]\r\nA=1\r\n");
  IniStore ini(dir.file("Ondrel.ini"));
  // A fixed seed gives the same numbers on every run, so the step named in a failure can be
  // reached again.
  std::mt19937 rng(11);
  const std::string sections[] = {"OndrelTG", "ondreltg", "Other", "X"};
  const std::string keys[] = {"A", "a", "StepTime", "ReloadFile"};
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // Keyed by lower-cased section and key, because IniStore ignores case in both. It starts with
  // the one entry already in the file, and a key without an entry here must read as the default.
  std::map<std::pair<std::string, std::string>, std::string> model{{{"other", "a"}, "1"}};
  for (int step = 0; step < 40; ++step) {
    const std::string& sec = sections[rng() % 4];
    const std::string& key = keys[rng() % 4];
    const auto id = std::make_pair(lower(sec), lower(key));
    switch (rng() % 3) {
      case 0: {
        // The cast covers the full signed range, so about half of the numbers are negative.
        const int32_t v = static_cast<int32_t>(rng());
        ini.WriteIniInteger(sec, key, v);
        model[id] = std::to_string(v);
        break;
      }
      case 1: {
        // Values start with a blank, which must survive, and about a quarter are empty, which must
        // not be confused with deleted.
        const std::string v = (rng() % 4 == 0) ? "" : " /m/x " + std::to_string(rng() % 100);
        ini.WriteIniString(sec, key, v);
        model[id] = v;
        break;
      }
      default:
        ini.DeleteIniKey(sec, key);
        model.erase(id);
    }
    // Looks up all 16 spellings after each step, not just the key that was changed, so that damage
    // to another entry shows at the step that caused it.
    for (const auto& s : sections)
      for (const auto& k : keys) {
        const auto it = model.find({lower(s), lower(k)});
        ASSERT_EQ(ini.ReadIniString(s, k, "<none>"), it == model.end() ? "<none>" : it->second)
            << "step " << step << " " << s << "/" << k;
      }
  }
  // rfind with position 0 tests for a prefix: the comment and the first header must still open the
  // file, even if every entry of [Other] has been deleted.
  EXPECT_EQ(dir.read("Ondrel.ini").rfind("; kept\r\n[Other]\r\n", 0), 0u);
}

// A section named twice: only the first counts, for reads and for writes.
TEST(IniStore, LaterSectionsOfTheSameNameAreIgnored) {
  test::TempAppDir dir;
  dir.write("Ondrel.ini",
            "[OndrelTG]\r\nA=1\r\n[X]\r\nB=2\r\n[ondreltg]\r\nA=3\r\nC=4\r\n[x]\r\nD=5\r\n");
  IniStore ini(dir.file("Ondrel.ini"));
  EXPECT_EQ(ini.ReadIniString(kSection, "A", "-"), "1");
  EXPECT_EQ(ini.ReadIniString(kSection, "C", "-"), "-");
  EXPECT_EQ(ini.ReadIniString("X", "B", "-"), "2");
  EXPECT_EQ(ini.ReadIniString("X", "D", "-"), "-");
  // The later [ondreltg] has a C already, but the write must not find it: C=6 is added to the
  // first section and C=4 stays.
  ini.WriteIniInteger(kSection, "C", 6);
  // The first [X] has no D, so nothing is deleted and D=5 in the later [x] remains.
  ini.DeleteIniKey("x", "D");
  EXPECT_EQ(dir.read("Ondrel.ini"),
            "[OndrelTG]\r\nA=1\r\nC=6\r\n[X]\r\nB=2\r\n[ondreltg]\r\nA=3\r\nC=4\r\n[x]\r\nD=5\r\n");
}

// A value ends at its first line break or NUL. Written whole, the first value would put a line
// "TgNo=5" into the file, and the TgNo lookup would find it instead of giving -1.
TEST(IniStore, ValuesCannotAddLines) {
  test::TempAppDir dir;
  IniStore ini(dir.file("Ondrel.ini"));
  ini.WriteIniString(kSection, "ReloadFile", "/m/a\nTgNo=5\r\n");
  // The length 3 is needed because a string made from the bare literal would stop at the NUL.
  ini.WriteIniString(kSection, "Other", std::string("x\0y", 3));
  EXPECT_EQ(ini.ReadIniString(kSection, "ReloadFile", ""), "/m/a");
  EXPECT_EQ(ini.ReadIniInteger(kSection, "TgNo", -1), -1);
  EXPECT_EQ(ini.ReadIniString(kSection, "Other", ""), "x");
}

// The value holds bytes that are not UTF-8, blanks at both ends, and "[", ";" and "=", which have
// a meaning elsewhere in the file but none inside a value.
TEST(IniStore, ValuesKeepTheirBytes) {
  test::TempAppDir dir;
  IniStore ini(dir.file("Ondrel.ini"));
  const std::string path = " /m/\xff\x82\xa0 [x]; y=z ";
  ini.WriteIniString(kSection, "ReloadFile", path);
  EXPECT_EQ(ini.ReadIniString(kSection, "ReloadFile", ""), path);
}

TEST(IniStore, FailedWriteThrowsAndKeepsFile) {
  test::TempAppDir dir;
  const std::string old = "[OndrelTG]\r\nStepTime=5\r\n";
  dir.write("Ondrel.ini", old);
  ::chmod(dir.file("Ondrel.ini").c_str(), 0644);
  ::chmod(dir.path().c_str(), 0555);
  const std::string file = dir.file("Ondrel.ini");
  // Code 0 means that all went as expected, 9 that BecomeNobody failed, and the others name the
  // step that went wrong. The file can be read here, but its folder is closed to writing, so the
  // read must succeed and both the write and the delete must throw.
  const int rc = test::RunInChild([&] {
    if (!test::BecomeNobody()) return 9;
    IniStore ini(file);
    if (ini.ReadIniInteger(kSection, "StepTime", 0) != 5) return 4;
    try {
      ini.WriteIniInteger(kSection, "StepTime", 6);
      return 1;
    } catch (const WriteError& e) {
      // The exception must carry the path, and its message is that path followed by the Japanese
      // for "cannot be written".
      if (e.path() != file) return 2;
      if (std::string(e.what()) != file + " に書き込めません") return 3;
    }
    try {
      ini.DeleteIniKey(kSection, "StepTime");
      return 5;
    } catch (const WriteError&) {
    }
    return 0;
  });
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(dir.read("Ondrel.ini"), old);
}

TEST(IniStore, FullDiskThrowsAndKeepsFile) {
  test::TempAppDir dir;
  // 126 bytes in all, well above the limit of 64 set below. Changing 5 to 6 keeps that length, so
  // the rewritten file cannot fit.
  const std::string old = "[OndrelTG]\r\n" + std::string(100, ';') + "\r\nStepTime=5\r\n";
  dir.write("Ondrel.ini", old);
  const int rc = test::RunInChild([&] {
    test::LimitFileSize(64);
    IniStore ini(dir.file("Ondrel.ini"));
    try {
      ini.WriteIniInteger(kSection, "StepTime", 6);
    } catch (const WriteError&) {
      return 0;
    }
    return 1;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(dir.read("Ondrel.ini"), old);
}

// The folder is open to everyone, so a new file could be put in place of the unreadable one. If
// the failed read counted as an empty file, the write would leave RandomMode alone and lose
// StepTime; it must throw instead.
TEST(IniStore, UnreadableFileIsNotReplaced) {
  test::TempAppDir dir;
  dir.write("Ondrel.ini", "[OndrelTG]\r\nStepTime=5\r\n");
  ::chmod(dir.file("Ondrel.ini").c_str(), 0);
  ::chmod(dir.path().c_str(), 0777);
  const int rc = test::RunInChild([&] {
    if (!test::BecomeNobody()) return 9;
    IniStore ini(dir.file("Ondrel.ini"));
    try {
      ini.WriteIniInteger(kSection, "RandomMode", 1);
    } catch (const WriteError&) {
      return 0;
    }
    return 1;
  });
  ::chmod(dir.path().c_str(), 0700);
  ::chmod(dir.file("Ondrel.ini").c_str(), 0600);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(dir.read("Ondrel.ini"), "[OndrelTG]\r\nStepTime=5\r\n");
}

}  // namespace
}  // namespace tg
