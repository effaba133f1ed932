#pragma once
// The one SDL2 output device: float stereo 44.1 kHz with a callback that
// mixes every active voice. Opened on first use and kept. Sources at other
// rates go through a libsoxr resampler of their own, fed so that every
// source frame is heard.
//
// A lost output (the sound server stopped or restarted, a headset gone) is
// noticed within a second: the voices stop counting at once, and the output
// is opened again as soon as it can be (tried every fraction of a second
// while a voice plays, and at every OpenOutput); playing then goes on from
// where it was. When no real output can be opened at all, the device runs on
// SDL's silent "dummy" driver, so positions and ends behave as with sound,
// and says so once (standard error and a device notice).
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "platform/media/media_source.h"

struct soxr;

namespace tg::media {

constexpr int kOutputRate = 44100;

// One source attached to the output. Every field is read and written only
// under OutputLock (the callback runs with the device locked).
struct Voice {
  MediaSource* source = nullptr;
  int64_t frame = 0;    // position: source frames heard so far
  bool active = false;  // rendering
  bool ended = false;   // reached the length or the end of the data

  // The output's own bookkeeping (see RestartVoice).
  int64_t fed = 0;           // source frames read from the source
  int64_t startFrame = 0;    // where the voice was last started
  int64_t outFrames = 0;     // output frames made since then
  bool drained = false;      // source exhausted, resampler being emptied
  soxr* resampler = nullptr;  // when the source is not at kOutputRate
  std::vector<float> input;  // source frames not yet taken by the resampler
  long inPos = 0;
  long inAvail = 0;
};

// Opens the output if needed; 0 or an error code.
int32_t OpenOutput();
// Attach/detach a voice (locks internally). Attach makes the voice's
// resampler (0 or an error code); Detach waits out the callback and frees it.
int32_t AttachVoice(Voice* voice);
void DetachVoice(Voice* voice);
// Under OutputLock: the voice starts afresh at source frame `frame` (the
// source has been prepared there), clearing whatever the resampler held.
void RestartVoice(Voice& voice, int64_t frame);
// Closes the device and the audio subsystem (reopened on next use).
void CloseOutput();

// Scoped lock on the output device; also keeps the device from being
// replaced (after a lost output) while held.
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
