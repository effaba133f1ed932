// The status line, the window caption and the application title.
#include "player_fixture.h"

namespace tg::test {
namespace {

// The number shown is CurrentIndex plus one, so index 2 of twelve gives 3/12; in random mode it is
// ShufflePos plus one, so 6 gives 7/12. A list of one track gets a fixed text with neither folder
// nor number.
TEST_F(PlayerTest, PlayingStatusTexts) {
  struct Case {
    std::vector<std::string> tracks;
    int32_t current, folderDisplayType, putMusicNo, randomMode, shufflePos;
    const char* expected;
  };
  std::vector<std::string> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back("/Music/Jazz/" + std::to_string(10 + i) + ".mp3");
  // Tracks directly under the root have no folder name to show, so both display types must give
  // "/".
  std::vector<std::string> root5;
  for (int i = 0; i < 5; ++i) root5.push_back("/" + std::to_string(i) + ".mid");
  const Case cases[] = {
      {twelve, 2, 0, 1, 0, 0, "Jazzを再生中 (3/12)"},
      {twelve, 2, 1, 1, 0, 0, "/Music/Jazzを再生中 (3/12)"},
      {twelve, 2, 0, 0, 0, 0, "Jazzを再生中"},
      {twelve, 2, 0, 1, 1, 6, "Jazzを再生中 (7/12)"},  // the position in the order
      {root5, 0, 0, 1, 0, 0, "/を再生中 (1/5)"},
      {root5, 0, 1, 1, 0, 0, "/を再生中 (1/5)"},
      {{"/Music/Jazz/only.mp3"}, 0, 1, 1, 0, 0, "再生しています"},
  };
  for (const Case& c : cases) {
    st().TrackList.Clear();
    for (const std::string& t : c.tracks) st().TrackList.Add(t);
    st().CurrentIndex = c.current;
    st().FolderDisplayType = c.folderDisplayType;
    st().PutMusicNo = c.putMusicNo;
    st().RandomMode = c.randomMode;
    st().ShufflePos = c.shufflePos;
    engine().ShowPlayingStatus();
    EXPECT_EQ(view().StatusText(), QString::fromUtf8(c.expected));
  }
}

TEST_F(PlayerTest, CaptionFollowsTitleStyleAndTheTaskBarNamesTheFile) {
  const auto paths = LoadTracks(2);
  engine().hooks.ReadTitle = [](const std::string&) { return std::string("Intro"); };
  StartTrack(0);
  EXPECT_EQ(st().CurrentTitle, "Intro");
  EXPECT_EQ(view().Caption(), "Intro - OndrelTG");
  EXPECT_EQ(view().ApplicationTitle(), "01.mid - OndrelTG");

  // Changing the style alone is followed by an explicit call, which rebuilds the caption without
  // starting the track again.
  st().TitleStyle = 0;
  engine().ApplyWindowCaption();
  EXPECT_EQ(view().Caption(), "01.mid - OndrelTG");
}

// The byte 8B cannot begin a UTF-8 character, so the expected caption appears only if the title is
// decoded as CP932.
TEST_F(PlayerTest, TitlesInShiftJisAreShownDecoded) {
  // "曲" in CP932, as a track name read from an old MIDI file.
  engine().hooks.ReadTitle = [](const std::string&) { return std::string("\x8b\xc8"); };
  LoadTracks(1);
  StartTrack(0);
  EXPECT_EQ(view().Caption(), QString::fromUtf8("曲 - OndrelTG"));
}

// ReadTitle stays as the fixture left it, so the title has to come from the file's own bytes: the
// event FF 03 with length 5 holds "Intro".
TEST_F(PlayerTest, TheWindowReadsTheMidiTrackName) {
  app.write("My Music/song.mid",
            std::string("MThd\0\0\0\6\0\0\0\1\1\xe0MTrk\0\0\0\x0d\0\xff\x03\x05Intro", 32));
  LoadList({{app.file("My Music/song.mid"), "1000"}});
  StartTrack(0);
  EXPECT_EQ(view().Caption(), "Intro - OndrelTG");
  EXPECT_EQ(view().ApplicationTitle(), "song.mid - OndrelTG");
}

}  // namespace
}  // namespace tg::test
