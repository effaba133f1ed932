/*
 * Finds the device module on disk, loads it at most once and forwards commands to it. Send,
 * CloseAll and Error go through Load, which blocks until the single attempt has ended; soundfont
 * requests and TakeNotice do not wait for it. Soundfont requests made too early are stored under
 * deviceMutex_ and replayed by LoadOnce when it publishes device_. A failed attempt is final:
 * later calls find device_ still null.
 */
#include "engine/media_module.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/file_system.h"
#include "platform/media/mci_errors.h"

#ifndef TG_INSTALL_LIBDIR
#define TG_INSTALL_LIBDIR "lib"
#endif

namespace tg {

std::vector<std::string> MediaModuleCandidates(const std::string& exeFolder) {
  std::vector<std::string> found = {
      exeFolder + kTgMediaDeviceFile,
      exeFolder + "../" TG_INSTALL_LIBDIR "/OndrelTG/" + kTgMediaDeviceFile,
  };
  if (FileExists(exeFolder + "../CMakeCache.txt"))
    found.push_back(exeFolder + "../" + kTgMediaDeviceFile);
  return found;
}

MediaModule::MediaModule(std::vector<std::string> candidates)
    : candidates_(std::move(candidates)) {}

MediaModule::~MediaModule() {
  // Destroying a joinable std::thread ends the program, so the helper must be joined first.
  std::lock_guard<std::mutex> lock(threadMutex_);
  if (loader_.joinable()) loader_.join();
}

void MediaModule::StartLoading() {
  std::lock_guard<std::mutex> lock(threadMutex_);
  // A finished thread stays joinable until joined, so this also stops a second start after the
  // load has ended.
  if (loader_.joinable()) return;
  loader_ = std::thread([this] { Load(); });
}

bool MediaModule::Load() {
  // call_once makes concurrent callers wait and orders the writes of LoadOnce before their return,
  // so device_ can be read below without deviceMutex_.
  std::call_once(once_, [this] { LoadOnce(); });
  return device_ != nullptr;
}

void MediaModule::LoadOnce() {
  std::string why;
  for (const std::string& path : candidates_) {
    if (!FileExists(path)) continue;
    // Local: the module's own copies of what it was built from stay its own.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* e = ::dlerror();
      why = e ? e : path;
      continue;
    }
    const auto entry = reinterpret_cast<TgMediaDeviceEntry>(::dlsym(handle, kTgMediaDeviceSymbol));
    const TgMediaDevice* device = entry ? entry() : nullptr;
    // The version is compared first, since the other fields can only be relied on when the table's
    // layout matches.
    if (!device || device->abiVersion != kTgMediaDeviceAbi || !device->send || !device->closeAll ||
        !device->useSoundFont || !device->preloadSoundFont || !device->takeNotice) {
      why = path + ": not a media device module of this program";
      ::dlclose(handle);
      continue;
    }
    // Kept loaded for the rest of the run; what was asked before it was
    // there is handed over now.
    std::lock_guard<std::mutex> lock(deviceMutex_);
    // Publishing and replaying happen under one lock, so a request from another thread is either
    // already stored and replayed here, or sees device_ and calls it directly.
    device_ = device;
    if (!soundFont_.empty()) device_->useSoundFont(soundFont_.c_str());
    if (preload_) device_->preloadSoundFont(preloadFor_.c_str());
    return;
  }
  // Each failing candidate overwrites why, so the last failure is reported; it is empty when no
  // candidate file existed.
  if (why.empty()) {
    why = "not found in";
    for (const std::string& path : candidates_) why += " " + path;
  }
  error_ = why;
  std::fprintf(stderr, "OndrelTG: cannot load the media device, no sound (%s)\n", why.c_str());
}

int32_t MediaModule::Send(const char* command, char* reply, unsigned replySize) {
  if (!Load()) {
    if (reply && replySize > 0) reply[0] = '\0';
    return media::kMciCannotLoadDriver;
  }
  return device_->send(command, reply, replySize);
}

void MediaModule::CloseAll() {
  if (Load()) device_->closeAll();
}

void MediaModule::UseSoundFont(const std::string& path) {
  std::lock_guard<std::mutex> lock(deviceMutex_);
  soundFont_ = path;
  if (device_) device_->useSoundFont(path.c_str());
}

void MediaModule::PreloadSoundFont(const std::string& firstMidi) {
  {
    std::lock_guard<std::mutex> lock(deviceMutex_);
    if (device_) {
      device_->preloadSoundFont(firstMidi.c_str());
      return;
    }
    preload_ = true;
    preloadFor_ = firstMidi;
  }
  // Called after the lock is released and preload_ is set, so a load starting now finds the
  // request.
  StartLoading();
}

bool MediaModule::TakeNotice(std::string& text) {
  const TgMediaDevice* device;
  {
    std::lock_guard<std::mutex> lock(deviceMutex_);
    // The pointer is copied so that takeNotice runs without the lock; the module is never unloaded
    // once published, so it stays valid.
    device = device_;
  }
  if (!device) return false;
  char buffer[512];
  if (device->takeNotice(buffer, sizeof buffer) <= 0) return false;
  text = buffer;
  return true;
}

std::string MediaModule::Error() {
  Load();
  return error_;
}

MediaModule& ProgramMediaModule() {
  static MediaModule module(MediaModuleCandidates(ExecutableFolder()));
  return module;
}

}  // namespace tg
