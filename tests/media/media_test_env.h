#pragma once
// Helpers for the media device tests.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/mci.h"

namespace tg::test {

// Sends a command; returns the code, and the reply through *reply if given.
int32_t Mci(const std::string& command, std::string* reply = nullptr);
// The reply of a query ("" when it failed).
std::string MciQuery(const std::string& command);
// Polls "status <alias> mode" until it answers mode or timeoutMs passes;
// returns the milliseconds waited, or -1 on timeout.
int WaitForMode(const std::string& alias, const std::string& mode, int timeoutMs);

// Every frame libmpg123 decodes from the file (gapless), counted in full,
// with the rate when asked; -1 when it cannot be opened.
int64_t DecodedFrames(const std::string& path, long* rateOut = nullptr);
// The same in milliseconds.
int64_t DecodedMs(const std::string& path);
// What SDL's "disk" driver wrote to path: interleaved stereo floats.
std::vector<float> ReadRawSamples(const std::string& path);
// The first and one-past-last stereo frame holding a sample other than 0.
std::pair<size_t, size_t> NonZeroSpan(const std::vector<float>& samples);

}  // namespace tg::test
