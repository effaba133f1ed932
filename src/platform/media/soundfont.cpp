#include "platform/media/soundfont.h"

#include <fluidsynth.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

namespace tg::media {

namespace {

struct Bank {
  std::mutex mutex;
  std::condition_variable done;
  bool started = false;
  bool finished = false;
  bool warned = false;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  std::vector<std::string> files = {"/usr/share/sounds/sf2/default-GM.sf2",
                                    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                    "/usr/share/sounds/sf2/TimGM6mb.sf2"};
  std::string folder = "/usr/share/sounds";
};

// Never destroyed: the audio thread may still hold the synthesizer at exit,
// and a program that quits while the soundfont loads need not wait for it.
Bank& TheBank() {
  static Bank* bank = new Bank;
  return *bank;
}

constexpr int kShownSynthMessages = 3;

struct SynthMessages {
  std::mutex mutex;
  int shown = 0;
  long hidden = 0;
};

SynthMessages& TheSynthMessages() {
  static SynthMessages* messages = new SynthMessages;
  return *messages;
}

// Called by FluidSynth on whatever thread logs, the audio thread included.
void OnSynthMessage(int level, const char* message, void*) {
  SynthMessages& m = TheSynthMessages();
  std::lock_guard<std::mutex> lock(m.mutex);
  if (m.shown < kShownSynthMessages) {
    ++m.shown;
    fluid_default_log_function(level, message, nullptr);
  } else {
    ++m.hidden;
  }
}

void InstallSynthLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO})
      fluid_set_log_function(level, OnSynthMessage, nullptr);
  });
}

bool IsReadableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

void Load(Bank* bank, std::string path) {
  InstallSynthLog();
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", 44100.0);
  fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (synth && fluid_synth_sfload(synth, path.c_str(), 1) == FLUID_FAILED) {
    std::fprintf(stderr, "media: cannot load the soundfont %s\n", path.c_str());
    delete_fluid_synth(synth);
    synth = nullptr;
  }
  std::lock_guard<std::mutex> lock(bank->mutex);
  bank->settings = settings;
  bank->synth = synth;
  bank->finished = true;
  bank->done.notify_all();
}

}  // namespace

std::string FindSoundFont(std::vector<std::string>* searched) {
  Bank& bank = TheBank();
  std::vector<std::string> files;
  if (const char* env = std::getenv("ONDREL_SOUNDFONT"); env && *env) files.push_back(env);
  {
    std::lock_guard<std::mutex> lock(bank.mutex);
    files.insert(files.end(), bank.files.begin(), bank.files.end());
  }
  for (const std::string& f : files) {
    if (searched) searched->push_back(f);
    if (IsReadableFile(f)) return f;
  }
  std::string folder;
  {
    std::lock_guard<std::mutex> lock(bank.mutex);
    folder = bank.folder;
  }
  if (searched) searched->push_back(folder + "/**/*.sf2|*.sf3");
  std::vector<std::string> found;
  std::error_code ec;
  namespace fs = std::filesystem;
  for (auto it = fs::recursive_directory_iterator(
           folder, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if ((ext == ".sf2" || ext == ".sf3") && IsReadableFile(it->path().string()))
      found.push_back(it->path().string());
  }
  std::sort(found.begin(), found.end());
  return found.empty() ? std::string() : found.front();
}

bool StartSoundFontLoad() {
  Bank& bank = TheBank();
  {
    std::lock_guard<std::mutex> lock(bank.mutex);
    if (bank.started) return true;
  }
  std::vector<std::string> searched;
  const std::string path = FindSoundFont(&searched);
  std::lock_guard<std::mutex> lock(bank.mutex);
  if (path.empty()) {
    if (!bank.warned) {
      std::string list;
      for (const std::string& s : searched) list += (list.empty() ? "" : ", ") + s;
      std::fprintf(stderr,
                   "media: no General MIDI soundfont found (searched $ONDREL_SOUNDFONT, %s); MIDI "
                   "files cannot be played\n",
                   list.c_str());
      bank.warned = true;
    }
    return false;
  }
  bank.started = true;
  std::thread(Load, &bank, path).detach();
  return true;
}

_fluid_synth_t* WaitForSynth() {
  Bank& bank = TheBank();
  std::unique_lock<std::mutex> lock(bank.mutex);
  if (!bank.started) return nullptr;
  bank.done.wait(lock, [&] { return bank.finished; });
  return bank.synth;
}

void ReportSynthMessages() {
  SynthMessages& m = TheSynthMessages();
  std::lock_guard<std::mutex> lock(m.mutex);
  if (m.hidden > 0)
    std::fprintf(stderr, "media: %ld more synthesizer messages not shown\n", m.hidden);
  m.shown = 0;
  m.hidden = 0;
}

void SetSoundFontSearchForTesting(const std::vector<std::string>& files,
                                  const std::string& folder) {
  Bank& bank = TheBank();
  std::lock_guard<std::mutex> lock(bank.mutex);
  bank.files = files;
  bank.folder = folder;
  bank.warned = false;
}

}  // namespace tg::media
