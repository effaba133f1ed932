#pragma once
// Small media files for tests, written into a folder the test owns.
//
//   WriteWav   a PCM or float WAV holding a 440 Hz tone (left) and 660 Hz
//              (right), half scale; frames = ms * sampleRate / 1000.
//   WriteMidi  a Standard MIDI File from notes and a tempo map (format 0 or
//              1, optional running status and SysEx); MidiLengthMs() gives
//              the length it must have, computed from the same description.
//   WriteRmi   the same MIDI wrapped in a RIFF RMID "data" chunk.
//   MakeMp3    a WAV tone encoded by `lame` with the given options; false
//              when lame is missing or fails.
//
// Every writer returns false when the file cannot be written.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tg::test {

// bitsPerSample: 8 (unsigned), 16, 24, 32 (integer), or 32 with isFloat.
bool WriteWav(const std::string& path, int ms, int sampleRate = 44100, int channels = 2,
              int bitsPerSample = 16, bool isFloat = false);

// The value of the tone WriteWav writes, in [-0.5, 0.5], for frame and channel.
double WavToneSample(int64_t frame, int channel, int sampleRate);

struct MidiTempo {
  uint32_t tick;
  uint32_t usPerQuarter;  // microseconds per quarter note
};

struct MidiNote {
  uint32_t tick;
  uint32_t length;  // ticks
  uint8_t key = 60;
  uint8_t channel = 0;
  uint8_t velocity = 100;
};

struct MidiFixture {
  int format = 1;                 // 0: one track; 1: tempo track + one track per channel
  uint16_t division = 480;        // ticks per quarter note (raw header value)
  std::vector<MidiTempo> tempos;  // none: the default 120 bpm
  std::vector<MidiNote> notes;
  uint32_t tempoTrackEnd = 0;  // End of Track tick of the tempo track
                               // (format 1; 0: at its last tempo event)
  uint32_t trailingTicks = 0;  // note tracks end this long after their last note-off
  bool runningStatus = true;   // omit repeated status bytes
  bool sysex = false;          // a GM reset SysEx and a long SysEx at tick 0
  uint8_t program = 0;         // GM program set on every used channel
};

bool WriteMidi(const std::string& path, const MidiFixture& spec);
// The SMF bytes WriteMidi writes.
std::string MidiBytes(const MidiFixture& spec);
// Length in milliseconds up to the latest End of Track, from the tempo map.
double MidiLengthMs(const MidiFixture& spec);
// Milliseconds from the start to tick under the fixture's tempo map.
double MidiTickToMs(const MidiFixture& spec, uint32_t tick);

bool WriteRmi(const std::string& path, const MidiFixture& spec);

// Encodes a WriteWav tone of ms milliseconds with `lame --quiet <lameArgs...>`.
// Examples: {"-b","128"} CBR with a Xing/LAME tag; {"-V","4"} VBR;
// add "-t" for no tag; {"--id3v2-only","--tt","x"} or {"--id3v1-only",...} for tags.
bool MakeMp3(const std::string& path, int ms,
             const std::vector<std::string>& lameArgs = {"-b", "128"}, int sampleRate = 44100,
             int channels = 2);
bool HaveLame();

// Writes bytes to path; false on failure.
bool WriteBytes(const std::string& path, const std::string& bytes);

// An ID3v2 tag of minor version 3 or 4 holding frames of (id, data), data
// being the frame's bytes as stored (for a text frame its encoding byte,
// then the text), to put before MPEG audio.
std::string Id3v2Tag(int version, const std::vector<std::pair<std::string, std::string>>& frames);
// An ID3v1 tag (128 bytes, to put after MPEG audio) whose artist field
// holds artist (at most 30 bytes, NUL-padded).
std::string Id3v1Tag(const std::string& artist);

}  // namespace tg::test
