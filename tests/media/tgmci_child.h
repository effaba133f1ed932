#pragma once
// A tgmci process driven over pipes, for what one process must not share
// with another: peak memory, standard error, the synthesizer's state.
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tg::test {

class TgmciChild {
 public:
  // Starts tgmci (with args) on SDL's dummy driver unless env (NAME=value
  // entries, put over this process's environment) says otherwise; its
  // standard error goes to stderrPath.
  explicit TgmciChild(const std::string& stderrPath, const std::vector<std::string>& env = {},
                      const std::vector<std::string>& args = {});
  ~TgmciChild();
  TgmciChild(const TgmciChild&) = delete;
  TgmciChild& operator=(const TgmciChild&) = delete;

  bool running() const { return pid_ > 0 && toChild_ && fromChild_; }

  // Sends a command; returns tgmci's line "<code>\t<reply>", and through ms
  // the milliseconds it took.
  std::string send(const std::string& command, double* ms = nullptr);
  // Polls "status <alias> mode" until it answers "stopped" or timeoutMs
  // passes; false on timeout.
  bool waitStopped(const std::string& alias, int timeoutMs);

  // Ends input, waits for the exit; the process's peak resident size in
  // KiB (VmHWM) before it saw the end of input, or -1 when it failed.
  long finish();

 private:
  pid_t pid_ = -1;
  FILE* toChild_ = nullptr;
  FILE* fromChild_ = nullptr;
  long peakKb_ = -1;
};

// The code and the reply of a tgmci line.
int ReplyCode(const std::string& line);
std::string ReplyText(const std::string& line);

}  // namespace tg::test
