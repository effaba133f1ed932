#include "playlist/title_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/path_words.h"

namespace tg {

namespace {

constexpr size_t kTagSize = 128;

bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// A file opened for reading only when it is a regular file: a FIFO or a
// device that happens to be named like a track must not block the player.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd_);
      fd_ = -1;
    }
    if (fd_ >= 0) size_ = st.st_size;
  }
  ~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  off_t size() const { return size_; }

  // Reads up to n bytes at offset; the count read, or -1 on an error.
  ssize_t ReadAt(off_t offset, char* buffer, size_t n) const {
    size_t done = 0;
    while (done < n) {
      const ssize_t r = ::pread(fd_, buffer + done, n - done, offset + static_cast<off_t>(done));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return -1;
      if (r == 0) break;
      done += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(done);
  }

 private:
  int fd_ = -1;
  off_t size_ = 0;
};

// Feeds a file through the scanner in blocks; a MIDI track name lies near
// the start, so the scan stops at the first match.
std::string ReadMidiTitle(const std::string& path) {
  ReadOnlyFile file(path);
  if (!file.ok()) return {};
  // The longest match is FF 03 L plus 255 name bytes; keep that much of the
  // previous block so a match across a block boundary is seen whole.
  constexpr size_t kBlock = 64 * 1024;
  constexpr size_t kKeep = 2 + 1 + 255;
  std::string window;
  off_t offset = 0;
  std::string block(kBlock, '\0');
  for (;;) {
    const ssize_t got = file.ReadAt(offset, block.data(), kBlock);
    if (got < 0) return {};
    const bool atEnd = got == 0;
    window.append(block.data(), static_cast<size_t>(got));
    offset += got;
    // Look for FF 03 whose whole event (or the end of the file) is in the
    // window.
    const size_t limit =
        atEnd ? window.size() : (window.size() > kKeep ? window.size() - kKeep : 0);
    for (size_t i = 0; i + 1 < window.size() && i < limit; ++i) {
      if (static_cast<unsigned char>(window[i]) == 0xFF &&
          static_cast<unsigned char>(window[i + 1]) == 0x03)
        return ScanMidiTrackName(std::string_view(window).substr(i));
    }
    if (atEnd) return {};
    if (limit > 0) window.erase(0, limit);
  }
}

std::string ReadMp3Title(const std::string& path) {
  ReadOnlyFile file(path);
  if (!file.ok() || file.size() < static_cast<off_t>(kTagSize)) return {};
  char last[kTagSize];
  if (file.ReadAt(file.size() - static_cast<off_t>(kTagSize), last, kTagSize) !=
      static_cast<ssize_t>(kTagSize))
    return {};
  TID3Tag tag;
  ParseID3v1Tag(std::string_view(last, kTagSize), tag);
  return TrimControlBytes(tag.title);
}

}  // namespace

bool ParseID3v1Tag(std::string_view last128, TID3Tag& tag) {
  tag = TID3Tag{};
  // The marker is compared up to its first NUL, so "TA\0" is no marker.
  if (last128.size() != kTagSize || last128.substr(0, 3) != "TAG") return false;
  tag.header = std::string(last128.substr(0, 3));
  tag.title = std::string(last128.substr(3, 30));
  tag.artist = std::string(last128.substr(33, 30));
  tag.album = std::string(last128.substr(63, 30));
  tag.year = std::string(last128.substr(93, 4));
  tag.comment = std::string(last128.substr(97, 30));
  tag.genre = static_cast<uint8_t>(last128[127]);
  return true;
}

std::string TrimControlBytes(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsControlOrBlank(text[begin])) ++begin;
  while (end > begin && IsControlOrBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string ScanMidiTrackName(std::string_view bytes) {
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) != 0xFF ||
        static_cast<unsigned char>(bytes[i + 1]) != 0x03)
      continue;
    if (i + 2 >= bytes.size()) return {};  // no length byte
    const size_t length = static_cast<unsigned char>(bytes[i + 2]);
    std::string_view name = bytes.substr(i + 3, length);  // fewer at the end
    name = name.substr(0, name.find('\0'));
    return TrimControlBytes(name);
  }
  return {};
}

std::string TrackTitleOf(const std::string& path) {
  if (path.empty()) return {};
  const std::string ext = AsciiUpper(ExtractFileExt(path));
  std::string title;
  if (ext == ".MID")
    title = ReadMidiTitle(path);
  else if (ext == ".MP3")
    title = ReadMp3Title(path);
  if (title.empty()) title = ExtractFileName(path);
  return title;
}

}  // namespace tg
