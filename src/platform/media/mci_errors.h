#pragma once
// Error codes of the media device (the classic MCI numbers).
#include <cstdint>

namespace tg::media {

enum MciError : int32_t {
  kMciOk = 0,
  kMciHardware = 262,           // no output device at all
  kMciInvalidDeviceName = 263,  // unknown alias
  kMciOutOfMemory = 264,
  kMciUnrecognizedCommand = 261,
  kMciCannotLoadDriver = 266,  // no soundfont for MIDI
  kMciBadInteger = 270,
  kMciMissingParameter = 273,
  kMciUnsupportedFunction = 274,
  kMciFileNotFound = 275,
  kMciOutOfRange = 282,
  kMciDuplicateAlias = 289,
  kMciBadTimeFormat = 293,
  kMciInvalidFile = 296,  // cannot decode
  kMciFileRead = 348,     // vanished or unreadable
};

}  // namespace tg::media
