// Running status goes on across meta events (text, tempo), as other readers
// have it, and ends at a SysEx or an escape; the parser and the event
// reader agree on every case.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "media/smf_bytes.h"
#include "platform/media/midi_file.h"

namespace tg::test {
namespace {

using media::MidiEvent;
using media::MidiEventReader;
using media::MidiSong;
using namespace smf;

using Row = std::tuple<uint32_t, int, int, int>;  // tick, status, data1, data2

// Each case is written as one track of a format 0 file and given to both readers. An Ev with only
// data bytes leans on the status before it, so it shows whether that status still stands after the
// event between them.
TEST(MidiRunningStatus, SurvivesMetaEventsNotSysEx) {
  const std::string noteOn = Ev(0, {0x90, 60, 100});
  struct Case {
    const char* what;
    std::string track;
    std::vector<Row> events;  // empty: refused
  };
  // Meta events give no row, but their delta times count: in the tempo case 10 + 0 + 0 + 5 puts
  // note 61 at tick 15, the program change follows at 20 and the bare 7 at 21. A program change
  // has one data byte, so its row ends in 0.
  const Case cases[] = {
      {"after a text event",
       noteOn + Ev(0, {0xFF, 0x01, 0x03, 'a', 'b', 'c'}) + Ev(480, {60, 0}) + EndOfTrack(),
       {{0, 0x90, 60, 100}, {480, 0x90, 60, 0}}},
      {"after tempo, marker and an empty text",
       noteOn + Ev(10, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) + Ev(0, {0xFF, 0x06, 0x01, 'm'}) +
           Ev(0, {0xFF, 0x01, 0x00}) + Ev(5, {61, 90}) + Ev(5, {0xC0, 5}) +
           Ev(0, {0xFF, 0x03, 0x01, 'n'}) + Ev(1, {7}) + EndOfTrack(),
       {{0, 0x90, 60, 100}, {15, 0x90, 61, 90}, {20, 0xC0, 5, 0}, {21, 0xC0, 7, 0}}},
      {"after a SysEx", noteOn + Ev(0, {0xF0, 0x01, 0xF7}) + Ev(480, {60, 0}) + EndOfTrack(), {}},
      {"after an escape", noteOn + Ev(0, {0xF7, 0x01, 0x00}) + Ev(480, {60, 0}) + EndOfTrack(),
       {}},
      {"a new status after a SysEx",
       noteOn + Ev(0, {0xF0, 0x01, 0xF7}) + Ev(480, {0x80, 60, 0}) + EndOfTrack(),
       {{0, 0x90, 60, 100}, {0, 0xF0, 0, 0}, {480, 0x80, 60, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = File({c.track}, 0);
    MidiSong song;
    std::string error;
    const bool parsed = song.parse(bytes, error);
    EXPECT_EQ(parsed, !c.events.empty()) << error;
    // A refused track stops here, since there are no rows to compare and back() needs a non-empty
    // list.
    if (!parsed) {
      EXPECT_EQ(error, "data byte without status");
      continue;
    }
    // Holds because EndOfTrack() adds no delta of its own, so the song ends at its last event.
    EXPECT_EQ(song.endTick(), std::get<0>(c.events.back()));
    MidiEventReader reader(bytes);
    std::vector<Row> rows;
    MidiEvent e;
    while (reader.next(e)) rows.emplace_back(e.tick, e.status, e.data1, e.data2);
    EXPECT_EQ(rows, c.events);
  }
}

}  // namespace
}  // namespace tg::test
