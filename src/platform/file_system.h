#pragma once
// File-system helpers on byte-string paths.
#include <cstdint>
#include <string>
#include <vector>

namespace tg {

enum class EntryKind {
  RegularFile,  // a regular file (or a link to one)
  Directory,    // a folder (or a link to one)
  Other,        // FIFO, device, socket, dangling link, unknown
};

struct DirEntry {
  std::string name;  // file-name part only, never "." or ".."
  EntryKind kind;
};

// Lists the entries of one folder, without descending into subfolders.
// Returns false (out empty) when the folder cannot be opened.
bool ListFolder(const std::string& folder, std::vector<DirEntry>& out);

bool FileExists(const std::string& path);       // an existing non-folder
bool DirectoryExists(const std::string& path);  // an existing folder
bool PathExists(const std::string& path);       // anything at that path

// The modification time in local time packed as a DOS date and time
// (bits 31-25 year-1980, 24-21 month, 20-16 day, 15-11 hours, 10-5 minutes,
// 4-0 seconds/2) as a signed 32-bit value; -1 for a missing file, a folder,
// or a time before 1980 or after 2107.
int32_t FileAgeDos(const std::string& path);

// FileAgeDos for many files of one folder: the folder is opened once and
// each file is looked up relative to it, so its path is not resolved again
// per file. Paths outside the folder (and all paths when the folder cannot
// be opened, or folder does not end in "/") go through FileAgeDos.
class FolderFileAges {
 public:
  explicit FolderFileAges(const std::string& folder);
  ~FolderFileAges();
  FolderFileAges(const FolderFileAges&) = delete;
  FolderFileAges& operator=(const FolderFileAges&) = delete;

  int32_t AgeDos(const std::string& path) const;

 private:
  std::string folder_;
  int fd_ = -1;
};

bool DeleteFileAt(const std::string& path);  // never a folder
// Never replaces an existing target.
bool RenameFolder(const std::string& from, const std::string& to);
bool CreateFolder(const std::string& path);

// Reads a whole file (at most maxBytes). False when it cannot be read or is
// no regular file (a FIFO or device is never waited on).
bool ReadWholeFile(const std::string& path, std::string& out, size_t maxBytes = SIZE_MAX);

// The folder of the running executable (from /proc/self/exe) with a
// trailing "/"; ONDREL_APPDIR overrides it when set and not empty (a
// missing trailing "/" is added).
std::string ApplicationFolder();

}  // namespace tg
