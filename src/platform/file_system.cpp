/*
 * Wraps POSIX calls for listing, dating, comparing and reading files, and works out where the
 * program's settings, data and help lie. Both readers get their descriptor from OpenRegularFile,
 * which refuses anything but a regular file, and close it themselves. The folder rules start from
 * the executable's folder: IsInstalledProgram decides whether settings go to the user's folder and
 * help comes from the installed data, or both stay beside the executable.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/large_buffer.h"
#include "platform/path_words.h"

namespace tg {
namespace {

EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::RegularFile;
  if (S_ISDIR(mode)) return EntryKind::Directory;
  return EntryKind::Other;
}

// The kind of an entry, following a symbolic link to what it names.
EntryKind KindAt(int dirFd, const char* name, unsigned char type) {
  // The type readdir reports settles most entries without a stat; only links, and file systems
  // that report no type, need the lookup below.
  switch (type) {
    case DT_REG:
      return EntryKind::RegularFile;
    case DT_DIR:
      return EntryKind::Directory;
    case DT_LNK:
    case DT_UNKNOWN:
      break;
    default:
      return EntryKind::Other;
  }
  struct stat st {};
  if (::fstatat(dirFd, name, &st, 0) != 0) return EntryKind::Other;  // dangling
  return KindOfMode(st.st_mode);
}

}  // namespace

bool ListFolder(const std::string& folder, std::vector<DirEntry>& out) {
  out.clear();
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  const int fd = ::dirfd(dir);
  while (true) {
    errno = 0;
    const dirent* e = ::readdir(dir);
    if (!e) break;
    const std::string name = e->d_name;
    // The kind is looked up relative to the open folder, so the listing does not depend on
    // resolving the folder's path again.
    if (name == "." || name == "..") continue;
    out.push_back({name, KindAt(fd, e->d_name, e->d_type)});
  }
  ::closedir(dir);
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  // stat follows links, so a dangling link does not exist here, though PathExists finds it.
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself: a dangling link still occupies the name, which RenameFolder
  // must know before it moves something there.
  return ::lstat(path.c_str(), &st) == 0;
}

namespace {

int32_t AgeDosOfStat(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return -1;
  const time_t t = st.st_mtim.tv_sec;
  struct tm lt {};
  if (!::localtime_r(&t, &lt)) return -1;
  const int year = lt.tm_year + 1900;
  if (year < 1980 || year > 2107) return -1;
  // 2024-03-05 14:30:10 packs as 44, 3, 5, 14, 30 and 5, giving 0x586573C5. Odd seconds round
  // down, so two times within the same even-numbered pair of seconds pack alike.
  const uint32_t packed =
      (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(lt.tm_mon + 1) << 21) |
      (static_cast<uint32_t>(lt.tm_mday) << 16) | (static_cast<uint32_t>(lt.tm_hour) << 11) |
      (static_cast<uint32_t>(lt.tm_min) << 5) |
      // a leap second (60) counts as 59
      static_cast<uint32_t>((lt.tm_sec > 59 ? 59 : lt.tm_sec) / 2);
  // From 2044 on the year reaches bit 31 and the result is negative. It still never equals -1,
  // which would need month 15.
  return static_cast<int32_t>(packed);
}

}  // namespace

int32_t FileAgeDos(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return AgeDosOfStat(st);
}

FolderFileAges::FolderFileAges(const std::string& folder) {
  // AgeDos cuts the folder's text off the front of a path, which leaves a proper relative name
  // only when that text ends in "/".
  if (folder.empty() || folder.back() != '/') return;
  // O_PATH is enough for a descriptor that serves only as the base of fstatat, and it asks for no
  // read permission on the folder.
  fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd_ >= 0) folder_ = folder;
}

FolderFileAges::~FolderFileAges() {
  if (fd_ >= 0) ::close(fd_);
}

int32_t FolderFileAges::AgeDos(const std::string& path) const {
  // With folder "/m/", "/m/a.mid" is looked up as "a.mid". The length test comes first, so the
  // index of the next character is in range; the folder's own path takes the slow way too.
  if (fd_ < 0 || path.size() <= folder_.size() || path.compare(0, folder_.size(), folder_) != 0 ||
      path[folder_.size()] == '/')
    return FileAgeDos(path);  // "/" after the folder would make an absolute name
  // Links are followed, as stat does.
  struct stat st {};
  if (::fstatat(fd_, path.c_str() + folder_.size(), &st, 0) != 0) return -1;
  return AgeDosOfStat(st);
}

bool DeleteFileAt(const std::string& path) {
  // DirectoryExists follows links, so a link to a folder is refused as well.
  if (DirectoryExists(path)) return false;
  return ::unlink(path.c_str()) == 0;
}

bool RenameFolder(const std::string& from, const std::string& to) {
  // Like a Windows move: never replaces an existing target.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two codes can mean that the flag is not supported. Any other, such as EEXIST for an
  // occupied target, is final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot do it atomically.
  if (PathExists(to)) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool CreateFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

namespace {

FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity id;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.inode = static_cast<uint64_t>(st.st_ino);
  id.size = static_cast<int64_t>(st.st_size);
  id.mtimeSec = st.st_mtim.tv_sec;
  id.mtimeNsec = st.st_mtim.tv_nsec;
  id.ctimeSec = st.st_ctim.tv_sec;
  id.ctimeNsec = st.st_ctim.tv_nsec;
  return id;
}

}  // namespace

bool RegularFileIdentity(const std::string& path, FileIdentity& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out = IdentityOf(st);
  return true;
}

bool RegularFileExists(const std::string& path) {
  FileIdentity unused;
  return RegularFileIdentity(path, unused);
}

int OpenRegularFile(const std::string& path, FileIdentity* identity) {
  // Non-blocking, so that opening a FIFO never hangs.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  // The check is made on the open descriptor, not on the path, so the file examined is the very
  // one that will be read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  if (identity) *identity = IdentityOf(st);
  return fd;
}

bool ReadWholeFile(const std::string& path, std::string& out, size_t maxBytes,
                   FileIdentity* identity) {
  out.clear();
  FileIdentity opened;
  const int fd = OpenRegularFile(path, &opened);
  if (fd < 0) return false;
  if (identity) *identity = opened;
  // Read straight into out: the size fstat gave and one byte more, so that
  // the end is seen without out growing; then whatever the file has grown
  // by, through a small buffer.
  const size_t expected = static_cast<size_t>(std::max<int64_t>(opened.size, 0));
  // For 1000 bytes this asks for 1001: one read brings 1000, the next returns 0 and sets atEnd.
  // With maxBytes 600 it asks for 600 and stops there, and the cut text still counts as success.
  const size_t first = std::min(expected + 1, maxBytes);
  ReserveLarge(out, first);
  out.resize(first);
  bool ok = true;
  bool atEnd = false;
  size_t have = 0;
  while (have < first) {
    const ssize_t n = ::read(fd, out.data() + have, first - have);
    // A signal interrupted the read before any byte arrived; it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      atEnd = true;
      break;
    }
    have += static_cast<size_t>(n);
  }
  // Drops the unread tail, so that the appends below continue directly after the last byte read.
  out.resize(have);
  while (ok && !atEnd && have < maxBytes) {
    char more[65536];
    const ssize_t n = ::read(fd, more, std::min(sizeof more, maxBytes - have));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    out.append(more, static_cast<size_t>(n));
    have += static_cast<size_t>(n);
  }
  out.resize(have);
  ::close(fd);
  // A read error leaves no partial content behind.
  if (!ok) out.clear();
  return ok;
}

bool FileHoldsExactly(const std::string& path, std::string_view bytes, FileIdentity& identity) {
  FileIdentity opened;
  const int fd = OpenRegularFile(path, &opened);
  if (fd < 0) return false;
  // A different length settles the answer without reading, and identity then keeps the caller's
  // value.
  bool same = static_cast<uint64_t>(opened.size) == bytes.size();
  if (same) identity = opened;
  size_t have = 0;
  while (same) {
    char part[65536];
    const ssize_t n = ::read(fd, part, sizeof part);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The end counts as a match only at full length: a file shortened since it was opened is not
      // the same.
      same = n == 0 && have == bytes.size();
      break;
    }
    // The length test must precede memcmp, which would otherwise run past bytes if the file has
    // grown. have never exceeds bytes.size() here, so the subtraction cannot wrap.
    same = static_cast<size_t>(n) <= bytes.size() - have &&
           std::memcmp(part, bytes.data() + have, static_cast<size_t>(n)) == 0;
    have += static_cast<size_t>(n);
  }
  ::close(fd);
  return same;
}

std::string ExecutableFolder() {
  std::string exe(4096, '\0');
  while (true) {
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n < 0) return "./";
    // readlink neither terminates the text nor reports that it was cut. A result filling the whole
    // buffer may be incomplete, so it is read again into twice the space.
    if (static_cast<size_t>(n) < exe.size()) {
      exe.resize(static_cast<size_t>(n));
      break;
    }
    exe.resize(exe.size() * 2);
  }
  return ExtractFilePath(exe);
}

// Set by the build from the install layout (bin and data folders).
#ifndef TG_DATA_FROM_BIN
#define TG_DATA_FROM_BIN "../share/OndrelTG/"
#endif

std::string InstalledDataFolder(const std::string& exeFolder) {
  // exeFolder is resolved (no links), so "name/.." folds away by its words.
  const std::string path = IncludeTrailingPathDelimiter(exeFolder + TG_DATA_FROM_BIN);
  // A relative path, as from the "./" fallback of ExecutableFolder, is returned unfolded.
  if (path.empty() || path[0] != '/') return path;
  std::vector<std::string> parts;
  size_t start = 1;
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       start = slash + 1, slash = path.find('/', start)) {
    const std::string part = path.substr(start, slash - start);
    // With the default layout "/opt/bin/" gives opt, bin, "..", share, OndrelTG; the ".." removes
    // bin and leaves "/opt/share/OndrelTG/". At the root there is nothing to remove and ".." is
    // ignored.
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
  }
  std::string out = "/";
  for (const std::string& part : parts) out += part + "/";
  return out;
}

bool IsInstalledProgram(const std::string& exeFolder) {
  // The help folder is tested first: its presence makes the program portable even if a data folder
  // is found too.
  return !DirectoryExists(exeFolder + "HelpTG") && DirectoryExists(InstalledDataFolder(exeFolder));
}

std::string UserConfigFolder(const char* xdgConfigHome, std::string home) {
  // A relative or empty value is ignored, so the settings folder never depends on the current
  // directory through it.
  if (xdgConfigHome && xdgConfigHome[0] == '/')
    return IncludeTrailingPathDelimiter(xdgConfigHome) + "OndrelTG/";
  if (home.empty()) {
    const passwd* pw = ::getpwuid(::getuid());
    if (pw && pw->pw_dir) home = pw->pw_dir;
  }
  return IncludeTrailingPathDelimiter(home) + ".config/OndrelTG/";
}

bool CreatePrivateFolders(const std::string& folder) {
  // Each "/" after the first character ends a folder to make.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    // EEXIST is passed over even if the name belongs to a file; the next mkdir or the final
    // DirectoryExists then fails. Parents must come before children, as mkdir makes one level
    // only.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return DirectoryExists(folder);
}

std::string ApplicationFolder(const std::string& exeFolder, const char* appDirEnv,
                              const char* xdgConfigHome, const char* home) {
  // The override comes before any look at the installation, and its folder is not created here.
  if (appDirEnv && *appDirEnv) return IncludeTrailingPathDelimiter(appDirEnv);
  if (!IsInstalledProgram(exeFolder)) return exeFolder;
  const std::string folder = UserConfigFolder(xdgConfigHome, home ? home : "");
  // A failure shows later, where the settings file is written.
  CreatePrivateFolders(folder);
  return folder;
}

std::string ApplicationFolder() {
  return ApplicationFolder(ExecutableFolder(), std::getenv("ONDREL_APPDIR"),
                           std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string HelpFolder(const std::string& exeFolder) {
  // The same test as in ApplicationFolder, but the environment has no say, so moving the settings
  // does not move the help.
  if (IsInstalledProgram(exeFolder)) return InstalledDataFolder(exeFolder) + "HelpTG/";
  return exeFolder + "HelpTG/";
}

std::string HelpFolder() { return HelpFolder(ExecutableFolder()); }

}  // namespace tg
