#pragma once
// The engine's seam to the media device. The program uses the real device;
// tests give a scripted fake that records every command.
#include <cstdint>
#include <string>

namespace tg {

class MediaPort {
 public:
  virtual ~MediaPort() = default;
  // Sends one command text. reply may be null when replySize is 0.
  virtual int32_t Send(const std::string& command, char* reply, unsigned replySize) = 0;
  // The user's soundfont for MIDI (empty for the default search), used from
  // the next MIDI track on.
  virtual void UseSoundFont(const std::string& /*path*/) {}
  // Starts loading the soundfont in the background: a MIDI file is coming.
  // firstMidi, when not empty, is the one about to be played.
  virtual void PreloadSoundFont(const std::string& /*firstMidi*/ = {}) {}
  // The device's next message for the user; false when none is pending.
  virtual bool TakeNotice(std::string& /*text*/) { return false; }
};

// True for a MIDI file's name: ".mid", ".midi" or ".rmi" in any case.
bool IsMidiFileName(const std::string& name);

// The real device (mciSendString), loaded by its first command.
MediaPort& RealMediaPort();
// Starts loading the real device on a helper thread, so that the first
// command finds it ready.
void PrepareRealMediaPort();

}  // namespace tg
