#include "platform/media/midi_modes.h"

#include <fluidsynth.h>

#include <algorithm>

namespace tg::media {

namespace {

constexpr int kDrumBank = 128;  // where soundfonts keep drum kits
constexpr int kDrumChannel = 9;

// The channel of a part's address block 40 1x: block 0 is channel 10,
// blocks 1-9 channels 1-9, blocks A-F channels 11-16.
int ChannelOfGsBlock(int x) { return x == 0 ? kDrumChannel : x < 10 ? x - 1 : x; }

// GS addresses are three 7-bit bytes.
constexpr uint32_t GsAddress(int a, int b, int c) { return uint32_t(a << 14 | b << 7 | c); }

// A bank offset no file's bank select reaches: while it is set, the
// synthesizer finds no program.
constexpr int kBeyondEveryBank = 1 << 20;

}  // namespace

void MidiModes::start(fluid_synth_t* synth, uint16_t noteChannels) {
  synth_ = synth;
  noteChannels_ = noteChannels;
  deferDefaults_ = true;
  // The gain the synthesizer was set up with (fluid_synth_set_gain leaves
  // the setting alone), so a previous song's master volume does not carry.
  double gain = 0;
  if (fluid_settings_getnum(fluid_synth_get_settings(synth), "synth.gain", &gain) == FLUID_OK)
    fullGain_ = gain;
  reset(Mode::kGs);
}

void MidiModes::reset(Mode mode) {
  // The synthesizer's reset gives every channel its default program, which
  // reads the samples of the piano and the standard kit whether or not the
  // file plays them. With every soundfont's banks out of reach it finds
  // none; the programs come from the file, or from chooseDefaults().
  int offsets[16];
  const int fonts = std::min(fluid_synth_sfcount(synth_), 16);
  for (int i = 0; i < fonts; ++i) {
    const int id = fluid_sfont_get_id(fluid_synth_get_sfont(synth_, i));
    offsets[i] = fluid_synth_get_bank_offset(synth_, id);
    fluid_synth_set_bank_offset(synth_, id, kBeyondEveryBank);
  }
  fluid_synth_system_reset(synth_);  // controllers, channel 10 drums
  for (int i = 0; i < fonts; ++i)
    fluid_synth_set_bank_offset(synth_, fluid_sfont_get_id(fluid_synth_get_sfont(synth_, i)),
                                offsets[i]);
  mode_ = mode;
  for (int ch = 0; ch < 16; ++ch) {
    channels_[ch] = Channel{};
    channels_[ch].drum = ch == kDrumChannel;
    if (mode == Mode::kXg && ch == kDrumChannel) channels_[ch].msb = 127;
  }
  setLevel(1.0);
  if (!deferDefaults_) chooseDefaults();
}

void MidiModes::selectDefaults() {
  deferDefaults_ = false;
  chooseDefaults();
}

void MidiModes::chooseDefaults() {
  for (int ch = 0; ch < 16; ++ch) {
    if (!(noteChannels_ >> ch & 1) || channels_[ch].chosen) continue;
    if (channels_[ch].drum)
      selectKit(ch, 0);
    else
      selectMelodic(ch, 0);
  }
}

bool MidiModes::take(uint8_t status, uint8_t data1, uint8_t data2) {
  const int ch = status & 0x0F;
  switch (status & 0xF0) {
    case 0xB0:
      if (data1 == 0) {
        channels_[ch].msb = data2;
        return true;
      }
      if (data1 == 32) {
        channels_[ch].lsb = data2;
        return true;
      }
      return false;
    case 0xC0:
      programChange(ch, data1);
      return true;
    default:
      return false;
  }
}

bool MidiModes::takeSysex(const uint8_t* b, size_t n) {
  if (n < 4) return false;
  // Universal non-real-time, General MIDI: 7E <dev> 09 <01 on | 02 off | 03 GM2 on>.
  if (b[0] == 0x7E && b[2] == 0x09) {
    if (b[3] == 0x01 || b[3] == 0x03) reset(Mode::kGm);
    return true;
  }
  // Universal real-time master volume: 7F <dev> 04 01 <lsb> <msb>.
  if (b[0] == 0x7F && b[2] == 0x04 && b[3] == 0x01) {
    if (n >= 6) setLevel(double((b[5] & 0x7F) << 7 | (b[4] & 0x7F)) / 0x3FFF);
    return true;
  }
  // Roland GS data set: 41 <dev> 42 12 <address: 3 bytes> <data...> <checksum>.
  if (b[0] == 0x41 && b[2] == 0x42 && b[3] == 0x12) {
    const bool forUs = (b[1] >= 0x10 && b[1] <= 0x1F) || b[1] == 0x7F;
    if (!forUs || n < 9) return true;
    unsigned sum = 0;
    for (size_t i = 4; i < n; ++i) sum += b[i];
    if (sum % 128 != 0) return true;  // a module drops a message whose checksum fails
    uint32_t address = GsAddress(b[4] & 0x7F, b[5] & 0x7F, b[6] & 0x7F);
    for (size_t i = 7; i + 1 < n; ++i, ++address) gsParameter(address, b[i]);
    return true;
  }
  // Yamaha XG parameter change: 43 1<dev> 4C <address: 3 bytes> <data>.
  if (b[0] == 0x43 && (b[1] & 0xF0) == 0x10 && b[2] == 0x4C) {
    if (n >= 7 && b[3] == 0 && b[4] == 0) {
      if (b[5] == 0x7E || b[5] == 0x7F) reset(Mode::kXg);      // XG System On, all reset
      if (b[5] == 0x04) setLevel(double(b[6] & 0x7F) / 0x7F);  // master volume
    }
    return true;
  }
  return false;
}

void MidiModes::gsParameter(uint32_t address, uint8_t value) {
  // Mode set (GS Reset with 00) and the system mode set of two-part modules.
  if (address == GsAddress(0x40, 0x00, 0x7F) || address == GsAddress(0x00, 0x00, 0x7F)) {
    reset(Mode::kGs);
  } else if (address == GsAddress(0x40, 0x00, 0x04)) {
    setLevel(double(value & 0x7F) / 0x7F);
  } else if ((address & ~GsAddress(0, 0x0F, 0)) == GsAddress(0x40, 0x10, 0x15)) {
    if (mode_ == Mode::kGs && value <= 2)
      setRhythmUse(ChannelOfGsBlock(int(address >> 7) & 0x0F), value);
  }
}

void MidiModes::setLevel(double level) { fluid_synth_set_gain(synth_, float(fullGain_ * level)); }

void MidiModes::setRhythmUse(int ch, int map) {
  Channel& c = channels_[ch];
  c.drum = map != 0;
  if (c.drum)
    selectKit(ch, 0);  // the standard kit until a program change picks another
  else
    selectMelodic(ch, c.melodicProgram);
}

void MidiModes::programChange(int ch, int program) {
  Channel& c = channels_[ch];
  if (mode_ == Mode::kXg) c.drum = c.msb == 127 || c.msb == 126;
  if (c.drum) {
    selectKit(ch, program);
  } else {
    c.melodicProgram = uint8_t(program);
    selectMelodic(ch, program);
  }
}

void MidiModes::selectKit(int ch, int program) {
  channels_[ch].chosen = true;
  fluid_synth_set_channel_type(synth_, ch, CHANNEL_TYPE_DRUM);
  if (mode_ == Mode::kXg && channels_[ch].msb == 126)
    selectFirst(ch, {{126, program}, {kDrumBank, 0}});
  else
    selectFirst(ch, {{kDrumBank, program}, {kDrumBank, 0}});
}

void MidiModes::selectMelodic(int ch, int program) {
  channels_[ch].chosen = true;
  fluid_synth_set_channel_type(synth_, ch, CHANNEL_TYPE_MELODIC);
  const Channel& c = channels_[ch];
  int bank = 0;
  if (mode_ == Mode::kGs) bank = c.msb;
  if (mode_ == Mode::kXg) bank = c.msb == 64 ? 64 : c.lsb;
  if (!selectFirst(ch, {{bank, program}, {0, program}, {0, 0}}))
    fluid_synth_program_change(synth_, ch, program);  // whatever the synthesizer finds
}

bool MidiModes::selectFirst(int ch, std::initializer_list<std::pair<int, int>> candidates) {
  const int fonts = fluid_synth_sfcount(synth_);
  for (const auto& [bank, program] : candidates) {
    // The same order as the synthesizer's own search: the latest soundfont first.
    for (int i = 0; i < fonts; ++i) {
      fluid_sfont_t* font = fluid_synth_get_sfont(synth_, i);
      const int id = fluid_sfont_get_id(font);
      const int fontBank = bank - fluid_synth_get_bank_offset(synth_, id);
      if (fontBank >= 0 && fluid_sfont_get_preset(font, fontBank, program)) {
        fluid_synth_program_select(synth_, ch, id, bank, program);
        return true;
      }
    }
  }
  return false;
}

}  // namespace tg::media
