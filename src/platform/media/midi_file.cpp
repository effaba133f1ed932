#include "platform/media/midi_file.h"

#include <algorithm>
#include <cmath>

namespace tg::media {

namespace {

uint32_t Be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t Be16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Reads a variable-length quantity; false when the data ends inside it.
bool VarLen(const unsigned char*& p, const unsigned char* end, uint32_t& v) {
  v = 0;
  for (int i = 0; i < 4; ++i) {
    if (p >= end) return false;
    const unsigned char b = *p++;
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;  // more than four bytes: not a valid quantity
}

int DataBytes(uint8_t status) {
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
      return 1;
    default:
      return 2;
  }
}

}  // namespace

bool MidiSong::parseTrack(const unsigned char* p, size_t size, std::string& error) {
  const unsigned char* end = p + size;
  uint32_t tick = 0;
  uint8_t running = 0;
  while (p < end) {
    uint32_t delta;
    if (!VarLen(p, end, delta)) break;  // data ended between events
    if (uint64_t(tick) + delta > 0x7FFFFFFF) {
      error = "track too long";
      return false;
    }
    tick += delta;
    if (p >= end) {
      error = "event cut off";
      return false;
    }
    uint8_t status = *p;
    if (status & 0x80) {
      ++p;
    } else {
      if (!running) {
        error = "data byte without status";
        return false;
      }
      status = running;
    }
    if (status == 0xFF) {
      running = 0;
      if (p >= end) {
        error = "event cut off";
        return false;
      }
      const uint8_t type = *p++;
      uint32_t len;
      if (!VarLen(p, end, len) || len > size_t(end - p)) {
        error = "event cut off";
        return false;
      }
      if (type == 0x2F) {  // End of Track
        endTick_ = std::max(endTick_, tick);
        return true;
      }
      if (type == 0x51 && len == 3) {
        const uint32_t us = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        if (us > 0) tempoEvents_.emplace_back(tick, us);
      }
      p += len;
    } else if (status == 0xF0 || status == 0xF7) {
      running = 0;
      uint32_t len;
      if (!VarLen(p, end, len) || len > size_t(end - p)) {
        error = "event cut off";
        return false;
      }
      if (status == 0xF0 && withEvents_) {
        MidiEvent e;
        e.tick = tick;
        e.status = 0xF0;
        e.sysexOffset = uint32_t(sysex_.size());
        e.sysexSize = len && p[len - 1] == 0xF7 ? len - 1 : len;
        sysex_.append(reinterpret_cast<const char*>(p), e.sysexSize);
        events_.push_back(e);
      }
      p += len;
    } else if (status >= 0xF0) {
      error = "unexpected system message";
      return false;
    } else {
      running = status;
      const int n = DataBytes(status);
      if (size_t(end - p) < size_t(n)) {
        error = "event cut off";
        return false;
      }
      MidiEvent e;
      e.tick = tick;
      e.status = status;
      e.data1 = p[0] & 0x7F;
      e.data2 = n == 2 ? (p[1] & 0x7F) : 0;
      p += n;
      if (withEvents_) events_.push_back(e);
    }
  }
  // A track without End of Track ends at its last event.
  endTick_ = std::max(endTick_, tick);
  return true;
}

bool MidiSong::parse(const std::string& bytes, std::string& error, bool withEvents) {
  *this = MidiSong();
  withEvents_ = withEvents;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  if (size < 14 || bytes.compare(0, 4, "MThd") != 0) {
    error = "not a MIDI file";
    return false;
  }
  const uint32_t headerSize = Be32(data + 4);
  if (headerSize < 6 || headerSize > size - 8) {
    error = "bad MIDI header";
    return false;
  }
  const uint16_t format = Be16(data + 8);
  division_ = Be16(data + 12);
  if (format > 2) {
    error = "unknown MIDI format";
    return false;
  }
  if (division_ == 0 || (division_ & 0x8000)) {
    error = "unsupported MIDI time division";
    return false;
  }
  size_t pos = 8 + headerSize;
  int tracks = 0;
  std::vector<std::vector<MidiEvent>> perTrack;
  while (pos + 8 <= size) {
    const uint32_t chunk = Be32(data + pos + 4);
    const bool isTrack = bytes.compare(pos, 4, "MTrk") == 0;
    pos += 8;
    const size_t avail = std::min<size_t>(chunk, size - pos);
    if (isTrack) {
      if (!parseTrack(data + pos, avail, error)) return false;
      ++tracks;
    }
    if (chunk > size - pos) break;
    pos += chunk;
  }
  if (tracks == 0) {
    error = "no MIDI track";
    return false;
  }
  // Merge: a stable sort by tick keeps each track's order, tracks in file order.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
  std::stable_sort(tempoEvents_.begin(), tempoEvents_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  tempo_.clear();
  tempo_.push_back({0, 0.0, 500000});
  for (const auto& [tick, us] : tempoEvents_) {
    const TempoPoint& last = tempo_.back();
    const double at = last.us + double(tick - last.tick) * last.usPerQuarter / division_;
    if (tick == last.tick)
      tempo_.back().usPerQuarter = us;
    else
      tempo_.push_back({tick, at, us});
  }
  return true;
}

double MidiSong::tickToUs(uint32_t tick) const {
  auto it = std::upper_bound(tempo_.begin(), tempo_.end(), tick,
                             [](uint32_t t, const TempoPoint& p) { return t < p.tick; });
  const TempoPoint& p = *(it - 1);
  return p.us + double(tick - p.tick) * p.usPerQuarter / division_;
}

uint32_t MidiSong::usToTick(double us) const {
  auto it = std::upper_bound(tempo_.begin(), tempo_.end(), us,
                             [](double t, const TempoPoint& p) { return t < p.us; });
  const TempoPoint& p = *(it - 1);
  const double ticks = (us - p.us) * division_ / p.usPerQuarter;
  uint32_t tick = p.tick + uint32_t(std::max(0.0, std::ceil(ticks - 1e-6)));
  return tick;
}

std::string RmidData(const std::string& riff) {
  const auto* d = reinterpret_cast<const unsigned char*>(riff.data());
  if (riff.size() < 12 || riff.compare(0, 4, "RIFF") != 0 || riff.compare(8, 4, "RMID") != 0)
    return {};
  size_t pos = 12;
  while (pos + 8 <= riff.size()) {
    const uint32_t size = Le32(d + pos + 4);
    if (riff.compare(pos, 4, "data") == 0)
      return riff.substr(pos + 8, std::min<size_t>(size, riff.size() - pos - 8));
    if (size > riff.size() - pos - 8) break;
    pos += 8 + size + (size & 1);
  }
  return {};
}

}  // namespace tg::media
