#pragma once
// The one parser of decimal whole numbers: lengths, cache entries, settings
// and device arguments all read numbers through it.
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace tg {

// An optional "+" or "-" followed by one or more digits "0"-"9" and nothing
// else (no blanks, no hexadecimal), whose value lies in min .. max.
std::optional<int64_t> ParseDecimal(std::string_view text, int64_t min, int64_t max);

// A decimal whole number that fits in 32 bits ("0", "-1", "+12").
inline std::optional<int32_t> ParseDecimalInteger(std::string_view text) {
  const auto v =
      ParseDecimal(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  if (!v) return std::nullopt;
  return static_cast<int32_t>(*v);
}

inline bool IsDecimalInteger(std::string_view text) {
  return ParseDecimalInteger(text).has_value();
}

}  // namespace tg
