#pragma once
// The program's string list: an ordered list of byte strings with index
// access, an optional sorted mode, and loading from / saving to text-list
// files (one entry per line).
#include <QCollatorSortKey>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

// Order of sorted lists: ICU collation of the user's locale with letter case
// ignored (the root collation under the C/POSIX locale), ties broken by the
// raw bytes. Returns <0, 0 or >0; 0 only for byte-identical strings.
int CompareText(std::string_view a, std::string_view b);

// Splits the contents of a text-list file into entries: a line ends at
// CR LF, a lone CR or a lone LF; a last line without an end counts; an empty
// line is an entry; the text ends at its first NUL byte.
std::vector<std::string> SplitTextLines(std::string_view text);
// The same lines as views into text (no copies), in lines (emptied first;
// its capacity is kept).
void SplitTextLineViews(std::string_view text, std::vector<std::string_view>& lines);

// Whether text can be one entry of a text-list file: no CR, LF or NUL,
// which would end it early or split it into two lines.
bool FitsOneLine(std::string_view text);

// Joins entries into text-list file contents, every line ending in CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);
std::string JoinTextLineViews(const std::vector<std::string_view>& lines);

class StringList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  const std::string& operator[](int index) const;  // index must be valid
  const std::vector<std::string>& Items() const { return items_; }

  // Sorted mode: Add inserts at the sorted place and ignores an entry equal
  // to one already present (byte-identical, see CompareText). Switching it
  // on sorts the current entries and drops exact duplicates.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);

  // Appends (unsorted) or inserts at the sorted place. Returns the index of
  // the entry; in sorted mode, for an ignored duplicate, the index of the
  // entry already present.
  int Add(std::string s);
  // Adds every entry of list as Add would, one after the other: the same
  // entries in the same order. A sorted list is sorted once at the end.
  void AddStrings(std::vector<std::string> list);
  // Inserts before index (0..Count()). A sorted list keeps its order: there
  // it does what Add does.
  void Insert(int index, std::string s);
  void Delete(int index);
  void Clear();
  // Replaces the entry at index. A sorted list keeps its order: the old
  // entry is deleted and the new one added at its sorted place.
  void Put(int index, std::string s);

  // Index of the first entry equal to s (exact bytes), or -1. Sorted lists
  // search by halving the range.
  int IndexOf(std::string_view s) const;
  // Sorted lists only: binary search; true and the index when found, else
  // false and the index where s would be inserted.
  bool Find(std::string_view s, int& index) const;

  // An invalid index given to operator[], Insert, Delete or Put throws
  // std::out_of_range.

  // Replaces the entries by the lines of the file (SplitTextLines). Returns
  // false, leaving the list empty, when the file cannot be read. In sorted
  // mode the lines are sorted as they are added.
  bool LoadFromFile(const std::string& path);
  // Writes the entries, each line ending in CR LF, through SafeSave.
  // Returns false (the old file untouched) when any byte could not be
  // written; *error then says why.
  bool SaveToFile(const std::string& path, std::string* error = nullptr) const;

 private:
  void SortEntries();
  bool FindKeyed(const QCollatorSortKey& key, std::string_view s, int& index) const;
  const QCollatorSortKey& KeyAt(size_t index) const;

  std::vector<std::string> items_;
  // Sorted mode only: the collation key of each entry, parallel to items_,
  // made when a search first needs it (sorting compares the texts).
  mutable std::vector<std::optional<QCollatorSortKey>> keys_;
  bool sorted_ = false;
};

}  // namespace tg
