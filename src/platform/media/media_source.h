#pragma once
// The decoder contract: one open file that yields interleaved stereo float
// frames at its own rate. OpenMediaSource() picks the decoder by the file's
// first bytes and reads the exact length without touching the sound output.
#include <cstdint>
#include <memory>
#include <string>

namespace tg::media {

class MediaSource {
 public:
  virtual ~MediaSource() = default;

  virtual int sampleRate() const = 0;
  virtual int64_t lengthFrames() const = 0;
  // The length in milliseconds, rounded to the nearest.
  virtual int64_t lengthMs() const {
    return (lengthFrames() * 1000 + sampleRate() / 2) / sampleRate();
  }

  // Called on the command thread before playback starts or resumes at
  // frame, never under the output lock: seek, and do whatever slow work
  // (waiting for the soundfont, restoring MIDI controller state) is needed.
  // Returns 0 or an error code.
  virtual int32_t prepare(int64_t frame) = 0;

  // Called from the audio thread: up to frames stereo frames into out.
  // Returns the frames written; fewer than asked only at the end of data.
  virtual long render(float* out, long frames) = 0;

  // Called on the command thread after playback stopped (not paused).
  virtual void halt() {}
};

struct OpenResult {
  std::unique_ptr<MediaSource> source;
  int32_t code = 0;     // nonzero when source is empty
  std::string message;  // why, for standard error where it matters
};

OpenResult OpenMediaSource(const std::string& path);

// True while path is still a readable regular file.
bool StillReadable(const std::string& path);

}  // namespace tg::media
