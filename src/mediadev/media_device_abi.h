#pragma once
// What the loadable media device module (tg_mediadev.so) offers the player:
// one C function that hands out the device's entry points. The player loads
// the module only when sound is wanted, so that FluidSynth, libmpg123,
// libsndfile and SDL2 are not needed to show the window.
#include <cstdint>

extern "C" {

struct TgMediaDevice {
  uint32_t abiVersion;  // kTgMediaDeviceAbi of the module's build
  // The device's command interface (see platform/media/mci.h).
  int32_t (*send)(const char* command, char* reply, unsigned replySize);
  void (*closeAll)();
};

// Exported by the module under kTgMediaDeviceSymbol.
using TgMediaDeviceEntry = const TgMediaDevice* (*)();

}  // extern "C"

namespace tg {

inline constexpr uint32_t kTgMediaDeviceAbi = 1;
inline constexpr char kTgMediaDeviceSymbol[] = "tg_mediadev_device";
inline constexpr char kTgMediaDeviceFile[] = "tg_mediadev.so";

}  // namespace tg
