/*
 * Checks the file helpers on real files in temporary folders: packed time stamps, folder listing,
 * existence and renaming, whole-file reads and comparison, and the application folder. The stamp
 * tests set modification times with SetLocalMtime, build expected values with Dos, and hold
 * FolderFileAges and StampPrefetch to what FileAgeDos gives for the same path. Links, dangling
 * links and FIFOs sit beside regular files, because the helpers must tell them apart without
 * blocking.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/stamp_prefetch.h"
#include "support/temp_app_dir.h"

namespace tg {
namespace {

// Sets the file's modification time to the given local time.
void SetLocalMtime(const std::string& path, int year, int mon, int day, int h, int m, int s) {
  std::tm t{};
  // tm counts years from 1900 and months from 0, so June 2020 becomes 120 and 5.
  t.tm_year = year - 1900;
  t.tm_mon = mon - 1;
  t.tm_mday = day;
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = s;
  // Lets mktime work out daylight saving, so that a summer time reads back with the same clock
  // hour.
  t.tm_isdst = -1;
  const time_t when = std::mktime(&t);
  const timeval tv[2] = {{when, 0}, {when, 0}};
  // A fatal assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(::utimes(path.c_str(), tv), 0) << path;
}

// Date in the high 16 bits, time in the low 16, with seconds halved to fit five bits. 2020-06-17
// 13:45:31 gives year 40 and seconds 15, packed as 0x50D16DAF; the odd second is lost. Seven bits
// of year cover 1980 to 2107.
uint32_t Dos(int year, int mon, int day, int h, int m, int s) {
  return (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(mon) << 21) |
         (static_cast<uint32_t>(day) << 16) | (static_cast<uint32_t>(h) << 11) |
         (static_cast<uint32_t>(m) << 5) | static_cast<uint32_t>(s / 2);
}

TEST(FileAgeDos, PacksLocalTime) {
  test::TempAppDir dir;
  dir.write("t.mid", "x");
  const std::string f = dir.file("t.mid");
  struct Case {
    int y, mo, d, h, mi, s;
    int32_t expected;
  };
  // The first value is written out, (1 << 21) | (1 << 16), so the layout does not rest on Dos
  // alone. The others stand on both sides of the limits: 2043 is the last year with a positive
  // stamp, and 1979 and 2108 fall just outside the range.
  const Case cases[] = {
      {1980, 1, 1, 0, 0, 0, 0x00210000},
      {2020, 6, 17, 13, 45, 31, static_cast<int32_t>(Dos(2020, 6, 17, 13, 45, 31))},
      {2043, 12, 31, 23, 59, 58, static_cast<int32_t>(Dos(2043, 12, 31, 23, 59, 58))},
      {2044, 1, 1, 12, 0, 0, static_cast<int32_t>(Dos(2044, 1, 1, 12, 0, 0))},
      {2107, 12, 31, 23, 59, 59, static_cast<int32_t>(Dos(2107, 12, 31, 23, 59, 59))},
      {1979, 12, 31, 23, 59, 59, -1},
      {1970, 6, 1, 0, 0, 0, -1},
      {2108, 1, 1, 0, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    SetLocalMtime(f, c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(FileAgeDos(f), c.expected);
  }
  SetLocalMtime(f, 2044, 1, 1, 12, 0, 0);
  // 2044 is year 64, and 64 << 25 sets the sign bit. A negative stamp can therefore be valid; only
  // -1 means there is none.
  EXPECT_LT(FileAgeDos(f), 0);
  EXPECT_EQ(FileAgeDos(dir.file("missing.mid")), -1);
  EXPECT_EQ(FileAgeDos(dir.path()), -1);
}

TEST(FileAgeDos, FolderFileAgesAgreesWithSinglePaths) {
  test::TempAppDir dir;
  dir.write("music/t.mid", "x");
  dir.write("music/sub/inner.mid", "x");
  dir.write("other.mid", "x");
  SetLocalMtime(dir.file("music/t.mid"), 2020, 6, 17, 13, 45, 31);
  SetLocalMtime(dir.file("music/sub/inner.mid"), 2001, 2, 3, 4, 5, 6);
  SetLocalMtime(dir.file("other.mid"), 1999, 9, 9, 9, 9, 8);
  ASSERT_EQ(::symlink("t.mid", dir.file("music/link.mid").c_str()), 0);
  ASSERT_EQ(::symlink("sub", dir.file("music/linkdir").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", dir.file("music/dangling.mid").c_str()), 0);
  const std::string folder = dir.file("music/");
  // Awkward forms on purpose: folders, the folder itself (""), a file with a trailing slash, a way
  // out through "..", and a doubled slash. The loop gives no values of its own, only that each way
  // of asking agrees with FileAgeDos.
  const std::string names[] = {
      "t.mid",        "sub", "sub/inner.mid", "missing.mid",  "link.mid", "linkdir",
      "dangling.mid", "",    "t.mid/",        "../other.mid", "/t.mid",
  };
  const FolderFileAges ages(folder);
  const FolderFileAges noSlash(dir.file("music"));
  // This folder does not exist, yet full paths elsewhere must still get their right stamps.
  const FolderFileAges missing(dir.file("gone/"));
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(folder + name);
  StampPrefetch prefetched(folder, paths);
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const std::string& path = paths[i];
    const int32_t expected = FileAgeDos(path);
    EXPECT_EQ(ages.AgeDos(path), expected);
    EXPECT_EQ(noSlash.AgeDos(path), expected);
    EXPECT_EQ(missing.AgeDos(path), expected);
    EXPECT_EQ(prefetched.At(i), expected);
  }
  // Fixed values, since the loop above would also pass if every way were wrong alike.
  EXPECT_EQ(ages.AgeDos(folder + "t.mid"), static_cast<int32_t>(Dos(2020, 6, 17, 13, 45, 31)));
  EXPECT_EQ(ages.AgeDos(folder + "link.mid"), ages.AgeDos(folder + "t.mid"));
  EXPECT_EQ(ages.AgeDos(folder + "sub"), -1);
  EXPECT_EQ(ages.AgeDos(folder + "missing.mid"), -1);
  // A path outside the folder is still stamped.
  EXPECT_EQ(ages.AgeDos(dir.file("other.mid")), static_cast<int32_t>(Dos(1999, 9, 9, 9, 9, 8)));
}

// The helper thread stops when the prefetch goes before its list is done,
// and asking out of order waits for the right stamp.
TEST(FileAgeDos, StampPrefetchOutOfOrderAndCutShort) {
  test::TempAppDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 300; ++i) {
    paths.push_back(dir.file("f" + std::to_string(i)));
    if (i % 3 == 0) dir.write("f" + std::to_string(i), "x");
  }
  {
    StampPrefetch prefetch(dir.path(), paths);
    // Starts with the last index, then goes back. 0 and 150 are multiples of 3 and exist; 299 and
    // 1 are missing, so both kinds of answer are asked for.
    for (size_t i : {size_t{299}, size_t{0}, size_t{1}, size_t{150}})
      EXPECT_EQ(prefetch.At(i), FileAgeDos(paths[i])) << i;
  }
  // Each round destroys the prefetch right after making it, with none of its stamps asked for.
  for (int round = 0; round < 20; ++round) StampPrefetch unused(dir.path(), paths);
  StampPrefetch none(dir.path(), {});
}

TEST(FileSystem, ListsOneFolderWithKinds) {
  test::TempAppDir dir;
  dir.write("a.mid", "x");
  dir.write("sub/inner.mid", "x");
  // These bytes are not valid UTF-8; the listing has to hand them back unchanged.
  dir.write("\xff\x82\xa0.wav", "x");
  ASSERT_EQ(::symlink("a.mid", dir.file("link.mid").c_str()), 0);
  ASSERT_EQ(::symlink("sub", dir.file("linkdir").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", dir.file("dangling.mp3").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.file("fifo.mp3").c_str(), 0600), 0);

  std::vector<DirEntry> entries;
  ASSERT_TRUE(ListFolder(dir.path(), entries));
  // Folder order is not fixed, so both sides are compared sorted. std::string orders bytes as
  // unsigned, which puts the \xff name last.
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  std::vector<std::pair<std::string, EntryKind>> got;
  for (const auto& e : entries) got.emplace_back(e.name, e.kind);
  // Links take the kind of their target, and a dangling one is Other like the FIFO. inner.mid is
  // absent because the listing does not go into subfolders.
  const std::vector<std::pair<std::string, EntryKind>> expected = {
      {"a.mid", EntryKind::RegularFile},
      {"dangling.mp3", EntryKind::Other},
      {"fifo.mp3", EntryKind::Other},
      {"link.mid", EntryKind::RegularFile},
      {"linkdir", EntryKind::Directory},
      {"sub", EntryKind::Directory},
      {"\xff\x82\xa0.wav", EntryKind::RegularFile},
  };
  EXPECT_EQ(got, expected);

  // A failed listing must empty the vector, not leave old entries that look like a result.
  entries.push_back({"stale", EntryKind::Other});
  EXPECT_FALSE(ListFolder(dir.file("missing"), entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(ListFolder(dir.file("a.mid"), entries));
  // QTemporaryDir cannot remove a name that is not valid UTF-8.
  for (const char* name : {"\xff\x82\xa0.wav"}) ::unlink(dir.file(name).c_str());
}

TEST(FileSystem, ExistenceAndChanges) {
  test::TempAppDir dir;
  dir.write("f", "data");
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  EXPECT_TRUE(FileExists(dir.file("f")));
  // FileExists is true for a FIFO too: it rules out folders, not special files.
  EXPECT_TRUE(FileExists(dir.file("fifo")));
  EXPECT_FALSE(FileExists(dir.path()));
  EXPECT_FALSE(FileExists(dir.file("none")));
  EXPECT_TRUE(DirectoryExists(dir.path()));
  EXPECT_FALSE(DirectoryExists(dir.file("f")));
  EXPECT_TRUE(PathExists(dir.file("f")));
  EXPECT_FALSE(PathExists(dir.file("none")));

  EXPECT_TRUE(CreateFolder(dir.file("Cash")));
  // False means that nothing was created, even though the folder is there.
  EXPECT_FALSE(CreateFolder(dir.file("Cash")));
  EXPECT_TRUE(RenameFolder(dir.file("Cash"), dir.file("Cache")));
  EXPECT_TRUE(DirectoryExists(dir.file("Cache")));
  EXPECT_TRUE(CreateFolder(dir.file("Cash")));
  EXPECT_FALSE(RenameFolder(dir.file("Cash"), dir.file("Cache")));  // never replaces
  EXPECT_TRUE(DirectoryExists(dir.file("Cash")));

  EXPECT_TRUE(DeleteFileAt(dir.file("f")));
  EXPECT_FALSE(DeleteFileAt(dir.file("f")));
  EXPECT_FALSE(DeleteFileAt(dir.file("Cash")));
}

TEST(FileSystem, ReadsWholeFiles) {
  test::TempAppDir dir;
  // The explicit length 4 keeps the NUL and the byte after it; without it the string would end at
  // "ab".
  const std::string data = std::string("ab\0\xff", 4) + std::string(200000, 'z');
  dir.write("f", data);
  std::string out = "old";
  ASSERT_TRUE(ReadWholeFile(dir.file("f"), out));
  EXPECT_EQ(out, data);
  // Read into room of its own size: no second, larger copy on the way.
  EXPECT_LT(out.capacity(), data.size() + 4096);
  // The third argument caps the read: 3 bytes of the 200,004, the NUL among them.
  ASSERT_TRUE(ReadWholeFile(dir.file("f"), out, 3));
  EXPECT_EQ(out, std::string("ab\0", 3));
  dir.write("empty", "");
  // out still holds three bytes here, so an empty file has to clear it and still count as success.
  ASSERT_TRUE(ReadWholeFile(dir.file("empty"), out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(ReadWholeFile(dir.file("none"), out));
  EXPECT_FALSE(ReadWholeFile(dir.path(), out));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(ReadWholeFile(dir.file("fifo"), out));  // returns, never waits
}

TEST(FileSystem, TellsWhetherAFileHoldsExactlyTheBytes) {
  test::TempAppDir dir;
  const std::string data = std::string(100000, 'a') + "end";
  dir.write("f", data);
  FileIdentity id, expected;
  ASSERT_TRUE(RegularFileIdentity(dir.file("f"), expected));
  EXPECT_TRUE(FileHoldsExactly(dir.file("f"), data, id));
  EXPECT_EQ(id, expected);
  std::string changed = data;
  changed[70000] = 'b';  // in the second part read
  // In turn: same size with one byte different, one byte shorter, one byte longer, and empty.
  const std::string others[] = {changed, data.substr(1), data + "x", ""};
  for (const std::string& other : others) EXPECT_FALSE(FileHoldsExactly(dir.file("f"), other, id));
  // A missing file is not the same as an empty one, even when no bytes are expected.
  EXPECT_FALSE(FileHoldsExactly(dir.file("none"), "", id));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(FileHoldsExactly(dir.file("fifo"), "", id));
}

TEST(FileSystem, ApplicationFolder) {
  {
    test::TempAppDir dir;
    EXPECT_EQ(ApplicationFolder(), dir.path());
    // path() ends in a slash; the folder set without one must come back with it.
    const std::string noSlash = dir.path().substr(0, dir.path().size() - 1);
    setenv("ONDREL_APPDIR", noSlash.c_str(), 1);
    EXPECT_EQ(ApplicationFolder(), dir.path());
  }
  const char* old = std::getenv("ONDREL_APPDIR");
  // Copied before unsetenv, which may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  unsetenv("ONDREL_APPDIR");
  char exe[4096] = {};
  // readlink writes no terminator; the zeroed buffer with its last byte held back supplies it.
  ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  const std::string folder = ApplicationFolder();
  if (old) setenv("ONDREL_APPDIR", saved.c_str(), 1);
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(std::string(exe).rfind(folder, 0), 0u) << folder;
  // No further slash after the prefix: for /a/b/run the folder must be /a/b/, not just /a/.
  EXPECT_EQ(std::string(exe).find('/', folder.size()), std::string::npos);
}

}  // namespace
}  // namespace tg
