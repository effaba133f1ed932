#include "platform/path_words.h"

#include <gtest/gtest.h>

namespace tg {
namespace {

struct PathCase {
  std::string path, folder, name, ext, parent;
};

TEST(PathWords, SplitsPaths) {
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
  EXPECT_EQ(AsciiUpper("a\xe3\x81\x82z\xff"), "A\xe3\x81\x82Z\xff");
}

}  // namespace
}  // namespace tg
