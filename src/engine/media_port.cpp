#include "engine/media_port.h"

#include "engine/media_module.h"

namespace tg {

namespace {

class DeviceMediaPort : public MediaPort {
 public:
  int32_t Send(const std::string& command, char* reply, unsigned replySize) override {
    return ProgramMediaModule().Send(command.c_str(), reply, replySize);
  }
};

}  // namespace

MediaPort& RealMediaPort() {
  static DeviceMediaPort port;
  return port;
}

void PrepareRealMediaPort() { ProgramMediaModule().StartLoading(); }

}  // namespace tg
