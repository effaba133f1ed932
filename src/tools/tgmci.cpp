// tgmci: sends each line of standard input to the media device and prints
// "<code>\t<reply>" for it; when an open fails, why goes to standard error
// as one line "tgmci: <reason>". Closes every alias at end of input.
#include <algorithm>
#include <iostream>
#include <string>

#include "platform/media/mci.h"
#include "platform/media/mci_command.h"
#include "platform/media/soundfont.h"
#include "platform/media/sources.h"

int main(int argc, char** argv) {
  // --soundfont FILE: the soundfont tried after $ONDREL_SOUNDFONT, as the
  // player's "SoundFont" setting is. --preload MIDI: the soundfont starts
  // loading at once, and the programs MIDI starts with are read with it, as
  // the player does for a MIDI file named on its command line.
  std::string preload;
  bool preloading = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if ((option != "--soundfont" && option != "--preload") || i + 1 == argc) {
      std::cerr << "usage: tgmci [--soundfont FILE] [--preload MIDI] < commands\n";
      return 2;
    }
    if (option == "--soundfont") {
      tg::media::UseSoundFont(argv[++i]);
    } else {
      preload = argv[++i];
      preloading = true;
    }
  }
  if (preloading) tg::media::PreloadSoundFontFor(preload);
  std::ios::sync_with_stdio(false);
  std::string line;
  char reply[512];
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    reply[0] = '\0';
    const int32_t code = tg::mciSendString(line.c_str(), reply, sizeof reply);
    if (code != 0) {
      const auto cmd = tg::media::ParseMciCommand(line);
      std::string why = cmd && cmd->verb == "open" ? tg::mciLastError() : std::string();
      if (!why.empty()) {
        std::replace_if(
            why.begin(), why.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        std::cerr << "tgmci: " << why << '\n' << std::flush;
      }
    }
    std::cout << code << '\t' << reply << '\n' << std::flush;
  }
  tg::mciCloseAll();
  return 0;
}
