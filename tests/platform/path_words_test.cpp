/*
 * Tables of paths with the results expected from the path functions. These work on the text alone,
 * treat "/" as the one separator and pass other bytes through, so names that are not UTF-8 come
 * out unchanged.
 */
#include "platform/path_words.h"

#include <gtest/gtest.h>

namespace tg {
namespace {

// One path and its expected parts; folder keeps the final slash, while parent drops it except for
// the root.
struct PathCase {
  std::string path, folder, name, ext, parent;
};

TEST(PathWords, SplitsPaths) {
  // A backslash is an ordinary byte, whether in "C:\x\y.mid" or after Shift-JIS bytes. The
  // extension starts at the last dot of the name, so "old.d" in the folder part gives none and
  // ".bashrc" is all extension.
  const PathCase cases[] = {
      {"/", "/", "", "", "/"},
      {"/a.mid", "/", "a.mid", ".mid", "/"},
      {"song.mp3", "", "song.mp3", ".mp3", ""},
      {"/music/", "/music/", "", "", "/music"},
      {"/music/old.d/track", "/music/old.d/", "track", "", "/music/old.d"},
      {"/home/u/.bashrc", "/home/u/", ".bashrc", ".bashrc", "/home/u"},
      {"/m/a.b.WAV", "/m/", "a.b.WAV", ".WAV", "/m"},
      {"/m/C:\\x\\y.mid", "/m/", "C:\\x\\y.mid", ".mid", "/m"},
      {"/m/\x82\xa0\x5c.mid", "/m/", "\x82\xa0\x5c.mid", ".mid", "/m"},
      {"/m/\xff\xfe/\x80.rmi", "/m/\xff\xfe/", "\x80.rmi", ".rmi", "/m/\xff\xfe"},
      {"/m/end.", "/m/", "end.", ".", "/m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExtractFilePath(c.path), c.folder);
    EXPECT_EQ(ExtractFileName(c.path), c.name);
    EXPECT_EQ(ExtractFileExt(c.path), c.ext);
    EXPECT_EQ(ParentFolder(c.path), c.parent);
  }
}

TEST(PathWords, FolderWords) {
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/"), "/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(LastComponent("/music/jazz/"), "jazz");
  EXPECT_EQ(LastComponent("/music/jazz"), "jazz");
  EXPECT_EQ(LastComponent("/"), "");
  EXPECT_EQ(LastComponent("/v1.2/"), "v1.2");
  EXPECT_EQ(AsciiUpper(".mid"), ".MID");
}

TEST(PathWords, NormalPath) {
  struct Case {
    const char* path;
    const char* normal;
  };
  // A path that ends in "." or ".." names a folder and gets a final slash. At the root ".." is
  // dropped, but a relative path keeps what it cannot cancel: in "../a/../../b/" the second ".."
  // removes "a" and the third stays, giving "../../b/".
  const Case cases[] = {
      {"/music/jazz/", "/music/jazz/"},
      {"/music/jazz/a.mid", "/music/jazz/a.mid"},
      {"//music///jazz//", "/music/jazz/"},
      {"/music/./jazz/.", "/music/jazz/"},
      {"/music/media/../media/demo/./", "/music/media/demo/"},
      {"/music/jazz/..", "/music/"},
      {"/music/../../..//a.mid", "/a.mid"},
      {"/..", "/"},
      {"/", "/"},
      {"///", "/"},
      {"a/./b/../c", "a/c"},
      {"../a/../../b/", "../../b/"},
      {"a/..", "./"},
      {".", "./"},
      {"", ""},
      {"/x/\xe6\x9b\xb2/./\x8b\x5c/", "/x/\xe6\x9b\xb2/\x8b\x5c/"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalPath(c.path), c.normal) << c.path;
  // Two thousand "/./" and as many "//" come down to the path they stand for.
  std::string padded = "/music";
  for (int i = 0; i < 2000; ++i) padded += "/.//";
  EXPECT_EQ(NormalPath(padded + "jazz/"), "/music/jazz/");
  // Bytes above 0x7F stay as they are, so multi-byte characters are not damaged.
  EXPECT_EQ(AsciiUpper("a\xe3\x81\x82z\xff"), "A\xe3\x81\x82Z\xff");
}

}  // namespace
}  // namespace tg
