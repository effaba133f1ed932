#pragma once
#include <cstdint>
#include <string>

namespace tg {

// The display form of a time in milliseconds: minutes ":" seconds, each
// padded to two digits only when it has one digit ("00:00", "10:05",
// "100:00"); -1 gives "00:00".
std::string FormatMinSec(int32_t ms);

}  // namespace tg
