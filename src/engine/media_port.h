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
};

// The real device (mciSendString), loaded by its first command.
MediaPort& RealMediaPort();
// Starts loading the real device on a helper thread, so that the first
// command finds it ready.
void PrepareRealMediaPort();

}  // namespace tg
