/*
 * Reads one folder into a sorted list of entries and turns typed text or a selection into exact
 * path bytes. Open is the one place that fills the list: Refresh, Up, Enter, GoToPlace and the two
 * option setters all go through it, and a failed read leaves the folder and its entries as they
 * were. Names are kept twice, as stored bytes for building paths and as shown text for matching
 * what is typed. Resolve and Confirm serve the name field, PlacePath and GoToPlace the place
 * field. Until the first successful Open the folder is empty and Refresh does nothing.
 */
#include "shell/folder_listing.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/file_system.h"
#include "platform/file_url.h"
#include "platform/path_words.h"
#include "platform/string_list.h"
#include "platform/text_codec.h"

namespace tg {

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // Only an absolute HOME counts; a relative or unset one falls back to the user database, and
  // then to "/", so the result is never empty.
  if (home && *home == '/') return IncludeTrailingPathDelimiter(home);
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
    return IncludeTrailingPathDelimiter(pw->pw_dir);
  return "/";
}

// The home folder of "~" or "~user" (with "/"); empty for an unknown user.
std::string HomeOf(const std::string& user) {
  if (user.empty()) return HomeFolder();
  const passwd* pw = ::getpwnam(user.c_str());
  if (!pw || !pw->pw_dir || *pw->pw_dir != '/') return {};
  return IncludeTrailingPathDelimiter(pw->pw_dir);
}

// An absolute path with "//", "." and ".." folded away by the text,
// ending in "/".
std::string FoldPath(const std::string& path) {
  // Text without a leading "/" is taken from the root: "a/b" is folded as "/a/b".
  const bool absolute = !path.empty() && path.front() == '/';
  return IncludeTrailingPathDelimiter(NormalPath(absolute ? path : "/" + path));
}

// The nearest existing folder at or above path (with "/"), or empty.
std::string ExistingFolderAt(std::string path) {
  if (path.empty() || path.front() != '/') return {};
  // Each round tests one level higher, and "/" ends the loop when even that is not found.
  while (true) {
    if (DirectoryExists(path)) return IncludeTrailingPathDelimiter(path);
    if (path == "/") return {};
    path = ParentFolder(path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1)
                                                              : path);
  }
}

// A lone "/" stays, so the root never turns into an empty path: "/music//" gives "/music", "/"
// gives "/".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The text after the last dot counts, so "a.b.MID" is tested as "mid". Only A to Z are lowered, by
// byte value, which leaves the bytes of other characters alone whatever the locale. The listed
// extensions must be lower case already.
bool HasExtension(const std::string& name, const std::vector<std::string>& exts) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return std::find(exts.begin(), exts.end(), ext) != exts.end();
}

// Each name of a folded path that is not there as typed is looked for as it
// is shown in its folder, so that a name that is not UTF-8 can be typed as
// it is shown.
std::string WithShownNames(const std::string& path) {
  // found holds the part already matched to stored names, so each further name is looked up in the
  // right folder. A name that exists as typed is taken without reading the folder; one that
  // matches nothing is kept as typed, and the caller finds it missing.
  std::string found = "/";
  size_t start = 1;
  while (start < path.size()) {
    const size_t end = path.find('/', start);  // a folded path ends in "/"
    std::string name = path.substr(start, end - start);
    std::vector<DirEntry> entries;
    if (!PathExists(found + name) && ListFolder(found, entries)) {
      const QString typed = QString::fromUtf8(name);
      for (DirEntry& e : entries)
        if (DisplayText(e.name) == typed) {
          name = std::move(e.name);
          break;
        }
    }
    found += name + "/";
    // This relies on the closing "/": with none left, end would be npos and start would wrap round
    // to 0.
    start = end + 1;
  }
  return found;
}

}  // namespace

std::vector<NameFilter> MusicFileFilters() {
  // This one is in force at first, since the filter index starts at 0.
  return {{QStringLiteral("全ての演奏ファイル(*.mid;*.midi;*.mp3;*.rmi;*.wav)"),
           {"mid", "midi", "mp3", "rmi", "wav"}},
          {QStringLiteral("MIDIファイル(*.mid;*.midi;*.rmi)"), {"mid", "midi", "rmi"}},
          {QStringLiteral("MP3ファイル(*.mp3)"), {"mp3"}},
          {QStringLiteral("WAVEファイル(*.wav)"), {"wav"}}};
}

FolderListing::FolderListing(Mode mode, std::vector<NameFilter> filters)
    : mode_(mode), filters_(std::move(filters)) {}

void FolderListing::SetFilterIndex(int index) {
  if (index < 0 || index >= static_cast<int>(filters_.size()) || index == filterIndex_) return;
  filterIndex_ = index;
  // The folder must be read again, because entries the old filter refused were never stored.
  Refresh();
}

void FolderListing::SetShowHidden(bool show) {
  if (show == showHidden_) return;
  showHidden_ = show;
  Refresh();
}

bool FolderListing::Admits(const std::string& name) const {
  if (filters_.empty()) return true;
  // The index is in range here: it starts at 0 and SetFilterIndex refuses any value outside the
  // list.
  const NameFilter& filter = filters_[static_cast<size_t>(filterIndex_)];
  return filter.exts.empty() || HasExtension(name, filter.exts);
}

bool FolderListing::Open(const std::string& folder) {
  if (folder.empty() || folder.front() != '/') return false;
  // A copy is needed: Refresh passes folder_ itself, which is assigned below.
  const std::string target = IncludeTrailingPathDelimiter(folder);
  std::vector<DirEntry> found;
  if (!ListFolder(target, found)) return false;
  folder_ = target;
  entries_.clear();
  // Sizes and times are read relative to this descriptor. If it cannot be opened, the names are
  // still listed, with size -1 and no date.
  const int dirFd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (DirEntry& e : found) {
    if (!showHidden_ && !e.name.empty() && e.name.front() == '.') continue;
    const bool isFolder = e.kind == EntryKind::Directory;
    // Things that are neither folders nor regular files are left out in both modes; folders skip
    // the name filter, so they can still be entered.
    if (!isFolder && (mode_ == Mode::Folders || e.kind != EntryKind::RegularFile)) continue;
    if (!isFolder && !Admits(e.name)) continue;
    ListingEntry entry;
    entry.folder = isFolder;
    entry.shown = DisplayText(e.name);
    struct stat st {};
    if (dirFd >= 0 && ::fstatat(dirFd, e.name.c_str(), &st, 0) == 0) {
      if (!isFolder) entry.size = static_cast<int64_t>(st.st_size);
      entry.modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
    }
    // Moved last, as the display text and fstatat above still need the name.
    entry.name = std::move(e.name);
    entries_.push_back(std::move(entry));
  }
  if (dirFd >= 0) ::close(dirFd);
  std::sort(entries_.begin(), entries_.end(), [](const ListingEntry& a, const ListingEntry& b) {
    if (a.folder != b.folder) return a.folder;
    return CompareText(a.name, b.name) < 0;
  });
  return true;
}

void FolderListing::Refresh() {
  if (!folder_.empty()) Open(folder_);
}

bool FolderListing::Up(std::string* left) {
  if (folder_.empty() || folder_ == "/") return false;
  // Taken before Open replaces folder_. From "/music/live/" this is "/music/live", and left
  // receives "live", but only once the parent has been read.
  const std::string here = WithoutTrailingSlash(folder_);
  if (!Open(ParentFolder(here))) return false;
  if (left) *left = ExtractFileName(here);
  return true;
}

bool FolderListing::Enter(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return false;
  if (!entries_[static_cast<size_t>(index)].folder) return false;
  // PathOf returns a string of its own, so it outlives the entries that Open clears.
  return Open(PathOf(index));
}

int FolderListing::IndexOfName(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return -1;
}

std::string FolderListing::PathOf(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return {};
  return folder_ + entries_[static_cast<size_t>(index)].name;
}

std::string FolderListing::Resolve(const QString& typed, int selected) const {
  const bool hasSelection = selected >= 0 && selected < static_cast<int>(entries_.size());
  if (typed.isEmpty()) {
    if (hasSelection) return PathOf(selected);
    // In file mode the empty result is what Confirm reports as Missing.
    return mode_ == Mode::Folders ? folder_ : std::string();
  }
  // The selected entry first: two names may be shown alike.
  if (hasSelection && entries_[static_cast<size_t>(selected)].shown == typed)
    return PathOf(selected);
  // When several names are shown alike and none of them is selected, the first in list order wins.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].shown == typed) return PathOf(static_cast<int>(i));
  const std::string bytes = ToBytes(typed);
  if (bytes.front() == '/') return bytes;
  return folder_ + bytes;
}

FolderListing::Choice FolderListing::Confirm(const QString& typed, int selected) const {
  const std::string path = Resolve(typed, selected);
  if (path.empty()) return {Outcome::Missing, path};
  // Folders are tested first. In folder mode a path to a file falls through to Missing.
  if (DirectoryExists(path))
    return {mode_ == Mode::Files ? Outcome::Navigate : Outcome::Accept, path};
  if (mode_ == Mode::Files && FileExists(path)) return {Outcome::Accept, path};
  return {Outcome::Missing, path};
}

std::string FolderListing::PlacePath(const QString& typed) const {
  if (typed.isEmpty()) return folder_;
  std::string path;
  if (typed.startsWith(QLatin1String("file://"))) {
    path = PathFromFileUrl(QUrl(typed));  // another host's is a name here, not found
  } else if (typed.startsWith(QLatin1Char('~'))) {
    const qsizetype slash = typed.indexOf(QLatin1Char('/'));
    // For "~bob/x" slash is 4, so mid(1, 3) gives "bob" and "x" is added to the home folder, which
    // already ends in "/". For "~/x" the length is 0, and the empty name means the current user.
    const std::string home = HomeOf(ToBytes(typed.mid(1, slash < 0 ? -1 : slash - 1)));
    // "~someone" who is no user is a name like any other.
    if (!home.empty()) path = home + (slash < 0 ? std::string() : ToBytes(typed.mid(slash + 1)));
  }
  if (path.empty() && typed.startsWith(QLatin1Char('/')) && folder_.empty()) {
    path = ToBytes(typed);
  } else if (path.empty() && typed.startsWith(QLatin1Char('/'))) {
    // The part that reads as the folder shown keeps its bytes: a name that
    // is not UTF-8 cannot be typed back. The place field shows each name on
    // its own (DisplayPath), so its n-th "/" is the folder's n-th "/".
    const QString shown = DisplayPath(folder_);
    qsizetype same = 0;
    while (same < typed.size() && same < shown.size() && typed[same] == shown[same]) ++same;
    qsizetype cut = -1;  // the last "/" of shown where typed agrees up to it
    // A "/" counts if typed has it too, or if typed ends just before it. With "/a/bc/" shown,
    // typing "/a/bc" cuts at 5 and keeps the whole folder, while "/a/bcd" cuts at 2, since "bcd"
    // is another name that merely begins alike.
    for (qsizetype i = std::min(same, shown.size() - 1); i >= 0; --i)
      if (shown[i] == QLatin1Char('/') && (i < same || i == typed.size())) {
        cut = i;
        break;
      }
    const auto slashes = std::count(shown.begin(), shown.begin() + cut, QLatin1Char('/'));
    size_t byteCut = 0;
    // Positions in the text and in the bytes can differ, so the cut is carried over by counting
    // slashes. Typing "/a/bd" over "/a/bc/" gives cut 2 with one "/" before it; the second "/" in
    // the bytes is also at 2, and "/a" joins "/bd".
    for (qsizetype n = 0; n <= slashes; ++n) byteCut = folder_.find('/', n ? byteCut + 1 : 0);
    path = folder_.substr(0, byteCut) + ToBytes(typed.mid(cut));
  }
  if (path.empty()) path = folder_ + ToBytes(typed);
  // Folding comes first: it supplies the closing "/" the name lookup needs and removes ".." before
  // any folder is read.
  return WithShownNames(FoldPath(path));
}

FolderListing::PlaceResult FolderListing::GoToPlace(const QString& typed) {
  const std::string path = PlacePath(typed);
  // Trying Open first means the tests below run only to explain a failure; a folder that exists
  // yet did not open is Unreadable.
  if (Open(path)) return {Place::Shown, folder_};
  if (DirectoryExists(path)) return {Place::Unreadable, path};
  // The folded path ends in "/"; without it a file is seen as such.
  const std::string named = WithoutTrailingSlash(path);
  if (PathExists(named)) return {Place::NotFolder, named};
  return {Place::Missing, named};
}

std::string FolderListing::FolderBrowserStart(const std::string& initDir, std::string* selectName) {
  if (selectName) selectName->clear();
  // A bare "/" is too short and leads to the home folder, as does a relative path.
  if (initDir.size() >= 2 && initDir.front() == '/') {
    const std::string dir = WithoutTrailingSlash(initDir);
    if (dir != "/" && DirectoryExists(dir)) {
      if (selectName) *selectName = ExtractFileName(dir);
      // "/music/live/" starts in "/music/" with "live" to select. On the other ways out selectName
      // stays empty.
      return IncludeTrailingPathDelimiter(ParentFolder(dir));
    }
    const std::string above = ExistingFolderAt(dir);
    if (!above.empty()) return above;
  }
  return HomeFolder();
}

std::string FolderListing::OpenDialogStart(const std::string& initDir) {
  // An empty or relative initDir gives an empty result here, hence the home folder; "/" is
  // accepted as it is, unlike in FolderBrowserStart.
  std::string start = ExistingFolderAt(initDir);
  return start.empty() ? HomeFolder() : start;
}

}  // namespace tg
