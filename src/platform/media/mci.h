#pragma once
// The in-process media device: MCI-style command strings.
//
//   open <name> type MPEGVideo alias <alias>   (name may hold blanks or be
//                                               double-quoted)
//   set <alias> time format milliseconds|<format>
//   status <alias> time format|length|mode
//   play <alias> [from <n>]
//   pause <alias> | stop <alias> | close <alias>
//
// Returns 0 for success and a nonzero error code otherwise. For queries the
// reply (NUL-terminated, cut to replySize) is written to reply; a failed
// query leaves an empty reply. Commands return at once; sound plays in the
// background.
#include <cstdint>
#include <string>

namespace tg {

int32_t mciSendString(const char* command, char* reply, unsigned replySize);

// Why the latest open failed, in words (the file's fault as the decoder
// saw it, or the command's); empty after an open that succeeded.
std::string mciLastError();

// Closes every open alias (used at exit).
void mciCloseAll();

}  // namespace tg
