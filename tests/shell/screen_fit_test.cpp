// Stored window bounds are fitted to the screens before use.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "shell/screen_fit.h"

namespace tg::test {
namespace {

// Runs a table of stored bounds through FitOnScreens and compares all four fields of each result
// with the wanted ones, naming the failing row by its label.
TEST(ScreenFit, StoredBoundsComeBackOnAScreenAndWithinItsSize) {
  const std::vector<QRect> one = {QRect(0, 0, 1280, 800)};
  const std::vector<QRect> two = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080)};
  const QSize current(414, 88), minimum(300, 60);
  struct Case {
    const char* what;
    std::vector<QRect> screens;
    WindowBounds asked, want;
  };
  // A width and height of -1 pass through, while -5 and -7 are raised to the minimum of 300 by 60.
  // A place is kept while enough of the window shows: at left -300 a width of 414 leaves 114
  // columns visible. At left 1270 only 10 show, so the window moves fully onto the screen, to 1280
  // - 414 = 866.
  const Case cases[] = {
      {"designed place and size stay", one, {197, 110, 414, 88}, {197, 110, 414, 88}},
      {"huge size: the largest screen", one, {0, 0, INT_MAX, INT_MAX}, {0, 0, 1280, 800}},
      {"larger than one screen, fits the other", two, {0, 0, 1900, 1000}, {0, 0, 1900, 1000}},
      {"below the minimum", one, {10, 10, 1, 1}, {10, 10, 300, 60}},
      {"negative size", one, {10, 10, -5, -7}, {10, 10, 300, 60}},
      {"kept size stays kept", one, {10, 10, -1, -1}, {10, 10, -1, -1}},
      {"far off to the right", one, {INT_MAX, 100, 414, 88}, {1280 - 414, 100, 414, 88}},
      {"far off up and left", one, {INT_MIN, INT_MIN, 414, 88}, {0, 0, 414, 88}},
      {"partly on the screen stays", one, {-300, -20, 414, 88}, {-300, -20, 414, 88}},
      {"only a sliver on the screen", one, {1270, 100, 414, 88}, {1280 - 414, 100, 414, 88}},
      {"on the second screen stays", two, {2000, 500, 414, 88}, {2000, 500, 414, 88}},
      {"no screens: as asked", {}, {5, 6, 7, 8}, {5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    // The current size differs from the minimum, so a result of 300 by 60 can't have come from it.
    const WindowBounds got = FitOnScreens(c.asked, current, minimum, c.screens);
    EXPECT_EQ(got.left, c.want.left) << c.what;
    EXPECT_EQ(got.top, c.want.top) << c.what;
    EXPECT_EQ(got.width, c.want.width) << c.what;
    EXPECT_EQ(got.height, c.want.height) << c.what;
  }
}

}  // namespace
}  // namespace tg::test
