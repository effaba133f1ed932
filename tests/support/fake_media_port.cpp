/*
 * Answers media commands from scripted rules and logs each command with its reply size. Send tries
 * the one-time rules, then the standing ones; in strict mode a zero result must also pass the
 * alias check before the reply is copied out. On and Once append to the script and return the
 * port, so calls can be chained.
 */
#include "support/fake_media_port.h"

#include <algorithm>
#include <cstring>

namespace tg::test {

bool FakeMediaPort::Matches(const Rule& rule, const std::string& command) {
  return command.compare(0, rule.prefix.size(), rule.prefix) == 0;
}

bool FakeMediaPort::TakeNotice(std::string& text) {
  if (notices.empty()) return false;
  text = notices.front();
  notices.pop_front();
  return true;
}

int32_t FakeMediaPort::Send(const std::string& command, char* reply, unsigned replySize) {
  log_.push_back(command);
  sizes_.push_back(replySize);
  // Clearing the whole buffer leaves an empty string when the command fails.
  if (reply && replySize) std::memset(reply, 0, replySize);

  Rule answer{{}, 0, {}};
  // One-time rules are searched oldest first, so two Once calls with the same prefix answer in the
  // order they were given.
  auto once =
      std::find_if(once_.begin(), once_.end(), [&](const Rule& r) { return Matches(r, command); });
  if (once != once_.end()) {
    answer = *once;
    once_.erase(once);
  } else {
    auto rule = std::find_if(rules_.rbegin(), rules_.rend(),
                             [&](const Rule& r) { return Matches(r, command); });
    if (rule != rules_.rend()) answer = *rule;
  }
  // A scripted failure skips StrictResult, so a failed open leaves the alias closed.
  if (strict_ && answer.result == 0) answer.result = StrictResult(command);
  if (reply && replySize && answer.result == 0) {
    // One byte is kept for the terminator: "12345" in a 4-byte buffer arrives as "123".
    const size_t n = std::min<size_t>(answer.reply.size(), replySize - 1);
    std::memcpy(reply, answer.reply.data(), n);
  }
  return answer.result;
}

int32_t FakeMediaPort::StrictResult(const std::string& command) {
  constexpr int32_t kNotOpen = 263;     // the alias names no open device
  constexpr int32_t kAliasInUse = 289;  // a second open of the alias
  if (command.rfind("open ", 0) == 0) {
    if (aliasOpen_) return kAliasInUse;
    aliasOpen_ = true;
    return 0;
  }
  if (!aliasOpen_) return kNotOpen;
  if (command == "close midifile") aliasOpen_ = false;
  return 0;
}

FakeMediaPort& FakeMediaPort::On(const std::string& prefix, int32_t result,
                                 const std::string& reply) {
  rules_.push_back({prefix, result, reply});
  return *this;
}

FakeMediaPort& FakeMediaPort::Once(const std::string& prefix, int32_t result,
                                   const std::string& reply) {
  once_.push_back({prefix, result, reply});
  return *this;
}

}  // namespace tg::test
