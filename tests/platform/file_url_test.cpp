#include "platform/file_url.h"

#include <gtest/gtest.h>

namespace tg {
namespace {

// "テスト.mid" in Shift-JIS: no UTF-8, so QUrl::toLocalFile would lose it.
const std::string kSjisName = "\x83\x65\x83\x58\x83\x67.mid";

TEST(FileUrl, PathsKeepTheirBytes) {
  struct Case {
    QByteArray url;
    std::string path;
  };
  const Case cases[] = {
      {"file:///music/%83%65%83%58%83%67.mid", "/music/" + kSjisName},
      // Unescaped bytes (as some programs send them) are kept as well.
      {"file:///music/\x83\x65\x83\x58\x83\x67.mid", "/music/" + kSjisName},
      {"file://localhost/a%20b/c%25d", "/a b/c%d"},
      {"FILE:///x%3Fy", "/x?y"},
      {"file:///dir/", "/dir/"},
      {"file:///a%23b?query#frag", "/a#b"},
      {"file:///a%00b", ""},  // no NUL in a path
      {"file://server/share/a.mid", ""},
      {"file:relative.mid", ""},
      {"http://host/a.mid", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    EXPECT_EQ(PathFromFileUrl(c.url), c.path);
  }
}

TEST(FileUrl, RoundTripThroughQUrl) {
  for (const std::string& path : {"/music/" + kSjisName, std::string("/a b/#1 ?.mid"),
                                 std::string("/\xe5\x86\x8d/100%.wav"), std::string("/")}) {
    SCOPED_TRACE(path);
    const QUrl url = FileUrlFromPath(path);
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(PathFromFileUrl(url), path);
    // Through the text form a drop or a dialog hands over.
    EXPECT_EQ(PathFromFileUrl(QUrl(url.toString())), path);
  }
}

TEST(FileUrl, UriListTakesEveryLocalFileInOrder) {
  const QByteArray list =
      "# dropped\r\n"
      "file:///music/%83%65%83%58%83%67.mid\r\n"
      "http://host/x.mid\r\n"
      "\r\n"
      "file:///music/b.mid\n"
      "file:///music/\x83\x5c";  // last line without an end; "ソ" ends in 0x5C
  const std::vector<std::string> expected{"/music/" + kSjisName, "/music/b.mid", "/music/\x83\x5c"};
  EXPECT_EQ(PathsFromUriList(list), expected);
  EXPECT_TRUE(PathsFromUriList("").empty());
}

}  // namespace
}  // namespace tg
