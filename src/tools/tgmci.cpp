// tgmci: sends each line of standard input to the media device and prints
// "<code>\t<reply>" for it. Closes every alias at end of input.
#include <iostream>
#include <string>

#include "platform/media/mci.h"
#include "platform/media/soundfont.h"

int main(int argc, char** argv) {
  // --soundfont FILE: the soundfont tried after $ONDREL_SOUNDFONT, as the
  // player's "SoundFont" setting is.
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--soundfont" || i + 1 == argc) {
      std::cerr << "usage: tgmci [--soundfont FILE] < commands\n";
      return 2;
    }
    tg::media::UseSoundFont(argv[++i]);
  }
  std::ios::sync_with_stdio(false);
  std::string line;
  char reply[512];
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    reply[0] = '\0';
    const int32_t code = tg::mciSendString(line.c_str(), reply, sizeof reply);
    std::cout << code << '\t' << reply << '\n' << std::flush;
  }
  tg::mciCloseAll();
  return 0;
}
