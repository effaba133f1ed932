#include "playlist/title_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/captions.h"
#include "platform/text_codec.h"
#include "support/temp_app_dir.h"

namespace tg {
namespace {

using namespace std::string_literals;

const std::string kMThd = "MThd\0\0\0\6\0\1\0\1\1\xE0"s;
const std::string kSjisName = "\x83\x65\x83\x58\x83\x67";  // "テスト" in CP932

// The last 128 bytes of an MP3 file: marker, then a 30-byte title field.
std::string Id3(const std::string& marker, const std::string& title) {
  std::string tag = marker + title;
  tag.resize(128, '\0');
  return tag;
}

TEST(TrackTitle, TitlesFromFiles) {
  test::TempAppDir dir;
  const std::string frames(300, '\x55');  // stands for MPEG audio
  const struct {
    const char* name;
    std::string bytes;
    std::string title;
  } cases[] = {
      // MIDI: the first FF 03, anywhere in the file.
      {"intro.mid", kMThd + "MTrk\0\0\0\x0D\0\xFF\x03\x05Intro\0\xFF\x2F\0"s, "Intro"},
      {"upper.MID", "\xFF\x03\x04Name"s, "Name"},
      {"mixed.Mid", "\xFF\x03\x04Name"s, "Name"},
      {"ffff.mid", "\x01\xFF\xFF\x03\x04Name"s, "Name"},
      {"zero.mid", "\xFF\x03\x00\xFF\x03\x04Late"s, "zero.mid"},
      {"padded.mid", "\xFF\x03\x0C  Word  \0more"s, "Word"},
      {"controls.mid", "\xFF\x03\x08\t\r\nWord\x1F "s, "Word"},
      {"short.mid",
       "\xFF\x03\x0A"
       "Abc"s,
       "Abc"},
      {"tail.mid", "xyz\xFF\x03"s, "tail.mid"},
      {"lenonly.mid", "xyz\xFF\x03\x05"s, "lenonly.mid"},
      {"none.mid", kMThd + "MTrk\0\0\0\4\0\xFF\x2F\0"s, "none.mid"},
      {"blank.mid", "\xFF\x03\x03   \xFF\x03\x04Late"s, "blank.mid"},
      {"sjis.mid", "\xFF\x03\x06"s + kSjisName, kSjisName},
      // Only ".MID" is read.
      {"a.midi", "\xFF\x03\x04Name"s, "a.midi"},
      {"a.rmi", "\xFF\x03\x04Name"s, "a.rmi"},
      {"a.wav", "\xFF\x03\x04Name"s, "a.wav"},
      {"a.mid.txt", "\xFF\x03\x04Name"s, "a.mid.txt"},
      {"noext", "\xFF\x03\x04Name"s, "noext"},
      // MP3: the ID3v1 title of the last 128 bytes.
      {"word.mp3", frames + Id3("TAG", "Word"), "Word"},
      {"spaced.MP3", frames + Id3("TAG", "  Two Words  "), "Two Words"},
      {"exact.mp3", Id3("TAG", "Exact"), "Exact"},
      {"sjis.mp3", frames + Id3("TAG", kSjisName), kSjisName},
      {"spaces.mp3", frames + Id3("TAG", std::string(30, ' ')), "spaces.mp3"},
      {"nuls.mp3", frames + Id3("TAG", ""), "nuls.mp3"},
      {"lower.mp3", frames + Id3("tag", "Word"), "lower.mp3"},
      {"other.mp3", frames + Id3("TAX", "Word"), "other.mp3"},
      {"tanul.mp3", frames + Id3("TA\0"s, "Word"), "tanul.mp3"},
      {"hundred.mp3", ("TAGWord" + std::string(93, '\0')), "hundred.mp3"},
      {"notag.mp3", frames, "notag.mp3"},
      {"empty.mp3", "", "empty.mp3"},
  };
  for (const auto& c : cases) {
    dir.write(c.name, c.bytes);
    EXPECT_EQ(TrackTitleOf(dir.file(c.name)), c.title) << c.name;
  }
}

TEST(TrackTitle, UnreadableFilesGiveTheFileName) {
  test::TempAppDir dir;
  std::filesystem::create_directory(dir.file("folder.mid"));
  ASSERT_EQ(mkfifo(dir.file("pipe.mid").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(dir.file("pipe.mp3").c_str(), 0600), 0);
  for (const char* name : {"gone.mid", "gone.mp3", "folder.mid", "pipe.mid", "pipe.mp3"})
    EXPECT_EQ(TrackTitleOf(dir.file(name)), name) << name;
  EXPECT_EQ(TrackTitleOf(""), "");
}

// The scan reads the file in blocks: an event lying across a block border,
// or far into a large file, must still be found.
TEST(TrackTitle, LargeMidiFiles) {
  test::TempAppDir dir;
  const size_t block = 64 * 1024;
  for (const size_t at :
       {block - 260, block - 100, block - 3, block - 2, block - 1, block, 5 * block + 7}) {
    std::string bytes(at, 'x');
    bytes +=
        "\xFF\x03\x0B"
        "Across Here"s;
    bytes += std::string(1000, 'y');
    dir.write("big.mid", bytes);
    EXPECT_EQ(TrackTitleOf(dir.file("big.mid")), "Across Here") << at;
  }
  // FF at the end of one block, 03 at the start of the next.
  std::string split(block - 1, 'x');
  split += "\xFF\x03\x02Hi"s;
  dir.write("split.mid", split);
  EXPECT_EQ(TrackTitleOf(dir.file("split.mid")), "Hi");
  // A name cut by the end of the file after a block border.
  std::string cut(block + 10, 'x');
  cut +=
      "\xFF\x03\xFF"
      "Cut"s;
  dir.write("cut.mid", cut);
  EXPECT_EQ(TrackTitleOf(dir.file("cut.mid")), "Cut");
  dir.write("nothing.mid", std::string(3 * block, '\xFF'));
  EXPECT_EQ(TrackTitleOf(dir.file("nothing.mid")), "nothing.mid");
}

TEST(TrackTitle, ScanMidiTrackNameReadsOneLengthByte) {
  // 0x81 is a plain length of 129, not the start of a variable-length number.
  const std::string name(129, 'n');
  EXPECT_EQ(ScanMidiTrackName("\xFF\x03\x81"s + name + "rest"), name);
  const std::string longest(255, 'm');
  EXPECT_EQ(ScanMidiTrackName("\xFF\x03\xFF"s + longest + "rest"), longest);
}

TEST(TrackTitle, Id3FieldsAreTheirBytes) {
  std::string block = "TAG";
  block += std::string("Title") + std::string(25, '\0');
  block += std::string("Artist") + std::string(24, ' ');
  block += std::string(30, 'A');
  block += "1999";
  block += std::string("Note") + std::string(26, '\0');
  block += '\x11';
  ASSERT_EQ(block.size(), 128u);
  TID3Tag tag;
  ASSERT_TRUE(ParseID3v1Tag(block, tag));
  EXPECT_EQ(tag.header, "TAG");
  EXPECT_EQ(tag.title, "Title" + std::string(25, '\0'));
  EXPECT_EQ(tag.artist, "Artist" + std::string(24, ' '));
  EXPECT_EQ(tag.album, std::string(30, 'A'));
  EXPECT_EQ(tag.year, "1999");
  EXPECT_EQ(tag.comment, "Note" + std::string(26, '\0'));
  EXPECT_EQ(tag.genre, 0x11);

  EXPECT_FALSE(ParseID3v1Tag("tag" + block.substr(3), tag));
  EXPECT_EQ(tag.title, "");
  EXPECT_FALSE(ParseID3v1Tag(block.substr(0, 127), tag));
}

TEST(TrackTitle, TrimKeepsInnerBytes) {
  EXPECT_EQ(TrimControlBytes("\0 \x01"
                             "a\0b \x7F\x20\x1F"s),
            "a\0b \x7F"s);
  EXPECT_EQ(TrimControlBytes(" \x81\x40 "), "\x81\x40");  // full-width space
  EXPECT_EQ(TrimControlBytes("\0\0 "s), "");
}

TEST(TrackTitle, Caption) {
  const struct {
    int32_t titleStyle;
    const char* caption;
  } cases[] = {
      {1, "Intro - OndrelTG"},
      // Only TitleStyle 1 shows the title: any other value, 0 or not,
      // shows the file name.
      {5, "intro.mid - OndrelTG"},
      {2, "intro.mid - OndrelTG"},
      {-1, "intro.mid - OndrelTG"},
      {0, "intro.mid - OndrelTG"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TitledCaption(CaptionName(c.titleStyle, "Intro", "intro.mid")),
              QString::fromUtf8(c.caption))
        << c.titleStyle;
  // A CP932 title keeps its bytes and reads right on screen.
  const std::string name = CaptionName(1, kSjisName, "a.mid");
  EXPECT_EQ(name, kSjisName);
  EXPECT_EQ(TitledCaption(name), QString::fromUtf8("テスト - OndrelTG"));
  EXPECT_EQ(TitledCaption(name), DisplayText(kSjisName + " - OndrelTG"));
}

}  // namespace
}  // namespace tg
