#include "platform/media/soundfont.h"

#include <fluidsynth.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "platform/file_system.h"
#include "platform/media/byte_order.h"
#include "platform/media/device_notices.h"
#include "platform/media/soundfont_reader.h"
#include "platform/thread_heap.h"

namespace tg::media {

namespace {

// One load: the synthesizer and the file it plays. Never destroyed: a
// source may still render with it after a newer load, the audio thread may
// hold it at exit, and a program that quits while it loads need not wait.
struct Load {
  bool finished = false;
  fluid_synth_t* synth = nullptr;
  std::string file;  // the soundfont loaded, once finished
};

// Where to look, besides $ONDREL_SOUNDFONT and the XDG folders.
struct Search {
  std::string user;                // the user's choice, or empty
  std::vector<std::string> files;  // fixed paths, tried after the XDG folders
  std::string folder;              // searched through last
};

struct Bank {
  std::mutex startMutex;  // one StartSoundFontLoad at a time
  std::mutex mutex;       // the fields below
  std::condition_variable done;
  std::vector<Load*> loads;  // every load, the latest last
  Load* current = nullptr;   // the latest load
  std::string currentStart;  // the first candidate current was started from
  bool searchAgain = true;   // the choice changed since current was started
  bool warned = false;
  std::set<std::string> reported;  // soundfonts already reported as unloadable
  Search search{{},
                {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
                 "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"},
                "/usr/share/sounds"};
};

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

bool HasSoundFontExtension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".sf2" || ext == ".sf3";
}

struct Candidate {
  std::string path;
  bool named;  // named by the user: reported even when missing
};

// A soundfonts/ folder's pick: default.sf2 or default.sf3, else its only
// soundfont; empty when it has none or several.
std::string FolderPick(const std::string& folder) {
  for (const char* name : {"/default.sf2", "/default.sf3"})
    if (IsReadableFile(folder + name)) return folder + name;
  std::string only;
  std::error_code ec;
  namespace fs = std::filesystem;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (!HasSoundFontExtension(it->path()) || !it->is_regular_file(ec)) continue;
    if (!only.empty()) return {};
    only = it->path().string();
  }
  return only;
}

// The XDG data folders' soundfonts/ folders, the user's own first.
std::vector<std::string> XdgSoundFontFolders() {
  std::vector<std::string> folders;
  const char* home = std::getenv("XDG_DATA_HOME");
  if (home && *home == '/') {
    folders.push_back(std::string(home) + "/soundfonts");
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    folders.push_back(std::string(h) + "/.local/share/soundfonts");
  }
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  for (size_t from = 0; from <= list.size();) {
    size_t to = list.find(':', from);
    if (to == std::string::npos) to = list.size();
    const std::string dir = list.substr(from, to - from);
    if (!dir.empty() && dir.front() == '/') folders.push_back(dir + "/soundfonts");
    from = to + 1;
  }
  return folders;
}

// Every candidate before the last folder's, in order.
std::vector<Candidate> Candidates(const Search& search) {
  std::vector<Candidate> found;
  if (const char* env = std::getenv("ONDREL_SOUNDFONT"); env && *env) found.push_back({env, true});
  if (!search.user.empty()) found.push_back({search.user, true});
  for (const std::string& folder : XdgSoundFontFolders())
    if (std::string pick = FolderPick(folder); !pick.empty())
      found.push_back({std::move(pick), false});
  for (const std::string& f : search.files) found.push_back({f, false});
  return found;
}

// Every .sf2/.sf3 under folder, sorted.
std::vector<std::string> FolderSoundFonts(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  namespace fs = std::filesystem;
  for (auto it = fs::recursive_directory_iterator(
           folder, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (HasSoundFontExtension(it->path()) && IsReadableFile(it->path().string()))
      found.push_back(it->path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// A readable file that starts as a soundfont does ("RIFF", size, "sfbk").
// FluidSynth's own test says why a file is not one on standard error: kept
// for the load, where a failure is reported anyway.
bool LooksLoadable(const std::string& path) {
  if (!IsReadableFile(path)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char head[12];
  const bool whole = std::fread(head, 1, sizeof head, f) == sizeof head;
  std::fclose(f);
  return whole && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}

// Says once per process that path cannot be used.
void ReportUnloadable(const std::string& path, const char* why) {
  Bank& bank = TheBank();
  {
    std::lock_guard<std::mutex> lock(bank.mutex);
    if (!bank.reported.insert(path).second) return;
  }
  std::fprintf(stderr, "media: cannot load the soundfont %s (%s)\n", path.c_str(), why);
  PostDeviceNotice(std::filesystem::path(path).filename().string() + " を読み込めません。");
}

// Whether a candidate passes the checks before loading; a failure of one
// that is there, or was named, is reported.
bool Usable(const Candidate& c) {
  struct stat st;
  if (stat(c.path.c_str(), &st) != 0) {
    if (c.named) ReportUnloadable(c.path, "missing");
    return false;
  }
  if (!IsReadableFile(c.path)) {
    ReportUnloadable(c.path, "not a readable file");
    return false;
  }
  if (!fluid_is_soundfont(c.path.c_str())) {
    ReportUnloadable(c.path, "not a soundfont");
    return false;
  }
  return true;
}

// What the synthesizer builds for each zone of a preset or an instrument.
constexpr size_t kZoneBytes = 2560;

// What loading a soundfont's presets takes in memory, by its zone count
// (the sizes of its "pbag" and "ibag" chunks); 0 when the file does not
// read as a soundfont.
size_t PresetBytes(const std::string& path) {
  const int fd = OpenRegularFile(path);
  std::FILE* f = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (!f) {
    if (fd >= 0) close(fd);
    return 0;
  }
  size_t zones = 0;
  unsigned char head[12];
  if (std::fread(head, 1, 12, f) == 12 && std::memcmp(head, "RIFF", 4) == 0) {
    // The top level: LIST chunks (INFO, sdta, pdta), each skipped but pdta.
    while (std::fread(head, 1, 12, f) == 12) {
      const uint32_t size = Le32(head + 4);
      if (std::memcmp(head, "LIST", 4) != 0 || size < 4) break;
      if (std::memcmp(head + 8, "pdta", 4) != 0) {
        if (std::fseek(f, long(size - 4 + (size & 1)), SEEK_CUR) != 0) break;
        continue;
      }
      for (uint32_t read = 4; read + 8 <= size;) {
        unsigned char sub[8];
        if (std::fread(sub, 1, 8, f) != 8) break;
        const uint32_t subSize = Le32(sub + 4);
        if (std::memcmp(sub, "pbag", 4) == 0 || std::memcmp(sub, "ibag", 4) == 0)
          zones += subSize / 4;
        if (std::fseek(f, long(subSize + (subSize & 1)), SEEK_CUR) != 0) break;
        read += 8 + subSize + (subSize & 1);
      }
      break;
    }
  }
  std::fclose(f);
  return zones * kZoneBytes;
}

void RunLoad(Load* load, Search search, std::string first, SynthWarmUp warmUp) {
  InstallSynthLog();
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", 44100.0);
  fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
  fluid_synth_t* synth = new_fluid_synth(settings);
  // The presets are thousands of small objects, all written as they are
  // made: their memory is put in place in one go rather than a page fault
  // at a time. (Not so the synthesizer's: much of what it takes, such as
  // buffers for longer blocks than are ever rendered, is never touched, and
  // would only be kept in memory.)
  ReadyThreadHeap(PresetBytes(first));
  if (synth) UseSoundFontReader(synth, settings);
  std::string file;
  auto tryLoad = [&](const Candidate& c) {
    if (!Usable(c)) return false;
    // No program is chosen here: each song's start picks those it plays,
    // and only their samples are read.
    if (fluid_synth_sfload(synth, c.path.c_str(), 0) == FLUID_FAILED) {
      ReportUnloadable(c.path, "refused by the synthesizer");
      return false;
    }
    file = c.path;
    return true;
  };
  bool loaded = false;
  if (synth) {
    for (const Candidate& c : Candidates(search))
      if ((loaded = tryLoad(c))) break;
    if (!loaded)
      for (const std::string& f : FolderSoundFonts(search.folder))
        if ((loaded = tryLoad({f, false}))) break;
  }
  if (!loaded) {
    std::fprintf(stderr, "media: no soundfont could be loaded; MIDI files cannot be played\n");
    if (synth) delete_fluid_synth(synth);
    synth = nullptr;
    delete_fluid_settings(settings);
  } else if (warmUp) {
    warmUp(synth);
  }
  Bank& bank = TheBank();
  std::lock_guard<std::mutex> lock(bank.mutex);
  load->synth = synth;
  load->file = file;
  load->finished = true;
  bank.done.notify_all();
}

}  // namespace

std::string FindSoundFont(std::vector<std::string>* searched) {
  Bank& bank = TheBank();
  Search search;
  {
    std::lock_guard<std::mutex> lock(bank.mutex);
    search = bank.search;
  }
  for (const Candidate& c : Candidates(search)) {
    if (searched) searched->push_back(c.path);
    if (LooksLoadable(c.path)) return c.path;
  }
  if (searched) searched->push_back(search.folder + "/**/*.sf2|*.sf3");
  for (const std::string& f : FolderSoundFonts(search.folder))
    if (LooksLoadable(f)) return f;
  return {};
}

void UseSoundFont(const std::string& path) {
  Bank& bank = TheBank();
  std::lock_guard<std::mutex> lock(bank.mutex);
  if (bank.search.user == path) return;
  bank.search.user = path;
  bank.searchAgain = true;
}

bool StartSoundFontLoad(SynthWarmUp warmUp) {
  Bank& bank = TheBank();
  std::lock_guard<std::mutex> start(bank.startMutex);
  Search search;
  {
    std::lock_guard<std::mutex> lock(bank.mutex);
    if (bank.current && !bank.searchAgain) return true;
    search = bank.search;
  }
  std::vector<std::string> searched;
  const std::string first = FindSoundFont(&searched);
  if (first.empty()) {
    for (const Candidate& c : Candidates(search)) Usable(c);  // reports what was named
    std::lock_guard<std::mutex> lock(bank.mutex);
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
  std::lock_guard<std::mutex> lock(bank.mutex);
  bank.searchAgain = false;
  if (bank.current && first == bank.currentStart) return true;  // the same soundfont
  bank.current = new Load;
  bank.loads.push_back(bank.current);
  bank.currentStart = first;
  std::thread(RunLoad, bank.current, std::move(search), first, std::move(warmUp)).detach();
  return true;
}

void PreloadSoundFont(SynthWarmUp warmUp) {
  static std::atomic<bool> running{false};
  if (running.exchange(true)) return;
  std::thread([warmUp = std::move(warmUp)]() mutable {
    StartSoundFontLoad(std::move(warmUp));
    running = false;
  }).detach();
}

_fluid_synth_t* WaitForSynth() {
  Bank& bank = TheBank();
  std::unique_lock<std::mutex> lock(bank.mutex);
  Load* load = bank.current;
  if (!load) return nullptr;
  bank.done.wait(lock, [&] { return load->finished; });
  return load->synth;
}

std::string LoadedSoundFont() {
  Bank& bank = TheBank();
  std::lock_guard<std::mutex> lock(bank.mutex);
  return bank.current && bank.current->finished ? bank.current->file : std::string();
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
  bank.search.files = files;
  bank.search.folder = folder;
  bank.reported.clear();
  bank.searchAgain = true;
  bank.warned = false;
}

}  // namespace tg::media
