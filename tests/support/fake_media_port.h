#pragma once
// A scripted media device for tests. It records every command text in
// order and answers from a script of rules: a rule matches a command that
// starts with its text; the newest matching rule wins, and a rule given
// with Once() is used up by its first match. Commands no rule matches
// succeed with an empty reply.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/media_port.h"

namespace tg::test {

class FakeMediaPort : public MediaPort {
 public:
  int32_t Send(const std::string& command, char* reply, unsigned replySize) override;
  void UseSoundFont(const std::string& path) override { soundFonts.push_back(path); }
  void PreloadSoundFont(const std::string& = {}) override { ++preloads; }
  bool TakeNotice(std::string& text) override;

  // What UseSoundFont was given, in order; how often PreloadSoundFont was
  // called; the device's messages still to be taken, oldest first.
  std::vector<std::string> soundFonts;
  int preloads = 0;
  std::deque<std::string> notices;

  // Every command with this prefix answers result and reply from now on.
  FakeMediaPort& On(const std::string& prefix, int32_t result, const std::string& reply = {});
  // The next command with this prefix answers once, ahead of On() rules.
  FakeMediaPort& Once(const std::string& prefix, int32_t result, const std::string& reply = {});

  // Common scripts.
  FakeMediaPort& Length(const std::string& ms) { return On("status midifile length", 0, ms); }
  FakeMediaPort& Mode(const std::string& mode) { return On("status midifile mode", 0, mode); }
  FakeMediaPort& TimeFormat(const std::string& format) {
    return On("status midifile time format", 0, format);
  }
  FakeMediaPort& Fail(const std::string& prefix, int32_t code = 263) { return On(prefix, code); }

  // From now on refuse what a real device refuses: a second open of the
  // alias while it is open, and every other command while it is not (a
  // scripted failure still wins).
  FakeMediaPort& Strict() {
    strict_ = true;
    return *this;
  }
  bool AliasOpen() const { return aliasOpen_; }

  const std::vector<std::string>& Log() const { return log_; }
  // The reply sizes passed, parallel to Log().
  const std::vector<unsigned>& ReplySizes() const { return sizes_; }
  void ClearLog() {
    log_.clear();
    sizes_.clear();
  }

 private:
  struct Rule {
    std::string prefix;
    int32_t result;
    std::string reply;
  };
  static bool Matches(const Rule& rule, const std::string& command);
  int32_t StrictResult(const std::string& command);

  std::vector<Rule> rules_;
  std::deque<Rule> once_;
  std::vector<std::string> log_;
  std::vector<unsigned> sizes_;
  bool strict_ = false;
  bool aliasOpen_ = false;
};

}  // namespace tg::test
