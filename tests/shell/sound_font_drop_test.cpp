// A soundfont dropped on the window is offered for MIDI instead of being
// opened; the setting reaches the device at start; a MIDI file to play
// starts the soundfont's load.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ini_store.h"
#include "settings/setting_keys.h"
#include "shell/form1.h"
#include "shell/open_sources.h"
#include "support/fake_media_port.h"
#include "support/quiet_builds.h"
#include "support/recording_prompts.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

class SoundFontDrop : public ::testing::Test {
 protected:
  // Each test calls this itself instead of relying on SetUp, so a setting written beforehand is
  // already in the file when the TForm1 constructor reads it. BringMainToFront becomes an empty
  // function, so a drop raises no window.
  void Start() {
    form = std::make_unique<TForm1>(device, &prompts);
    QuietBuilds(*form);
    form->openSources().BringMainToFront = [] {};
  }
  // Opens the file anew on each call, so the answer is what has been stored and not what the form
  // holds in memory.
  std::string Setting() {
    return IniStore(app.file(keys::kSettingsFileName))
        .ReadIniString(keys::kSection, keys::kSoundFont, "<none>");
  }

  TempAppDir app;
  FakeMediaPort device;
  RecordingPrompts prompts;
  // Declared last and so destroyed first, while the device and the prompts it refers to still
  // exist.
  std::unique_ptr<TForm1> form;
};

TEST_F(SoundFontDrop, AsksStoresTheSettingAndOpensNoList) {
  app.setting(keys::kSoundFont, "/old/Old.sf2");
  Start();
  EXPECT_EQ(device.soundFonts, std::vector<std::string>{"/old/Old.sf2"});  // read at start
  const std::string font = app.folder("Fonts/", {"My Font.SF2"}) + "My Font.SF2";

  prompts.confirmAnswer = false;
  EXPECT_FALSE(form->openSources().WMDropFiles({font}));
  EXPECT_EQ(Setting(), "/old/Old.sf2");
  prompts.confirmAnswer = true;
  // The second item is a folder, yet the drop still returns false and the list stays empty: a
  // soundfont in first place is not followed by opening the rest.
  EXPECT_FALSE(form->openSources().WMDropFiles({font, app.file("Fonts/")}));

  const std::string question = "My Font.SF2 をMIDIの音色に使いますか？";
  EXPECT_EQ(prompts.questions, (std::vector<std::string>{question, question}));
  EXPECT_EQ(Setting(), font);
  EXPECT_EQ(device.soundFonts.back(), font);
  EXPECT_TRUE(device.Log().empty());  // nothing opened, nothing stopped
  EXPECT_TRUE(form->state().TrackList.Empty());
  EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(SoundFontDrop, AListWithMidiStartsTheSoundFontsLoad) {
  Start();
  const std::string waves = app.folder("Waves/", {"a.wav"});
  const std::string mixed = app.folder("Mixed/", {"a.wav", "b.MID"});
  device.Length("1000");
  EXPECT_TRUE(form->openSources().WMDropFiles({waves}));
  // A list with only a WAV file asks for no preload. The count rises to 1 with b.MID, whose
  // upper-case extension counts too.
  EXPECT_EQ(device.preloads, 0);
  EXPECT_TRUE(form->openSources().WMDropFiles({mixed}));
  EXPECT_EQ(device.preloads, 1);
}

}  // namespace
}  // namespace tg::test
