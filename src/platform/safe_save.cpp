#include "platform/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <vector>

#include "platform/file_system.h"
#include "platform/path_words.h"

namespace tg {
namespace {

std::string Reason(const char* what, int err) {
  return std::string(what) + ": " + std::strerror(err);
}

bool WriteAll(int fd, std::string_view data, int& err) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) {  // no progress: treat as a full disk
      err = ENOSPC;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// The target names a file the user may write (or make). A file the user may
// not write stays as it is, although the rename could replace it.
bool TargetWritable(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (path.empty() || path.back() == '/') return fail("no file name");
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
    return fail(Reason("cannot write the file", errno));
  return true;
}

}  // namespace

bool SaveAllowed(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!TargetWritable(path, error)) return false;
  const std::string folder = ExtractFilePath(path);
  if (::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0)
    return fail(Reason("cannot write in the folder", errno));
  return true;
}

bool SafeSave(const std::string& path, std::string_view data, std::string* error,
              const SaveOptions& options) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!TargetWritable(path, error)) return false;

  // A save that would leave the file as it is touches nothing: no flush, no
  // rename, the same inode and modification time. It still fails where the
  // save would have, in a folder the user may not write.
  FileIdentity kept;
  if (options.compare && FileHoldsExactly(path, data, kept)) {
    if (!SaveAllowed(path, error)) return false;
    if (options.identity) *options.identity = kept;
    return true;
  }

  // Temporary file beside the target, so the final rename stays on one
  // file system.
  std::string tmpl = ExtractFilePath(path) + "." + ExtractFileName(path) + ".XXXXXX";
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return fail(Reason("cannot create a temporary file", errno));

  auto discard = [&](const std::string& why) {
    ::unlink(tmpl.c_str());
    return fail(why);
  };

  // The new file gets the old file's permissions, or the usual ones for a
  // new file (mkstemp creates it readable by the owner only).
  struct stat old {};
  mode_t mode;
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  int err = 0;
  if (!WriteAll(fd, data, err)) {
    ::close(fd);
    return discard(Reason("write failed", err));
  }
  if (::fchmod(fd, mode) != 0) {
    err = errno;
    ::close(fd);
    return discard(Reason("cannot set permissions", err));
  }
  if (::fsync(fd) != 0) {
    err = errno;
    ::close(fd);
    return discard(Reason("flush failed", err));
  }
  struct stat written {};
  if (::fstat(fd, &written) != 0) {
    err = errno;
    ::close(fd);
    return discard(Reason("cannot read the file's status", err));
  }
  if (::close(fd) != 0) return discard(Reason("close failed", errno));
  if (::rename(tmpl.c_str(), path.c_str()) != 0)
    return discard(Reason("cannot replace the file", errno));
  // The rename may change the file's status time: its identity is taken
  // after it, and only while the path still names the file written.
  FileIdentity now;
  if (options.identity && RegularFileIdentity(path, now) &&
      now.device == static_cast<uint64_t>(written.st_dev) &&
      now.inode == static_cast<uint64_t>(written.st_ino))
    *options.identity = now;
  return true;
}

int RemoveSaveLeftovers(const std::string& folder, std::initializer_list<std::string_view> names) {
  std::vector<DirEntry> entries;
  if (!ListFolder(folder, entries)) return 0;
  int removed = 0;
  for (const DirEntry& entry : entries) {
    if (entry.kind != EntryKind::RegularFile) continue;
    const std::string_view n = entry.name;
    for (const std::string_view name : names) {
      // "." + name + "." + the six characters mkstemp chose.
      if (n.size() == name.size() + 8 && n[0] == '.' && n.substr(1, name.size()) == name &&
          n[name.size() + 1] == '.' && DeleteFileAt(folder + entry.name)) {
        ++removed;
        break;
      }
    }
  }
  return removed;
}

}  // namespace tg
