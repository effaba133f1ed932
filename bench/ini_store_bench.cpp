// Settings file: what the player's settings accesses cost on a normal
// "Ondrel.ini" and on one that also holds another section of many lines
// (1,000,000 by default; a file of about 25 MB). Each file is timed for:
//   start     the start-up as the program makes it (player prepared, start-up
//             settings, folders, a one-track list built and its track
//             started), on a copy of the file at a new path, with nothing
//             kept from before, as in a new process;
//   open      the settings dialog filled;
//   ok        the dialog's OK with nothing changed, and with one option changed;
//   close     the window geometry written at exit;
//   read      1,000 reads of a key;
//   write     100 writes that change a key;
//   outside   a change by another program, then one read.
// Best of the rounds (default 5), in ms; parses of the file counted; the peak
// RSS of the process at the end. The device is a stub that answers at once,
// so only the settings work is timed.
// Run: ini_store_bench [lines] [rounds]
#include <sys/resource.h>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/ini_store.h"
// Also builds on a tree that keeps nothing, for comparisons.
#if __has_include("platform/ini_text.h")
#include "platform/ini_cache.h"
#include "platform/ini_text.h"
static uint64_t Parses() { return tg::IniText::ParseCount(); }
static void ForgetKept() { tg::ForgetIniFiles(); }
#else
static uint64_t Parses() { return 0; }
static void ForgetKept() {}
#endif
#include "player/player.h"
#include "player/settings_form.h"
#include "settings/startup_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

// Answers every command at once: a length of 60 s, the mode "playing".
class StubPort : public tg::MediaPort {
 public:
  int32_t Send(const std::string& command, char* reply, unsigned replySize) override {
    const char* answer = "";
    if (command.find("length") != std::string::npos) answer = "60000";
    if (command.find("mode") != std::string::npos) answer = "playing";
    if (command.find("time format") != std::string::npos) answer = "milliseconds";
    if (reply && replySize) {
      std::strncpy(reply, answer, replySize - 1);
      reply[replySize - 1] = '\0';
    }
    return 0;
  }
};

std::string NormalFile() {
  return "[OndrelTG]\r\nTgNo=1234\r\nWindowTop=100\r\nWindowLeft=200\r\nWindowWidth=500\r\n"
         "WindowHeight=80\r\nTitleStyle=1\r\nStepTime=5\r\nRandomMode=0\r\nAfterTimeRead=0\r\n"
         "PutMusicNo=1\r\nStatusBarOnOff=1\r\nFolderDisplayType=0\r\nButtonStyle=0\r\n"
         "UseTimeCache=1\r\nHistoryMax=20\r\nListBreak=None\r\n";
}

std::string HugeFile(long lines) {
  std::string s = NormalFile() + "[Imported]\r\n";
  s.reserve(s.size() + static_cast<size_t>(lines) * 26);
  for (long i = 0; i < lines; ++i) s += "Entry" + std::to_string(i) + "=some value here\r\n";
  return s;
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

double Best(int rounds, const std::function<void(int round)>& step) {
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = Clock::now();
    step(r);
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  return best;
}

long PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

void Run(const char* name, const std::string& content, const std::string& root, int rounds) {
  const uint64_t parsesBefore = Parses();
  StubPort port;
  const std::string music = root + "music/";
  std::filesystem::create_directories(music);
  WriteFile(music + "a.mid", "MThd");

  int appNo = 0;
  std::string appDir;
  auto freshAppDir = [&] {
    appDir = root + name + std::to_string(appNo++) + "/";
    std::filesystem::create_directories(appDir);
    WriteFile(appDir + "Ondrel.ini", content);
  };

  std::unique_ptr<tg::Player> player;
  const double start = Best(rounds, [&](int) {
    ForgetKept();
    freshAppDir();
    player = std::make_unique<tg::Player>(port);
    player->Prepare(appDir);
    player->ReadStartupSettings(0x2A00017);
    player->PrepareFolders();
    player->LoadPlayList(music, "a.mid");
  });
  const tg::StatusBarLayout layout;
  const auto noBar = [](bool, int) {};
  const double open = Best(rounds, [&](int) { tg::FillSettingsForm(*player, true); });
  const tg::SettingsForm form = tg::FillSettingsForm(*player, true);
  const double okSame =
      Best(rounds, [&](int) { tg::ApplySettingsForm(*player, form, layout, noBar); });
  const double okChanged = Best(rounds, [&](int r) {
    tg::SettingsForm changed = form;
    changed.CheckBox3 = r % 2 == 0;  // MoveHistory
    tg::ApplySettingsForm(*player, changed, layout, noBar);
  });
  const std::string ini = appDir + "Ondrel.ini";
  const double close = Best(rounds, [&](int r) {
    tg::IniStore store(ini);
    tg::WriteWindowGeometry(store, 10 + r, 20, 500, 80);
  });
  const double read = Best(rounds, [&](int) {
    for (int i = 0; i < 1000; ++i) tg::IniStore(ini).ReadIniInteger("OndrelTG", "StepTime", 5);
  });
  const double write = Best(rounds, [&](int r) {
    for (int i = 0; i < 100; ++i)
      tg::IniStore(ini).WriteIniInteger("OndrelTG", "Count", r * 100 + i);
  });
  const double outside = Best(rounds, [&](int r) {
    WriteFile(ini, content + "Outside=" + std::to_string(r) + "\r\n");
    tg::IniStore(ini).ReadIniInteger("OndrelTG", "StepTime", 5);
  });
  player.reset();
  std::printf(
      "%-7s %8.1f MB  start %8.1f  open %7.1f  ok %7.1f / %7.1f  close %7.1f  "
      "read x1000 %7.1f  write x100 %8.1f  outside %7.1f  parses %llu  peak RSS %ld MB\n",
      name, static_cast<double>(content.size()) / 1e6, start, open, okSame, okChanged, close, read,
      write, outside, static_cast<unsigned long long>(Parses() - parsesBefore), PeakRssMb());
}

}  // namespace

int main(int argc, char** argv) {
  const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  int qargc = 1;
  QCoreApplication app(qargc, argv);

  char pattern[] = "/tmp/ondrel-ini-bench-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string root = std::string(pattern) + "/";
  std::printf("times in ms, best of %d rounds; ok: unchanged / one option changed\n", rounds);
  Run("normal", NormalFile(), root, rounds);
  Run("huge", HugeFile(lines), root, rounds);
  std::filesystem::remove_all(root);
  return 0;
}
