#pragma once
// The one SDL2 output device: float stereo 44.1 kHz with a callback that
// mixes every active voice. Opened on first use and kept; falls back to SDL's
// silent "dummy" driver when no device opens (said once on standard error).
#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/media/media_source.h"

namespace tg::media {

constexpr int kOutputRate = 44100;

// One source attached to the output. Every field is read and written only
// under OutputLock (the callback runs with the device locked).
struct Voice {
  MediaSource* source = nullptr;
  int64_t frame = 0;                  // source frames delivered
  bool active = false;                // rendering
  bool ended = false;                 // reached the length or the end of the data
  bool drained = false;               // source exhausted, stream being emptied
  SDL_AudioStream* stream = nullptr;  // rate conversion, when not 44.1 kHz
};

// Opens the output if needed; 0 or an error code.
int32_t OpenOutput();
// Attach/detach a voice (locks internally). Detach waits out the callback.
void AttachVoice(Voice* voice);
void DetachVoice(Voice* voice);
// Closes the device and the audio subsystem (reopened on next use).
void CloseOutput();

// Scoped lock on the output device; no-op while it is closed.
class OutputLock {
 public:
  OutputLock();
  ~OutputLock();
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;

 private:
  SDL_AudioDeviceID dev_;
};

}  // namespace tg::media
