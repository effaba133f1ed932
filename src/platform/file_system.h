#pragma once
// File-system helpers on byte-string paths.
#include <cstdint>
#include <string>
#include <string_view>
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
// A regular file, after following links (not a device, FIFO or socket).
bool RegularFileExists(const std::string& path);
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

// What tells one version of a file from another without reading it: any
// write, replacement or metadata change alters at least one field (the
// change time cannot be set back by programs).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;
  int64_t mtimeSec = 0, mtimeNsec = 0;
  int64_t ctimeSec = 0, ctimeNsec = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file at path (links followed); false when it
// is missing or no regular file.
bool RegularFileIdentity(const std::string& path, FileIdentity& out);

// A read-only descriptor of the regular file at path (links followed), or
// -1: a FIFO or device is never waited on, nor kept open. identity, when
// given, receives the opened file's identity.
int OpenRegularFile(const std::string& path, FileIdentity* identity = nullptr);

// Reads a whole file (at most maxBytes). False when it cannot be read or is
// no regular file (a FIFO or device is never waited on). identity, when
// given, receives the file's identity as it was before the bytes were read.
bool ReadWholeFile(const std::string& path, std::string& out, size_t maxBytes = SIZE_MAX,
                   FileIdentity* identity = nullptr);

// Whether the regular file at path holds exactly bytes, read through a small
// buffer. identity receives the file's identity as it was before the bytes
// were read; false also when the file cannot be read.
bool FileHoldsExactly(const std::string& path, std::string_view bytes, FileIdentity& identity);

// The folder of the running executable (from /proc/self/exe) with a
// trailing "/".
std::string ExecutableFolder();

// The program folder (AppDir), where "Ondrel.ini" and "Cache/" live:
// - ONDREL_APPDIR when set and not empty (a missing trailing "/" is added);
// - for an installed program (see IsInstalledProgram) the user's folder
//   UserConfigFolder(), created with mode 0700 when missing, so that the
//   install prefix is never written, not even by root;
// - else the executable's folder: the build tree and a copied folder run as
//   portable installations.
std::string ApplicationFolder();
// The same rule on given inputs (the environment's values may be null).
std::string ApplicationFolder(const std::string& exeFolder, const char* appDirEnv,
                              const char* xdgConfigHome, const char* home);

// The data folder of an installed program, relative to the folder of its
// executable ("../share/OndrelTG/" for the usual bin/ and share/ layout).
std::string InstalledDataFolder(const std::string& exeFolder);

// An executable is installed when no help folder "HelpTG/" lies beside it
// and InstalledDataFolder(exeFolder) is a folder. A portable folder always
// holds HelpTG/ beside the executable.
bool IsInstalledProgram(const std::string& exeFolder);

// $XDG_CONFIG_HOME/OndrelTG/ when xdgConfigHome is an absolute path, else
// <home>/.config/OndrelTG/ (home: $HOME, else the user's home folder from
// the password database when empty).
std::string UserConfigFolder(const char* xdgConfigHome, std::string home);

// Creates folder (ending in "/") and any missing parent with mode 0700;
// folders that exist are left as they are. True when folder is a folder
// afterwards.
bool CreatePrivateFolders(const std::string& folder);

// The folder of the help page "index.html", program data found from the
// executable whatever ONDREL_APPDIR says: the installed data folder's
// "HelpTG/" for an installed program, else exeFolder + "HelpTG/" (the build
// tree, a portable folder).
std::string HelpFolder(const std::string& exeFolder);
// HelpFolder(ExecutableFolder())
std::string HelpFolder();

}  // namespace tg
