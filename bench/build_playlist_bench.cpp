// Play list build of 1,000 mixed files from the media corpus (bench/corpus/,
// made by bench/media/make_corpus.sh), side by side in one run:
//   device   the media device alone: open, milliseconds, length, close of
//            every file, in list order (the measuring a build does)
//   uncached LoadPlayList with empty cache files (every track measured; the
//            cache is filled and saved)
//   cached   LoadPlayList with a full cache of 10,000 entries, the 1,000
//            tracks' entries last (no device access)
// Build times run from the call to the history step (the list is ready);
// "+start" adds starting the first track. The window is shown (offscreen
// or not) and messages run as in the program. Best and median of the rounds.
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
  std::filesystem::create_directories(root + "Cache");
  std::filesystem::create_directories(music);
  setenv("ONDREL_APPDIR", root.c_str(), 1);

  // The corpus's files side by side in one folder (links, named by kind).
  int linked = 0;
  for (const auto& kind : std::filesystem::directory_iterator(corpus)) {
    if (!kind.is_directory() || kind.path().filename().string().front() == '.') continue;
    for (const auto& f : std::filesystem::directory_iterator(kind.path())) {
      const std::string name = kind.path().filename().string() + "_" + f.path().filename().string();
      std::error_code ec;
      std::filesystem::create_hard_link(f.path(), music + name, ec);
      if (ec) std::filesystem::create_symlink(std::filesystem::absolute(f.path()), music + name);
      ++linked;
    }
  }
  if (linked == 0) {
    std::fprintf(stderr, "no corpus in %s (run bench/media/make_corpus.sh)\n", corpus.c_str());
    return 1;
  }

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
    auto measureDevice = [&] {
      engine.Close1Click();  // the device free for measuring
      const auto t0 = Clock::now();
      for (const std::string& path : order.Items()) tg::MeasureFile(tg::RealMediaPort(), path);
      device.ms.push_back(MsSince(t0));
    };
    auto build = [&](Series& list, Series& total) {
      started = Clock::now();
      form.LoadPlayList(music, "");
      total.ms.push_back(MsSince(started));
      list.ms.push_back(built);
    };
    auto saveFullCache = [&] {
      tg::SafeSave(root + "Cache/TGName.dat", tg::JoinTextLines(names));
      tg::SafeSave(root + "Cache/TGDate.dat", tg::JoinTextLines(dates));
      tg::SafeSave(root + "Cache/TGTime.dat", tg::JoinTextLines(times));
    };

    for (int r = 0; r < rounds; ++r) {
      if (r == 0 || !onlyCached) {
        measureDevice();
        tg::ClearPlayTimeCache(root + "Cache/");
        build(uncached, uncachedTotal);
      }
      if (r == 0) {  // the other folders' entries first, then this folder's
        tg::StringList n, d, t;
        if (!n.LoadFromFile(root + "Cache/TGName.dat") ||
            !d.LoadFromFile(root + "Cache/TGDate.dat") ||
            !t.LoadFromFile(root + "Cache/TGTime.dat")) {
          std::fprintf(stderr, "the uncached build left no cache\n");
          return 1;
        }
        names.insert(names.end(), n.Items().begin(), n.Items().end());
        dates.insert(dates.end(), d.Items().begin(), d.Items().end());
        times.insert(times.end(), t.Items().begin(), t.Items().end());
      }
      saveFullCache();
      build(cached, cachedTotal);
    }

    std::printf("%d files, %d cache entries, %d rounds\n", order.Count(),
                static_cast<int>(names.size()), rounds);
    std::printf("%-22s %10s %10s\n", "", "best ms", "median ms");
    std::printf("%-22s %10.1f %10.1f\n", "device alone", device.Best(), device.Median());
    std::printf("%-22s %10.1f %10.1f\n", "build, no cache", uncached.Best(), uncached.Median());
    std::printf("%-22s %10.1f %10.1f\n", "  +start", uncachedTotal.Best(), uncachedTotal.Median());
    std::printf("%-22s %10.1f %10.1f\n", "build, full cache", cached.Best(), cached.Median());
    std::printf("%-22s %10.1f %10.1f\n", "  +start", cachedTotal.Best(), cachedTotal.Median());
    const double ratio = uncached.Median() / device.Median();
    const double tenth = cached.Median() / uncached.Median();
    std::printf(
        "no cache / device: %.2f (goal <= 1.5)   full cache / no cache: %.3f (goal < 0.1)\n", ratio,
        tenth);
    engine.Close1Click();
    status = ratio <= 1.5 && tenth < 0.1 ? 0 : 2;
  }  // the window saves its geometry when it goes
  std::filesystem::remove_all(root);
  return status;
}
