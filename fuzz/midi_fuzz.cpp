// libFuzzer target for the Standard MIDI File reader. For every file the
// reader accepts:
// - the events it delivers are those of a small walk of the tracks written
//   here, merged by tick and then by track;
// - the same file with every event except the meta events taken out (their
//   delta times kept) parses to the same length and delivers no event;
// - the tempo map is monotone, and time -> tick -> time comes back within
//   rounding;
// - the file wrapped in a RIFF RMID container comes out unchanged.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/media/midi_file.h"

using tg::media::MidiEvent;
using tg::media::MidiEventReader;
using tg::media::MidiSong;

#include "fuzz_support.h"

namespace {

using tg::fuzz::Check;
using tg::fuzz::MakeTempFolder;
using tg::fuzz::ReadFile;
using tg::fuzz::WriteFile;

uint32_t Be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PutBe32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

void PutLe32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out += char((v >> shift) & 0xFF);
}

// A variable-length quantity of at most four bytes (up to 0x0FFFFFFF).
void PutVarLen(std::string& out, uint32_t v) {
  char bytes[4];
  int n = 0;
  bytes[n++] = char(v & 0x7F);
  while ((v >>= 7) != 0) bytes[n++] = char((v & 0x7F) | 0x80);
  while (n > 0) out += bytes[--n];
}

bool ReadVarLen(const unsigned char*& p, const unsigned char* end, uint32_t& v) {
  v = 0;
  for (int i = 0; i < 4; ++i) {
    if (p >= end) return false;
    const unsigned char b = *p++;
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}

bool SameEvent(const MidiEvent& a, const MidiEvent& b) {
  return a.tick == b.tick && a.status == b.status && a.data1 == b.data1 && a.data2 == b.data2 &&
         a.sysexOffset == b.sysexOffset && a.sysexSize == b.sysexSize;
}

// One track as this target reads it: its events, its end, and the track
// again with only its meta events (End of Track written at the end tick).
struct WalkedTrack {
  std::vector<MidiEvent> events;
  uint32_t endTick = 0;
  std::string metaOnly;
};

// Walks one track of a file the reader accepted; false where the reader
// should have refused it.
bool WalkTrack(const unsigned char* base, size_t offset, size_t size, WalkedTrack& w) {
  const unsigned char* p = base + offset;
  const unsigned char* end = p + size;
  uint32_t tick = 0;
  uint32_t written = 0;  // tick of the last event in metaOnly
  uint8_t running = 0;
  auto writeDelta = [&](uint32_t at) {
    uint32_t delta = at - written;
    while (delta > 0x0FFFFFFF) {  // too long for one quantity: an empty text event between
      PutVarLen(w.metaOnly, 0x0FFFFFFF);
      w.metaOnly += "\xFF\x01";
      w.metaOnly += '\0';
      delta -= 0x0FFFFFFF;
    }
    PutVarLen(w.metaOnly, delta);
    written = at;
  };
  for (;;) {
    uint32_t delta;
    if (p >= end || !ReadVarLen(p, end, delta)) break;  // the track ends at its last event
    if (uint64_t(tick) + delta > 0x7FFFFFFF) return false;
    tick += delta;
    if (p >= end) return false;
    uint8_t status = *p;
    if (status & 0x80)
      ++p;
    else if (running)
      status = running;
    else
      return false;
    if (status == 0xFF) {  // keeps the running status; SysEx cancels it
      const unsigned char* meta = p;
      if (p >= end) return false;
      const uint8_t type = *p++;
      uint32_t len;
      if (!ReadVarLen(p, end, len) || len > size_t(end - p)) return false;
      if (type == 0x2F) break;
      p += len;
      writeDelta(tick);
      w.metaOnly += '\xFF';
      w.metaOnly.append(reinterpret_cast<const char*>(meta), size_t(p - meta));
    } else if (status == 0xF0 || status == 0xF7) {
      running = 0;
      uint32_t len;
      if (!ReadVarLen(p, end, len) || len > size_t(end - p)) return false;
      if (status == 0xF0) {
        MidiEvent e;
        e.tick = tick;
        e.status = 0xF0;
        e.sysexOffset = uint32_t(p - base);
        e.sysexSize = len > 0 && p[len - 1] == 0xF7 ? len - 1 : len;
        w.events.push_back(e);
      }
      p += len;
    } else if (status >= 0xF0) {
      return false;
    } else {
      running = status;
      const size_t n = (status & 0xE0) == 0xC0 ? 1 : 2;  // program change, channel pressure
      if (size_t(end - p) < n) return false;
      MidiEvent e;
      e.tick = tick;
      e.status = status;
      e.data1 = p[0] & 0x7F;
      e.data2 = n == 2 ? (p[1] & 0x7F) : 0;
      w.events.push_back(e);
      p += n;
    }
  }
  w.endTick = tick;
  writeDelta(tick);
  w.metaOnly += "\xFF\x2F";
  w.metaOnly += '\0';
  return true;
}

// Every MTrk chunk, the last one cut to the bytes that are there.
bool WalkFile(const std::string& bytes, std::vector<WalkedTrack>& tracks) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t pos = 8 + size_t(Be32(data + 4));
  while (pos + 8 <= bytes.size()) {
    const size_t chunk = Be32(data + pos + 4);
    const bool isTrack = bytes.compare(pos, 4, "MTrk") == 0;
    pos += 8;
    const size_t avail = std::min(chunk, bytes.size() - pos);
    if (isTrack) {
      tracks.emplace_back();
      if (!WalkTrack(data, pos, avail, tracks.back())) return false;
    }
    pos += avail;
  }
  return !tracks.empty();
}

std::vector<MidiEvent> ReadAll(MidiEventReader& reader, size_t limit) {
  std::vector<MidiEvent> out;
  MidiEvent e;
  while (out.size() <= limit && reader.next(e)) out.push_back(e);
  return out;
}

// time -> tick -> time. The tick is the first one at or after the time, so
// its time is not before it and the tick before lies before it, both
// within rounding.
void CheckTimeToTick(const MidiSong& song, double us) {
  const double eps = 1e-9 * std::max(1.0, us) + 1e-6;
  const uint32_t t = song.usToTick(us);
  const double at = song.tickToUs(t);
  const double before = t > 0 ? song.tickToUs(t - 1) : at;
  // usToTick lets a millionth of a tick go (a time a hair before a tick
  // counts as that tick's).
  const double slack = 2e-6 * (song.tickToUs(t + 1) - at);
  Check(at >= us - eps - slack, "time of the tick for a time is before it");
  if (t > 0) Check(before < us + eps, "tick for a time is not the first");
  // In whole milliseconds: back within the tick's length.
  const double ms = us / 1000.0;
  const double back = at / 1000.0;
  Check(back - ms <= (at - before) / 1000.0 + eps, "ms -> tick -> ms comes back later");
  Check(ms - back <= slack / 1000.0 + eps, "ms -> tick -> ms comes back earlier");
}

void CheckTempoMap(const MidiSong& song, const std::vector<MidiEvent>& events, const uint8_t* data,
                   size_t size) {
  Check(song.tickToUs(0) == 0.0, "tick 0 is not at time 0");
  Check(song.lengthUs() == song.tickToUs(song.endTick()), "length is not the end tick's time");

  std::vector<uint32_t> ticks = {0, 1, song.endTick()};
  if (song.endTick() > 0) ticks.push_back(song.endTick() - 1);
  for (size_t i = 0; i < events.size() && i < 64; ++i) ticks.push_back(events[i].tick);
  for (size_t i = 0; i + 4 <= size && ticks.size() < 96; i += 37) {
    uint32_t v;
    std::copy(data + i, data + i + 4, reinterpret_cast<uint8_t*>(&v));
    ticks.push_back(song.endTick() ? v % (song.endTick() + 1) : 0);
  }
  std::sort(ticks.begin(), ticks.end());
  ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());

  double last = -1.0;
  for (uint32_t t : ticks) {
    const double us = song.tickToUs(t);
    Check(us >= last, "tempo map is not monotone");
    last = us;
    // Back to the same tick, or to one whose time differs by rounding only
    // (a tick can be far shorter than a step of a double: a microsecond
    // per quarter note at 480 ticks per quarter, a minute in).
    const uint32_t back = song.usToTick(us);
    const double eps = 1e-9 * us + 1e-6;
    Check(back <= t || song.tickToUs(back) - us <= eps, "tick -> time -> tick comes back later");
    Check(song.tickToUs(back) >= us - eps - 2e-6 * (song.tickToUs(t + 1) - us),
          "tick -> time -> tick comes back earlier");
    CheckTimeToTick(song, us);
  }

  // Whole milliseconds over the song, as the device seeks.
  const double lengthMs = std::floor(song.lengthUs() / 1000.0);
  std::vector<double> times;
  for (int k = 0; k <= 16; ++k) times.push_back(std::floor(lengthMs * k / 16) * 1000.0);
  for (size_t i = 0; i + 2 <= size && times.size() < 48; i += 23) {
    const uint16_t v = uint16_t(data[i] << 8 | data[i + 1]);
    times.push_back(std::floor(lengthMs * v / 65535.0) * 1000.0);
  }
  std::sort(times.begin(), times.end());
  uint32_t lastTick = 0;
  for (double us : times) {
    CheckTimeToTick(song, us);
    const uint32_t t = song.usToTick(us);
    Check(t >= lastTick || song.tickToUs(lastTick) - song.tickToUs(t) <= 1e-9 * us + 1e-6,
          "time -> tick is not monotone");
    lastTick = std::max(lastTick, t);
  }
}

void CheckRmid(const std::string& smf, uint8_t pad) {
  std::string riff = "RIFF";
  PutLe32(riff, 0);
  riff += "RMID";
  if (pad & 1) {  // an odd-sized chunk (and its pad byte) before the data
    riff += "LIST";
    PutLe32(riff, 3);
    riff += "abc";
    riff += '\0';
  }
  riff += "data";
  PutLe32(riff, uint32_t(smf.size()));
  riff += smf;
  Check(tg::media::RmidData(riff) == smf, "RMID data differs from the SMF inside");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tg::fuzz::g_target = "midi_fuzz";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  tg::media::RmidData(bytes);  // any bytes as a RIFF file

  MidiSong song;
  std::string error;
  if (!song.parse(bytes, error)) {
    Check(!error.empty(), "refused without a reason");
    return 0;
  }
  CheckRmid(bytes, size ? data[size - 1] : 0);

  // The events, against the walk of this target.
  std::vector<WalkedTrack> tracks;
  Check(WalkFile(bytes, tracks), "accepted a file the walk refuses");
  uint32_t endTick = 0;
  std::vector<std::pair<uint64_t, MidiEvent>> expected;  // (tick, track) key
  for (size_t i = 0; i < tracks.size(); ++i) {
    endTick = std::max(endTick, tracks[i].endTick);
    for (const MidiEvent& e : tracks[i].events)
      expected.emplace_back(uint64_t(e.tick) << 32 | i, e);
  }
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Check(song.endTick() == endTick, "end tick is not that of the latest track");

  MidiEventReader reader(bytes);
  const std::vector<MidiEvent> events = ReadAll(reader, expected.size());
  Check(events.size() == expected.size(), "event count differs");
  for (size_t i = 0; i < events.size(); ++i) {
    Check(SameEvent(events[i], expected[i].second), "event differs");
    Check(uint64_t(events[i].sysexOffset) + events[i].sysexSize <= bytes.size(),
          "SysEx outside the file");
  }
  reader.rewind();
  const std::vector<MidiEvent> again = ReadAll(reader, events.size());
  Check(again.size() == events.size() &&
            std::equal(again.begin(), again.end(), events.begin(), SameEvent),
        "events differ after rewind");

  // Without its events the file has the same length.
  std::string metaOnly = bytes.substr(0, 8);
  metaOnly.replace(4, 4, std::string("\0\0\0\x06", 4));
  metaOnly += bytes.substr(8, 6);
  for (const WalkedTrack& t : tracks) {
    metaOnly += "MTrk";
    PutBe32(metaOnly, uint32_t(t.metaOnly.size()));
    metaOnly += t.metaOnly;
  }
  MidiSong bare;
  Check(bare.parse(metaOnly, error), "file without its events is refused");
  Check(bare.endTick() == song.endTick(), "end tick differs without the events");
  Check(bare.lengthUs() == song.lengthUs(), "length differs without the events");
  MidiEventReader bareReader(metaOnly);
  MidiEvent e;
  Check(!bareReader.next(e), "events in a file of meta events only");
  // Parsing again into a used song gives the same.
  Check(bare.parse(bytes, error) && bare.lengthUs() == song.lengthUs(), "second parse differs");

  CheckTempoMap(song, events, data, size);
  return 0;
}
