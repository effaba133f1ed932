/*
 * Holds a list of byte strings that can be kept sorted and free of duplicates, and converts
 * between such lists and text with line ends. Order comes from the locale's collation of the
 * display form of each string, with the raw bytes deciding ties. While a list is sorted, keys_
 * runs parallel to items_ and caches collation keys, so whatever moves entries must move or reset
 * their keys too. Unsorted lists keep insertion order, allow duplicates and leave keys_ empty.
 */
#include "platform/string_list.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

#include "platform/file_system.h"
#include "platform/safe_save.h"
#include "platform/text_codec.h"

namespace tg {
namespace {

// The collator of the user's locale, case ignored. Under the C/POSIX
// locale Qt would fall back to code-point order, so English is used there:
// ICU's English collation is its root collation without tailoring.
QCollator MakeCollator() {
  QLocale locale = QLocale::system();
  if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  collator.setNumericMode(false);
  collator.setIgnorePunctuation(false);
  return collator;
}

const QCollator& Collator() {
  // One collator per thread avoids sharing it between threads; it is built at first use, so a
  // later change of locale does not reach it.
  thread_local const QCollator collator = MakeCollator();
  return collator;
}

QCollatorSortKey KeyOf(std::string_view s) {
  return Collator().sortKey(DisplayPath(std::string(s)));
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Bytes compared as unsigned values.
int CompareBytes(std::string_view a, std::string_view b) { return Sign(a.compare(b)); }

// The bytes decide when the keys are equal, as for "A" and "a" with case ignored, where "A" comes
// first. Only identical strings therefore compare as 0, which the binary search and the removal of
// duplicates rely on.
int CompareKeyed(const QCollatorSortKey& ka, std::string_view a, const QCollatorSortKey& kb,
                 std::string_view b) {
  if (const int c = ka.compare(kb)) return Sign(c);
  return CompareBytes(a, b);
}

}  // namespace

int CompareText(std::string_view a, std::string_view b) {
  const int c = Collator().compare(DisplayPath(std::string(a)), DisplayPath(std::string(b)));
  if (c != 0) return Sign(c);
  return CompareBytes(a, b);
}

// The views point into text and hold only as long as its bytes do. CR, LF and CR LF each end a
// line, so "a\r\n\rb" gives "a", "" and "b". A line end at the very end adds no empty line.
void SplitTextLineViews(std::string_view text, std::vector<std::string_view>& lines) {
  lines.clear();
  // The text stops at the first NUL; what follows is dropped.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    // The next LF, then a CR before it (memchr scans whole words at a time).
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
    const char* stop = lf ? lf : end;
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', stop - p));
    if (cr) {
      lines.emplace_back(p, cr - p);
      p = (cr + 1 == lf) ? lf + 1 : cr + 1;  // CR LF is one line end
    } else {
      lines.emplace_back(p, stop - p);
      p = stop + 1;
    }
  }
}

bool FitsOneLine(std::string_view text) {
  // The length is given because the NUL would otherwise end the literal early and not be searched
  // for.
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string_view> views;
  SplitTextLineViews(text, views);
  return {views.begin(), views.end()};
}

namespace {

template <typename Lines>
std::string JoinLines(const Lines& lines) {
  size_t total = 0;
  // Two more bytes per line for its CR LF, so the text is allocated once.
  for (const auto& l : lines) total += l.size() + 2;
  std::string text;
  text.reserve(total);
  for (const auto& l : lines) {
    text += l;
    text += "\r\n";
  }
  return text;
}

}  // namespace

std::string JoinTextLines(const std::vector<std::string>& lines) { return JoinLines(lines); }
std::string JoinTextLineViews(const std::vector<std::string_view>& lines) {
  return JoinLines(lines);
}

const std::string& StringList::operator[](int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("string list index");
  return items_[static_cast<size_t>(index)];
}

void StringList::SetSorted(bool sorted) {
  // Setting the same state again costs no sort. Switching sorting off leaves the entries in their
  // sorted order and only drops the keys.
  if (sorted == sorted_) return;
  sorted_ = sorted;
  if (sorted_)
    SortEntries();
  else
    keys_.clear();
}

void StringList::SortEntries() {
  // The collator compares two texts from their first difference, far less
  // work than a key of each; the order is that of the keys (CompareText).
  std::vector<QString> texts;
  texts.reserve(items_.size());
  for (const auto& s : items_) texts.push_back(DisplayPath(s));
  const QCollator& collator = Collator();
  std::vector<size_t> order(items_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (const int c = collator.compare(texts[a], texts[b])) return c < 0;
    return CompareBytes(items_[a], items_[b]) < 0;
  });
  std::vector<std::string> sortedItems;
  sortedItems.reserve(order.size());
  for (size_t i : order) {
    // Identical strings are neighbours after the sort, so comparing with the last one kept finds
    // every duplicate: "b", "A", "a", "A" becomes "A", "a", "b".
    if (!sortedItems.empty() && sortedItems.back() == items_[i]) continue;
    sortedItems.push_back(std::move(items_[i]));
  }
  items_ = std::move(sortedItems);
  // The old keys belong to the old positions. Empty slots are filled by KeyAt when a search first
  // reaches them.
  keys_.assign(items_.size(), std::nullopt);
}

// Needs a sorted list, where keys_ is as long as items_. It fills the cache even from const
// methods, so threads searching one sorted list at the same time need a lock.
const QCollatorSortKey& StringList::KeyAt(size_t index) const {
  std::optional<QCollatorSortKey>& key = keys_[index];
  if (!key) key = KeyOf(items_[index]);
  return *key;
}

// When s is absent, index is the place to insert it in a sorted list, but just 0 in an unsorted
// one.
bool StringList::Find(std::string_view s, int& index) const {
  index = 0;
  if (!sorted_) {
    const int i = IndexOf(s);
    if (i >= 0) index = i;
    return i >= 0;
  }
  return FindKeyed(KeyOf(s), s, index);
}

// Finds the first entry not below s. For "d" in "a", "c", "e", "c" is below, so lo becomes 2; "e"
// is not, so hi becomes 2, and index 2 is returned with false.
bool StringList::FindKeyed(const QCollatorSortKey& key, std::string_view s, int& index) const {
  int lo = 0, hi = Count();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    const size_t m = static_cast<size_t>(mid);
    if (CompareKeyed(KeyAt(m), items_[m], key, s) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  index = lo;
  return lo < Count() && items_[static_cast<size_t>(lo)] == s;
}

int StringList::Add(std::string s) {
  if (!sorted_) {
    items_.push_back(std::move(s));
    return Count() - 1;
  }
  int index = 0;
  // The key is made before s is moved away, and serves both the search and the new slot in keys_.
  QCollatorSortKey key = KeyOf(s);
  // A duplicate is not added; the caller gets the index of the entry already there.
  if (FindKeyed(key, s, index)) return index;
  items_.insert(items_.begin() + index, std::move(s));
  keys_.insert(keys_.begin() + index, std::move(key));
  return index;
}

void StringList::AddStrings(std::vector<std::string> list) {
  if (list.empty()) return;
  if (items_.empty()) {
    items_ = std::move(list);
  } else {
    items_.reserve(items_.size() + list.size());
    for (auto& s : list) items_.push_back(std::move(s));
  }
  // A sorted list of the same entries, each kept once, is exactly what
  // adding them one by one makes.
  if (sorted_) SortEntries();
}

void StringList::Insert(int index, std::string s) {
  if (index < 0 || index > Count()) throw std::out_of_range("string list index");
  // A sorted list ignores the position asked for, though index must still be in range.
  if (sorted_) {
    Add(std::move(s));
    return;
  }
  items_.insert(items_.begin() + index, std::move(s));
}

void StringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("string list index");
  items_.erase(items_.begin() + index);
  if (sorted_) keys_.erase(keys_.begin() + index);
}

void StringList::Clear() {
  items_.clear();
  keys_.clear();
}

void StringList::Put(int index, std::string s) {
  if (index < 0 || index >= Count()) throw std::out_of_range("string list index");
  if (sorted_) {
    // The new text may land at another index, and if it equals another entry the list ends up one
    // shorter.
    Delete(index);
    Add(std::move(s));
    return;
  }
  items_[static_cast<size_t>(index)] = std::move(s);
}

int StringList::IndexOf(std::string_view s) const {
  if (sorted_) {
    int index = 0;
    return Find(s, index) ? index : -1;
  }
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == s) return static_cast<int>(i);
  return -1;
}

bool StringList::LoadFromFile(const std::string& path) {
  // Clearing comes first, so a failed read leaves the list empty rather than with its old entries.
  Clear();
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  items_ = SplitTextLines(text);
  if (sorted_) SortEntries();
  return true;
}

bool StringList::SaveToFile(const std::string& path, std::string* error) const {
  // The last entry gets a CR LF too. An entry for which FitsOneLine is false does not come back
  // from LoadFromFile as the same single entry.
  return SafeSave(path, JoinTextLines(items_), error);
}

}  // namespace tg
