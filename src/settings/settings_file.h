#pragma once
// Small helpers shared by every reader of the settings file.
#include <cstdint>
#include <string>

#include "settings/setting_keys.h"

namespace tg {

// AppDir (with its trailing "/") + "Ondrel.ini".
inline std::string SettingsFilePath(const std::string& appDir) {
  return appDir + keys::kSettingsFileName;
}

// The flag test: a value that, taken as unsigned 32 bits, is greater than 1
// (every negative value and every value from 2 up) becomes `replacement`.
inline int32_t NormaliseFlag(int32_t value, int32_t replacement) {
  return static_cast<uint32_t>(value) > 1u ? replacement : value;
}

}  // namespace tg
