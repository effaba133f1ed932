#pragma once
// Integers stored as bytes in a file: big-endian (MIDI, MPEG tags) and
// little-endian (RIFF).
#include <cstdint>

namespace tg::media {

inline uint32_t Be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline uint16_t Be16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

}  // namespace tg::media
