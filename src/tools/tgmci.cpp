// tgmci: sends each line of standard input to the media device and prints
// "<code>\t<reply>" for it. Closes every alias at end of input.
#include <iostream>
#include <string>

#include "platform/media/mci.h"

int main() {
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
