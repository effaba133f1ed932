#pragma once
// Runs a step in a forked child, for tests that need process-wide limits
// (a file size limit standing in for a full disk) or another user.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <functional>

namespace tg::test {

// The child's exit code, or -1 when it did not exit normally.
inline int RunInChild(const std::function<int()>& step) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(step());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Lets files grow to at most `bytes` bytes; a longer write fails with
// EFBIG instead of killing the process, as a full disk would.
inline void LimitFileSize(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  const rlimit lim{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &lim);
}

// Turns the child into an ordinary user, so that folder permissions hold
// even when the tests run as root. False when that is not possible.
inline bool BecomeNobody() {
  if (::geteuid() != 0) return true;
  return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

}  // namespace tg::test
