// Which soundfont MIDI plays with: the search order, a soundfont that
// cannot be loaded, and the user's choice heard in the samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "media/media_test_env.h"
#include "platform/media/device_notices.h"
#include "platform/media/mci.h"
#include "platform/media/soundfont.h"
#include "support/media_fixtures.h"
#include "support/temp_app_dir.h"

namespace tg::test {
namespace {

// The real soundfont that the loading and listening tests need. They skip when it cannot be read,
// while the search tests make do with header-only files.
const char kTim[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Sets or unsets a variable for one test, restoring it afterwards.
class EnvScope {
 public:
  EnvScope(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is copied before setenv, which may overwrite or free what getenv returned. No
    // value and an empty value stay apart, so a variable that was unset is unset again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~EnvScope() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the scope; the callers pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

// The search in a temporary world: no soundfont of the machine is seen.
class SoundFontSearch : public ::testing::Test {
 protected:
  // The choice, the search list and the waiting notices outlive the fixture, so they are put back
  // or drained here for the tests that follow.
  void TearDown() override {
    media::UseSoundFont("");
    media::SetSoundFontSearchForTesting(
        {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
         "/usr/share/sounds/sf2/FluidR3_GM.sf2", kTim},
        "/usr/share/sounds");
    std::string text;
    while (media::TakeDeviceNotice(text)) {
    }
  }
  // A file that starts as a soundfont does.
  std::string Font(const std::string& name) {
    // The length is given because the text holds zero bytes: 4 of RIFF, 4 of size and 4 of sfbk
    // make 12, where a plain C string would end after 5.
    dir.write(name, std::string("RIFF\x04\0\0\0sfbk", 12));
    return dir.file(name);
  }
  // Declared before the scopes, whose initializers call dir.file(), and so destroyed after them.
  TempAppDir dir;
  EnvScope env{"ONDREL_SOUNDFONT", std::nullopt};
  EnvScope home{"HOME", dir.file("home")};
  EnvScope dataHome{"XDG_DATA_HOME", std::nullopt};
  EnvScope dataDirs{"XDG_DATA_DIRS", dir.file("usr/local/share") + ":" + dir.file("usr/share")};
};

// The fixed and the scanned soundfont exist through all the cases, so each case must find its own
// file ahead of them or fall back to the fixed one.
TEST_F(SoundFontSearch, TheOrderOfTheCandidates) {
  const std::string fixedName = "sounds/sf2/default-GM.sf2";
  const std::string fixed = Font(fixedName);
  const std::string scanned = Font("sounds/any/z.sf3");
  struct Case {
    const char* what;
    std::vector<std::string> files;  // made for this case only
    std::string env, user;
    std::string expected;
  };
  const std::string homeFonts = "home/.local/share/soundfonts/";
  const std::string localFonts = "usr/local/share/soundfonts/";
  const std::string usrFonts = "usr/share/soundfonts/";
  // Paths are relative to dir. Font() gives notes.txt a soundfont's header too, so in the
  // only-soundfont case it is the name that rules it out, while Only.SF2 counts despite its
  // capitals. With a.sf2 and b.sf3 side by side neither is picked, and the search goes on to the
  // next data folder.
  const Case cases[] = {
      {"$ONDREL_SOUNDFONT first", {"e.sf2", "u.sf2"}, "e.sf2", "u.sf2", "e.sf2"},
      {"then the setting", {"u.sf2", homeFonts + "default.sf2"}, "", "u.sf2", "u.sf2"},
      {"a missing one is passed over",
       {homeFonts + "default.sf2"},
       "none.sf2",
       "none.sf2",
       homeFonts + "default.sf2"},
      {"a folder's default.sf3",
       {homeFonts + "a.sf2", homeFonts + "default.sf3"},
       "",
       "",
       homeFonts + "default.sf3"},
      {"a folder's only soundfont",
       {localFonts + "Only.SF2", localFonts + "notes.txt"},
       "",
       "",
       localFonts + "Only.SF2"},
      {"a folder of several without default is passed over",
       {localFonts + "a.sf2", localFonts + "b.sf3", usrFonts + "c.sf2"},
       "",
       "",
       usrFonts + "c.sf2"},
      {"the user's data folder before the system's",
       {"xdg/soundfonts/default.sf2", usrFonts + "default.sf2"},
       "",
       "",
       "xdg/soundfonts/default.sf2"},
      {"a file that is no soundfont is passed over", {"not.sf2"}, "", "not.sf2", fixedName},
      {"then the fixed files", {}, "", "", fixedName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : c.files) {
      if (f == "not.sf2")
        dir.write(f, "text");
      else
        Font(f);
    }
    std::optional<EnvScope> xdgHome;
    // Set just for the case that expects a file under xdg/; the others leave it unset, so the
    // folder under HOME is searched. Both optional scopes end with the iteration.
    if (c.expected.rfind("xdg/", 0) == 0) xdgHome.emplace("XDG_DATA_HOME", dir.file("xdg"));
    std::optional<EnvScope> env;
    if (!c.env.empty()) env.emplace("ONDREL_SOUNDFONT", dir.file(c.env));
    // The first fixed file is never made, so reaching the second also shows that a missing one is
    // passed over.
    media::SetSoundFontSearchForTesting({dir.file("sounds/sf2/none.sf2"), fixed},
                                        dir.file("sounds"));
    media::UseSoundFont(c.user.empty() ? "" : dir.file(c.user));
    EXPECT_EQ(media::FindSoundFont(), dir.file(c.expected));
    // A file left behind could win in a later case.
    for (const std::string& f : c.files) std::remove(dir.file(f).c_str());
  }
  // Last, the first soundfont found under the folder.
  std::remove(fixed.c_str());
  // The last case left no choice and no variable set, and its search paths still apply, so with
  // the fixed file gone only the scan of the folder can answer.
  EXPECT_EQ(media::FindSoundFont(), scanned);
}

TEST_F(SoundFontSearch, OneThatCannotBeLoadedIsReportedOnceAndTheNextIsUsed) {
  if (access(kTim, R_OK) != 0) GTEST_SKIP() << kTim << " is not installed";
  // The header is enough for the search to accept it, so the failure comes only when it is loaded.
  const std::string broken = Font("broken.sf2");  // the header of one, nothing more
  media::SetSoundFontSearchForTesting({kTim}, dir.file("nofolder"));
  testing::internal::CaptureStderr();
  // Choosing the broken file again after an empty choice would bring a second report if the
  // failure were not remembered.
  for (const std::string& user : {broken, std::string(), broken}) {
    media::UseSoundFont(user);
    ASSERT_TRUE(media::StartSoundFontLoad());
    ASSERT_NE(media::WaitForSynth(), nullptr);
    EXPECT_EQ(media::LoadedSoundFont(), kTim);
  }
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string line = "cannot load the soundfont " + broken;
  EXPECT_NE(said.find(line), std::string::npos) << said;
  // The first and the last match at one position mean the line was printed once.
  EXPECT_EQ(said.find(line), said.rfind(line)) << said;
  std::string text;
  ASSERT_TRUE(media::TakeDeviceNotice(text));
  EXPECT_EQ(text, "broken.sf2 を読み込めません。");
  EXPECT_FALSE(media::TakeDeviceNotice(text));
}

using Samples = std::vector<float>;  // interleaved stereo

// Plays path to its end through SDL's disk driver into out.
Samples PlayToDisk(const std::string& path, const std::string& out) {
  mciCloseAll();  // the next command reopens the output on the disk driver
  // Both variables must be set before the open, which starts the output, and they hold until the
  // function returns.
  EnvScope driver("SDL_AUDIODRIVER", "disk");
  EnvScope file("SDL_DISKAUDIOFILE", out);
  EXPECT_EQ(Mci("open \"" + path + "\" alias d"), 0);
  EXPECT_EQ(Mci("play d"), 0);
  EXPECT_GE(WaitForMode("d", "stopped", 5000), 0);
  Mci("close d");
  mciCloseAll();  // flushes the output file
  std::ifstream in(out, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The division drops an incomplete float at the end, so the copy stays within both buffers.
  Samples s(bytes.size() / sizeof(float));
  std::memcpy(s.data(), bytes.data(), s.size() * sizeof(float));
  return s;
}

// Sum of squares, a measure of loudness that also serves for the difference of two recordings.
double Energy(const Samples& s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  return sum;
}

TEST(SoundFontChoice, TheSettingChangesWhatIsHeard) {
  if (access(kTim, R_OK) != 0) GTEST_SKIP() << kTim << " is not installed";
  // The variable comes before the setting in the search, so a value from the machine would hide
  // the choice under test.
  EnvScope env("ONDREL_SOUNDFONT", std::nullopt);
  TempAppDir dir;
  MidiFixture spec;
  spec.notes = {{0, 480, 60}, {480, 480, 67}};
  ASSERT_TRUE(WriteMidi(dir.file("a.mid"), spec));

  media::UseSoundFont("");
  const Samples byDefault = PlayToDisk(dir.file("a.mid"), dir.file("default.raw"));
  // Read before the next choice is played, as it names the soundfont loaded at that moment.
  const std::string defaultFont = media::LoadedSoundFont();
  media::UseSoundFont(kTim);
  const Samples byChoice = PlayToDisk(dir.file("a.mid"), dir.file("choice.raw"));
  EXPECT_EQ(media::LoadedSoundFont(), kTim);
  // Reset before the skip below, which leaves the test; no fixture does it here.
  media::UseSoundFont("");
  if (defaultFont == kTim) GTEST_SKIP() << "the machine's default soundfont is " << kTim;

  // Without these a silent recording could pass: its difference from the other would be the
  // other's whole energy.
  ASSERT_GT(Energy(byDefault), 1.0);
  ASSERT_GT(Energy(byChoice), 1.0);
  // The same notes, other instruments' samples: far apart sample by sample.
  const size_t n = std::min(byDefault.size(), byChoice.size());
  Samples diff(n);
  for (size_t i = 0; i < n; ++i) diff[i] = byDefault[i] - byChoice[i];
  // The limit scales with the quieter recording: energies of 50 and 80 need a difference above 5,
  // and equal samples give 0.
  EXPECT_GT(Energy(diff), 0.1 * std::min(Energy(byDefault), Energy(byChoice)));
}

}  // namespace
}  // namespace tg::test
