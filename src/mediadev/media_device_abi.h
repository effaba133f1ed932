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
  // The user's soundfont (empty for none), used from the next MIDI open or
  // play on; a track playing goes on with the one it has.
  void (*useSoundFont)(const char* path);
  // Starts loading the soundfont on a helper thread; returns at once. A
  // MIDI file named (non-empty) is about to be played: the samples its start
  // needs are read on that thread too.
  void (*preloadSoundFont)(const char* firstMidi);
  // Takes the device's next message for the user into text (NUL-terminated,
  // cut to size); returns its length, 0 when none is pending.
  int32_t (*takeNotice)(char* text, unsigned size);
};

// Exported by the module under kTgMediaDeviceSymbol.
using TgMediaDeviceEntry = const TgMediaDevice* (*)();

}  // extern "C"

namespace tg {

inline constexpr uint32_t kTgMediaDeviceAbi = 3;
inline constexpr char kTgMediaDeviceSymbol[] = "tg_mediadev_device";
inline constexpr char kTgMediaDeviceFile[] = "tg_mediadev.so";

}  // namespace tg
