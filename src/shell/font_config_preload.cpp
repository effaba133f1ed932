#include "shell/font_config_preload.h"

#include <fontconfig/fontconfig.h>

namespace tg {

// FcInit loads the configuration once per process; later calls, the
// toolkit's included, find it loaded.
FontConfigPreload::FontConfigPreload() : thread_([] { FcInit(); }) {}

FontConfigPreload::~FontConfigPreload() { Wait(); }

void FontConfigPreload::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace tg
