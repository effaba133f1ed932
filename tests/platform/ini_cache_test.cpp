#include "platform/ini_cache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ini_store.h"
#include "platform/ini_text.h"
#include "support/temp_app_dir.h"

namespace tg {
namespace {

const std::string kSection = "OndrelTG";

uint64_t Parses() { return IniText::ParseCount(); }

TEST(IniCache, ParsesTheFileOncePerChange) {
  test::TempAppDir dir;
  dir.write("Ondrel.ini", "[Other]\r\nA=1\r\n[OndrelTG]\r\nStepTime=5\r\n");
  const std::string path = dir.file("Ondrel.ini");

  uint64_t before = Parses();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(IniStore(path).ReadIniInteger(kSection, "StepTime", 0), 5);
  EXPECT_EQ(Parses() - before, 1u) << "50 reads of an unchanged file";

  // A write parses only what it wrote; the reads after it parse nothing.
  before = Parses();
  IniStore(path).WriteIniInteger(kSection, "StepTime", 6);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(IniStore(path).ReadIniInteger(kSection, "StepTime", 0), 6);
  EXPECT_EQ(Parses() - before, 1u) << "a write and 50 reads";

  // Writes that change nothing (the start-up's write-backs) parse nothing.
  before = Parses();
  for (int i = 0; i < 20; ++i) IniStore(path).WriteIniInteger(kSection, "StepTime", 6);
  IniStore(path).DeleteIniKey(kSection, "Absent");
  EXPECT_EQ(Parses() - before, 0u);
  EXPECT_EQ(dir.read("Ondrel.ini"), "[Other]\r\nA=1\r\n[OndrelTG]\r\nStepTime=6\r\n");

  // Another program's change: read and parsed once at the next use.
  dir.write("Ondrel.ini", "[OndrelTG]\r\nStepTime=9\r\n");
  before = Parses();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(IniStore(path).ReadIniInteger(kSection, "StepTime", 0), 9);
  EXPECT_EQ(Parses() - before, 1u);
}

void SetTimes(const std::string& path, const struct stat& like) {
  const timespec times[2] = {like.st_atim, like.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Another program changes the file between two reads, in the ways that keep
// most of what tells one version of it from another.
TEST(IniCache, SeesEveryChangeBetweenTwoReads) {
  struct Case {
    const char* name;
    std::function<void(test::TempAppDir&, const struct stat& old)> change;
    const char* expected;  // the value read afterwards
  };
  const std::string same = "[OndrelTG]\r\nStepTime=7\r\n";  // the size of the first
  const Case cases[] = {
      {"rewritten in place, same size, at once",
       [&](test::TempAppDir& d, const struct stat&) { d.write("Ondrel.ini", same); }, "7"},
      {"rewritten in place, same size, times given back",
       [&](test::TempAppDir& d, const struct stat& old) {
         d.write("Ondrel.ini", same);
         SetTimes(d.file("Ondrel.ini"), old);
       },
       "7"},
      {"replaced by a file of the same size and times",
       [&](test::TempAppDir& d, const struct stat& old) {
         d.write("new.ini", same);
         SetTimes(d.file("new.ini"), old);
         ASSERT_EQ(std::rename(d.file("new.ini").c_str(), d.file("Ondrel.ini").c_str()), 0);
       },
       "7"},
      {"removed",
       [](test::TempAppDir& d, const struct stat&) { ::unlink(d.file("Ondrel.ini").c_str()); },
       "none"},
      {"grown by a key",
       [](test::TempAppDir& d, const struct stat&) {
         d.write("Ondrel.ini", "[OndrelTG]\r\nStepTime=5\r\nX=1\r\n");
       },
       "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempAppDir dir;
    dir.write("Ondrel.ini", "[OndrelTG]\r\nStepTime=5\r\n");
    const std::string path = dir.file("Ondrel.ini");
    // Written by this process too, and read before the change.
    IniStore(path).WriteIniInteger(kSection, "RandomMode", 0);
    IniStore(path).DeleteIniKey(kSection, "RandomMode");
    EXPECT_EQ(IniStore(path).ReadIniString(kSection, "StepTime", "none"), "5");
    struct stat old {};
    ASSERT_EQ(::stat(path.c_str(), &old), 0);
    c.change(dir, old);
    EXPECT_EQ(IniStore(path).ReadIniString(kSection, "StepTime", "none"), c.expected);
    // A write after the change keeps what the change brought.
    IniStore(path).WriteIniInteger(kSection, "Late", 1);
    EXPECT_EQ(dir.read("Ondrel.ini").find("StepTime=") != std::string::npos,
              std::string(c.expected) != "none");
  }
}

// Another program's section of 200,000 lines is stepped over: reading and
// writing the player's keys splits only the player's lines, and the other
// section stays byte for byte.
TEST(IniCache, ALargeSectionOfAnotherProgramIsNeverSplit) {
  test::TempAppDir dir;
  std::string other = "[Imported]\r\n";
  for (int i = 0; i < 200000; ++i) other += "Entry" + std::to_string(i) + "=some value\r\n";
  dir.write("Ondrel.ini", "[OndrelTG]\r\nStepTime=5\r\n" + other);
  const std::string path = dir.file("Ondrel.ini");

  const uint64_t before = IniText::LinesSplit();
  EXPECT_EQ(IniStore(path).ReadIniInteger(kSection, "StepTime", 0), 5);
  IniStore(path).WriteIniInteger(kSection, "StepTime", 6);
  IniStore(path).WriteIniString(kSection, "LastFolder", "/m/");
  EXPECT_EQ(IniStore(path).ReadIniString(kSection, "LastFolder", ""), "/m/");
  EXPECT_LT(IniText::LinesSplit() - before, 100u);
  EXPECT_EQ(dir.read("Ondrel.ini"),
            "[OndrelTG]\r\nStepTime=6\r\nLastFolder=/m/\r\n" + other);

  // Its keys are still found when asked for.
  EXPECT_EQ(IniStore(path).ReadIniString("imported", "Entry199999", ""), "some value");
}

// IniStore objects are made per access, on any thread: writes of one
// process never undo each other.
TEST(IniCache, WritesOfManyThreadsAreAllKept) {
  test::TempAppDir dir;
  dir.write("Ondrel.ini", "; kept\r\n[OndrelTG]\r\n");
  const std::string path = dir.file("Ondrel.ini");
  constexpr int kThreads = 4;
  constexpr int kWrites = 30;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kWrites; ++i) {
        const std::string key = "K" + std::to_string(t) + "_" + std::to_string(i % 5);
        IniStore(path).WriteIniInteger(kSection, key, i);
        IniStore(path).ReadIniInteger(kSection, key, -1);
      }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t)
    for (int k = 0; k < 5; ++k) {
      const std::string key = "K" + std::to_string(t) + "_" + std::to_string(k);
      EXPECT_EQ(IniStore(path).ReadIniInteger(kSection, key, -1), kWrites - 5 + k) << key;
    }
  EXPECT_EQ(dir.read("Ondrel.ini").rfind("; kept\r\n[OndrelTG]\r\n", 0), 0u);
}

}  // namespace
}  // namespace tg
