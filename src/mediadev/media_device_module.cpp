// The entry of the loadable media device module: the static media device
// (tg_media) behind one C function.
#include <algorithm>
#include <cstring>
#include <string>

#include "mediadev/media_device_abi.h"
#include "platform/media/device_notices.h"
#include "platform/media/mci.h"
#include "platform/media/soundfont.h"
#include "platform/media/sources.h"

namespace {

int32_t Send(const char* command, char* reply, unsigned replySize) {
  return tg::mciSendString(command, reply, replySize);
}

void CloseAll() { tg::mciCloseAll(); }

void UseSoundFont(const char* path) { tg::media::UseSoundFont(path ? path : ""); }

void PreloadSoundFont(const char* firstMidi) {
  tg::media::PreloadSoundFontFor(firstMidi ? firstMidi : "");
}

int32_t TakeNotice(char* text, unsigned size) {
  std::string notice;
  if (!text || size == 0 || !tg::media::TakeDeviceNotice(notice)) return 0;
  // Cut at a character boundary of the UTF-8 text.
  size_t n = std::min<size_t>(notice.size(), size - 1);
  if (n < notice.size())
    while (n > 0 && (static_cast<unsigned char>(notice[n]) & 0xC0) == 0x80) --n;
  std::memcpy(text, notice.data(), n);
  text[n] = '\0';
  return int32_t(n);
}

constexpr TgMediaDevice kDevice{tg::kTgMediaDeviceAbi, &Send,      &CloseAll, &UseSoundFont,
                                &PreloadSoundFont,     &TakeNotice};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TgMediaDevice* tg_mediadev_device() {
  return &kDevice;
}
