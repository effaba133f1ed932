#include "platform/media/audio_output.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/media/mci_errors.h"

namespace tg::media {

namespace {

constexpr int kChunk = 1024;

struct Output {
  SDL_AudioDeviceID dev = 0;
  bool fallback = false;   // running on the dummy driver we chose
  bool subsystem = false;  // SDL_InitSubSystem succeeded
  std::vector<Voice*> voices;
  std::vector<float> scratch;  // audio thread only
  std::vector<float> source;   // audio thread only
};

Output g_out;

void Mix(float* out, const float* in, long frames) {
  for (long i = 0; i < 2 * frames; ++i) out[i] += in[i];
}

// Fills want frames of v into g_out.scratch; returns frames produced.
long Pull(Voice& v, long want) {
  MediaSource& src = *v.source;
  const int64_t length = src.lengthFrames();
  float* buf = g_out.scratch.data();
  if (!v.stream) {
    const long n = long(std::min<int64_t>(want, length - v.frame));
    const long got = n > 0 ? src.render(buf, n) : 0;
    v.frame += got;
    if (got < n || v.frame >= length) v.ended = true;
    return got;
  }
  const int needBytes = int(want * 2 * sizeof(float));
  // The converter turns each input frame into kOutputRate / rate frames at
  // once: at a low rate, feed it fewer than kChunk frames at a time so that
  // one put never makes more than the scratch buffer holds.
  const int64_t maxInput = std::clamp<int64_t>(
      int64_t(g_out.scratch.size() / 2) * src.sampleRate() / kOutputRate, 1, kChunk);
  while (!v.drained && SDL_AudioStreamAvailable(v.stream) < needBytes) {
    const long n = long(std::min<int64_t>(maxInput, length - v.frame));
    const long got = n > 0 ? src.render(g_out.source.data(), n) : 0;
    v.frame += got;
    if (got > 0) SDL_AudioStreamPut(v.stream, g_out.source.data(), int(got * 2 * sizeof(float)));
    if (got < n || v.frame >= length) {
      SDL_AudioStreamFlush(v.stream);
      v.drained = true;
    }
  }
  const int got = SDL_AudioStreamGet(v.stream, buf, needBytes);
  const long frames = got > 0 ? long(got / int(2 * sizeof(float))) : 0;
  if (v.drained && frames < want) v.ended = true;
  return frames;
}

void Callback(void*, Uint8* stream, int len) {
  auto* out = reinterpret_cast<float*>(stream);
  const long frames = len / long(2 * sizeof(float));
  std::fill(out, out + 2 * frames, 0.0f);
  if (g_out.scratch.size() < size_t(2 * frames)) return;  // never: sized at open
  for (Voice* v : g_out.voices) {
    if (!v->active) continue;
    const long got = Pull(*v, frames);
    Mix(out, g_out.scratch.data(), got);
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

}  // namespace

int32_t OpenOutput() {
  if (g_out.dev) return kMciOk;
  g_out.scratch.assign(2 * 16384, 0.0f);
  g_out.source.assign(2 * kChunk, 0.0f);
  std::string why;
  // SIGTERM and SIGINT stay the program's: SDL would swallow them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    g_out.subsystem = true;
    g_out.dev = OpenDevice();
  }
  if (!g_out.dev) {
    why = SDL_GetError();
    if (g_out.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_out.subsystem = false;
    if (SDL_AudioInit("dummy") == 0) {
      g_out.fallback = true;
      g_out.dev = OpenDevice();
    }
    static bool told = false;
    if (!told) {
      std::fprintf(stderr, "media: no sound output could be opened (%s); playing silently\n",
                   why.c_str());
      told = true;
    }
    if (!g_out.dev) {
      if (g_out.fallback) SDL_AudioQuit();
      g_out.fallback = false;
      return kMciHardware;
    }
  }
  SDL_PauseAudioDevice(g_out.dev, 0);
  return kMciOk;
}

void AttachVoice(Voice* voice) {
  OutputLock lock;
  if (std::find(g_out.voices.begin(), g_out.voices.end(), voice) == g_out.voices.end())
    g_out.voices.push_back(voice);
}

void DetachVoice(Voice* voice) {
  OutputLock lock;
  g_out.voices.erase(std::remove(g_out.voices.begin(), g_out.voices.end(), voice),
                     g_out.voices.end());
}

void CloseOutput() {
  if (!g_out.dev) return;
  SDL_CloseAudioDevice(g_out.dev);  // waits for the audio thread
  g_out.dev = 0;
  g_out.voices.clear();
  if (g_out.fallback) SDL_AudioQuit();
  if (g_out.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_out.fallback = g_out.subsystem = false;
}

OutputLock::OutputLock() : dev_(g_out.dev) {
  if (dev_) SDL_LockAudioDevice(dev_);
}

OutputLock::~OutputLock() {
  if (dev_) SDL_UnlockAudioDevice(dev_);
}

}  // namespace tg::media
