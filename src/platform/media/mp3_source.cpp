// MPEG audio through libmpg123, read through our own 64 KiB buffered reader.
// The length is exact: a Xing/Info tag with the encoder's delay and padding
// when its byte and frame counts agree with the file's size and bit rate; a
// Xing tag without them corrected by a count of the frames; otherwise a
// scan of every frame header.
#include <fcntl.h>
#include <mpg123.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/media/byte_order.h"
#include "platform/media/mci_errors.h"
#include "platform/media/sources.h"

namespace tg::media {

namespace {

constexpr size_t kReadBlock = 64 * 1024;

struct Reader {
  int fd = -1;
  std::vector<unsigned char> buf = std::vector<unsigned char>(kReadBlock);
  size_t pos = 0, len = 0;
  off_t filePos = 0;  // file offset of buf[len]

  static ssize_t Read(void* h, void* out, size_t count) {
    auto* r = static_cast<Reader*>(h);
    size_t done = 0;
    auto* dst = static_cast<unsigned char*>(out);
    while (done < count) {
      if (r->pos == r->len) {
        if (count - done >= kReadBlock) {  // large reads bypass the buffer
          const ssize_t n = ::read(r->fd, dst + done, count - done);
          if (n < 0) return done ? ssize_t(done) : -1;
          if (n == 0) break;
          r->filePos += n;
          done += size_t(n);
          continue;
        }
        const ssize_t n = ::read(r->fd, r->buf.data(), kReadBlock);
        if (n < 0) return done ? ssize_t(done) : -1;
        if (n == 0) break;
        r->pos = 0;
        r->len = size_t(n);
        r->filePos += n;
      }
      const size_t take = std::min(count - done, r->len - r->pos);
      std::memcpy(dst + done, r->buf.data() + r->pos, take);
      r->pos += take;
      done += take;
    }
    return ssize_t(done);
  }

  static off_t Seek(void* h, off_t offset, int whence) {
    auto* r = static_cast<Reader*>(h);
    const off_t logical = r->filePos - off_t(r->len - r->pos);
    off_t target;
    if (whence == SEEK_SET)
      target = offset;
    else if (whence == SEEK_CUR)
      target = logical + offset;
    else
      return r->dropAndSeek(offset, SEEK_END);
    // Inside the buffer: move the cursor only.
    const off_t bufStart = r->filePos - off_t(r->len);
    if (target >= bufStart && target <= r->filePos) {
      r->pos = size_t(target - bufStart);
      return target;
    }
    return r->dropAndSeek(target, SEEK_SET);
  }

  off_t dropAndSeek(off_t offset, int whence) {
    const off_t at = ::lseek(fd, offset, whence);
    if (at < 0) return -1;
    pos = len = 0;
    filePos = at;
    return at;
  }

  static void Cleanup(void*) {}
};

void InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

// ---- MPEG frame headers (the plausibility check and the tag check) ----

struct FrameHeader {
  int version = 0;  // 1, 2, or 25 (MPEG 2.5)
  int layer = 0;
  int sampleRate = 0;
  int channels = 0;
  int kbps = 0;
  size_t length = 0;
};

bool ParseHeader(const unsigned char* p, FrameHeader& h) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  const int ver = (p[1] >> 3) & 3, lay = (p[1] >> 1) & 3;
  const int brIdx = p[2] >> 4, srIdx = (p[2] >> 2) & 3, pad = (p[2] >> 1) & 1;
  if (ver == 1 || lay == 0 || brIdx == 0 || brIdx == 15 || srIdx == 3) return false;
  static const int kBitrate[2][3][15] = {
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
  static const int kRate[3] = {44100, 48000, 32000};
  h.version = ver == 3 ? 1 : ver == 2 ? 2 : 25;
  h.layer = 4 - lay;
  h.sampleRate = kRate[srIdx] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
  h.channels = ((p[3] >> 6) & 3) == 3 ? 1 : 2;
  h.kbps = kBitrate[h.version == 1 ? 0 : 1][h.layer - 1][brIdx];
  if (h.layer == 1)
    h.length = size_t((12 * h.kbps * 1000 / h.sampleRate + pad) * 4);
  else if (h.layer == 3 && h.version != 1)
    h.length = size_t(72 * h.kbps * 1000 / h.sampleRate + pad);
  else
    h.length = size_t(144 * h.kbps * 1000 / h.sampleRate + pad);
  return h.length >= 4;
}

bool ReadAt(int fd, int64_t at, unsigned char* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, out + done, n - done, off_t(at + int64_t(done)));
    if (got <= 0) return false;
    done += size_t(got);
  }
  return true;
}

// Offset of the audio after an ID3v2 tag at the start (0 without one).
int64_t Id3v2End(const unsigned char* p) {
  if (std::memcmp(p, "ID3", 3) != 0 || p[3] == 0xFF || p[4] == 0xFF) return 0;
  if ((p[6] | p[7] | p[8] | p[9]) & 0x80) return 0;
  const int64_t size = int64_t(p[6]) << 21 | int64_t(p[7]) << 14 | int64_t(p[8]) << 7 | p[9];
  return 10 + size + ((p[5] & 0x10) ? 10 : 0);
}

// Finds the first of two consecutive matching frame headers, searching a
// little past the given offset.
bool FindFirstFrame(int fd, int64_t fileSize, int64_t from, int64_t& at, FrameHeader& first) {
  constexpr size_t kWindow = 16 * 1024;
  std::vector<unsigned char> buf(kWindow + 4);
  const size_t n = size_t(std::min<int64_t>(int64_t(buf.size()), fileSize - from));
  if (from >= fileSize || n < 4 || !ReadAt(fd, from, buf.data(), n)) return false;
  for (size_t i = 0; i + 4 <= n; ++i) {
    FrameHeader h;
    if (!ParseHeader(&buf[i], h)) continue;
    const int64_t next = from + int64_t(i) + int64_t(h.length);
    unsigned char nb[4];
    FrameHeader h2;
    if (next + 4 > fileSize) {
      // A single frame filling the file is still audio.
      if (next == fileSize) {
        at = from + int64_t(i);
        first = h;
        return true;
      }
      continue;
    }
    if (!ReadAt(fd, next, nb, 4) || !ParseHeader(nb, h2)) continue;
    if (h2.version != h.version || h2.layer != h.layer || h2.sampleRate != h.sampleRate) continue;
    at = from + int64_t(i);
    first = h;
    return true;
  }
  return false;
}

// True when the frame count of a Xing/Info tag fits audio bytes of frames
// laid out as h says: an average bit rate MPEG allows (32..320 kbit/s, or
// 8..160 for MPEG 2 and 2.5), and for "Info" (constant bit rate) the bit
// rate of the tag's own frame. Two frames of slack, and 1% for the latter.
bool FrameCountAgrees(const FrameHeader& h, bool constant, uint32_t tagFrames, int64_t audio,
                      int kbps) {
  if (tagFrames == 0 || audio <= 0) return false;
  const double samples = h.version == 1 ? 1152 : 576;  // per layer III frame
  auto frameBytes = [&](double kbit) { return kbit * 125.0 * samples / h.sampleRate; };
  const double frames = double(tagFrames) + 1;  // the tag's own frame is not counted
  const double least = double(audio) / (frameBytes(h.version == 1 ? 320 : 160) + 1);
  const double most = double(audio) / frameBytes(h.version == 1 ? 32 : 8);
  if (frames < least - 2 || frames > most + 2) return false;
  if (!constant) return true;
  const double expected = double(audio) / frameBytes(kbps);
  return std::fabs(frames - expected) <= 2 + expected / 100;
}

// The Xing/Info tag in the first frame, read where and as libmpg123 reads
// it: after the side information, which must be zero, in a frame long
// enough for the traditional 120 bytes. The encoder string and its delay
// and padding follow when the first byte after the Xing fields is not zero
// (LAME writes "LAME", other encoders their own name).
struct XingTag {
  bool found = false;
  bool info = false;     // "Info": constant bit rate
  bool lame = false;     // the encoder extension follows
  uint32_t flags = 0;    // 1: frames, 2: bytes
  uint32_t frames = 0;   // audio frames, without the tag's own one for LAME
  uint32_t bytes = 0;
};

XingTag ReadXing(int fd, int64_t frameAt, const FrameHeader& h) {
  XingTag x;
  if (h.layer != 3) return x;
  const size_t side = h.version == 1 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17);
  if (h.length < 4 + side + 120) return x;
  // The tag, and the 36 bytes of the encoder extension where they fit.
  std::vector<unsigned char> f(std::min(h.length, 4 + side + 120 + 36));
  if (!ReadAt(fd, frameAt, f.data(), f.size())) return x;
  const unsigned char* body = f.data() + 4;
  for (size_t i = 2; i < side; ++i)  // the first two may be a CRC
    if (body[i] != 0) return x;
  const unsigned char* t = body + side;
  x.info = std::memcmp(t, "Info", 4) == 0;
  if (std::memcmp(t, "Xing", 4) != 0 && !x.info) return x;
  x.found = true;
  x.flags = Be32(t + 4);
  size_t at = 8;
  if (x.flags & 1) {
    x.frames = Be32(t + at);
    at += 4;
  }
  if (x.flags & 2) {
    x.bytes = Be32(t + at);
    at += 4;
  }
  if (x.flags & 4) at += 100;  // seek table
  if (x.flags & 8) at += 4;    // quality
  x.lame = at < f.size() - 4 - side && t[at] != 0;
  return x;
}

// True when the average bit rate that a frame count gives lies within the
// bit rates of frames sampled across the audio: a count that MPEG would
// allow but that does not fit this file is not believed.
bool SampledRatesAgree(int fd, int64_t audioStart, int64_t audioEnd, const FrameHeader& h,
                       uint32_t tagFrames) {
  constexpr int kSamples = 16;
  const double seconds =
      (double(tagFrames) + 1) * (h.version == 1 ? 1152 : 576) / double(h.sampleRate);
  if (seconds <= 0 || audioEnd <= audioStart) return false;
  const double average = double(audioEnd - audioStart) * 8 / seconds / 1000;  // kbit/s
  int least = 0, most = 0;
  for (int i = 0; i < kSamples; ++i) {
    int64_t at = 0;
    FrameHeader f;
    const int64_t from = audioStart + (audioEnd - audioStart) * i / kSamples;
    if (!FindFirstFrame(fd, audioEnd, from, at, f) || f.kbps <= 0) continue;
    least = least == 0 ? f.kbps : std::min(least, f.kbps);
    most = std::max(most, f.kbps);
  }
  return most > 0 && average >= least * 0.9 - 1 && average <= most * 1.1 + 1;
}

// True when a tag with frame and byte counts agrees with the size of the
// audio in the file, and its frame count with that size and the bit rates
// found in it. Otherwise every frame is counted instead.
bool TagAgreesWithSize(const XingTag& x, int fd, int64_t fileSize, int64_t id3End,
                       int64_t frameAt, const FrameHeader& h) {
  if (!x.found || (x.flags & 3) != 3) return false;
  int64_t audioEnd = fileSize;
  unsigned char tag[3];
  if (fileSize >= 128 && ReadAt(fd, fileSize - 128, tag, 3) && std::memcmp(tag, "TAG", 3) == 0)
    audioEnd -= 128;
  const int64_t audio = audioEnd - frameAt;
  const int64_t slack = int64_t(h.length) * 2;
  // Some encoders count the ID3v2 tag in the byte count.
  const bool sizeAgrees = std::llabs(int64_t(x.bytes) - audio) <= slack ||
                          std::llabs(int64_t(x.bytes) - (audioEnd - id3End)) <= slack ||
                          std::llabs(int64_t(x.bytes) - audioEnd) <= slack;
  return sizeAgrees && FrameCountAgrees(h, x.info, x.frames, audio, h.kbps) &&
         SampledRatesAgree(fd, frameAt, audioEnd, h, x.frames);
}

// A handle decoding through our reader: gapless, stereo float at any rate.
mpg123_handle* NewHandle(Reader* reader) {
  InitLibrary();
  int err = MPG123_OK;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) return nullptr;
  mpg123_param(mh, MPG123_FLAGS,
               MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_FORCE_FLOAT | MPG123_QUIET, 0);
  mpg123_format_none(mh);
  const long* rates;
  size_t nRates;
  mpg123_rates(&rates, &nRates);
  for (size_t i = 0; i < nRates; ++i)
    mpg123_format(mh, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);
  if (mpg123_replace_reader_handle(mh, &Reader::Read, &Reader::Seek, &Reader::Cleanup) !=
          MPG123_OK ||
      mpg123_open_handle(mh, reader) != MPG123_OK) {
    mpg123_delete(mh);
    return nullptr;
  }
  return mh;
}

// The audio frames libmpg123 finds in the file (the tag frame not among
// them), counted on a handle of their own; -1 when it cannot. Leaves fd at
// offset 0.
int64_t CountFrames(int fd) {
  Reader reader;
  reader.fd = fd;
  int64_t frames = -1;
  if (mpg123_handle* mh = NewHandle(&reader)) {
    if (mpg123_scan(mh) == MPG123_OK) frames = mpg123_framelength(mh);
    mpg123_delete(mh);
  }
  return ::lseek(fd, 0, SEEK_SET) == 0 ? frames : -1;
}

class Mp3Source final : public MediaSource {
 public:
  Mp3Source(mpg123_handle* mh, std::unique_ptr<Reader> reader, int rate, int64_t length)
      : mh_(mh), reader_(std::move(reader)), rate_(rate), length_(length) {}
  ~Mp3Source() override {
    mpg123_delete(mh_);
    ::close(reader_->fd);
  }

  int sampleRate() const override { return rate_; }
  int64_t lengthFrames() const override { return length_; }

  int32_t prepare(int64_t frame) override {
    if (frame == pos_) return kMciOk;
    const off_t at = mpg123_seek(mh_, off_t(frame), SEEK_SET);
    if (at < 0) return kMciFileRead;
    pos_ = at;
    return kMciOk;
  }

  long render(float* out, long frames) override {
    size_t done = 0;
    const size_t want = size_t(frames) * 2 * sizeof(float);
    auto* dst = reinterpret_cast<unsigned char*>(out);
    while (done < want) {
      size_t got = 0;
      const int rc = mpg123_read(mh_, dst + done, want - done, &got);
      done += got;
      if (rc == MPG123_NEW_FORMAT || (rc == MPG123_OK && got)) continue;
      if (rc != MPG123_OK || got == 0) break;
    }
    const long n = long(done / (2 * sizeof(float)));
    pos_ += n;
    return n;
  }

 private:
  mpg123_handle* mh_;
  std::unique_ptr<Reader> reader_;
  int rate_;
  int64_t length_;
  int64_t pos_ = 0;
};

}  // namespace

bool StartsLikeMpeg(const unsigned char* head, size_t n) {
  if (n >= 3 && std::memcmp(head, "ID3", 3) == 0) return true;
  FrameHeader h;
  return n >= 4 && ParseHeader(head, h);
}

OpenResult OpenMp3Source(int fd, int64_t fileSize) {
  OpenResult r;
  r.code = kMciInvalidFile;
  unsigned char head[10] = {};
  int64_t frameAt = 0;
  FrameHeader first;
  const int64_t id3End = fileSize >= 10 && ReadAt(fd, 0, head, 10) ? Id3v2End(head) : 0;
  if (!FindFirstFrame(fd, fileSize, id3End, frameAt, first)) {
    ::close(fd);
    r.message = "not MPEG audio";
    return r;
  }
  const XingTag xing = ReadXing(fd, frameAt, first);
  // A Xing tag without the encoder extension gives no encoder delay, and
  // encoders differ on whether its frame count holds the tag's own frame;
  // libmpg123 takes it as the audio frames but decodes the frames that are
  // there. So the frames are counted, and the length libmpg123 derives from
  // the tag corrected by the difference.
  int64_t countedFrames = -1;
  if (xing.found && !xing.lame && (xing.flags & 1)) countedFrames = CountFrames(fd);
  const bool tagCountUsable =
      countedFrames >= 0 && std::llabs(countedFrames - int64_t(xing.frames)) <= 1;

  auto reader = std::make_unique<Reader>();
  reader->fd = fd;
  mpg123_handle* mh = NewHandle(reader.get());
  long rate = 0;
  int channels = 0, encoding = 0;
  if (!mh || mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
    if (mh) mpg123_delete(mh);
    ::close(fd);
    r.message = "cannot decode MPEG audio";
    return r;
  }
  const bool trustTag =
      xing.lame ? TagAgreesWithSize(xing, fd, fileSize, id3End, frameAt, first) : tagCountUsable;
  if (!trustTag && mpg123_scan(mh) != MPG123_OK) {
    mpg123_delete(mh);
    ::close(fd);
    r.message = "cannot scan MPEG audio";
    return r;
  }
  off_t length = mpg123_length(mh);
  if (trustTag && !xing.lame)
    length += off_t((countedFrames - int64_t(xing.frames)) * mpg123_spf(mh));
  if (length <= 0) {
    mpg123_delete(mh);
    ::close(fd);
    r.message = "no MPEG audio frames";
    return r;
  }
  r.code = kMciOk;
  r.source = std::make_unique<Mp3Source>(mh, std::move(reader), int(rate), int64_t(length));
  return r;
}

}  // namespace tg::media
