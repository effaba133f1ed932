#include "platform/media/audio_output.h"

#include <soxr.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/media/device_notices.h"
#include "platform/media/mci_errors.h"

namespace tg::media {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kChunk = 1024;  // frames a device buffer, and a source read
// How often the watcher looks at the output.
constexpr auto kWatch = 100ms;
// A lost output is tried again this often while a voice plays...
constexpr auto kRetryLost = 250ms;
// ...with the voices held where they were; after this long the silent
// driver takes over the clock.
constexpr auto kGrace = 2s;
// On the silent driver, a real output is tried this often.
constexpr auto kRetrySilent = 1s;
// A real output whose callback has not run for this long is taken as lost
// (a hung driver; a sound server that goes away is told by SDL at once). A
// server on a loaded machine may well be late by a second.
constexpr int64_t kStallMs = 5000;

struct Output {
  // The device's lifetime: opening, closing and replacing it, and every
  // OutputLock. Taken before the device lock, never by the callback.
  std::recursive_mutex life;
  std::atomic<SDL_AudioDeviceID> dev{0};
  bool fallback = false;   // on the dummy driver we chose
  bool subsystem = false;  // SDL_InitSubSystem succeeded
  std::vector<Voice*> voices;
  std::vector<float> scratch;      // audio thread only
  std::atomic<bool> lost{false};   // the device stopped: nothing counts on
  std::atomic<int64_t> lastCall{0};  // steady ms of the last callback
  Clock::time_point lostAt{};
  Clock::time_point lastTry{};
  bool told = false;  // "no output" said since the last real output

  std::thread watcher;
  std::mutex watchMutex;
  std::condition_variable watchWake;
  bool stopWatch = false;
};

// Never destroyed: the watcher thread may run until the process ends.
Output& Out() {
  static Output* out = new Output;
  return *out;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

void Mix(float* out, const float* in, long frames) {
  for (long i = 0; i < 2 * frames; ++i) out[i] += in[i];
}

// Fills buf with up to want output frames of v; returns the frames made.
long Pull(Voice& v, float* buf, long want) {
  MediaSource& src = *v.source;
  const int64_t length = src.lengthFrames();
  if (!v.resampler) {
    const long n = long(std::min<int64_t>(want, length - v.fed));
    const long got = n > 0 ? src.render(buf, n) : 0;
    v.fed += got;
    v.frame = v.fed;
    if (got < n || v.fed >= length) v.ended = true;
    return got;
  }
  long made = 0;
  while (made < want && !v.ended) {
    if (v.inAvail == 0 && !v.drained) {
      const long n = long(std::min<int64_t>(kChunk, length - v.fed));
      const long got = n > 0 ? src.render(v.input.data(), n) : 0;
      v.fed += got;
      v.inPos = 0;
      v.inAvail = got;
      if (got < n || v.fed >= length) v.drained = true;
    }
    size_t used = 0, done = 0;
    if (v.inAvail > 0) {
      soxr_process(v.resampler, v.input.data() + 2 * v.inPos, size_t(v.inAvail), &used,
                   buf + 2 * made, size_t(want - made), &done);
    } else {  // the source is done: empty the resampler
      soxr_process(v.resampler, nullptr, 0, nullptr, buf + 2 * made, size_t(want - made), &done);
      if (done == 0) v.ended = true;
    }
    v.inPos += long(used);
    v.inAvail -= long(used);
    made += long(done);
    if (used == 0 && done == 0 && v.inAvail > 0) break;  // never expected; no spinning
  }
  v.outFrames += made;
  v.frame = std::min(length, v.startFrame + v.outFrames * src.sampleRate() / kOutputRate);
  if (v.ended && v.fed >= length) v.frame = length;
  return made;
}

void Callback(void*, Uint8* stream, int len) {
  Output& o = Out();
  auto* out = reinterpret_cast<float*>(stream);
  const long frames = len / long(2 * sizeof(float));
  std::fill(out, out + 2 * frames, 0.0f);
  o.lastCall = NowMs();
  // A disconnected device keeps calling back in real time: hold every voice
  // where it is until the output is back.
  if (o.lost || SDL_GetAudioDeviceStatus(o.dev) == SDL_AUDIO_STOPPED) {
    o.lost = true;
    return;
  }
  if (o.scratch.size() < size_t(2 * frames)) return;  // never: sized at open
  for (Voice* v : o.voices) {
    if (!v->active) continue;
    const long got = Pull(*v, o.scratch.data(), frames);
    Mix(out, o.scratch.data(), got);
    if (v->ended) v->active = false;
  }
}

SDL_AudioDeviceID OpenDevice() {
  SDL_AudioSpec want{}, have{};
  want.freq = kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kChunk;
  want.callback = Callback;
  return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

// The callers below hold Out().life.

void Start(SDL_AudioDeviceID dev) {
  Output& o = Out();
  o.lost = false;
  o.lastCall = NowMs();
  o.dev = dev;
  SDL_PauseAudioDevice(dev, 0);
}

// Closes whatever output is open; the voices stay as they are.
void Shut() {
  Output& o = Out();
  if (const SDL_AudioDeviceID dev = o.dev) SDL_CloseAudioDevice(dev);  // waits for the callback
  o.dev = 0;
  if (o.fallback) SDL_AudioQuit();
  if (o.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  o.fallback = o.subsystem = false;
}

// SDL's own choice of driver and device (the sound server, or what
// SDL_AUDIODRIVER names).
bool OpenReal(std::string& why) {
  Output& o = Out();
  // SIGTERM and SIGINT stay the program's: SDL would swallow them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return false;
  }
  const SDL_AudioDeviceID dev = OpenDevice();
  if (!dev) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  o.subsystem = true;
  o.fallback = false;
  o.told = false;
  Start(dev);
  return true;
}

// The silent clock: SDL's dummy driver plays nothing in real time.
bool OpenSilent(const std::string& why) {
  Output& o = Out();
  if (SDL_AudioInit("dummy") != 0) return false;
  const SDL_AudioDeviceID dev = OpenDevice();
  if (!dev) {
    SDL_AudioQuit();
    return false;
  }
  o.fallback = true;
  Start(dev);
  if (!o.told) {
    std::fprintf(stderr, "media: no sound output could be opened (%s); playing silently\n",
                 why.c_str());
    PostDeviceNotice("音声出力が使えません。");
    o.told = true;
  }
  return true;
}

bool AnyActive() {
  Output& o = Out();
  const SDL_AudioDeviceID dev = o.dev;
  if (dev) SDL_LockAudioDevice(dev);
  const bool any = std::any_of(o.voices.begin(), o.voices.end(), [](Voice* v) { return v->active; });
  if (dev) SDL_UnlockAudioDevice(dev);
  return any;
}

// Drivers that cannot be lost, whose callback may lag on a loaded machine.
bool NeverLost() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
}

// One look of the watcher: notice a lost output, and bring one back.
void Check() {
  Output& o = Out();
  std::lock_guard<std::recursive_mutex> lock(o.life);
  const Clock::time_point now = Clock::now();
  if (o.dev && !o.fallback) {
    const bool stopped = o.lost || SDL_GetAudioDeviceStatus(o.dev) == SDL_AUDIO_STOPPED;
    const bool stalled = !NeverLost() && NowMs() - o.lastCall > kStallMs && AnyActive();
    if (!stopped && !stalled) return;
    std::fprintf(stderr, "media: the sound output was lost; opening it again\n");
    o.lost = true;
    Shut();
    o.lostAt = now;
    o.lastTry = {};
  }
  if (!AnyActive()) return;  // nothing plays: the next play tries
  std::string why;
  if (!o.dev) {  // lost: the voices wait
    if (now - o.lastTry >= kRetryLost) {
      o.lastTry = now;
      if (OpenReal(why)) {
        std::fprintf(stderr, "media: the sound output is back\n");
        return;
      }
    }
    if (now - o.lostAt >= kGrace && why.size()) OpenSilent(why);
    return;
  }
  if (o.fallback && now - o.lastTry >= kRetrySilent) {
    o.lastTry = now;
    Shut();
    if (OpenReal(why)) {
      std::fprintf(stderr, "media: a sound output could be opened; playing on it\n");
      return;
    }
    OpenSilent(why);
  }
}

void Watch() {
  Output& o = Out();
  std::unique_lock<std::mutex> lock(o.watchMutex);
  while (!o.stopWatch) {
    o.watchWake.wait_for(lock, kWatch);
    if (o.stopWatch) break;
    lock.unlock();
    Check();
    lock.lock();
  }
}

void StartWatcher() {
  Output& o = Out();
  std::lock_guard<std::mutex> lock(o.watchMutex);
  if (o.watcher.joinable()) return;
  o.stopWatch = false;
  o.watcher = std::thread(Watch);
}

void StopWatcher() {
  Output& o = Out();
  {
    std::lock_guard<std::mutex> lock(o.watchMutex);
    if (!o.watcher.joinable()) return;
    o.stopWatch = true;
  }
  o.watchWake.notify_all();
  o.watcher.join();
}

}  // namespace

int32_t OpenOutput() {
  Output& o = Out();
  std::lock_guard<std::recursive_mutex> lock(o.life);
  StartWatcher();
  const Clock::time_point now = Clock::now();
  std::string why;
  if (o.dev && !o.fallback) return kMciOk;
  if (o.dev) {  // on the silent clock: see whether a real output is there now
    if (now - o.lastTry < kRetrySilent) return kMciOk;
    o.lastTry = now;
    Shut();
  } else if (o.lost && now - o.lastTry < kRetryLost) {
    return kMciOk;  // the watcher is at it; the voices wait
  }
  if (o.scratch.empty()) o.scratch.assign(2 * 16384, 0.0f);
  if (OpenReal(why)) return kMciOk;
  if (o.lost && now - o.lostAt < kGrace) return kMciOk;
  o.lastTry = now;
  return OpenSilent(why) ? kMciOk : kMciHardware;
}

int32_t AttachVoice(Voice* voice) {
  const int rate = voice->source->sampleRate();
  if (rate != kOutputRate && !voice->resampler) {
    soxr_error_t error = nullptr;
    voice->resampler = soxr_create(rate, kOutputRate, 2, &error, nullptr, nullptr, nullptr);
    if (!voice->resampler || error) {
      if (voice->resampler) soxr_delete(voice->resampler);
      voice->resampler = nullptr;
      return kMciOutOfMemory;
    }
    voice->input.assign(2 * kChunk, 0.0f);
  }
  OutputLock lock;
  Output& o = Out();
  if (std::find(o.voices.begin(), o.voices.end(), voice) == o.voices.end())
    o.voices.push_back(voice);
  return kMciOk;
}

void DetachVoice(Voice* voice) {
  {
    OutputLock lock;
    Output& o = Out();
    o.voices.erase(std::remove(o.voices.begin(), o.voices.end(), voice), o.voices.end());
  }
  if (voice->resampler) soxr_delete(voice->resampler);
  voice->resampler = nullptr;
}

void RestartVoice(Voice& voice, int64_t frame) {
  voice.frame = voice.fed = voice.startFrame = frame;
  voice.outFrames = 0;
  voice.inPos = voice.inAvail = 0;
  voice.drained = false;
  voice.ended = frame >= voice.source->lengthFrames();
  if (voice.resampler) soxr_clear(voice.resampler);
}

void CloseOutput() {
  StopWatcher();
  Output& o = Out();
  std::lock_guard<std::recursive_mutex> lock(o.life);
  Shut();
  o.voices.clear();
  o.lost = false;
  o.lastTry = {};
}

OutputLock::OutputLock() {
  Out().life.lock();
  dev_ = Out().dev;
  if (dev_) SDL_LockAudioDevice(dev_);
}

OutputLock::~OutputLock() {
  if (dev_) SDL_UnlockAudioDevice(dev_);
  Out().life.unlock();
}

}  // namespace tg::media
