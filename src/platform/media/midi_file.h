#pragma once
// Standard MIDI File reader: the tempo map and the exact length up to the
// latest End of Track, and a reader that walks the events of every track
// merged in time order straight from the file's bytes (nothing is expanded,
// so memory stays that of the file however many events it holds).
#include <cstdint>
#include <string>
#include <vector>

namespace tg::media {

struct MidiEvent {
  uint32_t tick = 0;
  uint8_t status = 0;  // channel message status, or 0xF0 for SysEx
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  uint32_t sysexOffset = 0;  // SysEx body (without F0/F7) in the SMF bytes
  uint32_t sysexSize = 0;
};

class MidiSong {
 public:
  // Parses SMF bytes (format 0, 1 or 2). False with a reason for anything
  // that is not a usable file: bad header, zero or SMPTE division, no
  // complete track, an event cut off by the end of the data. Only the tempo
  // map and the length are kept; MidiEventReader walks the events. Running
  // status carries over meta events and ends at a SysEx.
  bool parse(const std::string& bytes, std::string& error);

  uint32_t endTick() const { return endTick_; }
  // Bit n set: channel n+1 has at least one note.
  uint16_t noteChannels() const { return noteChannels_; }
  double lengthUs() const { return tickToUs(endTick_); }

  double tickToUs(uint32_t tick) const;
  // The first tick at or after the given time.
  uint32_t usToTick(double us) const;

 private:
  struct TempoPoint {
    double us;  // time of tick
    uint32_t tick;
    uint32_t usPerQuarter;
  };
  bool parseTrack(const unsigned char* p, size_t size, std::string& error);

  uint16_t division_ = 0;
  std::vector<std::pair<uint32_t, uint32_t>> tempoEvents_;  // tick, us per quarter (while parsing)
  std::vector<TempoPoint> tempo_;
  uint32_t endTick_ = 0;
  uint16_t noteChannels_ = 0;
};

// The channel messages and SysEx of every track in time order: at one tick,
// earlier tracks first and each track in its own order. Works on bytes that
// MidiSong::parse accepted; they must stay alive and unchanged meanwhile.
class MidiEventReader {
 public:
  explicit MidiEventReader(const std::string& bytes);
  // Back to the first event.
  void rewind();
  // The next event; false after the last.
  bool next(MidiEvent& e);

 private:
  // A track with an event still to deliver, read already: a channel message
  // is kept here and pos and running are those after it; a SysEx is read
  // again when delivered, from pos (after its delta time) and the running
  // status before it.
  struct Track {
    uint32_t pos;
    uint32_t end;
    uint32_t tick;
    uint8_t running;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
  };
  bool advance(Track& t);  // to the track's next deliverable event
  bool later(uint32_t a, uint32_t b) const;
  void siftDown(size_t i);

  const std::string& bytes_;
  std::vector<Track> tracks_;
  std::vector<uint32_t> heap_;  // indices into tracks_, earliest on top
};

// Extracts the SMF inside a RIFF RMID file ("data" chunk); empty when absent.
std::string RmidData(const std::string& riff);

}  // namespace tg::media
