#pragma once
// What a GM, GS or XG sound module does with the messages FluidSynth takes
// differently or not at all: the system resets and the way each sets bank
// select, GS rhythm parts and master volume. Every event of a file passes
// through take() on its way to the synthesizer; what it does not handle goes
// on unchanged.
//
// Modes, each entered by its reset message (which also resets every channel):
// - GS-style before any reset (FluidSynth's own default) and after GS Reset
//   (any value at 40 00 7F, or at 00 00 7F, the mode set of two-part
//   modules): CC0 is the bank, a missing variation falls back to bank 0's
//   tone of the same program; channel 10 and the rhythm parts (set by "use
//   for rhythm part", taken in this mode only) play drum kits, chosen by
//   program change.
// - GM after GM (or GM2) System On: bank select is ignored.
// - XG after XG System On (or XG All Parameter Reset): CC0 127 is a drum
//   kit, 126 an SFX kit, 64 an SFX voice (where the soundfont has them),
//   CC32 the variation. The bank takes effect at the next program change,
//   which also makes the channel a drum or a melody part.
// GS messages count for device ids 10-1F and 7F, with a correct checksum;
// GS and XG messages and GM System On/Off never reach the synthesizer, whose
// own handling of a few of them would act a second time.
// A drum kit the soundfont lacks is the standard kit (bank 128 program 0).
//
// Master volume (GM, GS and XG forms) scales the synthesizer's configured
// gain linearly: full scale is that gain, half scale half the amplitude.
// Every reset brings it back to full.
//
// take() runs on the audio thread: it neither allocates nor locks anything
// of its own (the synthesizer's calls take the synthesizer's lock as always).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

struct _fluid_synth_t;

namespace tg::media {

class MidiModes {
 public:
  // Resets the synthesizer and starts afresh: GS-style, channel 10 drums,
  // full level. Reads the configured gain, so not for the audio thread.
  // Only the channels in noteChannels (bit n: channel n+1) ever get a
  // program: the samples of the others are never read. Until
  // selectDefaults() the channels wait for the program changes of the
  // file's start, so that no default program is loaded in vain.
  void start(_fluid_synth_t* synth, uint16_t noteChannels);
  // Gives every note channel still without a program its default one (the
  // piano, or the standard kit on a drum part). Every reset after this
  // does so at once.
  void selectDefaults();

  // A channel message (status, data bytes): true when handled here (bank
  // select, program change), false when it is for the synthesizer as it is.
  bool take(uint8_t status, uint8_t data1, uint8_t data2);
  // A SysEx body without F0 and F7: true when handled or dropped here (GM,
  // GS and XG system messages), false when it is for the synthesizer.
  bool takeSysex(const uint8_t* body, size_t size);

 private:
  enum class Mode { kGs, kGm, kXg };
  struct Channel {
    uint8_t msb = 0;  // bank select, taken at the next program change
    uint8_t lsb = 0;
    uint8_t melodicProgram = 0;  // the last program while a melody part
    bool drum = false;
    bool chosen = false;  // has a program since the last reset
  };

  void reset(Mode mode);
  void chooseDefaults();
  void programChange(int ch, int program);
  void setRhythmUse(int ch, int map);
  void gsParameter(uint32_t address, uint8_t value);
  void setLevel(double level);  // 0..1 of the configured gain
  void selectKit(int ch, int program);
  void selectMelodic(int ch, int program);
  // Selects the first of the (bank, program) pairs the soundfonts hold.
  bool selectFirst(int ch, std::initializer_list<std::pair<int, int>> candidates);

  _fluid_synth_t* synth_ = nullptr;
  double fullGain_ = 0.2;
  Mode mode_ = Mode::kGs;
  Channel channels_[16];
  uint16_t noteChannels_ = 0xFFFF;
  bool deferDefaults_ = false;
};

}  // namespace tg::media
