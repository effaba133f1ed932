#pragma once
// Standard MIDI File reader: the events of every track merged in time order,
// the tempo map, and the exact length up to the latest End of Track.
#include <cstdint>
#include <string>
#include <vector>

namespace tg::media {

struct MidiEvent {
  uint32_t tick = 0;
  uint8_t status = 0;  // channel message status, or 0xF0 for SysEx
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  uint32_t sysexOffset = 0;  // SysEx body (without F0/F7) in MidiSong::sysex
  uint32_t sysexSize = 0;
};

class MidiSong {
 public:
  // Parses SMF bytes (format 0, 1 or 2). False with a reason for anything
  // that is not a usable file: bad header, zero or SMPTE division, no
  // complete track, an event cut off by the end of the data. Without
  // withEvents only the tempo map and the length are kept (cheaper).
  bool parse(const std::string& bytes, std::string& error, bool withEvents = true);

  const std::vector<MidiEvent>& events() const { return events_; }
  const std::string& sysex() const { return sysex_; }
  uint32_t endTick() const { return endTick_; }
  double lengthUs() const { return tickToUs(endTick_); }

  double tickToUs(uint32_t tick) const;
  // The first tick at or after the given time.
  uint32_t usToTick(double us) const;

 private:
  struct TempoPoint {
    uint32_t tick;
    double us;  // time of tick
    uint32_t usPerQuarter;
  };
  bool parseTrack(const unsigned char* p, size_t size, std::string& error);

  uint16_t division_ = 0;
  bool withEvents_ = true;
  std::vector<MidiEvent> events_;
  std::string sysex_;
  std::vector<std::pair<uint32_t, uint32_t>> tempoEvents_;  // tick, us per quarter
  std::vector<TempoPoint> tempo_;
  uint32_t endTick_ = 0;
};

// Extracts the SMF inside a RIFF RMID file ("data" chunk); empty when absent.
std::string RmidData(const std::string& riff);

}  // namespace tg::media
