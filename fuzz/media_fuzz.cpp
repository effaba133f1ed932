// libFuzzer target for the media device through its command strings: the
// input becomes a file, which is opened, asked for its length, played
// (from the start, then from a point inside), stopped and closed. Sound goes
// to SDL's silent dummy driver and every command returns at once, so an
// input takes no longer than its decoding.
//
// The device picks the decoder by the first bytes: "MThd" or RIFF RMID for
// MIDI, RIFF WAVE for WAV, anything else for MP3.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/decimal.h"
#include "platform/media/mci.h"

#include "fuzz_support.h"

namespace {

using tg::fuzz::Check;
using tg::fuzz::MakeTempFolder;
using tg::fuzz::ReadFile;
using tg::fuzz::WriteFile;

std::string g_dir;  // with a trailing "/"
std::string g_path;

struct Result {
  int32_t code;
  std::string reply;
};

Result Send(const std::string& command) {
  char reply[256];
  std::memset(reply, 'x', sizeof reply);
  const int32_t code = tg::mciSendString(command.c_str(), reply, sizeof reply);
  Check(std::memchr(reply, '\0', sizeof reply) != nullptr, "reply not terminated");
  Result r{code, reply};
  if (code != 0) Check(r.reply.empty(), "failed command left a reply");
  return r;
}

int64_t Number(const Result& r, const char* what) {
  Check(r.code == 0, what);
  const auto v = tg::ParseDecimal(r.reply, 0, INT64_MAX);
  Check(v.has_value(), what);
  return *v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tg::fuzz::g_target = "media_fuzz";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The small soundfont loads in a moment; the device looks for the large
  // one first.
  const char* small = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  if (!std::getenv("ONDREL_SOUNDFONT") && ::access(small, R_OK) == 0)
    ::setenv("ONDREL_SOUNDFONT", small, 1);
  g_dir = MakeTempFolder("media-fuzz");
  g_path = g_dir + "input track";
  std::atexit([] {
    tg::mciCloseAll();
    ::unlink(g_path.c_str());
    ::rmdir(g_dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteFile(g_path, std::string_view(reinterpret_cast<const char*>(data), size));
  const Result open = Send("open \"" + g_path + "\" type MPEGVideo alias fz");
  if (open.code != 0) {
    Check(Send("status fz length").code != 0, "status of an alias that failed to open");
    return 0;
  }
  const int64_t length = Number(Send("status fz length"), "length");
  Check(Send("status fz mode").reply == "stopped", "mode after open");
  Check(Send("set fz time format milliseconds").code == 0, "time format");

  const Result play = Send("play fz");
  if (play.code == 0) {
    const std::string mode = Send("status fz mode").reply;
    Check(mode == "playing" || mode == "stopped", "mode after play");
    Number(Send("status fz position"), "position");
    // From a point inside, chosen by the last byte; past the end is refused.
    const int64_t from = size ? length * data[size - 1] / 255 : 0;
    Send("play fz from " + std::to_string(from));  // a broken file may fail to seek
    Check(Send("play fz from " + std::to_string(length + 1)).code != 0, "play past the end");
    Check(Send("pause fz").code == 0, "pause");
  }
  Check(Send("stop fz").code == 0, "stop");
  Check(Send("status fz mode").reply == "stopped", "mode after stop");
  Check(Number(Send("status fz length"), "length after stop") == length, "length changed");
  Check(Send("close fz").code == 0, "close");
  Check(Send("status fz mode").code != 0, "status after close");
  return 0;
}
