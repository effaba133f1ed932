#include "media/media_test_env.h"

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace tg::test {

namespace {
// The small soundfont keeps MIDI tests fast; set before any MIDI file opens.
const bool kSmallSoundFont = [] {
  if (access("/usr/share/sounds/sf2/TimGM6mb.sf2", R_OK) == 0)
    setenv("ONDREL_SOUNDFONT", "/usr/share/sounds/sf2/TimGM6mb.sf2", 0);
  return true;
}();
}  // namespace

int32_t Mci(const std::string& command, std::string* reply) {
  char buf[512];
  buf[0] = 'x';
  const int32_t rc = mciSendString(command.c_str(), buf, sizeof buf);
  if (reply) *reply = buf;
  return rc;
}

std::string MciQuery(const std::string& command) {
  std::string reply;
  Mci(command, &reply);
  return reply;
}

int WaitForMode(const std::string& alias, const std::string& mode, int timeoutMs) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const int waited = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count());
    if (MciQuery("status " + alias + " mode") == mode) return waited;
    if (waited > timeoutMs) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace tg::test
