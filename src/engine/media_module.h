#pragma once
// The media device as a module loaded at run time (tg_mediadev.so), so that
// the sound libraries are not loaded to show the window or to hand over to
// a running instance. It is loaded by the first command, or earlier on a
// helper thread (StartLoading); a command that comes during that load waits
// for it. A module that cannot be loaded is said once on standard error and
// every command fails with kMciCannotLoadDriver.
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mediadev/media_device_abi.h"

namespace tg {

// Where the module is looked for, in this order: beside the executable; in
// <libdir>/OndrelTG/ of the prefix an installed executable lies in
// (exeFolder + "../<libdir>/OndrelTG/"); and, for the build tree's programs
// in its subfolders (tests, benchmarks), at the top of the tree, which holds
// CMakeCache.txt. exeFolder ends in "/".
std::vector<std::string> MediaModuleCandidates(const std::string& exeFolder);

class MediaModule {
 public:
  explicit MediaModule(std::vector<std::string> candidates);
  ~MediaModule();  // waits for a load still running; the module stays loaded
  MediaModule(const MediaModule&) = delete;
  MediaModule& operator=(const MediaModule&) = delete;

  // Starts loading on a helper thread, unless a load was started already.
  void StartLoading();
  // Loads the module unless done, waiting for a load in progress. True when
  // the device is there.
  bool Load();
  // The device's command interface, after Load.
  int32_t Send(const char* command, char* reply, unsigned replySize);
  void CloseAll();

  // The user's soundfont, handed to the device now or once it is loaded.
  void UseSoundFont(const std::string& path);
  // Starts loading the soundfont on helper threads (the module first,
  // unless loaded); returns at once. firstMidi, when not empty, is the MIDI
  // file about to be played: its start's samples are read there too.
  void PreloadSoundFont(const std::string& firstMidi = {});
  // The device's next message for the user; false when none is pending or
  // the device is not loaded (nothing can be pending then).
  bool TakeNotice(std::string& text);

  // Empty, or why the module could not be loaded.
  std::string Error();

 private:
  void LoadOnce();

  const std::vector<std::string> candidates_;
  std::once_flag once_;
  std::mutex threadMutex_;
  std::thread loader_;
  const TgMediaDevice* device_ = nullptr;  // set once, inside once_
  std::mutex deviceMutex_;                 // device_ outside once_, and the two below
  std::string soundFont_;                  // what UseSoundFont gave, for a device still loading
  bool preload_ = false;                   // PreloadSoundFont asked before the device was there
  std::string preloadFor_;                 // and the MIDI file it named
  std::string error_;
};

// The program's module, looked for from the running executable's folder.
MediaModule& ProgramMediaModule();

}  // namespace tg
