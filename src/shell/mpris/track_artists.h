#pragma once
// The artist of an MP3 file for the desktop's media controls, read with
// TagLib: the values of the ID3v2 frame TPE1 (several in ID3v2.4), else the
// ID3v1 artist. ID3v2 texts come in their declared encodings (Latin-1,
// UTF-16 with or without a byte-order mark, UTF-8), ID3v1 texts are taken
// as Latin-1, whatever they look like: every value comes out as valid UTF-8.
#include <string>
#include <vector>

namespace tg {

// The artists of the file at path, in the tag's order, empty values left
// out. Empty for a file with neither tag, for a file the media device does
// not play as MPEG audio (MIDI or RIFF by its first bytes), and for anything
// but a readable regular file (a FIFO is never waited on).
std::vector<std::string> TrackArtists(const std::string& path);

}  // namespace tg
