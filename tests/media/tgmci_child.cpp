/*
 * Spawns a tgmci process with its standard input and output on pipes and talks to it one line at a
 * time. The constructor builds the pipes, environment and arguments; send writes a command and
 * blocks for one reply line, and waitStopped polls through send. finish closes both streams and
 * reaps the process, after which running is false and send returns an empty string.
 */
#include "media/tgmci_child.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace tg::test {

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The '=' stays in the name, so "A=1" gives "A=" and cannot match "AB=1".
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=') + 1); }

}  // namespace

TgmciChild::TgmciChild(const std::string& stderrPath, const std::vector<std::string>& env,
                       const std::vector<std::string>& args) {
  int in[2], out[2];
  // Close-on-exec matters for in[1]: a child that inherited the write end of its own input would
  // never see it end. On failure pid_ stays -1, so running is false.
  if (pipe2(in, O_CLOEXEC) != 0) return;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addopen(&fa, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> all = env;
  // Placed ahead of environ, so it beats an inherited SDL_AUDIODRIVER, while an entry in env beats
  // both.
  std::vector<std::string> defaults = {"SDL_AUDIODRIVER=dummy"};
  for (char** e = environ; *e; ++e) defaults.emplace_back(*e);
  for (const std::string& e : defaults) {  // the first of each name wins
    bool taken = false;
    for (const std::string& mine : all) taken = taken || NameOf(mine) == NameOf(e);
    if (!taken) all.push_back(e);
  }
  std::vector<char*> envp;
  // Pointers are taken only once the list is complete, since push_back may move the strings.
  for (std::string& e : all) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = {TG_TGMCI_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, words[0].c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&fa);
  // With the parent's copy of out[1] open, fgets would never see end of file after the child
  // exits.
  close(in[0]);
  close(out[1]);
  toChild_ = fdopen(in[1], "w");
  fromChild_ = fdopen(out[0], "r");
}

TgmciChild::~TgmciChild() { finish(); }

std::string TgmciChild::send(const std::string& command, double* ms) {
  const auto t0 = Clock::now();
  char line[600] = {};
  if (running()) {
    std::fprintf(toChild_, "%s\n", command.c_str());
    // A stream on a pipe is fully buffered; unflushed, the command would stay here and fgets would
    // wait forever.
    std::fflush(toChild_);
    if (!std::fgets(line, sizeof line, fromChild_)) line[0] = '\0';
  }
  if (ms) *ms = MsSince(t0);
  std::string s = line;
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

bool TgmciChild::waitStopped(const std::string& alias, int timeoutMs) {
  const auto t0 = Clock::now();
  while (MsSince(t0) < timeoutMs) {
    const std::string line = send("status " + alias + " mode");
    // An empty line means the child is gone, so this gives false at once instead of polling on.
    if (ReplyText(line) == "stopped" || line.empty()) return !line.empty();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

long TgmciChild::finish() {
  // The peak of the process's own memory, read while it still runs (a
  // spawned child's rusage also counts the parent's memory up to exec).
  if (running()) {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmHWM:", 0) == 0) peakKb_ = std::atol(line.c_str() + 6);
  }
  // Closing its input is what tells the child to end, so this must come before waitpid.
  if (toChild_) std::fclose(toChild_);
  if (fromChild_) std::fclose(fromChild_);
  toChild_ = fromChild_ = nullptr;
  // Reached when the destructor follows an explicit finish: the first result is returned again.
  if (pid_ <= 0) return peakKb_;
  int status = 0;
  if (waitpid(pid_, &status, 0) != pid_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    peakKb_ = -1;
  pid_ = -1;
  return peakKb_;
}

int ReplyCode(const std::string& line) { return line.empty() ? -1 : std::atoi(line.c_str()); }

std::string ReplyText(const std::string& line) {
  const size_t tab = line.find('\t');
  return tab == std::string::npos ? std::string() : line.substr(tab + 1);
}

}  // namespace tg::test
