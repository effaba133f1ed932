// Play-time cache: Load and 1,000 look-ups against caches of 100, 10,000 and
// 100,000 entries. The 1,000 tracks looked up are real files whose entries
// come last in the cache, the worst place for a search from the start (a
// cache smaller than 1,000 is looked up round and round); the "scan" column
// times the same look-ups as a plain search of the name list, for comparison. A hit also reads the
// file's modification stamp; a miss (a path not in the cache) is the search alone. Best of five
// rounds. Run: cache_lookup_bench [entries...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/safe_save.h"
#include "platform/string_list.h"
#include "playlist/play_time_cache.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr int kTracks = 1000;

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes = {100, 10000, 100000};
  if (argc > 1) {
    sizes.clear();
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  }

  char pattern[] = "/tmp/ondrel-bench-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string root = std::string(pattern) + "/";
  const std::string cacheDir = root + "Cache/";
  const std::string music = root + "music/";
  std::filesystem::create_directories(cacheDir);
  std::filesystem::create_directories(music);

  std::vector<std::string> tracks;
  for (int i = 0; i < kTracks; ++i) {
    tracks.push_back(music + "track " + std::to_string(i) + ".mid");
    tg::SafeSave(tracks.back(), "MThd");
  }

  std::vector<std::string> absent;  // paths no cache holds
  for (int i = 0; i < kTracks; ++i)
    absent.push_back(music + "absent " + std::to_string(i) + ".mid");

  std::printf("%9s %9s %9s %10s %10s %10s\n", "entries", "load ms", "files ms", "hits ms",
              "misses ms", "scan ms");
  std::printf("%9s %9s %9s %10s %10s %10s\n", "", "", "(of load)", "(1000)", "(1000)", "(1000)");
  int failures = 0;
  for (const int size : sizes) {
    // Fictional entries of other folders first, then the tracks looked up.
    std::vector<std::string> names, dates, times;
    const int others = size > kTracks ? size - kTracks : 0;
    for (int i = 0; i < others; ++i) {
      names.push_back("/home/user/Music/Album " + std::to_string(i / 12) + "/track " +
                      std::to_string(i % 12) + ".mp3");
      dates.push_back("1482381312");
      times.push_back("183000");
    }
    for (int i = 0; i < kTracks && static_cast<int>(names.size()) < size; ++i) {
      names.push_back(tracks[i]);
      dates.push_back(std::to_string(tg::FileAgeDos(tracks[i])));
      times.push_back(std::to_string(60000 + i));
    }
    tg::SafeSave(cacheDir + tg::kCacheNameFile, tg::JoinTextLines(names));
    tg::SafeSave(cacheDir + tg::kCacheDateFile, tg::JoinTextLines(dates));
    tg::SafeSave(cacheDir + tg::kCacheTimeFile, tg::JoinTextLines(times));

    // Each time is the best of a few rounds: the machine is shared.
    constexpr int kRounds = 5;
    tg::PlayTimeCache cache;
    double loadMs = 1e9, listsMs = 1e9, hitMs = 1e9, missMs = 1e9, scanMs = 1e9;
    int usable = 0;
    long found = 0;
    const int inCache = std::min(size, kTracks);  // small caches: round and round
    for (int round = 0; round < kRounds; ++round) {
      auto start = Clock::now();
      cache.Load(cacheDir);
      loadMs = std::min(loadMs, MsSince(start));

      // The three files alone, without the index.
      start = Clock::now();
      tg::StringList lists[3];
      lists[0].LoadFromFile(cacheDir + tg::kCacheTimeFile);
      lists[1].LoadFromFile(cacheDir + tg::kCacheNameFile);
      lists[2].LoadFromFile(cacheDir + tg::kCacheDateFile);
      listsMs = std::min(listsMs, MsSince(start));

      // Hits: each reads the file's stamp as well.
      start = Clock::now();
      usable = 0;
      for (int i = 0; i < kTracks; ++i)
        usable += cache.LookUp(tracks[i % inCache]).found == tg::PlayTimeCache::Found::Usable;
      hitMs = std::min(hitMs, MsSince(start));

      // Misses: the search alone.
      start = Clock::now();
      int misses = 0;
      for (const auto& a : absent)
        misses += cache.LookUp(a).found == tg::PlayTimeCache::Found::Miss;
      missMs = std::min(missMs, MsSince(start));
      if (misses != kTracks) ++failures;

      start = Clock::now();
      found = 0;
      for (int i = 0; i < kTracks; ++i) {
        const auto& names = cache.Names();
        found += std::find(names.begin(), names.end(), tracks[i % inCache]) != names.end();
      }
      scanMs = std::min(scanMs, MsSince(start));
    }

    const int expected = kTracks;
    if (cache.Count() != size || usable != expected || found != expected) ++failures;
    std::printf("%9d %9.2f %9.2f %10.3f %10.3f %10.2f%s\n", size, loadMs, listsMs, hitMs, missMs,
                scanMs, usable == expected ? "" : "  (wrong hits)");
  }
  std::filesystem::remove_all(root);
  return failures == 0 ? 0 : 1;
}
