/*
 * Turns text into a bounded whole number by gathering an unsigned magnitude first and applying
 * sign and range last.
 */
#include "platform/decimal.h"

namespace tg {

std::optional<int64_t> ParseDecimal(std::string_view text, int64_t min, int64_t max) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // The magnitude is kept below 2^63 + 1, enough for every int64_t.
  constexpr uint64_t kLimit = uint64_t{1} << 63;
  uint64_t magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, so nothing wraps: after 922337203685477580 a digit 8 passes and
    // gives exactly 2^63, a 9 is refused.
    if (magnitude > (kLimit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  int64_t value;
  if (negative) {
    // 2^63 has no positive int64_t to negate, so the minimum is named directly.
    value = magnitude == kLimit ? std::numeric_limits<int64_t>::min()
                                : -static_cast<int64_t>(magnitude);
  } else {
    if (magnitude == kLimit) return std::nullopt;
    value = static_cast<int64_t>(magnitude);
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace tg
