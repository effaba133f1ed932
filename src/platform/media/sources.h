#pragma once
// Decoder factories behind OpenMediaSource(); each takes an open regular
// file and owns the descriptor from then on, except as said below.
#include <string>

#include "platform/media/media_source.h"

namespace tg::media {

// The formats libsndfile knows, by content. When libsndfile does not know
// the file, or reads it as MPEG audio, returns no source with code 0 and
// leaves fd open (and its offset anywhere) for the MPEG reader to try;
// message then says what libsndfile made of it.
OpenResult OpenSndfileSource(int fd);
OpenResult OpenMp3Source(int fd, int64_t fileSize);
// True when the first n bytes start an ID3v2 tag or a valid MPEG audio
// frame header.
bool StartsLikeMpeg(const unsigned char* head, size_t n);
OpenResult OpenMidiSource(std::string smf);
// Starts loading the soundfont (PreloadSoundFont); with a MIDI file named,
// the samples of the programs its start selects are read on that thread
// too, and kept until the next MIDI play has selected its own.
void PreloadSoundFontFor(const std::string& midiPath);

}  // namespace tg::media
