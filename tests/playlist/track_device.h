#pragma once
// A scripted media device that answers each file's length, for building
// play lists from real files.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/media_port.h"

namespace tg::test {

// Records every command; "status midifile length" answers the length of
// the file opened last (lengths[path], else "5000"); an open of a path in
// unopenable, of an empty path or while a file is open fails.
class TrackDevice : public MediaPort {
 public:
  int32_t Send(const std::string& command, char* reply, unsigned replySize) override {
    log.push_back(command);
    if (failing.count(command)) return 263;
    if (reply && replySize) std::memset(reply, 0, replySize);
    auto answer = [&](const std::string& text) {
      if (reply && replySize)
        std::memcpy(reply, text.data(), std::min<size_t>(text.size(), replySize - 1));
    };
    const std::string open = "open ", tail = " type MPEGVideo alias midifile";
    if (command.rfind(open, 0) == 0) {
      const std::string path =
          command.substr(open.size(), command.size() - open.size() - tail.size());
      if (!open_.empty() || path.empty() || unopenable.count(path)) return 263;
      open_ = path;
      return 0;
    }
    if (open_.empty()) return 263;
    if (command == "status midifile length") {
      auto it = lengths.find(open_);
      answer(it == lengths.end() ? "5000" : it->second);
    } else if (command == "status midifile time format") {
      answer("milliseconds");
    } else if (command == "status midifile mode") {
      answer("playing");
    } else if (command == "close midifile") {
      open_.clear();
    }
    return 0;
  }
  int Opens(size_t from = 0, size_t to = SIZE_MAX) const {
    int n = 0;
    for (size_t i = from; i < std::min(to, log.size()); ++i) n += log[i].rfind("open ", 0) == 0;
    return n;
  }
  bool Sent(const std::string& command) const {
    return std::find(log.begin(), log.end(), command) != log.end();
  }

  std::map<std::string, std::string> lengths;
  std::set<std::string> unopenable;
  std::set<std::string> failing;  // commands that fail
  std::vector<std::string> log;

 private:
  std::string open_;
};

}  // namespace tg::test
