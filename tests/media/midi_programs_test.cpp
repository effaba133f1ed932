// Which programs a song's start gives the synthesizer: only the channels
// that play notes get one, so the samples of no other instrument are read.
#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/media/midi_modes.h"

namespace tg::test {
namespace {

const char kDefaultSoundFont[] = "/usr/share/sounds/sf2/default-GM.sf2";

class MidiPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kDefaultSoundFont, R_OK) != 0) GTEST_SKIP() << "no default soundfont";
    settings_ = new_fluid_settings();
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    synth_ = new_fluid_synth(settings_);
    ASSERT_NE(fluid_synth_sfload(synth_, kDefaultSoundFont, 0), FLUID_FAILED);
  }
  void TearDown() override {
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }
  // "bank:program" of a channel's program, "-" without one.
  std::string Program(int ch) const {
    fluid_preset_t* p = fluid_synth_get_channel_preset(synth_, ch);
    if (!p) return "-";
    return std::to_string(fluid_preset_get_banknum(p)) + ":" +
           std::to_string(fluid_preset_get_num(p));
  }
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
};

TEST_F(MidiPrograms, OnlyTheChannelsWithNotesGetAProgram) {
  media::MidiModes modes;
  // Notes on channels 1, 2 and 10; channel 2 picks its program at the start.
  modes.start(synth_, 0x0203);
  EXPECT_TRUE(modes.take(0xC1, 48, 0));
  modes.selectDefaults();
  EXPECT_EQ(Program(0), "0:0");
  EXPECT_EQ(Program(1), "0:48");
  EXPECT_EQ(Program(9), "128:0");
  for (int ch : {2, 3, 8, 10, 15}) EXPECT_EQ(Program(ch), "-") << ch;

  // A reset in the middle of the song gives the note channels their
  // defaults at once, and still no others.
  const uint8_t gsReset[] = {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41};
  EXPECT_TRUE(modes.takeSysex(gsReset, sizeof gsReset));
  EXPECT_EQ(Program(0), "0:0");
  EXPECT_EQ(Program(1), "0:0");
  EXPECT_EQ(Program(9), "128:0");
  EXPECT_EQ(Program(2), "-");

  // The next song starts from nothing: a song of drums only.
  modes.start(synth_, 0x0200);
  modes.selectDefaults();
  EXPECT_EQ(Program(0), "-");
  EXPECT_EQ(Program(1), "-");
  EXPECT_EQ(Program(9), "128:0");
}

}  // namespace
}  // namespace tg::test
