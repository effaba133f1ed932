#include "shell/screen_fit.h"

#include <algorithm>
#include <cstdint>

namespace tg {

namespace {

// How much of the frame must lie on a screen to be reached with the mouse.
constexpr int64_t kReach = 32;

int Clamp(int value, int least, int most) { return std::max(least, std::min(value, std::max(least, most))); }

// The overlap of [a, a + al) and [b, b + bl), in 64 bits: stored values
// may be near the ends of the int range.
int64_t Overlap(int64_t a, int64_t al, int64_t b, int64_t bl) {
  return std::max<int64_t>(0, std::min(a + al, b + bl) - std::max(a, b));
}

}  // namespace

WindowBounds FitOnScreens(WindowBounds b, QSize current, QSize minimum,
                          const std::vector<QRect>& screens) {
  if (screens.empty()) return b;
  int widest = 0, tallest = 0;
  for (const QRect& s : screens) {
    widest = std::max(widest, s.width());
    tallest = std::max(tallest, s.height());
  }
  if (b.width != -1) b.width = Clamp(b.width, minimum.width(), widest);
  if (b.height != -1) b.height = Clamp(b.height, minimum.height(), tallest);
  const int64_t w = b.width != -1 ? b.width : current.width();
  const int64_t h = b.height != -1 ? b.height : current.height();
  for (const QRect& s : screens) {
    if (Overlap(b.left, w, s.x(), s.width()) >= std::min(kReach, w) &&
        Overlap(b.top, h, s.y(), s.height()) >= std::min(kReach, h))
      return b;
  }
  // Off every screen: onto the first, as near the asked place as it fits.
  const QRect& s = screens.front();
  b.left = int(std::clamp<int64_t>(b.left, s.x(), std::max<int64_t>(s.x(), s.x() + s.width() - w)));
  b.top = int(std::clamp<int64_t>(b.top, s.y(), std::max<int64_t>(s.y(), s.y() + s.height() - h)));
  return b;
}

}  // namespace tg
