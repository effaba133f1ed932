/*
 * Turns the bytes of a Standard MIDI File into a tempo map with an end tick, and separately
 * replays the events in time order. Parsing checks the header, steps through the tracks, gathers
 * tempo changes and sounding channels, then builds points that convert between ticks and
 * microseconds. The event reader steps through the same bytes with the same functions, keeping one
 * decoded event per track and a heap that picks the earliest. It repeats none of the header
 * checks, so the bytes must have passed parsing first.
 */
#include "platform/media/midi_file.h"

#include <algorithm>
#include <cmath>

#include "platform/media/byte_order.h"

namespace tg::media {

namespace {

// Reads a variable-length quantity; false when the data ends inside it.
bool VarLen(const unsigned char*& p, const unsigned char* end, uint32_t& v) {
  v = 0;
  // Seven bits per byte, high group first, with the top bit meaning more follows: 81 48 gives 1 *
  // 128 + 72 = 200. Four bytes hold at most 28 bits, so v cannot overflow.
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

// A place in one track's data. Parsing and the event reader step through
// tracks with the same two functions, so both see the same events.
struct TrackCursor {
  const unsigned char* p;
  const unsigned char* end;
  uint32_t tick;
  // The last channel status, reused when an event starts with a data byte; 0 means there is none
  // to reuse.
  uint8_t running;
};

enum class Step { Ok, Event, Tempo, End, Bad };

// Reads the delta time before the next event. End when the data ends
// between events (the track then ends at its last event).
Step ReadDelta(TrackCursor& c, std::string* error) {
  if (c.p >= c.end) return Step::End;
  uint32_t delta;
  if (!VarLen(c.p, c.end, delta)) return Step::End;
  // Added in 64 bits so that the sum cannot wrap before the check; ticks therefore stay within 31
  // bits and never run backwards within a track.
  if (uint64_t(c.tick) + delta > 0x7FFFFFFF) {
    if (error) *error = "track too long";
    return Step::Bad;
  }
  c.tick += delta;
  return Step::Ok;
}

// Reads the event after a delta time. Event: a channel message or SysEx in
// e; Tempo: a Set Tempo value in usPerQuarter; Ok: anything else to skip;
// End: End of Track.
Step ReadBody(TrackCursor& c, const unsigned char* base, MidiEvent& e, uint32_t& usPerQuarter,
              std::string* error) {
  auto cutOff = [&] {
    if (error) *error = "event cut off";
    return Step::Bad;
  };
  if (c.p >= c.end) return cutOff();
  // A byte below 0x80 is already the first data byte, so p moves on only for a real status byte.
  uint8_t status = *c.p;
  if (status & 0x80) {
    ++c.p;
  } else {
    if (!c.running) {
      if (error) *error = "data byte without status";
      return Step::Bad;
    }
    status = c.running;
  }
  if (status == 0xFF) {
    // Running status survives meta events, as other readers have it (many
    // files rely on that); SysEx below cancels it.
    if (c.p >= c.end) return cutOff();
    const uint8_t type = *c.p++;
    uint32_t len;
    // The length is compared with the bytes left before p moves, so no pointer is ever formed past
    // the end.
    if (!VarLen(c.p, c.end, len) || len > size_t(c.end - c.p)) return cutOff();
    if (type == 0x2F) return Step::End;
    const unsigned char* body = c.p;
    c.p += len;
    if (type == 0x51 && len == 3) {
      usPerQuarter = uint32_t(body[0]) << 16 | uint32_t(body[1]) << 8 | body[2];
      // A tempo of zero falls through and is skipped, because usToTick() divides by this value.
      if (usPerQuarter > 0) return Step::Tempo;
    }
    return Step::Ok;
  }
  if (status == 0xF0 || status == 0xF7) {
    c.running = 0;
    uint32_t len;
    if (!VarLen(c.p, c.end, len) || len > size_t(c.end - c.p)) return cutOff();
    const unsigned char* body = c.p;
    c.p += len;
    if (status == 0xF7) return Step::Ok;  // escaped bytes are not sent
    e.tick = c.tick;
    e.status = 0xF0;
    e.data1 = e.data2 = 0;
    e.sysexOffset = uint32_t(body - base);
    // The closing F7 counts in the stored length but is not part of the body: F0 05 7E 7F 09 01 F7
    // has len 5 and sysexSize 4.
    e.sysexSize = len && body[len - 1] == 0xF7 ? len - 1 : len;
    return Step::Event;
  }
  if (status >= 0xF0) {
    if (error) *error = "unexpected system message";
    return Step::Bad;
  }
  c.running = status;
  const int n = DataBytes(status);
  if (size_t(c.end - c.p) < size_t(n)) return cutOff();
  e.tick = c.tick;
  e.status = status;
  e.data1 = c.p[0] & 0x7F;
  e.data2 = n == 2 ? (c.p[1] & 0x7F) : 0;
  e.sysexOffset = e.sysexSize = 0;
  c.p += n;
  return Step::Event;
}

// Calls track(offset, size) for each MTrk chunk in file order, the last one
// cut to the data that is there.
template <typename F>
void ForEachTrack(const std::string& bytes, F track) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  // The header states its own length, so a longer one is skipped whole; the usual 6 puts the first
  // chunk at 14.
  size_t pos = 8 + Be32(data + 4);
  while (pos + 8 <= size) {
    const uint32_t chunk = Be32(data + pos + 4);
    const bool isTrack = bytes.compare(pos, 4, "MTrk") == 0;
    pos += 8;
    const size_t avail = std::min<size_t>(chunk, size - pos);
    if (isTrack && !track(pos, avail)) return;
    // Compared by subtraction, so a huge chunk size cannot carry pos past the data; the cut track
    // has been delivered by now.
    if (chunk > size - pos) break;
    pos += chunk;
  }
}

}  // namespace

bool MidiSong::parseTrack(const unsigned char* p, size_t size, std::string& error) {
  TrackCursor c{p, p + size, 0, 0};
  MidiEvent e;
  for (;;) {
    Step s = ReadDelta(c, &error);
    if (s == Step::Ok) {
      uint32_t us = 0;
      s = ReadBody(c, p, e, us, &error);
      if (s == Step::Tempo) tempoEvents_.emplace_back(c.tick, us);
      // A note-on with velocity 0 is a note-off and does not make the channel count as used.
      if (s == Step::Event && (e.status & 0xF0) == 0x90 && e.data2 != 0)
        noteChannels_ |= uint16_t(1u << (e.status & 0x0F));
    }
    if (s == Step::Bad) return false;
    if (s == Step::End) break;
  }
  // The tick includes the delta before End of Track, so silence after the last note counts towards
  // the length.
  endTick_ = std::max(endTick_, c.tick);
  return true;
}

bool MidiSong::parse(const std::string& bytes, std::string& error) {
  *this = MidiSong();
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
  int tracks = 0;
  bool ok = true;
  ForEachTrack(bytes, [&](size_t offset, size_t length) {
    ok = parseTrack(data + offset, length, error);
    ++tracks;
    return ok;
  });
  if (!ok) return false;
  if (tracks == 0) {
    error = "no MIDI track";
    return false;
  }
  // Stable, so among changes at one tick the one later in the file stays last and wins below.
  std::stable_sort(tempoEvents_.begin(), tempoEvents_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  tempo_.clear();
  tempo_.reserve(tempoEvents_.size() + 1);
  // The default of 120 quarters a minute applies from tick 0. This point also guarantees that the
  // lookups below find an entry at or before their argument.
  tempo_.push_back({0.0, 0, 500000});
  for (const auto& [tick, us] : tempoEvents_) {
    const TempoPoint& last = tempo_.back();
    // Time accumulates from the previous point: with division 480 and 500000 us per quarter, a
    // change at tick 960 lies at 1,000,000 us.
    const double at = last.us + double(tick - last.tick) * last.usPerQuarter / division_;
    if (tick == last.tick)
      tempo_.back().usPerQuarter = us;
    else
      tempo_.push_back({at, tick, us});
  }
  // Swapping with an empty vector frees the memory, which clear() would keep.
  std::vector<std::pair<uint32_t, uint32_t>>().swap(tempoEvents_);
  return true;
}

double MidiSong::tickToUs(uint32_t tick) const {
  auto it = std::upper_bound(tempo_.begin(), tempo_.end(), tick,
                             [](uint32_t t, const TempoPoint& p) { return t < p.tick; });
  const TempoPoint& p = *(it - 1);
  return p.us + double(tick - p.tick) * p.usPerQuarter / division_;
}

// Needs a time of at least 0, as no point lies before that. With division 480 at 500000 us, 1042
// us is 1.0003 ticks and gives tick 2; the 1e-6 keeps rounding noise on an exact tick from pushing
// it to the next.
uint32_t MidiSong::usToTick(double us) const {
  auto it = std::upper_bound(tempo_.begin(), tempo_.end(), us,
                             [](double t, const TempoPoint& p) { return t < p.us; });
  const TempoPoint& p = *(it - 1);
  const double ticks = (us - p.us) * division_ / p.usPerQuarter;
  uint32_t tick = p.tick + uint32_t(std::max(0.0, std::ceil(ticks - 1e-6)));
  return tick;
}

MidiEventReader::MidiEventReader(const std::string& bytes) : bytes_(bytes) { rewind(); }

void MidiEventReader::rewind() {
  tracks_.clear();
  heap_.clear();
  size_t count = 0;
  ForEachTrack(bytes_, [&](size_t, size_t) {
    ++count;
    return true;
  });
  // The first walk just counts, so that the vector is allocated once at its final size.
  tracks_.reserve(count);
  ForEachTrack(bytes_, [&](size_t offset, size_t length) {
    Track t{uint32_t(offset), uint32_t(offset + length), 0, 0, 0, 0, 0};
    // Tracks without a deliverable event are left out. The rest keep file order, which later()
    // relies on when it breaks ties by index.
    if (advance(t)) tracks_.push_back(t);
    return true;
  });
  heap_.resize(tracks_.size());
  for (uint32_t i = 0; i < heap_.size(); ++i) heap_[i] = i;
  // Builds the heap from the last parent up to the root, so both subtrees are in order before
  // their parent sinks.
  for (size_t i = heap_.size() / 2; i-- > 0;) siftDown(i);
}

// The heap keeps the track with the earliest event on top; at one tick the
// track that comes first in the file.
bool MidiEventReader::later(uint32_t a, uint32_t b) const {
  return tracks_[a].tick != tracks_[b].tick ? tracks_[a].tick > tracks_[b].tick : a > b;
}

// Moves the entry at i down until no child is earlier. Children shift up into the gap and the
// entry is written once at the end.
void MidiEventReader::siftDown(size_t i) {
  const uint32_t moving = heap_[i];
  const size_t n = heap_.size();
  for (;;) {
    size_t child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && later(heap_[child], heap_[child + 1])) ++child;
    if (!later(moving, heap_[child])) break;
    heap_[i] = heap_[child];
    i = child;
  }
  heap_[i] = moving;
}

bool MidiEventReader::advance(Track& t) {
  const auto* base = reinterpret_cast<const unsigned char*>(bytes_.data());
  TrackCursor c{base + t.pos, base + t.end, t.tick, t.running};
  MidiEvent e;
  for (;;) {
    // Errors need no text here: a track that ends or turns bad simply has no more events, and t is
    // left as it was.
    if (ReadDelta(c, nullptr) != Step::Ok) return false;
    const unsigned char* at = c.p;
    const uint8_t running = c.running;
    uint32_t us;
    const Step s = ReadBody(c, base, e, us, nullptr);
    if (s == Step::Event) {
      const bool sysex = e.status == 0xF0;
      // For a SysEx the position and running status from before the event are kept, since next()
      // decodes it again to get its offset and size.
      t.pos = uint32_t((sysex ? at : c.p) - base);
      t.running = sysex ? running : c.running;
      t.tick = c.tick;
      t.status = e.status;
      t.data1 = e.data1;
      t.data2 = e.data2;
      return true;
    }
    if (s == Step::End || s == Step::Bad) return false;
  }
}

bool MidiEventReader::next(MidiEvent& e) {
  if (heap_.empty()) return false;
  Track& t = tracks_[heap_.front()];
  if (t.status == 0xF0) {
    const auto* base = reinterpret_cast<const unsigned char*>(bytes_.data());
    TrackCursor c{base + t.pos, base + t.end, t.tick, t.running};
    uint32_t us;
    ReadBody(c, base, e, us, nullptr);  // the SysEx advance() stopped on
    t.pos = uint32_t(c.p - base);
    t.running = c.running;
  } else {
    e.tick = t.tick;
    e.status = t.status;
    e.data1 = t.data1;
    e.data2 = t.data2;
    e.sysexOffset = e.sysexSize = 0;
  }
  // The top track now has a later event or none. An exhausted one is replaced by the last heap
  // entry, and either way the new top must sink to its place.
  if (!advance(t)) {
    heap_.front() = heap_.back();
    heap_.pop_back();
  }
  if (!heap_.empty()) siftDown(0);
  return true;
}

std::string RmidData(const std::string& riff) {
  const auto* d = reinterpret_cast<const unsigned char*>(riff.data());
  if (riff.size() < 12 || riff.compare(0, 4, "RIFF") != 0 || riff.compare(8, 4, "RMID") != 0)
    return {};
  size_t pos = 12;
  while (pos + 8 <= riff.size()) {
    const uint32_t size = Le32(d + pos + 4);
    // The size is cut to the bytes present, so a truncated file still yields what it has.
    if (riff.compare(pos, 4, "data") == 0)
      return riff.substr(pos + 8, std::min<size_t>(size, riff.size() - pos - 8));
    if (size > riff.size() - pos - 8) break;
    // RIFF chunks are padded to even length: a chunk of size 5 takes 8 + 5 + 1 = 14 bytes.
    pos += 8 + size + (size & 1);
  }
  return {};
}

}  // namespace tg::media
