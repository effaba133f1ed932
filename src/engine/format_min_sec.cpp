/*
 * Splits whole seconds by 60: 65999 ms becomes 65, shown as "01:05"; -1 truncates to 0.
 */
#include "engine/format_min_sec.h"

namespace tg {

namespace {
std::string TwoDigits(int32_t v) {
  std::string s = std::to_string(v);
  return s.size() == 1 ? "0" + s : s;
}
}  // namespace

std::string FormatMinSec(int32_t ms) {
  const int32_t s = ms / 1000;  // truncated toward zero
  return TwoDigits(s / 60) + ":" + TwoDigits(s % 60);
}

}  // namespace tg
