#pragma once
// The General MIDI soundfont and the synthesizer that plays it.
//
// Looked up in this order: $ONDREL_SOUNDFONT; the user's choice (the
// settings' "SoundFont", or tgmci's --soundfont); the soundfonts/ folder of
// $XDG_DATA_HOME (~/.local/share) and of each $XDG_DATA_DIRS
// (/usr/local/share:/usr/share), each giving its default.sf2 or
// default.sf3, else its only soundfont; /usr/share/sounds/sf2/default-GM.sf2
// and /usr/share/sounds/sf3/default-GM.sf3; FluidR3_GM.sf2 and TimGM6mb.sf2
// in /usr/share/sounds/sf2; then any .sf2/.sf3 under /usr/share/sounds.
// A soundfont that cannot be loaded (missing when named, unreadable, not a
// soundfont, refused by the synthesizer) is reported once per process, on
// standard error and as a device notice, and the next one is tried.
//
// Loaded in the background the first time a MIDI file is opened (or on
// PreloadSoundFont), then kept; the samples of an instrument are read when
// a file first uses it.
#include <functional>
#include <string>
#include <vector>

struct _fluid_synth_t;

namespace tg::media {

// The first soundfont of the search that looks loadable (readable, a
// soundfont by its header), or empty; `searched` receives what was looked
// at. Reports nothing.
std::string FindSoundFont(std::vector<std::string>* searched = nullptr);

// The user's choice, tried after $ONDREL_SOUNDFONT; empty for none. A
// change takes effect at the next StartSoundFontLoad: a track that renders
// with the synthesizer loaded before goes on with it.
void UseSoundFont(const std::string& path);

// Readies what the first song will need, on the loading thread, once the
// soundfont is in and before WaitForSynth lets anyone use the synthesizer.
using SynthWarmUp = std::function<void(_fluid_synth_t*)>;

// Starts loading in the background unless a load for the current choice
// was started already (a warm-up is then dropped). False (and one line on
// standard error, once per process) when there is no soundfont.
bool StartSoundFontLoad(SynthWarmUp warmUp = {});

// StartSoundFontLoad on a helper thread: the search itself touches the disk.
void PreloadSoundFont(SynthWarmUp warmUp = {});

// Waits until the latest load has finished; the synthesizer (44.1 kHz
// stereo), or null when no soundfont could be loaded.
_fluid_synth_t* WaitForSynth();

// The file the latest finished load uses; empty when none.
std::string LoadedSoundFont();

// FluidSynth's messages go to standard error, but only the first few after
// each call of this; the rest are counted (a file with thousands of notes
// at one tick draws a warning per note). Prints how many were left out since
// the last call, if any, and starts counting afresh.
void ReportSynthMessages();

// Tests only: replaces the fixed candidates (those after the XDG folders)
// and the folder searched last, forgets which failures were reported and
// makes the next StartSoundFontLoad search afresh.
void SetSoundFontSearchForTesting(const std::vector<std::string>& files, const std::string& folder);

}  // namespace tg::media
