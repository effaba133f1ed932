#include "playlist/play_time_cache.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "platform/file_system.h"
#include "platform/safe_save.h"
#include "settings/setting_keys.h"

namespace tg {

namespace {

// Whether text is exactly its lines, each ended by CR LF (what saving the
// lines writes). The lines are views into text, so each must be followed by
// CR LF and the last one end the text: a lone CR or LF, or bytes after a
// NUL, fail.
bool IsSavedForm(std::string_view text, const std::vector<std::string_view>& lines) {
  size_t at = 0;
  for (const std::string_view line : lines) {
    if (line.data() != text.data() + at) return false;
    at += line.size();
    if (text.substr(at, 2) != "\r\n") return false;
    at += 2;
  }
  return at == text.size();
}

}  // namespace

int32_t ReadUseTimeCache(IniStore& ini) {
  const int32_t value = ini.ReadIniInteger(keys::kSection, keys::kUseTimeCache, -1);
  if (value == 0 || value == 1) return value;
  ini.WriteIniInteger(keys::kSection, keys::kUseTimeCache, 1);
  return 1;
}

void PlayTimeCache::Clear() {
  nameText_.clear();
  dateText_.clear();
  timeText_.clear();
  kept_.clear();
  names_.clear();
  dates_.clear();
  times_.clear();
  slots_.clear();
  indexed_ = 0;
  matchesFiles_ = false;
}

int PlayTimeCache::FirstIndexOf(std::string_view path) const {
  if (slots_.empty()) return -1;
  const size_t hash = std::hash<std::string_view>{}(path);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.index < 0) return -1;
    if (slot.hash == hash && names_[slot.index] == path) return slot.index;
  }
}

void PlayTimeCache::IndexEntry(int index) {
  if ((indexed_ + 1) * 2 > slots_.size()) Rehash(std::max<size_t>(16, slots_.size() * 2));
  const std::string_view name = names_[index];
  const size_t hash = std::hash<std::string_view>{}(name);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.index < 0) {
      slot = {hash, index};
      ++indexed_;
      return;
    }
    if (slot.hash == hash && names_[slot.index] == name) return;  // an earlier entry
  }
}

void PlayTimeCache::Rehash(size_t slotCount) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slotCount, Slot{});
  const size_t mask = slotCount - 1;
  for (const Slot& s : old) {
    if (s.index < 0) continue;
    size_t i = s.hash & mask;
    while (slots_[i].index >= 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void PlayTimeCache::Load(const std::string& cacheDir) {
  Clear();
  const std::string timePath = cacheDir + kCacheTimeFile;
  const std::string namePath = cacheDir + kCacheNameFile;
  const std::string datePath = cacheDir + kCacheDateFile;
  if (!FileExists(timePath) || !FileExists(namePath) || !FileExists(datePath)) return;
  // An unreadable file counts as a missing one: the build starts empty and
  // its save rewrites all three.
  if (!ReadWholeFile(timePath, timeText_) || !ReadWholeFile(namePath, nameText_) ||
      !ReadWholeFile(datePath, dateText_)) {
    Clear();
    return;
  }
  SplitTextLineViews(timeText_, times_);
  SplitTextLineViews(nameText_, names_);
  SplitTextLineViews(dateText_, dates_);
  if (times_.size() != names_.size() || names_.size() != dates_.size()) {
    Clear();
    return;
  }
  size_t slotCount = 16;
  while (slotCount < names_.size() * 2 + 2) slotCount *= 2;
  slots_.assign(slotCount, Slot{});
  for (int i = 0; i < Count(); ++i) IndexEntry(i);
  matchesFiles_ = IsSavedForm(timeText_, times_) && IsSavedForm(nameText_, names_) &&
                  IsSavedForm(dateText_, dates_);
}

std::string_view PlayTimeCache::Keep(std::string text) {
  return kept_.emplace_back(std::move(text));
}

PlayTimeCache::LookUpResult PlayTimeCache::LookUp(const std::string& path) const {
  return LookUp(path, [&path] { return FileAgeDos(path); });
}

PlayTimeCache::LookUpResult PlayTimeCache::LookUp(const std::string& path,
                                                  const std::function<int32_t()>& stampOf) const {
  LookUpResult result;
  const int b = FirstIndexOf(path);
  if (b < 0) return result;

  // A date that is no number can never equal a stamp: a plain miss, as for
  // a changed file.
  const std::optional<int32_t> date = ParseDecimalInteger(dates_[b]);
  if (!date || *date != stampOf()) return result;

  const std::string_view time = times_[b];
  if (!time.empty()) {
    const std::optional<int32_t> ms = ParseDecimalInteger(time);
    if (!ms || *ms < 0) {
      // "-1" (postponed) or a time that is no length: measure again and
      // put the new length into this entry.
      result.found = Found::Remembered;
      result.index = b;
      return result;
    }
  }
  result.found = Found::Usable;
  result.lengthText.assign(time);
  result.index = b;
  return result;
}

void PlayTimeCache::Bookkeep(const std::string& path, int rememberedIndex,
                             const std::string& lengthText) {
  matchesFiles_ = false;
  if (rememberedIndex >= 0 && rememberedIndex < Count()) {
    times_[rememberedIndex] = Keep(lengthText);
    return;
  }
  // A name that cannot be one line is not kept: it would shift the three
  // files against each other.
  if (!FitsOneLine(path)) return;
  names_.push_back(Keep(path));
  dates_.push_back(Keep(std::to_string(FileAgeDos(path))));
  times_.push_back(Keep(lengthText));
  IndexEntry(Count() - 1);
}

bool PlayTimeCache::Save(const std::string& cacheDir) const {
  // Failures are not reported: the next build meets files of different
  // lengths and rewrites all three.
  return SafeSave(cacheDir + kCacheDateFile, JoinTextLineViews(dates_)) &&
         SafeSave(cacheDir + kCacheNameFile, JoinTextLineViews(names_)) &&
         SafeSave(cacheDir + kCacheTimeFile, JoinTextLineViews(times_));
}

void UpdatePlayTimeCacheAtTrackStart(const std::string& cacheDir, IniStore& ini,
                                     const std::string& path, const std::string& lengthText) {
  if (ReadUseTimeCache(ini) != 1) return;
  StringList times;
  StringList names;
  const std::string timePath = cacheDir + kCacheTimeFile;
  const std::string namePath = cacheDir + kCacheNameFile;
  if (FileExists(timePath)) {
    times.LoadFromFile(timePath);  // unreadable: stays empty, nothing written
    if (FileExists(namePath)) names.LoadFromFile(namePath);
  }
  const int t = names.IndexOf(path);
  if (t < 0 || t >= times.Count()) return;
  times.Put(t, lengthText);
  times.SaveToFile(timePath);  // a failure is ignored
}

void ClearPlayTimeCache(const std::string& cacheDir) {
  DeleteFileAt(cacheDir + kCacheTimeFile);
  DeleteFileAt(cacheDir + kCacheNameFile);
  DeleteFileAt(cacheDir + kCacheDateFile);
}

}  // namespace tg
