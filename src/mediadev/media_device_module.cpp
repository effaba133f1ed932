// The entry of the loadable media device module: the static media device
// (tg_media) behind one C function.
#include "mediadev/media_device_abi.h"
#include "platform/media/mci.h"

namespace {

int32_t Send(const char* command, char* reply, unsigned replySize) {
  return tg::mciSendString(command, reply, replySize);
}

void CloseAll() { tg::mciCloseAll(); }

constexpr TgMediaDevice kDevice{tg::kTgMediaDeviceAbi, &Send, &CloseAll};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TgMediaDevice* tg_mediadev_device() {
  return &kDevice;
}
