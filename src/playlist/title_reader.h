#pragma once
// Track titles: the name in a MIDI file, the ID3v1 title of an MP3 file,
// otherwise the file name. Everything is bytes, as stored in the file; show
// it with tg::DisplayText.
#include <cstdint>
#include <string>
#include <string_view>

namespace tg {

// An ID3 version 1 tag, the last 128 bytes of an MP3 file. Each string
// holds its field's bytes exactly, NUL padding included.
struct TID3Tag {
  std::string header;   // offset 0, 3 bytes ("TAG")
  std::string title;    // offset 3, 30 bytes
  std::string artist;   // offset 33, 30 bytes
  std::string album;    // offset 63, 30 bytes
  std::string year;     // offset 93, 4 bytes
  std::string comment;  // offset 97, 30 bytes
  uint8_t genre = 0;    // offset 127
};

// The tag held by the last 128 bytes of a file. When the block is not
// 128 bytes or does not start with "TAG" (case-sensitive), every field stays
// empty and the result is false.
bool ParseID3v1Tag(std::string_view last128, TID3Tag& tag);

// text without its leading and trailing bytes of value 0 to 32.
std::string TrimControlBytes(std::string_view text);

// The name carried by the first meta event FF 03 of a file, scanning every
// byte from the start without reading the chunk structure (FF FF 03 matches
// at the second FF). The length is one byte; the name is cut at its first
// NUL and trimmed. Empty when there is no such event or it names nothing.
std::string ScanMidiTrackName(std::string_view bytes);

// The title of the track at path: for an extension ".MID" (any case) the
// MIDI track name, for ".MP3" the trimmed ID3v1 title; when that is empty,
// the file is not a regular readable file, or the extension is another
// one, the file name. Empty only for an empty path.
std::string TrackTitleOf(const std::string& path);

}  // namespace tg
