// Placeholder until the device lands: every command fails.
#include "platform/media/mci.h"

namespace tg {

int32_t mciSendString(const char*, char* reply, unsigned replySize) {
  if (reply && replySize) reply[0] = '\0';
  return 263;
}

void mciCloseAll() {}

}  // namespace tg
