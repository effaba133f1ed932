// libFuzzer target for the text helpers of the platform layer: text-list
// lines, INI integers, display text and the string-list order; then text
// lists and the play-time cache saved to files and loaded back.
// Build and run with fuzz/run.sh.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_store.h"
#include "platform/string_list.h"
#include "platform/text_codec.h"
#include "playlist/play_time_cache.h"

#include "fuzz_support.h"

namespace {

using tg::fuzz::Check;
using tg::fuzz::MakeTempFolder;
using tg::fuzz::ReadFile;
using tg::fuzz::WriteFile;

std::string g_dir;  // with a trailing "/"

int Sign(int v) { return (v > 0) - (v < 0); }

template <typename A, typename B>
bool SameLines(const A& a, const B& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::string_view(a[i]) != std::string_view(b[i])) return false;
  return true;
}

// A text list saved and loaded back: the same entries, and the file is
// the entries each ended by CR LF. Sorted, the entries come back ordered
// and without duplicates.
void CheckTextList(const std::vector<std::string>& lines) {
  const std::string path = g_dir + "list.txt";
  tg::StringList list;
  list.AddStrings(lines);
  Check(list.SaveToFile(path), "text list not saved");
  Check(ReadFile(path) == tg::JoinTextLines(lines), "text list file differs");
  tg::StringList back;
  back.Add("stale");
  Check(back.LoadFromFile(path) && back.Items() == lines, "text list does not load back");

  if (lines.size() > 24) return;  // collation is slow; a few lines show the order
  tg::StringList sorted;
  sorted.SetSorted(true);
  Check(sorted.LoadFromFile(path), "sorted text list does not load");
  for (int i = 1; i < sorted.Count(); ++i)
    Check(tg::CompareText(sorted[i - 1], sorted[i]) < 0, "sorted text list out of order");
  for (const std::string& l : lines) Check(sorted.IndexOf(l) >= 0, "sorted text list lost a line");
}

// The three cache files from the pieces of text between bytes 0x01 (one
// piece serves for all three, two for the names and the rest). Loading
// reads their lines when the counts agree; saving writes them back; a
// cache that says it matches its files saves their very bytes.
void CheckPlayTimeCache(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (size_t start = 0; pieces.size() < 3;) {
    const size_t sep = pieces.size() < 2 ? text.find('\x01', start) : std::string_view::npos;
    pieces.push_back(text.substr(start, sep == std::string_view::npos ? sep : sep - start));
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  while (pieces.size() < 3) pieces.push_back(pieces.back());
  const std::string_view nameText = pieces[0], dateText = pieces[1], timeText = pieces[2];

  const std::string dir = g_dir + "cache/";
  WriteFile(dir + tg::kCacheNameFile, nameText);
  WriteFile(dir + tg::kCacheDateFile, dateText);
  WriteFile(dir + tg::kCacheTimeFile, timeText);
  const auto names = tg::SplitTextLines(nameText);
  const auto dates = tg::SplitTextLines(dateText);
  const auto times = tg::SplitTextLines(timeText);
  const bool loads = names.size() == dates.size() && dates.size() == times.size();

  tg::PlayTimeCache cache;
  cache.Load(dir);
  if (!loads) {
    Check(cache.Count() == 0 && !cache.MatchesFiles(), "files of different lengths loaded");
    return;
  }
  Check(SameLines(cache.Names(), names) && SameLines(cache.Dates(), dates) &&
            SameLines(cache.Times(), times),
        "cache lines differ from the files' lines");
  const bool savedForm = nameText == tg::JoinTextLines(names) &&
                         dateText == tg::JoinTextLines(dates) &&
                         timeText == tg::JoinTextLines(times);
  Check(cache.MatchesFiles() == savedForm, "cache says it matches its files when it does not");

  // Each name finds its first entry, whatever its date says.
  for (size_t i = 0; i < names.size() && i < 64; ++i) {
    const auto r = cache.LookUp(names[i], [] { return -2; });
    size_t first = 0;
    while (names[first] != names[i]) ++first;
    const auto date = tg::ParseDecimalInteger(dates[first]);
    if (date && *date == -2)
      Check(r.index == int(first), "look-up found another entry");
    else
      Check(r.found == tg::PlayTimeCache::Found::Miss && r.index == -1, "look-up hit a wrong date");
  }

  // An entry added, saved and loaded again: the lines come back, the new
  // entry last, and the files now match.
  const std::string added = g_dir + "added " + std::to_string(names.size()) + ".mid";
  cache.Bookkeep(added, -1, "1234");
  Check(!cache.MatchesFiles(), "a changed cache still matches its files");
  Check(cache.Save(dir), "cache not saved");
  tg::PlayTimeCache again;
  again.Load(dir);
  Check(again.Count() == int(names.size()) + 1 && again.MatchesFiles(),
        "saved cache does not load");
  Check(SameLines(again.Names(), cache.Names()) && SameLines(again.Dates(), cache.Dates()) &&
            SameLines(again.Times(), cache.Times()),
        "saved cache loads other lines");
  const auto r = again.LookUp(added, [] { return -1; });  // the file does not exist: stamp -1
  Check(r.found == tg::PlayTimeCache::Found::Usable && r.lengthText == "1234" &&
            (r.index == again.Count() - 1 || again.Names()[r.index] == added),
        "added entry not found");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tg::fuzz::g_target = "text_fuzz";
  g_dir = MakeTempFolder("text-fuzz");
  Check(::mkdir((g_dir + "cache").c_str(), 0700) == 0, "cannot make the cache folder");
  std::atexit([] {
    for (const char* name : {tg::kCacheNameFile, tg::kCacheDateFile, tg::kCacheTimeFile})
      ::unlink((g_dir + "cache/" + name).c_str());
    ::rmdir((g_dir + "cache").c_str());
    ::unlink((g_dir + "list.txt").c_str());
    ::rmdir(g_dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Lines read back as they were written.
  const auto lines = tg::SplitTextLines(text);
  Check(tg::SplitTextLines(tg::JoinTextLines(lines)) == lines);

  // Integers: the default comes back for anything not a number, and a
  // number written as decimal text reads back the same.
  const int32_t a = tg::ParseIniInteger(text, 7);
  const int32_t b = tg::ParseIniInteger(text, 8);
  if (a != b) Check(a == 7 && b == 8);
  if (a == b) Check(tg::ParseIniInteger(std::to_string(a), 0) == a);

  // Display text: whatever is shown is UTF-8, and UTF-8 shows as itself.
  const std::string shown = tg::ToBytes(tg::DisplayText(text));
  Check(tg::ToBytes(tg::DisplayText(shown)) == shown);

  // Order: antisymmetric, zero only for equal bytes, sorted mode keeps one copy.
  const size_t half = size / 2;
  const std::string x = text.substr(0, half), y = text.substr(half);
  const int xy = tg::CompareText(x, y), yx = tg::CompareText(y, x);
  Check(Sign(xy) == -Sign(yx));
  Check((xy == 0) == (x == y));
  tg::StringList list;
  list.SetSorted(true);
  list.Add(y);
  list.Add(x);
  list.Add(y);
  Check(list.Count() == (x == y ? 1 : 2));
  Check(list.IndexOf(x) >= 0 && list.IndexOf(y) >= 0);
  if (list.Count() == 2) Check(tg::CompareText(list[0], list[1]) < 0);

  CheckTextList(lines);
  CheckPlayTimeCache(text);
  return 0;
}
