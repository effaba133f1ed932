#include "platform/safe_save.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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
  ASSERT_TRUE(SafeSave(dir.file("a.dat"), ""));
  EXPECT_EQ(dir.read("a.dat"), "");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.dat"});
}

TEST(SafeSave, FullDiskLeavesOldFile) {
  test::TempAppDir dir;
  const std::string old(3000, 'o');
  dir.write("TGName.dat", old);
  const std::string big(20000, 'n');
  // Files may grow to 4096 bytes: the new data cannot be written whole.
  const int rc = test::RunInChild([&] {
    test::LimitFileSize(4096);
    std::string error;
    if (SafeSave(dir.file("TGName.dat"), big, &error)) return 1;
    StringList list;
    list.Add(big);
    if (list.SaveToFile(dir.file("TGName.dat"), &error)) return 2;
    return error.empty() ? 3 : 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(dir.read("TGName.dat"), old);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"TGName.dat"});
}

TEST(SafeSave, ReadOnlyFolderFails) {
  test::TempAppDir dir;
  dir.write("h.dat", "old");
  ::chmod(dir.path().c_str(), 0555);
  const int rc = test::RunInChild([&] {
    if (!test::BecomeNobody()) return 9;
    std::string error;
    if (SafeSave(dir.file("h.dat"), "new", &error)) return 1;
    return error.empty() ? 2 : 0;
  });
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(dir.read("h.dat"), "old");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"h.dat"});
}

TEST(SafeSave, ReadOnlyFileIsNotReplaced) {
  test::TempAppDir dir;
  dir.write("h.dat", "old");
  ::chmod(dir.file("h.dat").c_str(), 0444);
  ::chmod(dir.path().c_str(), 0777);
  const int rc = test::RunInChild([&] {
    if (!test::BecomeNobody()) return 9;
    std::string error;
    if (SafeSave(dir.file("h.dat"), "new", &error)) return 1;
    return error.empty() ? 2 : 0;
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
  EXPECT_FALSE(SafeSave(dir.path(), "x"));
}

}  // namespace
}  // namespace tg
