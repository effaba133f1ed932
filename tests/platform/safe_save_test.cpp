/*
 * Checks that SafeSave replaces a file completely or not at all. Successful saves are compared by
 * content, permissions and inode, and failures are provoked by a size limit, by missing rights and
 * by killing the saving process. Many tests end by listing the folder through Names, because a
 * temporary file left behind would be a failure even when the content is right.
 * RemoveSaveLeftovers is tested as the clean-up for saves that were interrupted.
 */
#include "platform/safe_save.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>

#include "child_process.h"
#include "platform/file_system.h"
#include "platform/string_list.h"
#include "support/temp_app_dir.h"

namespace tg {
namespace {

// The names in the folder, to prove no temporary file is left.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<DirEntry> entries;
  ListFolder(folder, entries);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  // Sorted so that the comparisons do not depend on the order in which the folder is listed.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SafeSave, WritesAndReplaces) {
  test::TempAppDir dir;
  std::string error;
  ASSERT_TRUE(SafeSave(dir.file("a.dat"), "first", &error)) << error;
  EXPECT_EQ(dir.read("a.dat"), "first");
  ::chmod(dir.file("a.dat").c_str(), 0640);
  ASSERT_TRUE(SafeSave(dir.file("a.dat"), std::string("x\0y", 3), &error)) << error;
  EXPECT_EQ(dir.read("a.dat"), std::string("x\0y", 3));
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("a.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the old file's permissions stay
  // The error text is optional, and empty data is a valid save that leaves an empty file.
  ASSERT_TRUE(SafeSave(dir.file("a.dat"), ""));
  EXPECT_EQ(dir.read("a.dat"), "");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.dat"});
}

TEST(SafeSave, UnchangedDataLeavesTheFileUntouched) {
  test::TempAppDir dir;
  const std::string path = dir.file("Ondrel.ini");
  // Inode and modification time in nanoseconds: a replacing file shows in the first, a rewrite in
  // place in the second.
  auto identity = [&] {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return std::pair(st.st_ino, int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec);
  };
  // Same bytes, or a prefix, a longer text and a same-sized other text.
  ASSERT_TRUE(SafeSave(path, "[OndrelTG]\r\nTgNo=1\r\n"));
  // Sets the time far back, so that a write cannot happen to leave the same time stamp.
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), old, 0);
  const auto before = identity();
  std::string error;
  ASSERT_TRUE(SafeSave(path, "[OndrelTG]\r\nTgNo=1\r\n", &error)) << error;
  EXPECT_EQ(identity(), before);
  for (const char* other :
       {"[OndrelTG]\r\nTgNo=2\r\n", "[OndrelTG]\r\n", "[OndrelTG]\r\nTgNo=1\r\nX"}) {
    SCOPED_TRACE(other);
    ::utimensat(AT_FDCWD, path.c_str(), old, 0);
    const auto was = identity();
    ASSERT_TRUE(SafeSave(path, other));
    EXPECT_NE(identity().first, was.first);  // replaced by a new file
    EXPECT_EQ(dir.read("Ondrel.ini"), other);
  }
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Ondrel.ini"});
}

TEST(SafeSave, FullDiskLeavesOldFile) {
  test::TempAppDir dir;
  const std::string old(3000, 'o');
  dir.write("TGName.dat", old);
  // More than the limit of 4096, while the old 3000 bytes are below it; a save that wrote straight
  // into the old file would spoil it before failing.
  const std::string big(20000, 'n');
  // Files may grow to 4096 bytes: the new data cannot be written whole.
  const int rc = test::RunInChild([&] {
    test::LimitFileSize(4096);
    std::string error;
    if (SafeSave(dir.file("TGName.dat"), big, &error)) return 1;
    // StringList::SaveToFile must give the same guarantee as SafeSave. Code 3 means that it failed
    // without giving a reason.
    StringList list;
    list.Add(big);
    if (list.SaveToFile(dir.file("TGName.dat"), &error)) return 2;
    return error.empty() ? 3 : 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(dir.read("TGName.dat"), old);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"TGName.dat"});
}

// The new file cannot be created in a folder of mode 0555. The child returns 0 when both saves
// fail with an error text, and other codes name the step that went wrong.
TEST(SafeSave, ReadOnlyFolderFails) {
  test::TempAppDir dir;
  dir.write("h.dat", "old");
  ::chmod(dir.path().c_str(), 0555);
  const int rc = test::RunInChild([&] {
    if (!test::BecomeNobody()) return 9;
    std::string error;
    if (SafeSave(dir.file("h.dat"), "new", &error)) return 1;
    if (error.empty()) return 2;
    // Unchanged data is no way round: the save could not have been made.
    error.clear();
    if (SafeSave(dir.file("h.dat"), "old", &error)) return 3;
    return error.empty() ? 4 : 0;
  });
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(dir.read("h.dat"), "old");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"h.dat"});
}

// In a folder open to everyone, a rename over h.dat would succeed whatever the mode of h.dat,
// since renaming needs rights to the folder and not to the file. The save must therefore respect
// the file's own mode 0444.
TEST(SafeSave, ReadOnlyFileIsNotReplaced) {
  test::TempAppDir dir;
  dir.write("h.dat", "old");
  ::chmod(dir.file("h.dat").c_str(), 0444);
  ::chmod(dir.path().c_str(), 0777);
  const int rc = test::RunInChild([&] {
    if (!test::BecomeNobody()) return 9;
    std::string error;
    if (SafeSave(dir.file("h.dat"), "new", &error)) return 1;
    if (error.empty()) return 2;
    // Unchanged data is no way round: the save could not have been made.
    error.clear();
    if (SafeSave(dir.file("h.dat"), "old", &error)) return 3;
    return error.empty() ? 4 : 0;
  });
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(dir.read("h.dat"), "old");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"h.dat"});
}

TEST(SafeSave, MissingFolderFails) {
  test::TempAppDir dir;
  std::string error;
  EXPECT_FALSE(SafeSave(dir.file("none/x.dat"), "x", &error));
  EXPECT_FALSE(error.empty());
  // The target is itself a folder, which cannot be replaced by a file.
  EXPECT_FALSE(SafeSave(dir.path(), "x"));
}

TEST(SafeSave, AKilledSaverLeavesTheOldFileOrTheNewOneWhole) {
  test::TempAppDir dir;
  const std::string path = dir.file("Ondrel.ini");
  // Different letters and lengths, so that a cut or mixed file equals neither text.
  const std::string a(200000, 'a'), b(300000, 'b');
  ASSERT_TRUE(SafeSave(path, a));
  std::mt19937 random(12345);
  for (int round = 0; round < 50; ++round) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Saves the two texts in turn without end; the child leaves this loop only by being killed.
      for (int i = 0;; ++i) SafeSave(path, i % 2 ? a : b);
    }
    // Must come before the kill: a failed fork gives -1, and kill with -1 signals every process it
    // may reach.
    ASSERT_GT(pid, 0);
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Read after waitpid, when the child is gone and can no longer change the file.
    const std::string now = dir.read("Ondrel.ini");
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
  // Interrupted saves leave temporary files; they go at the next start.
  const int leftovers = static_cast<int>(Names(dir.path()).size()) - 1;
  // The count must equal the extra names in the folder; the 1 taken off above is Ondrel.ini
  // itself.
  EXPECT_EQ(RemoveSaveLeftovers(dir.path(), {"Ondrel.ini"}), leftovers);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Ondrel.ini"});
}

// A leftover is named by a dot, the file's name, another dot and exactly six characters. "short"
// has five and "toolong1" eight, so both stay, as do the name without a leading dot and the one
// for other.dat, which is not in the list.
TEST(SafeSave, OnlyLeftoversOfTheNamedFilesAreRemoved) {
  test::TempAppDir dir;
  for (const char* name :
       {".TGName.dat.a1B2c3", ".TGTime.dat.zzzzzz", ".TGName.dat.short", ".TGName.dat.toolong1",
        "TGName.dat.a1B2c3", ".other.dat.a1B2c3", "TGName.dat", ".TGName.dat"})
    dir.write(name, "x");
  // "folder" has six letters, so the name fits the pattern, and TGDate.dat is in the list below;
  // being a folder is all that keeps it.
  dir.write(".TGDate.dat.folder/inside", "x");  // a folder is left alone
  EXPECT_EQ(RemoveSaveLeftovers(dir.path(), {"TGName.dat", "TGTime.dat", "TGDate.dat"}), 2);
  EXPECT_EQ(Names(dir.path()),
            (std::vector<std::string>{".TGDate.dat.folder", ".TGName.dat", ".TGName.dat.short",
                                      ".TGName.dat.toolong1", ".other.dat.a1B2c3", "TGName.dat",
                                      "TGName.dat.a1B2c3"}));
  // A missing folder counts as nothing to remove, not as an error.
  EXPECT_EQ(RemoveSaveLeftovers(dir.file("missing/"), {"TGName.dat"}), 0);
}

}  // namespace
}  // namespace tg
