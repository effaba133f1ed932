// WAV through libsndfile: any PCM width, float, any channel count, rates from
// 1 kHz to 384 kHz.
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/media/mci_errors.h"
#include "platform/media/sources.h"

namespace tg::media {

namespace {

// The sample rates played. Below 1 kHz nothing is music any more, and the
// output's rate converter holds back some hundred input frames, each
// becoming 44100 / rate output frames (a 1 Hz file would need hundreds of
// megabytes); 384 kHz is the highest rate studio recordings use.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

class WavSource final : public MediaSource {
 public:
  WavSource(SNDFILE* file, const SF_INFO& info) : file_(file), info_(info) {}
  ~WavSource() override { sf_close(file_); }

  int sampleRate() const override { return info_.samplerate; }
  int64_t lengthFrames() const override { return info_.frames; }

  int32_t prepare(int64_t frame) override {
    if (frame == pos_) return kMciOk;
    if (sf_seek(file_, frame, SEEK_SET) != frame) return kMciFileRead;
    pos_ = frame;
    return kMciOk;
  }

  long render(float* out, long frames) override {
    const int ch = info_.channels;
    if (ch == 2) {
      const long got = long(sf_readf_float(file_, out, frames));
      pos_ += got;
      return got;
    }
    buffer_.resize(size_t(frames) * ch);
    const long got = long(sf_readf_float(file_, buffer_.data(), frames));
    for (long f = 0; f < got; ++f) {
      const float* in = &buffer_[size_t(f) * ch];
      out[2 * f] = in[0];
      out[2 * f + 1] = ch > 1 ? in[1] : in[0];
    }
    pos_ += got;
    return got;
  }

 private:
  SNDFILE* file_;
  SF_INFO info_;
  int64_t pos_ = 0;
  std::vector<float> buffer_;  // used on the audio thread only
};

}  // namespace

OpenResult OpenWavSource(int fd) {
  OpenResult r;
  SF_INFO info{};
  SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
  if (!file) {
    r.code = kMciInvalidFile;
    r.message = sf_strerror(nullptr);
    return r;
  }
  if (info.frames <= 0 || info.samplerate <= 0 || info.channels <= 0) {
    sf_close(file);
    r.code = kMciInvalidFile;
    r.message = "no audio data";
    return r;
  }
  if (info.samplerate < kMinRate || info.samplerate > kMaxRate) {
    sf_close(file);
    r.code = kMciInvalidFile;
    r.message = "sample rate out of range";
    return r;
  }
  r.source = std::make_unique<WavSource>(file, info);
  return r;
}

}  // namespace tg::media
