#pragma once
// The play-time cache: the measured lengths of every file ever listed, kept
// across runs in three parallel text-list files in the cache folder.
// Line k of each file belongs to entry k:
//   "TGName.dat"  the track's full path (raw bytes)
//   "TGDate.dat"  its DOS modification stamp when the entry was made
//   "TGTime.dat"  its length in ms as decimal text, or "-1" (not measured)
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/decimal.h"
#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "platform/string_list.h"

namespace tg {

inline constexpr const char* kCacheNameFile = "TGName.dat";
inline constexpr const char* kCacheDateFile = "TGDate.dat";
inline constexpr const char* kCacheTimeFile = "TGTime.dat";

// The UseTimeCache setting as the cache uses it: read with the default -1;
// any value other than 0 and 1 counts as 1, and 1 is written back (a failed
// write throws WriteError, as every settings write does).
int32_t ReadUseTimeCache(IniStore& ini);

// The cache as one play list build holds it, from loading to saving.
class PlayTimeCache {
 public:
  enum class Found {
    Usable,      // lengthText is the track's length (may be empty, see LookUp)
    Remembered,  // a miss; the entry at index is updated by Bookkeep
    Miss,        // a miss; Bookkeep appends a new entry
  };
  struct LookUpResult {
    Found found = Found::Miss;
    std::string lengthText;  // only for Usable
    int index = -1;          // the entry for Usable and Remembered, else -1
  };

  // Fills the lists from the three files in cacheDir (with trailing "/").
  // A missing or unreadable file, or files of different line counts, leave
  // the cache empty. The memory of an earlier load is used again.
  void Load(const std::string& cacheDir);
  void Clear();

  // The first entry, in file order, whose name is path (exact bytes):
  // - none: Miss;
  // - its date is not a decimal integer or differs from FileAgeDos(path):
  //   Miss (the old entry stays and keeps coming first);
  // - its time is "-1", or is neither empty nor a decimal integer >= 0:
  //   Remembered, so the new length replaces it in place;
  // - otherwise Usable with the time text. An empty time is usable and
  //   gives an empty length text; the builder stops on that.
  LookUpResult LookUp(const std::string& path) const;
  // The same, with the file's stamp given by stampOf (asked only when an
  // entry has the name).
  LookUpResult LookUp(const std::string& path, const std::function<int32_t()>& stampOf) const;

  // After a miss: with a remembered index (>= 0) the entry's time becomes
  // lengthText; otherwise path, its stamp taken now and lengthText are
  // appended, unless path holds a CR or LF (it is then not cached).
  void Bookkeep(const std::string& path, int rememberedIndex, const std::string& lengthText);

  // Writes "TGDate.dat", "TGName.dat", "TGTime.dat" in this order, each
  // replaced whole through the safe save. The first failure ends the save;
  // the later files are not written. True when all three were written.
  bool Save(const std::string& cacheDir) const;

  // True when Save would write the very bytes the files hold: all three
  // loaded, every line ending in CR LF, and nothing added or replaced since.
  bool MatchesFiles() const { return matchesFiles_; }

  int Count() const { return static_cast<int>(names_.size()); }
  const std::vector<std::string_view>& Names() const { return names_; }
  const std::vector<std::string_view>& Dates() const { return dates_; }
  const std::vector<std::string_view>& Times() const { return times_; }

 private:
  // The index of the first entry named path, or -1.
  int FirstIndexOf(std::string_view path) const;
  // Records entry index under its name unless an earlier entry has it.
  void IndexEntry(int index);
  void Rehash(size_t slotCount);

  // Text written during this build; its strings never move (a deque).
  std::string_view Keep(std::string text);

  // The files' contents as loaded, and each entry's lines as views into
  // them or into kept_.
  std::string nameText_;
  std::string dateText_;
  std::string timeText_;
  std::deque<std::string> kept_;
  std::vector<std::string_view> names_;
  std::vector<std::string_view> dates_;
  std::vector<std::string_view> times_;
  // Name -> index of its first entry, so a look-up does not scan the list:
  // an open-addressing table over names_ (a power of two of slots, at most
  // half full; hash and entry index per slot, index -1 for a free slot).
  struct Slot {
    size_t hash = 0;
    int index = -1;
  };
  std::vector<Slot> slots_;
  size_t indexed_ = 0;
  bool matchesFiles_ = false;
};

// After a postponed track was measured at its start: when UseTimeCache is 1,
// the first entry of "TGName.dat" whose name is path gets lengthText in
// "TGTime.dat" (only that file is written; its failure is ignored). The
// date is not compared and "TGDate.dat" is not touched.
void UpdatePlayTimeCacheAtTrackStart(const std::string& cacheDir, IniStore& ini,
                                     const std::string& path, const std::string& lengthText);

// Deletes "TGTime.dat", "TGName.dat" and "TGDate.dat", in this order,
// whatever each deletion gives.
void ClearPlayTimeCache(const std::string& cacheDir);

}  // namespace tg
