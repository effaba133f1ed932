#pragma once
// Stored window bounds fitted to the screens there are now: no larger than
// the largest screen, no smaller than the window's minimum, and at least
// partly on a screen. Values from a settings file may be anything.
#include <QRect>
#include <QSize>
#include <vector>

namespace tg {

struct WindowBounds {
  int left = 0;
  int top = 0;
  int width = -1;   // -1: the window keeps its current width
  int height = -1;  // -1: the window keeps its current height
};

// current is the window's size now (used where a size is kept); screens
// are the screens' geometries. With no screen, the bounds stay as asked.
WindowBounds FitOnScreens(WindowBounds asked, QSize current, QSize minimum,
                          const std::vector<QRect>& screens);

}  // namespace tg
