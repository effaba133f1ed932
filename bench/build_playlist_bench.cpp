// Play list builds of the media corpus (bench/corpus/, made by
// bench/media/make_corpus.sh), side by side in one run. First its 1,000
// mixed files:
//   device   the media device alone: open, milliseconds, length, close of
//            every file, in list order (the measuring a build does)
//   uncached LoadPlayList with empty cache files (every track measured; the
//            cache is filled and saved)
//   cached   LoadPlayList with a full cache of 10,000 entries, the 1,000
//            tracks' entries last (no device access)
// then a folder of 10,000 tracks (each corpus file linked ten times under
// other names): one uncached build, which fills a cache of exactly those
// 10,000 entries, and the cached builds. A large folder must cost no more
// per track than a small one: the 10,000-track cached build may take at
// most 12 times the 1,000-track one; closing it is compared the same way
// (all of a 1,000-track list fits the processor's cache). The small
// cached build and its close run several times a round, so that their
// best is as steady as the large one's; the growth compares best times.
// Build times run from the call to the history step (the list is ready);
// "+start" adds starting the first track. Each build begins with no list
// open; closing a list (emptying the track menu) is timed on its own. The
// window is shown (offscreen or not) and messages run as in the program.
// Best and median of the rounds.
// Run: build_playlist_bench [corpus dir] [rounds] [cached]
//      (TG_BENCH_NO_TICKS=1: the position bar drawn without tick marks)
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/mci_commands.h"
#include "platform/file_system.h"
#include "platform/ini_store.h"
#include "platform/safe_save.h"
#include "platform/string_list.h"
#include "playlist/play_list_builder.h"
#include "playlist/play_time_cache.h"
#include "shell/form1.h"
#include "shell/track_bar.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Series {
  std::vector<double> ms;
  double Best() const { return *std::min_element(ms.begin(), ms.end()); }
  double Median() const {
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
  }
};

constexpr int kCacheEntries = 10000;
constexpr int kLargeCopies = 10;   // the large folder: 10 links per corpus file
constexpr int kSmallRepeats = 10;  // small cached builds (and closes) per round

// Links the corpus's files side by side into folder (hard links, symbolic
// where that fails), each name prefixed; returns how many.
int LinkCorpus(const std::string& corpus, const std::string& folder, const std::string& prefix) {
  int linked = 0;
  for (const auto& kind : std::filesystem::directory_iterator(corpus)) {
    if (!kind.is_directory() || kind.path().filename().string().front() == '.') continue;
    for (const auto& f : std::filesystem::directory_iterator(kind.path())) {
      const std::string name =
          prefix + kind.path().filename().string() + "_" + f.path().filename().string();
      std::error_code ec;
      std::filesystem::create_hard_link(f.path(), folder + name, ec);
      if (ec) std::filesystem::create_symlink(std::filesystem::absolute(f.path()), folder + name);
      ++linked;
    }
  }
  return linked;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string corpus = argc > 1 ? argv[1] : "bench/corpus";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  // "cached": after the first round only the cached build is repeated (for
  // profiling it).
  const bool onlyCached = argc > 3 && std::string(argv[3]) == "cached";
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);

  // Inside the corpus folder, so its files can be hard links (a real
  // folder of files); symbolic links where that fails.
  std::string pattern = corpus + "/.build-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string root = std::filesystem::weakly_canonical(pattern).string() + "/";
  const std::string music = root + "music/";
  const std::string large = root + "large/";
  std::filesystem::create_directories(root + "Cache");
  std::filesystem::create_directories(music);
  std::filesystem::create_directories(large);
  setenv("ONDREL_APPDIR", root.c_str(), 1);

  // The corpus's files side by side in one folder (links, named by kind).
  if (LinkCorpus(corpus, music, "") == 0) {
    std::fprintf(stderr, "no corpus in %s (run bench/media/make_corpus.sh)\n", corpus.c_str());
    return 1;
  }
  for (int copy = 0; copy < kLargeCopies; ++copy)
    LinkCorpus(corpus, large, "c" + std::to_string(copy) + "_");

  QApplication app(argc, argv);
  int status = 0;
  {
    // Errors go to standard error.
    TForm1 form(tg::RealMediaPort(), &tg::StandardErrorPrompts());
    form.show();
    // TG_BENCH_NO_TICKS=1: the position bar without its tick marks, to see
    // what painting them costs the builds.
    if (std::getenv("TG_BENCH_NO_TICKS")) form.TrackBar1->setTickPosition(QSlider::NoTicks);
    tg::Engine& engine = form.engine();
    tg::PlayListBuilder& builder = form.builder();
    engine.hooks.UpdateHistoryEntry = [] { return true; };
    Clock::time_point started;
    double built = 0;
    builder.RecordHistoryFolder = [&](const std::string&) { built = MsSince(started); };
    tg::IniStore(root + "Ondrel.ini").WriteIniInteger("OndrelTG", "UseTimeCache", 1);

    // The list order, for the device alone and for the full cache.
    tg::StringList order;
    order.SetSorted(true);
    for (const auto& f : std::filesystem::directory_iterator(music)) order.Add(f.path().string());

    std::vector<std::string> names, dates, times;
    for (int i = 0; i < kCacheEntries - order.Count(); ++i) {
      names.push_back("/home/user/Music/Album " + std::to_string(i / 12) + "/track " +
                      std::to_string(i % 12) + ".mp3");
      dates.push_back("1482381312");
      times.push_back("183000");
    }

    Series device, uncached, uncachedTotal, cached, cachedTotal;
    Series largeUncached, largeUncachedTotal, largeCached, largeCachedTotal;
    auto measureDevice = [&] {
      engine.Close1Click();  // the device free for measuring
      const auto t0 = Clock::now();
      for (const std::string& path : order.Items()) tg::MeasureFile(tg::RealMediaPort(), path);
      device.ms.push_back(MsSince(t0));
    };
    // The open list is closed first, outside the build's time; closing is
    // timed on its own, by the list's size.
    Series closeSmall, closeLarge;
    auto close = [&](Series& series) {
      const auto t0 = Clock::now();
      engine.Close1Click();
      series.ms.push_back(MsSince(t0));
    };
    auto build = [&](const std::string& folder, Series& list, Series& total) {
      engine.Close1Click();
      started = Clock::now();
      form.LoadPlayList(folder, "");
      total.ms.push_back(MsSince(started));
      list.ms.push_back(built);
    };
    auto saveCache = [&](const std::vector<std::string>& n, const std::vector<std::string>& d,
                         const std::vector<std::string>& t) {
      tg::SafeSave(root + "Cache/TGName.dat", tg::JoinTextLines(n));
      tg::SafeSave(root + "Cache/TGDate.dat", tg::JoinTextLines(d));
      tg::SafeSave(root + "Cache/TGTime.dat", tg::JoinTextLines(t));
    };
    // The cache files as a build left them.
    auto loadCache = [&](std::vector<std::string>& n, std::vector<std::string>& d,
                         std::vector<std::string>& t) {
      tg::StringList ln, ld, lt;
      if (!ln.LoadFromFile(root + "Cache/TGName.dat") ||
          !ld.LoadFromFile(root + "Cache/TGDate.dat") ||
          !lt.LoadFromFile(root + "Cache/TGTime.dat"))
        return false;
      n.insert(n.end(), ln.Items().begin(), ln.Items().end());
      d.insert(d.end(), ld.Items().begin(), ld.Items().end());
      t.insert(t.end(), lt.Items().begin(), lt.Items().end());
      return true;
    };
    std::vector<std::string> largeNames, largeDates, largeTimes;

    for (int r = 0; r < rounds; ++r) {
      if (r == 0 || !onlyCached) {
        measureDevice();
        tg::ClearPlayTimeCache(root + "Cache/");
        build(music, uncached, uncachedTotal);
      }
      if (r == 0) {
        // The other folders' entries first, then this folder's.
        bool loaded = loadCache(names, dates, times);
        // The large folder measured once; its cache holds just its tracks.
        tg::ClearPlayTimeCache(root + "Cache/");
        build(large, largeUncached, largeUncachedTotal);
        loaded = loaded && loadCache(largeNames, largeDates, largeTimes);
        if (!loaded) {
          std::fprintf(stderr, "the uncached build left no cache\n");
          return 1;
        }
      }
      saveCache(names, dates, times);
      for (int k = 0; k < kSmallRepeats; ++k) {
        build(music, cached, cachedTotal);
        close(closeSmall);
      }
      saveCache(largeNames, largeDates, largeTimes);
      build(large, largeCached, largeCachedTotal);
      close(closeLarge);
    }

    std::printf("%d files, %d cache entries, %d rounds (full cache and close: %d a round)\n",
                order.Count(), static_cast<int>(names.size()), rounds, kSmallRepeats);
    std::printf("%-22s %10s %10s\n", "", "best ms", "median ms");
    std::printf("%-22s %10.1f %10.1f\n", "device alone", device.Best(), device.Median());
    std::printf("%-22s %10.1f %10.1f\n", "build, no cache", uncached.Best(), uncached.Median());
    std::printf("%-22s %10.1f %10.1f\n", "  +start", uncachedTotal.Best(), uncachedTotal.Median());
    std::printf("%-22s %10.1f %10.1f\n", "build, full cache", cached.Best(), cached.Median());
    std::printf("%-22s %10.1f %10.1f\n", "  +start", cachedTotal.Best(), cachedTotal.Median());
    std::printf("%-22s %10.1f %10.1f\n", "close the list", closeSmall.Best(), closeSmall.Median());
    const double ratio = uncached.Median() / device.Median();
    const double tenth = cached.Median() / uncached.Median();
    std::printf(
        "no cache / device: %.2f (goal <= 1.5)   full cache / no cache: %.3f (goal < 0.1)\n", ratio,
        tenth);

    std::printf("\n%d files, %d cache entries (one uncached build)\n",
                static_cast<int>(largeNames.size()), static_cast<int>(largeNames.size()));
    std::printf("%-22s %10s %10s\n", "", "best ms", "median ms");
    std::printf("%-22s %10.1f %10.1f\n", "build, no cache", largeUncached.Best(),
                largeUncached.Median());
    std::printf("%-22s %10.1f %10.1f\n", "  +start", largeUncachedTotal.Best(),
                largeUncachedTotal.Median());
    std::printf("%-22s %10.1f %10.1f\n", "build, full cache", largeCached.Best(),
                largeCached.Median());
    std::printf("%-22s %10.1f %10.1f\n", "  +start", largeCachedTotal.Best(),
                largeCachedTotal.Median());
    std::printf("%-22s %10.1f %10.1f\n", "close the list", closeLarge.Best(), closeLarge.Median());
    // Best against best: the least disturbed run of each.
    const double growth = largeCached.Best() / cached.Best();
    const double closeGrowth = closeLarge.Best() / closeSmall.Best();
    std::printf(
        "10,000 / 1,000 files, best (median): full cache %.1f (%.1f) (goal <= 12), close %.1f "
        "(%.1f)\n",
        growth, largeCached.Median() / cached.Median(), closeGrowth,
        closeLarge.Median() / closeSmall.Median());
    engine.Close1Click();
    status = ratio <= 1.5 && tenth < 0.1 && growth <= 12 ? 0 : 2;
  }  // the window saves its geometry when it goes
  std::filesystem::remove_all(root);
  return status;
}
