#pragma once
// How the synthesizer reads soundfont files: as its own reader does (a
// regular file only), except that the memory a large read lands in (an
// instrument's samples) is filled in first, in one call, rather than
// faulted in a page at a time by the copy: on these virtual machines that
// makes a piano's 8 MB load several times faster.

struct _fluid_synth_t;
struct _fluid_hashtable_t;

namespace tg::media {

// Makes synth read soundfonts so from its next load on.
void UseSoundFontReader(_fluid_synth_t* synth, _fluid_hashtable_t* settings);

}  // namespace tg::media
