#pragma once
// What the program's own folder and file choosers show and return: the
// entries of one folder read as byte strings (so every name is listed,
// whatever its bytes), filtered, sorted, navigated, and the exact bytes of
// the path the user chose. Holds no widgets.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace tg {

struct ListingEntry {
  std::string name;  // the stored bytes
  bool folder = false;
  QString shown;       // the name by the display rule
  int64_t size = -1;   // bytes of a file; -1 for a folder or when unknown
  QDateTime modified;  // invalid when unknown
};

// A file filter: the text shown and the extensions it admits (lower case,
// without the dot, matched in any letter case); no extensions admits all.
struct NameFilter {
  QString shown;
  std::vector<std::string> exts;
};

class FolderListing {
 public:
  enum class Mode { Folders, Files };
  // What a confirmation leads to.
  enum class Outcome { Navigate, Accept, Missing };
  struct Choice {
    Outcome outcome;
    std::string path;
  };
  // What going to a typed place did: shown, or why not (nothing there,
  // something that is no folder, a folder that cannot be read).
  enum class Place { Shown, Missing, NotFolder, Unreadable };
  struct PlaceResult {
    Place outcome;
    std::string path;
  };

  explicit FolderListing(Mode mode, std::vector<NameFilter> filters = {});

  Mode mode() const { return mode_; }
  const std::vector<NameFilter>& filters() const { return filters_; }
  int filterIndex() const { return filterIndex_; }
  void SetFilterIndex(int index);
  // Names beginning with "." are hidden unless this is on, as in a file
  // manager.
  bool showHidden() const { return showHidden_; }
  void SetShowHidden(bool show);

  // The folder shown, with a trailing "/".
  const std::string& folder() const { return folder_; }
  // Folders first, then files, each in the play list's name order.
  const std::vector<ListingEntry>& entries() const { return entries_; }

  // Shows another folder; false (nothing changed) when it cannot be read.
  bool Open(const std::string& folder);
  // Reads the folder shown again.
  void Refresh();
  // The parent folder; false at the root or when it cannot be read. left
  // receives the name of the folder that was left, to be selected.
  bool Up(std::string* left = nullptr);
  // Opens the folder entry at index; false for a file or a bad index.
  bool Enter(int index);

  int IndexOfName(const std::string& name) const;  // -1 when not listed
  std::string PathOf(int index) const;             // folder() + name

  // The path named by the name field's text (typed, or the shown name of
  // the selected entry) and the selected entry (-1 for none): a listed name
  // gives its stored bytes, other text its UTF-8 bytes, relative to the
  // folder shown unless it begins with "/". No text takes the selected
  // entry, and in folder mode then the folder shown.
  std::string Resolve(const QString& typed, int selected) const;
  // What confirming that text and selection does: a folder to go into (in
  // file mode, or by Enter on a folder), the path chosen, or a missing path.
  Choice Confirm(const QString& typed, int selected) const;

  // The folder a text typed in the place field names: "~" and "~user" at
  // its start name home folders, "file://" URLs their path, a text not
  // beginning with "/" lies in the folder shown; the part that still reads
  // as the folder shown keeps that folder's bytes, the rest is UTF-8, and a
  // name not there as typed is the one shown so in its folder (a name that
  // is not UTF-8 is typed as it is shown); "." and ".." are folded by the
  // text, as a shell's cd does. Empty text names the folder shown.
  std::string PlacePath(const QString& typed) const;
  // Shows the folder PlacePath names; anything else leaves the listing as
  // it was.
  PlaceResult GoToPlace(const QString& typed);

  // Where the folder browser starts: the parent of initDir (at least two
  // bytes long), with initDir's name to select; else the nearest existing
  // folder above it; else the home folder.
  static std::string FolderBrowserStart(const std::string& initDir, std::string* selectName);
  // Where the open-file dialog starts: initDir, else the nearest existing
  // folder above it, else the home folder.
  static std::string OpenDialogStart(const std::string& initDir);

 private:
  bool Admits(const std::string& name) const;

  Mode mode_;
  std::vector<NameFilter> filters_;
  int filterIndex_ = 0;
  bool showHidden_ = false;
  std::string folder_;
  std::vector<ListingEntry> entries_;
};

// The open-file dialog's four filters.
std::vector<NameFilter> MusicFileFilters();

}  // namespace tg
