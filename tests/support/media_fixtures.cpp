/*
 * Builds WAV, MIDI, RMI and ID3 data byte by byte in strings and writes the files in one go; MP3s
 * come from running lame on a temporary WAV. For MIDI, a fixture's notes and tempos become events
 * with absolute ticks, which EncodeTrack sorts and turns into delta times, and MidiBytes puts the
 * tracks behind a header. MidiLengthMs works out the expected length from the fixture alone,
 * without reading those bytes, so its rules for where tracks end must stay in step with MidiBytes.
 */
#include "support/media_fixtures.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

extern char** environ;

namespace tg::test {

namespace {

void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
void Put16BE(std::string& s, uint32_t v) {
  s += char((v >> 8) & 0xFF);
  s += char(v & 0xFF);
}
void Put32BE(std::string& s, uint32_t v) {
  Put16BE(s, v >> 16);
  Put16BE(s, v & 0xFFFF);
}
// Seven bits per byte, highest group first, with the top bit set on all but the last byte. The
// loop collects groups from the low end and then emits them backwards: 200 gives 0x48, then 0x81,
// and is written as 81 48. Five bytes hold any 32-bit value, and 0 still takes one byte.
void PutVarLen(std::string& s, uint32_t v) {
  char buf[5];
  int n = 0;
  buf[n++] = char(v & 0x7F);
  while (v >>= 7) buf[n++] = char((v & 0x7F) | 0x80);
  while (n) s += buf[--n];
}

struct Event {
  uint32_t tick;
  int order;          // at one tick: note-offs, then meta/program, then note-ons
  std::string bytes;  // status byte first
};

std::string EncodeTrack(std::vector<Event> events, uint32_t endTick, bool runningStatus) {
  // Note-offs go first at a shared tick, so a key that is struck again just as it ends is not cut
  // off by the old note's release. The stable sort keeps the insertion order of events that tie on
  // both fields.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::string body;
  uint32_t now = 0;
  unsigned char last = 0;
  for (const Event& e : events) {
    PutVarLen(body, e.tick - now);
    now = e.tick;
    const auto status = static_cast<unsigned char>(e.bytes[0]);
    // The status byte may be dropped only if it repeats the one before it. Meta and SysEx events
    // cancel running status, so they reset last to 0 and the next channel event is written in
    // full.
    if (runningStatus && status < 0xF0 && status == last)
      body.append(e.bytes, 1);
    else
      body += e.bytes;
    last = status < 0xF0 ? status : 0;
  }
  // The end is never placed before the last event, which keeps this unsigned difference from
  // wrapping.
  PutVarLen(body, std::max(endTick, now) - now);
  body += "\xFF\x2F";
  // Appended on its own because a zero inside the literal above would end the string early.
  body += '\0';
  std::string track = "MTrk";
  Put32BE(track, static_cast<uint32_t>(body.size()));
  return track + body;
}

Event Tempo(uint32_t tick, uint32_t us) {
  std::string b = "\xFF\x51\x03";
  b += char((us >> 16) & 0xFF);
  b += char((us >> 8) & 0xFF);
  b += char(us & 0xFF);
  return {tick, 1, b};
}

std::vector<Event> SysexEvents() {
  // GM System On, then a longer vendor message (length needs a 2-byte varlen).
  std::string gm = "\xF0\x05\x7E\x7F\x09\x01\xF7";
  std::string big = "\xF0";
  // The length counts everything after itself: 0x43, 198 filler bytes and the closing F7 make 200.
  PutVarLen(big, 200);
  big += "\x43";
  big.append(198, '\x10');
  big += "\xF7";
  return {{0, 1, gm}, {0, 1, big}};
}

uint32_t LastTick(const std::vector<Event>& events) {
  uint32_t t = 0;
  for (const Event& e : events) t = std::max(t, e.tick);
  return t;
}

// Appends the note and program events of one channel, or of all channels when channel is -1. If no
// note matches, nothing is added, not even a program change.
void NoteEvents(const MidiFixture& spec, int channel, std::vector<Event>& out) {
  bool used = false;
  for (const MidiNote& n : spec.notes) {
    if (channel >= 0 && n.channel != channel) continue;
    used = true;
    const char ch = char(n.channel & 0x0F);
    out.push_back({n.tick, 2, std::string{char(0x90 | ch), char(n.key), char(n.velocity)}});
    if (spec.runningStatus)  // note-on with velocity 0 keeps the running status
      out.push_back({n.tick + n.length, 0, std::string{char(0x90 | ch), char(n.key), '\0'}});
    else
      out.push_back({n.tick + n.length, 0, std::string{char(0x80 | ch), char(n.key), '\x40'}});
  }
  if (!used) return;
  std::map<int, bool> channels;
  for (const MidiNote& n : spec.notes)
    if (channel < 0 || n.channel == channel) channels[n.channel & 0x0F] = true;
  // Although appended last, a program change has order 1 and so sorts ahead of a note-on at tick
  // 0.
  for (const auto& [c, _] : channels)
    out.push_back({0, 1, std::string{char(0xC0 | c), char(spec.program)}});
}

}  // namespace

// The tag size is stored with 7 bits per byte in both versions, frame sizes only in version 4. A
// frame of 200 bytes is thus 00 00 01 48 in version 4 and 00 00 00 C8 in version 3. The tag size
// leaves out the 10-byte header.
std::string Id3v2Tag(int version, const std::vector<std::pair<std::string, std::string>>& frames) {
  auto syncSafe = [](uint32_t n) {
    return std::string{char(n >> 21 & 0x7F), char(n >> 14 & 0x7F), char(n >> 7 & 0x7F),
                       char(n & 0x7F)};
  };
  auto bigEndian = [](uint32_t n) {
    return std::string{char(n >> 24 & 0xFF), char(n >> 16 & 0xFF), char(n >> 8 & 0xFF),
                       char(n & 0xFF)};
  };
  std::string body;
  for (const auto& [id, data] : frames) {
    const auto size = static_cast<uint32_t>(data.size());
    body += id + (version == 4 ? syncSafe(size) : bigEndian(size)) + std::string(2, '\0') + data;
  }
  return std::string("ID3") + char(version) + std::string(2, '\0') +
         syncSafe(static_cast<uint32_t>(body.size())) + body;
}

std::string Id3v1Tag(const std::string& artist) {
  const std::string field = artist.substr(0, 30);
  return "TAG" + std::string(30, '\0') + field + std::string(30 - field.size(), '\0') +
         std::string(30 + 4 + 30, '\0') + char(12);
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes the buffer, so a late write error still shows in the result.
  out.close();
  return static_cast<bool>(out);
}

double WavToneSample(int64_t frame, int channel, int sampleRate) {
  const double freq = channel % 2 == 0 ? 440.0 : 660.0;
  return 0.5 * std::sin(2.0 * M_PI * freq * double(frame) / double(sampleRate));
}

bool WriteWav(const std::string& path, int ms, int sampleRate, int channels, int bitsPerSample,
              bool isFloat) {
  const int64_t frames = int64_t(ms) * sampleRate / 1000;
  const int bytesPerSample = bitsPerSample / 8;
  const uint32_t dataSize = uint32_t(frames * channels * bytesPerSample);
  std::string s = "RIFF";
  // 36 is the "WAVE" word (4), the whole fmt chunk (8 + 16) and the data chunk's header (8).
  Put32(s, 36 + dataSize);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, isFloat ? 3 : 1);
  Put16(s, channels);
  Put32(s, sampleRate);
  Put32(s, sampleRate * channels * bytesPerSample);
  Put16(s, channels * bytesPerSample);
  Put16(s, bitsPerSample);
  s += "data";
  Put32(s, dataSize);
  s.reserve(s.size() + dataSize);
  for (int64_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      const double v = WavToneSample(f, c, sampleRate);
      if (isFloat) {
        const float x = float(v);
        uint32_t bits;
        std::memcpy(&bits, &x, 4);
        Put32(s, bits);
      } else if (bitsPerSample == 8) {
        // 8-bit samples are unsigned around 128: 0.5 becomes 192 and -0.5 becomes 65.
        s += char(uint8_t(std::lround(128 + v * 127)));
      } else {
        // Full scale is 32767 for 16 bits, so 0.5 is stored as 16384. The 64-bit shift keeps the
        // 32-bit case from overflowing, and the loop below writes the low bytes first, which for
        // 24 bits drops the top byte.
        const int64_t full = (int64_t(1) << (bitsPerSample - 1)) - 1;
        const auto q = static_cast<uint32_t>(int32_t(std::llround(v * double(full))));
        for (int b = 0; b < bytesPerSample; ++b) s += char((q >> (8 * b)) & 0xFF);
      }
    }
  }
  return WriteBytes(path, s);
}

std::string MidiBytes(const MidiFixture& spec) {
  std::vector<Event> tempo;
  for (const MidiTempo& t : spec.tempos) tempo.push_back(Tempo(t.tick, t.usPerQuarter));
  if (spec.sysex)
    for (Event& e : SysexEvents()) tempo.push_back(e);

  std::vector<std::string> tracks;
  if (spec.format == 0) {
    std::vector<Event> notes;
    NoteEvents(spec, -1, notes);
    // Trailing ticks count only when there are notes, as in MidiLengthMs.
    const uint32_t end = std::max({spec.tempoTrackEnd, LastTick(tempo),
                                   notes.empty() ? 0 : LastTick(notes) + spec.trailingTicks});
    std::vector<Event> all = tempo;
    all.insert(all.end(), notes.begin(), notes.end());
    tracks.push_back(EncodeTrack(all, end, spec.runningStatus));
  } else {
    tracks.push_back(
        EncodeTrack(tempo, std::max(spec.tempoTrackEnd, LastTick(tempo)), spec.runningStatus));
    // The map removes duplicates and sorts: notes on channels 3, 0 and 3 give the tempo track,
    // then channel 0, then channel 3.
    std::map<int, bool> channels;
    for (const MidiNote& n : spec.notes) channels[n.channel & 0x0F] = true;
    for (const auto& [c, _] : channels) {
      std::vector<Event> ev;
      NoteEvents(spec, c, ev);
      tracks.push_back(EncodeTrack(ev, LastTick(ev) + spec.trailingTicks, spec.runningStatus));
    }
  }
  std::string s = "MThd";
  Put32BE(s, 6);
  Put16BE(s, uint32_t(spec.format));
  Put16BE(s, uint32_t(tracks.size()));
  Put16BE(s, spec.division);
  for (const std::string& t : tracks) s += t;
  return s;
}

bool WriteMidi(const std::string& path, const MidiFixture& spec) {
  return WriteBytes(path, MidiBytes(spec));
}

bool WriteRmi(const std::string& path, const MidiFixture& spec) {
  const std::string smf = MidiBytes(spec);
  std::string s = "RIFF";
  // RIFF chunks are padded to an even size. The pad byte counts in the outer size but not in the
  // chunk's own: 101 MIDI bytes give a data chunk of 110, an outer size of 114 and a stored data
  // size of 101.
  const uint32_t dataChunk = 8 + uint32_t(smf.size()) + (smf.size() & 1);
  Put32(s, 4 + dataChunk);
  s += "RMIDdata";
  Put32(s, uint32_t(smf.size()));
  s += smf;
  if (smf.size() & 1) s += '\0';
  return WriteBytes(path, s);
}

// Adds up the time of each stretch of constant tempo, starting at 500000 us per quarter. With
// division 480 and a change to 250000 at tick 480, tick 960 lies at 500 + 250 = 750 ms. A change
// exactly at tick has no effect yet, and of several at one tick the last listed wins. The division
// must not be 0.
double MidiTickToMs(const MidiFixture& spec, uint32_t tick) {
  std::vector<MidiTempo> map = spec.tempos;
  std::stable_sort(map.begin(), map.end(),
                   [](const MidiTempo& a, const MidiTempo& b) { return a.tick < b.tick; });
  double us = 0;
  uint32_t at = 0;
  double usPerQuarter = 500000;
  for (const MidiTempo& t : map) {
    if (t.tick >= tick) break;
    us += double(t.tick - at) * usPerQuarter / spec.division;
    at = t.tick;
    usPerQuarter = t.usPerQuarter;
  }
  us += double(tick - at) * usPerQuarter / spec.division;
  return us / 1000.0;
}

double MidiLengthMs(const MidiFixture& spec) {
  uint32_t lastTempo = 0;
  for (const MidiTempo& t : spec.tempos) lastTempo = std::max(lastTempo, t.tick);
  uint32_t lastNote = 0;
  for (const MidiNote& n : spec.notes) lastNote = std::max(lastNote, n.tick + n.length);
  uint32_t end = std::max(spec.tempoTrackEnd, lastTempo);
  if (!spec.notes.empty()) end = std::max(end, lastNote + spec.trailingTicks);
  return MidiTickToMs(spec, end);
}

bool HaveLame() { return access("/usr/bin/lame", X_OK) == 0; }

bool MakeMp3(const std::string& path, int ms, const std::vector<std::string>& lameArgs,
             int sampleRate, int channels) {
  if (!HaveLame()) return false;
  const std::string wav = path + ".src.wav";
  if (!WriteWav(wav, ms, sampleRate, channels, 16)) return false;
  std::vector<std::string> args = {"lame", "--quiet"};
  args.insert(args.end(), lameArgs.begin(), lameArgs.end());
  args.push_back(wav);
  args.push_back(path);
  // These pointers refer into args, so args must not change until the process is started. No shell
  // is involved, so paths with spaces arrive whole.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  int status = -1;
  // The order matters: pid is set only once the spawn succeeds, and the exit status means
  // something only after a normal exit.
  const bool ok = posix_spawn(&pid, "/usr/bin/lame", nullptr, nullptr, argv.data(), environ) == 0 &&
                  waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::remove(wav.c_str());
  return ok;
}

}  // namespace tg::test
