/*
 * Turns player operations into command strings and sends them through a MediaPort, which does the
 * actual work. Queries and plain commands each go through one helper, so the sequences below
 * differ only in text and order. Every sequence acts on the single alias midifile, so a file has
 * to be opened before it is measured or played and closed before the next one is opened.
 */
#include "engine/mci_commands.h"

#include <vector>

#include "engine/player_state.h"
#include "platform/file_system.h"

namespace tg {

std::string ShortPathName(const std::string& path) {
  return PathExists(path) ? path : std::string();
}

std::string OpenCommandText(const std::string& path) {
  return "open " + ShortPathName(path) + " type MPEGVideo alias midifile";
}

int32_t SendCommand(MediaPort& port, const std::string& command) {
  return port.Send(command, nullptr, 0);
}

// The buffer starts zeroed, so a failed query that writes nothing yields an empty string. Callers
// that need to tell this from an empty reply pass result.
std::string QueryCommand(MediaPort& port, const std::string& command, int32_t* result) {
  std::vector<char> reply(kReplySize, '\0');
  const int32_t r = port.Send(command, reply.data(), kReplySize);
  if (result) *result = r;
  reply.back() = '\0';  // a device that fills the buffer still ends in NUL
  return std::string(reply.data());
}

int32_t OpenTrack(MediaPort& port, const std::string& path) {
  return SendCommand(port, OpenCommandText(path));
}

std::string MeasureOpenTrack(MediaPort& port) {
  const std::string savedFormat = QueryCommand(port, "status midifile time format");
  SendCommand(port, "set midifile time format milliseconds");
  const std::string length = QueryCommand(port, "status midifile length");
  // The track stays open after measuring, so its earlier time format has to be put back for later
  // commands.
  SendCommand(port, "set midifile time format " + savedFormat);
  return length;
}

std::string MeasureFile(MediaPort& port, const std::string& path) {
  // A file that does not open has no length: asking would measure whatever
  // the device still holds.
  if (OpenTrack(port, path) != 0) return {};
  // No format is saved here, because the close below ends the alias that the setting belongs to.
  SendCommand(port, "set midifile time format milliseconds");
  const std::string length = QueryCommand(port, "status midifile length");
  SendCommand(port, "close midifile");
  return length;
}

int32_t PlayFrom(MediaPort& port, PlayerState& st, int32_t position) {
  // A plain play continues from the device's current position, so a paused track needs the "from"
  // form even when position is 0.
  if (st.SeekToStart == 0 && position == 0 && st.PlayState != Paused)
    return SendCommand(port, "play midifile");

  const std::string savedFormat = QueryCommand(port, "status midifile time format");
  st.PositionMs = position;
  SendCommand(port, "set midifile time format milliseconds");
  const int32_t result = SendCommand(port, "play midifile from " + std::to_string(position));
  SendCommand(port, "set midifile time format " + savedFormat);
  return result;
}

int32_t PauseTrack(MediaPort& port) { return SendCommand(port, "pause midifile"); }

// If stop fails, close is not sent and the track stays open on the device.
bool StopAndCloseTrack(MediaPort& port) {
  if (SendCommand(port, "stop midifile") != 0) return false;
  return SendCommand(port, "close midifile") == 0;
}

void ShutdownTrack(MediaPort& port) {
  SendCommand(port, "stop midifile");
  SendCommand(port, "close midifile");
}

std::string QueryMode(MediaPort& port) { return QueryCommand(port, "status midifile mode"); }

}  // namespace tg
