// Everything libsndfile reads, recognised by content whatever the name: WAV
// (RIFF and big-endian RIFX), AIFF/AIFC, W64, FLAC, Ogg and the rest. Any
// sample width, float, any channel count, rates from 1 kHz to 384 kHz.
// MPEG audio is left to the mpg123 reader, which knows the exact length.
#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

bool IsMpeg(int format) {
  const int sub = format & SF_FORMAT_SUBMASK;
  return (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG || sub == SF_FORMAT_MPEG_LAYER_I ||
         sub == SF_FORMAT_MPEG_LAYER_II || sub == SF_FORMAT_MPEG_LAYER_III;
}

class SndfileSource final : public MediaSource {
 public:
  SndfileSource(SNDFILE* file, const SF_INFO& info) : file_(file), info_(info) {}
  ~SndfileSource() override { sf_close(file_); }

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

OpenResult OpenSndfileSource(int fd) {
  OpenResult r;
  // libsndfile gets a descriptor of its own: it closes the one it was given
  // when it fails, even when asked not to, and fd must then stay open.
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) {
    r.code = kMciFileRead;
    r.message = std::strerror(errno);
    ::close(fd);
    return r;
  }
  SF_INFO info{};
  SNDFILE* file = sf_open_fd(own, SFM_READ, &info, SF_TRUE);
  if (!file) {
    r.message = sf_strerror(nullptr);
    return r;  // not a format libsndfile knows
  }
  if (IsMpeg(info.format)) {
    sf_close(file);
    r.message = "MPEG audio";
    return r;
  }
  ::close(fd);
  r.code = kMciInvalidFile;
  if (info.frames <= 0 || info.samplerate <= 0 || info.channels <= 0) {
    r.message = "no audio data";
  } else if (info.samplerate < kMinRate || info.samplerate > kMaxRate) {
    r.message = "sample rate out of range";
  } else {
    r.code = kMciOk;
    r.source = std::make_unique<SndfileSource>(file, info);
    return r;
  }
  sf_close(file);
  return r;
}

}  // namespace tg::media
