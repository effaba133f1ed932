/*
 * Connects the engine's MediaPort interface to the program-wide media module. The port holds no
 * state of its own, so every call reaches the same module, and the first command loads it unless
 * PrepareRealMediaPort has started that earlier.
 */
#include "engine/media_port.h"

#include "engine/media_module.h"
#include "platform/path_words.h"

namespace tg {

namespace {

class DeviceMediaPort : public MediaPort {
 public:
  int32_t Send(const std::string& command, char* reply, unsigned replySize) override {
    return ProgramMediaModule().Send(command.c_str(), reply, replySize);
  }
  void UseSoundFont(const std::string& path) override { ProgramMediaModule().UseSoundFont(path); }
  void PreloadSoundFont(const std::string& firstMidi = {}) override {
    ProgramMediaModule().PreloadSoundFont(firstMidi);
  }
  bool TakeNotice(std::string& text) override { return ProgramMediaModule().TakeNotice(text); }
};

}  // namespace

bool IsMidiFileName(const std::string& name) {
  std::string ext = ExtractFileExt(name);
  // Only ASCII letters are folded, independent of locale, so "A.MID" matches and other bytes stay
  // unchanged.
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return ext == ".mid" || ext == ".midi" || ext == ".rmi";
}

MediaPort& RealMediaPort() {
  static DeviceMediaPort port;
  return port;
}

void PrepareRealMediaPort() { ProgramMediaModule().StartLoading(); }

}  // namespace tg
