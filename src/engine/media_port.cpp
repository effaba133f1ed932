#include "engine/media_port.h"

#include "platform/media/mci.h"

namespace tg {

namespace {

class DeviceMediaPort : public MediaPort {
 public:
  int32_t Send(const std::string& command, char* reply, unsigned replySize) override {
    return mciSendString(command.c_str(), reply, replySize);
  }
};

}  // namespace

MediaPort& RealMediaPort() {
  static DeviceMediaPort port;
  return port;
}

}  // namespace tg
