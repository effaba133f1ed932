#pragma once
// Hand-made Standard MIDI File bytes for tests that need events the fixture
// writer does not make (floods, many tracks, escapes, cut-off tracks).
#include <cstdint>
#include <string>
#include <vector>

namespace tg::test::smf {

inline std::string VarLen(uint32_t v) {
  std::string out(1, char(v & 0x7F));
  while (v >>= 7) out.insert(out.begin(), char((v & 0x7F) | 0x80));
  return out;
}

inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += char(b);
  return out;
}

// One event: its delta time, then the bytes as given (status optional).
inline std::string Ev(uint32_t delta, std::initializer_list<int> bytes) {
  return VarLen(delta) + Bytes(bytes);
}

// A SysEx event: its delta time, then F0, the length, the body and F7.
inline std::string SysEx(uint32_t delta, const std::string& body) {
  return VarLen(delta) + char(0xF0) + VarLen(uint32_t(body.size() + 1)) + body + char(0xF7);
}

inline std::string EndOfTrack(uint32_t delta = 0) { return Ev(delta, {0xFF, 0x2F, 0x00}); }

inline std::string Chunk(const std::string& type, const std::string& body) {
  const auto n = uint32_t(body.size());
  return type + Bytes({int(n >> 24), int((n >> 16) & 0xFF), int((n >> 8) & 0xFF), int(n & 0xFF)}) +
         body;
}

inline std::string File(const std::vector<std::string>& trackBodies, int format = 1,
                        uint16_t division = 480) {
  const auto n = uint16_t(trackBodies.size());
  std::string out =
      Chunk("MThd", Bytes({0, format, n >> 8, n & 0xFF, division >> 8, division & 0xFF}));
  for (const std::string& body : trackBodies) out += Chunk("MTrk", body);
  return out;
}

}  // namespace tg::test::smf
