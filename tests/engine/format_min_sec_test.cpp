/*
 * Checks the minutes and seconds text against a table of edge values: part seconds are dropped, so
 * 59999 gives 00:59, and minutes grow past two digits.
 */
#include "engine/format_min_sec.h"

#include <gtest/gtest.h>

namespace tg {
namespace {

TEST(FormatMinSec, Cases) {
  const struct {
    int32_t ms;
    const char* text;
  } cases[] = {
      {0, "00:00"},       {999, "00:00"},       {59999, "00:59"},  {60000, "01:00"},
      {605000, "10:05"},  {6000000, "100:00"},  {-1, "00:00"},     {-999, "00:00"},
      {3599999, "59:59"}, {36000000, "600:00"}, {-61000, "-1:-1"}, {2147483647, "35791:23"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatMinSec(c.ms), c.text) << c.ms;
}

}  // namespace
}  // namespace tg
