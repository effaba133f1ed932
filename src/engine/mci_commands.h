#pragma once
// Every command text the player sends to the media device, and the fixed
// sequences they are sent in. All commands name the one alias "midifile";
// every file is opened with the type "MPEGVideo".
#include <cstdint>
#include <string>

#include "engine/media_port.h"

namespace tg {

struct PlayerState;

inline constexpr unsigned kReplySize = 512;  // the reply buffer of every query

// The short form of a path: on this platform the path itself when it
// exists, else empty (and the open command then fails).
std::string ShortPathName(const std::string& path);

// "open <short path> type MPEGVideo alias midifile"
std::string OpenCommandText(const std::string& path);

// Sends a command that expects no reply; returns the device's result.
int32_t SendCommand(MediaPort& port, const std::string& command);
// Sends a query with a cleared 512-byte buffer; the reply is the text up to
// the first NUL (empty when the query fails).
std::string QueryCommand(MediaPort& port, const std::string& command, int32_t* result = nullptr);

// Opens a track (the open command for its short path).
int32_t OpenTrack(MediaPort& port, const std::string& path);

// Measures the open track: saves the time format, switches to milliseconds,
// asks for the length, restores the saved format. Returns the length reply
// unchanged. No result is tested.
std::string MeasureOpenTrack(MediaPort& port);

// Measures a file while a list is built: open, milliseconds, length, close.
// Empty when the file could not be opened (nothing more is sent then).
std::string MeasureFile(MediaPort& port, const std::string& path);

// The play command. At position 0 with SeekToStart 0 and not paused: plain
// "play midifile". Otherwise the "from" form in milliseconds, with the time
// format saved and restored around it and PositionMs set to position
// before the play is sent. Returns the play command's result.
int32_t PlayFrom(MediaPort& port, PlayerState& st, int32_t position);

// "pause midifile"
int32_t PauseTrack(MediaPort& port);

// Stop then close; close is sent only when stop succeeded. True when both
// succeeded.
bool StopAndCloseTrack(MediaPort& port);

// At shutdown: stop and close, both sent, results ignored.
void ShutdownTrack(MediaPort& port);

// "status midifile mode": e.g. "playing", "stopped"; empty on failure.
std::string QueryMode(MediaPort& port);

}  // namespace tg
