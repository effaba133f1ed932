/*
 * Gives the media tests one way to send commands to the device and separate ways to measure sound
 * without asking it. Mci passes each command on, and MciQuery and WaitForMode are built on it.
 * DecodedFrames and DecodedMs decode a file through libmpg123 alone, while ReadRawSamples and
 * NonZeroSpan examine captured output.
 */
#include "media/media_test_env.h"

#include <mpg123.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <thread>

namespace tg::test {

namespace {
// The small soundfont keeps MIDI tests fast; set before any MIDI file opens.
const bool kSmallSoundFont = [] {
  // The final 0 keeps a soundfont already set in the environment.
  if (access("/usr/share/sounds/sf2/TimGM6mb.sf2", R_OK) == 0)
    setenv("ONDREL_SOUNDFONT", "/usr/share/sounds/sf2/TimGM6mb.sf2", 0);
  return true;
}();
}  // namespace

int32_t Mci(const std::string& command, std::string* reply) {
  char buf[512];
  // Starts the buffer non-empty, so an empty reply must have been written by the call.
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
    // The mode is asked before the timeout is checked, so even a timeout of 0 gets one query.
    if (MciQuery("status " + alias + " mode") == mode) return waited;
    if (waited > timeoutMs) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

int64_t DecodedFrames(const std::string& path, long* rateOut) {
  mpg123_init();
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  mpg123_param(mh, MPG123_FLAGS,
               MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_FORCE_FLOAT | MPG123_QUIET, 0);
  int64_t frames = -1;
  if (mpg123_open(mh, path.c_str()) == MPG123_OK) {
    long rate = 0;
    int ch = 0, enc = 0;
    mpg123_getformat(mh, &rate, &ch, &enc);
    if (rateOut) *rateOut = rate;
    frames = 0;
    unsigned char buf[16384];
    size_t got = 0;
    int rc;
    // The last read can deliver bytes along with an end code, and a format change can arrive with
    // none; both must keep the loop going. Forced float makes each sample 4 bytes.
    while ((rc = mpg123_read(mh, buf, sizeof buf, &got)) == MPG123_OK ||
           rc == MPG123_NEW_FORMAT || got)
      frames += int64_t(got / (size_t(ch) * 4));
    mpg123_close(mh);
  }
  mpg123_delete(mh);
  return frames;
}

int64_t DecodedMs(const std::string& path) {
  long rate = 0;
  const int64_t frames = DecodedFrames(path, &rate);
  return frames < 0 || rate <= 0 ? -1 : (frames * 1000 + rate / 2) / rate;
}

std::vector<float> ReadRawSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> s(bytes.size() / sizeof(float));
  std::memcpy(s.data(), bytes.data(), s.size() * sizeof(float));
  return s;
}

// Counts in frames, not samples: {0, 0, 0.5, 0, 0, 0} gives {1, 2}. Three silent frames give {3,
// 0}, with first past last.
std::pair<size_t, size_t> NonZeroSpan(const std::vector<float>& s) {
  size_t first = s.size() / 2, last = 0;
  for (size_t f = 0; f < s.size() / 2; ++f) {
    if (s[2 * f] != 0.0f || s[2 * f + 1] != 0.0f) {
      first = std::min(first, f);
      last = f + 1;
    }
  }
  return {first, last};
}

}  // namespace tg::test
