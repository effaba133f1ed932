// Opening a file for the device: regular files only, the decoder chosen by
// the first bytes: MIDI, then MPEG audio, then whatever libsndfile reads,
// and last the MPEG reader again for MPEG audio after junk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/media/mci_errors.h"
#include "platform/media/midi_file.h"
#include "platform/media/sources.h"

namespace tg::media {

namespace {

constexpr int64_t kMaxMidiBytes = 64 << 20;

bool ReadAll(int fd, int64_t size, std::string& out) {
  out.resize(size_t(size));
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, off_t(done));
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

bool StillReadable(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

OpenResult OpenMediaSource(const std::string& path) {
  OpenResult r;
  // stat first, so a FIFO or device is never opened (opening a FIFO blocks);
  // O_NONBLOCK and fstat cover a swap between the two calls.
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) {
    r.code = kMciFileNotFound;
    r.message = "no such file";
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.code = kMciInvalidFile;
    r.message = "not a regular file";
    return r;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    r.code = kMciFileRead;
    r.message = std::strerror(errno);
    return r;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    r.code = kMciInvalidFile;
    r.message = "not a regular file";
    return r;
  }
  // Back to blocking reads for the decoders.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const int64_t size = st.st_size;
  char head[12] = {};
  const ssize_t got = size > 0 ? ::pread(fd, head, sizeof head, 0) : 0;
  if (got < 4) {
    ::close(fd);
    r.code = kMciInvalidFile;
    r.message = "file too short";
    return r;
  }
  const bool riff = got >= 12 && std::memcmp(head, "RIFF", 4) == 0;
  if (std::memcmp(head, "MThd", 4) == 0 || (riff && std::memcmp(head + 8, "RMID", 4) == 0)) {
    std::string bytes;
    const bool ok = size <= kMaxMidiBytes && ReadAll(fd, size, bytes);
    ::close(fd);
    if (!ok) {
      r.code = kMciInvalidFile;
      r.message = "cannot read MIDI file";
      return r;
    }
    if (riff) bytes = RmidData(bytes);
    return OpenMidiSource(std::move(bytes));
  }
  // libsndfile may read MPEG audio too, but without the exact length.
  if (StartsLikeMpeg(reinterpret_cast<const unsigned char*>(head), size_t(got)))
    return OpenMp3Source(fd, size);
  r = OpenSndfileSource(fd);
  if (r.source || r.code) return r;
  std::string sndfileSays = r.message;
  if (!sndfileSays.empty() && sndfileSays.back() == '.') sndfileSays.pop_back();
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    r.code = kMciFileRead;
    r.message = std::strerror(errno);
    return r;
  }
  r = OpenMp3Source(fd, size);
  if (!r.source && !sndfileSays.empty() && sndfileSays != "MPEG audio")
    r.message = "unknown format (libsndfile: " + sndfileSays + "; " + r.message + ")";
  return r;
}

}  // namespace tg::media
