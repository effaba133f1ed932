#pragma once
// The General MIDI soundfont and the one synthesizer that plays it.
//
// Looked up in this order: $ONDREL_SOUNDFONT, /usr/share/sounds/sf2/
// default-GM.sf2, FluidR3_GM.sf2, TimGM6mb.sf2, then any .sf2/.sf3 under
// /usr/share/sounds. Loaded once, in the background, the first time a MIDI
// file is opened, then kept for the life of the process.
#include <string>
#include <vector>

struct _fluid_synth_t;

namespace tg::media {

// The soundfont to use, or empty; `searched` receives what was looked at.
std::string FindSoundFont(std::vector<std::string>* searched = nullptr);

// Starts loading in the background unless already started. False (and one
// line on standard error, once per process) when there is no soundfont.
bool StartSoundFontLoad();

// Waits until loading has finished; the synthesizer (44.1 kHz stereo), or
// null when the soundfont could not be loaded.
_fluid_synth_t* WaitForSynth();

// FluidSynth's messages go to standard error, but only the first few after
// each call of this; the rest are counted (a file with thousands of notes
// at one tick draws a warning per note). Prints how many were left out since
// the last call, if any, and starts counting afresh.
void ReportSynthMessages();

// Tests only: replaces the fixed candidates and the folder searched.
void SetSoundFontSearchForTesting(const std::vector<std::string>& files, const std::string& folder);

}  // namespace tg::media
