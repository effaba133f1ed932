#include "support/fake_media_port.h"

#include <algorithm>
#include <cstring>

namespace tg::test {

bool FakeMediaPort::Matches(const Rule& rule, const std::string& command) {
  return command.compare(0, rule.prefix.size(), rule.prefix) == 0;
}

int32_t FakeMediaPort::Send(const std::string& command, char* reply, unsigned replySize) {
  log_.push_back(command);
  sizes_.push_back(replySize);
  if (reply && replySize) std::memset(reply, 0, replySize);

  Rule answer{{}, 0, {}};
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
  if (reply && replySize) {
    const size_t n = std::min<size_t>(answer.reply.size(), replySize - 1);
    std::memcpy(reply, answer.reply.data(), n);
  }
  return answer.result;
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
