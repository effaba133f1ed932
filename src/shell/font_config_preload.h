#pragma once
// Reads the system's font configuration (fontconfig's XML files and font
// list) on a helper thread while the main thread connects to the window
// system, so the first text the window measures does not wait for it.
#include <thread>

namespace tg {

class FontConfigPreload {
 public:
  FontConfigPreload();
  ~FontConfigPreload();
  FontConfigPreload(const FontConfigPreload&) = delete;
  FontConfigPreload& operator=(const FontConfigPreload&) = delete;

  // Waits until the configuration is read. Call it before the toolkit's
  // first use of fonts: both reading it at once would do the work twice.
  void Wait();

 private:
  std::thread thread_;
};

}  // namespace tg
