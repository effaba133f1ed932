// The artists the desktop's media controls are given for an MP3 file: the
// ID3v2 TPE1 values, else the ID3v1 artist, each as valid UTF-8 whatever
// the tag's encoding; nothing for other files.
#include "shell/mpris/track_artists.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QString>
#include <string>
#include <vector>

#include "support/media_fixtures.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;

std::string Utf16Le(const std::u16string& text, bool bom) {
  std::string out = bom ? "\xFF\xFE" : "";
  for (char16_t c : text) out += {char(c & 0xFF), char(c >> 8)};
  return out;
}
std::string Utf16Be(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += {char(c >> 8), char(c & 0xFF)};
  return out;
}

int OpenDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

class TrackArtistsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveLame()) GTEST_SKIP() << "lame is missing";
    // An MP3 without tags, and one lame tagged itself (ID3v1 and v2).
    ASSERT_TRUE(MakeMp3(app.file("plain.mp3"), 300, {"-b", "32"}));
    plain = app.read("plain.mp3");
  }

  TempAppDir app;
  std::string plain;
};

TEST_F(TrackArtistsTest, TagsOfEveryEncodingComeOutAsUtf8) {
  const std::string sjis = "\x83\x65\x83\x58\x83\x67";  // "テスト" in Shift-JIS
  struct Case {
    const char* name;
    std::string before, after;  // tag bytes around the MPEG audio
    Names expected;
  };
  const Case cases[] = {
      {"no tag", "", "", {}},
      {"ID3v1", "", Id3v1Tag("Artist One"), {"Artist One"}},
      {"ID3v1 Latin-1", "", Id3v1Tag("Caf\xE9"), {"Caf\xC3\xA9"}},
      {"ID3v1 looking like Shift-JIS is Latin-1",
       "",
       Id3v1Tag(sjis),
       {"\xC2\x83"
        "e\xC2\x83X\xC2\x83g"}},
      {"ID3v2.3 Latin-1", Id3v2Tag(3, {{"TPE1", "\x00M\xFCller"s}}), "", {"M\xC3\xBCller"}},
      {"ID3v2.3 UTF-16 with a byte-order mark",
       Id3v2Tag(3, {{"TPE1", "\x01"s + Utf16Le(u"東京事変", true)}}),
       "",
       {"\xE6\x9D\xB1\xE4\xBA\xAC\xE4\xBA\x8B\xE5\xA4\x89"}},
      {"ID3v2.4 UTF-16BE",
       Id3v2Tag(4, {{"TPE1", "\x02"s + Utf16Be(u"Björk")}}),
       "",
       {"Bj\xC3\xB6rk"}},
      {"ID3v2.4 UTF-8, two artists",
       Id3v2Tag(4, {{"TPE1",
                     "\x03"
                     "Ann\0B\xC3\xA9la"s}}),
       "",
       {"Ann", "B\xC3\xA9la"}},
      {"ID3v2 before ID3v1", Id3v2Tag(3, {{"TPE1", "\x00New"s}}), Id3v1Tag("Old"), {"New"}},
      {"ID3v2 without TPE1, then ID3v1",
       Id3v2Tag(3, {{"TIT2", "\x00Title"s}}),
       Id3v1Tag("Old"),
       {"Old"}},
      {"an empty TPE1, then ID3v1", Id3v2Tag(3, {{"TPE1", "\x00"s}}), Id3v1Tag("Old"), {"Old"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteBytes(app.file("t.mp3"), c.before + plain + c.after));
    EXPECT_EQ(TrackArtists(app.file("t.mp3")), c.expected);
  }

  // Text declared UTF-8 that is not: dropped or made valid, never read as
  // Shift-JIS either.
  ASSERT_TRUE(WriteBytes(app.file("t.mp3"), Id3v2Tag(4, {{"TPE1", "\x03" + sjis}}) + plain));
  for (const std::string& name : TrackArtists(app.file("t.mp3"))) {
    EXPECT_EQ(QString::fromUtf8(name).toUtf8().toStdString(), name);
    EXPECT_NE(name, "テスト");
  }
}

TEST_F(TrackArtistsTest, TagsWrittenByLameAreRead) {
  struct Case {
    const char* name;
    std::vector<std::string> lame;
    Names expected;
  };
  const Case cases[] = {
      {"ID3v1 only", {"--id3v1-only", "--ta", "Lame Artist"}, {"Lame Artist"}},
      {"ID3v2 only", {"--id3v2-only", "--ta", "Lame Artist"}, {"Lame Artist"}},
      {"ID3v2 Latin-1", {"--id3v2-only", "--id3v2-latin1", "--ta", "Latin"}, {"Latin"}},
      {"ID3v2 UTF-16", {"--id3v2-only", "--id3v2-utf16", "--ta", "Wide"}, {"Wide"}},
      {"both", {"--add-id3v2", "--ta", "Both"}, {"Both"}},
      {"a title only", {"--tt", "Title"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"-b", "32"};
    args.insert(args.end(), c.lame.begin(), c.lame.end());
    ASSERT_TRUE(MakeMp3(app.file("lame.mp3"), 300, args));
    EXPECT_EQ(TrackArtists(app.file("lame.mp3")), c.expected);
  }
}

// Files the device does not play as MPEG audio, and what is no file, give
// nothing; a FIFO is not waited on; no descriptor is left open.
TEST_F(TrackArtistsTest, OnlyMpegFilesAreRead) {
  const int before = OpenDescriptors();
  ASSERT_TRUE(WriteBytes(app.file("a.mid"), "MThd" + plain + Id3v1Tag("Midi")));
  ASSERT_TRUE(WriteBytes(app.file("a.wav"), "RIFF" + plain + Id3v1Tag("Wave")));
  ASSERT_TRUE(WriteBytes(app.file("named.mid"), plain + Id3v1Tag("Named")));
  ASSERT_EQ(::mkfifo(app.file("fifo.mp3").c_str(), 0600), 0);
  EXPECT_EQ(TrackArtists(app.file("a.mid")), Names{});
  EXPECT_EQ(TrackArtists(app.file("a.wav")), Names{});
  EXPECT_EQ(TrackArtists(app.file("named.mid")), Names{"Named"});  // by content, not name
  EXPECT_EQ(TrackArtists(app.file("fifo.mp3")), Names{});
  EXPECT_EQ(TrackArtists(app.file("missing.mp3")), Names{});
  EXPECT_EQ(TrackArtists(app.path()), Names{});
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace tg::test
