// The MIDI event reader walks every track's channel messages and SysEx in
// time order straight from the file's bytes: at one tick earlier tracks
// first, each track in its own order, exactly what the song's length and the
// synthesizer's timing assume.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "media/smf_bytes.h"
#include "platform/media/midi_file.h"

namespace tg::test {
namespace {

using media::MidiEvent;
using media::MidiEventReader;
using media::MidiSong;
using namespace smf;

using Row = std::tuple<uint32_t, int, int, int>;  // tick, status, data1, data2

std::vector<Row> ReadAll(MidiEventReader& reader, std::vector<std::string>* sysex = nullptr,
                         const std::string* bytes = nullptr) {
  std::vector<Row> rows;
  MidiEvent e;
  while (reader.next(e)) {
    rows.emplace_back(e.tick, e.status, e.data1, e.data2);
    if (sysex && e.status == 0xF0) sysex->push_back(bytes->substr(e.sysexOffset, e.sysexSize));
  }
  return rows;
}

TEST(MidiEventReader, MergesTracksInTimeAndFileOrder) {
  // Track 0: tempo, a SysEx (with and without its closing F7), an escape
  // (never sent), running status carried over nothing but channel messages.
  const std::string t0 = Ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) +
                         Ev(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}) + Ev(0, {0xB0, 7, 100}) +
                         Ev(0, {10, 64}) +                           // running status
                         Ev(10, {0xF7, 0x02, 0x01, 0x02}) +          // escape: skipped
                         Ev(0, {0xF0, 0x02, 0x43, 0x10}) +           // no closing F7
                         Ev(5, {0xFF, 0x01, 0x03, 'a', 'b', 'c'}) +  // text: skipped
                         Ev(5, {0xC1, 33}) + EndOfTrack(100);
  // Track 1: events at the same ticks as track 0, running status, then a
  // channel change, channel pressure and pitch bend.
  const std::string t1 = Ev(0, {0x90, 60, 100}) + Ev(10, {61, 90}) + Ev(0, {0x91, 62, 80}) +
                         Ev(10, {0xD1, 50}) + Ev(0, {0xE1, 0x00, 0x40}) + Ev(0, {0x81, 62, 0}) +
                         EndOfTrack(0);
  // Track 2: no End of Track; the data stops between events.
  const std::string t2 = Ev(0, {0x92, 40, 1}) + Ev(20, {0x82, 40, 0});
  // A non-track chunk between tracks is ignored.
  std::string bytes = File({t0, t1});
  bytes += Chunk("XFIH", "junk") + Chunk("MTrk", t2);
  bytes[11] = 3;  // three tracks

  MidiSong song;
  std::string error;
  ASSERT_TRUE(song.parse(bytes, error)) << error;
  MidiEventReader reader(bytes);
  std::vector<std::string> sysex;
  const std::vector<Row> rows = ReadAll(reader, &sysex, &bytes);
  const std::vector<Row> expected = {
      {0, 0xF0, 0, 0},    {0, 0xB0, 7, 100},  {0, 0xB0, 10, 64},  // track 0 at tick 0
      {0, 0x90, 60, 100},                                         // track 1 at tick 0
      {0, 0x92, 40, 1},                                           // track 2 at tick 0
      {10, 0xF0, 0, 0},                                           // track 0 at tick 10
      {10, 0x90, 61, 90}, {10, 0x91, 62, 80},                     // track 1 at tick 10
      {20, 0xC1, 33, 0},                                          // track 0 at tick 20
      {20, 0xD1, 50, 0},  {20, 0xE1, 0, 64},  {20, 0x81, 62, 0},  // track 1 at tick 20
      {20, 0x82, 40, 0},                                          // track 2 at tick 20
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(sysex,
            (std::vector<std::string>{Bytes({0x7E, 0x7F, 0x09, 0x01}), Bytes({0x43, 0x10})}));
  EXPECT_EQ(song.endTick(), 120u);

  // Rewinding gives the same events again, as many times as asked.
  for (int i = 0; i < 2; ++i) {
    reader.rewind();
    EXPECT_EQ(ReadAll(reader), expected);
  }
  MidiEvent e;
  EXPECT_FALSE(reader.next(e)) << "stays at the end";
}

// Thousands of tracks with random events: the reader's order is a stable
// sort by tick of the tracks laid end to end.
TEST(MidiEventReader, ManyTracksMatchAStableSort) {
  std::mt19937 rng(11);
  std::vector<std::string> bodies;
  std::vector<Row> all;
  for (int t = 0; t < 3000; ++t) {
    std::string body;
    uint32_t tick = 0;
    const int n = int(rng() % 6);
    for (int i = 0; i < n; ++i) {
      const uint32_t delta = rng() % 3 == 0 ? 0 : rng() % 50;
      tick += delta;
      const int status = 0x90 | int(rng() % 16);
      const int key = int(rng() % 128), velocity = int(rng() % 128);
      body += Ev(delta, {status, key, velocity});
      all.emplace_back(tick, status, key, velocity);
    }
    bodies.push_back(body + EndOfTrack());
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const Row& a, const Row& b) { return std::get<0>(a) < std::get<0>(b); });
  const std::string bytes = File(bodies);
  MidiSong song;
  std::string error;
  ASSERT_TRUE(song.parse(bytes, error)) << error;
  MidiEventReader reader(bytes);
  EXPECT_EQ(ReadAll(reader), all);
}

TEST(MidiEventReader, NothingToSend) {
  const std::string cases[] = {
      File({EndOfTrack(480)}),
      File({Ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) + EndOfTrack(96), ""}),
      File({Ev(0, {0xF7, 0x01, 0x00}) + Ev(0, {0xFF, 0x7F, 0x00})}),
  };
  for (const std::string& bytes : cases) {
    MidiSong song;
    std::string error;
    ASSERT_TRUE(song.parse(bytes, error)) << error;
    MidiEventReader reader(bytes);
    MidiEvent e;
    EXPECT_FALSE(reader.next(e));
    reader.rewind();
    EXPECT_FALSE(reader.next(e));
  }
}

}  // namespace
}  // namespace tg::test
