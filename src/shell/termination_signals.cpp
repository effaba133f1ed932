#include "shell/termination_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace tg {

namespace {

int pipeEnds[2] = {-1, -1};  // [0] read by the loop, [1] written by the handler
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t watchdogOn = 0;
volatile sig_atomic_t signalsSeen = 0;

// The loop did not end the program in time (a command is stuck, a box
// waits): it ends here.
void OnAlarm(int) { ::_exit(0); }

void OnSignal(int signal) {
  const int saved = errno;
  if (watchdogOn) {
    if (signalsSeen != 0) ::_exit(0);
    signalsSeen = 1;
    ::alarm(kEndWithinSeconds);
  }
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, bool watchdog,
                                       QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) return;
  notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Read);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int s : kSignals) ::sigaction(s, &action, nullptr);
  if (watchdog) {
    struct sigaction alarm {};
    alarm.sa_handler = OnAlarm;
    sigemptyset(&alarm.sa_mask);
    ::sigaction(SIGALRM, &alarm, nullptr);
    watchdogOn = 1;
  }
}

TerminationSignals::~TerminationSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  for (const int s : kSignals) ::sigaction(s, &action, nullptr);
  // The program ends on its own way from here: the watchdog stays armed.
  for (int& fd : pipeEnds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void TerminationSignals::Read() {
  unsigned char byte = 0;
  while (::read(pipeEnds[0], &byte, 1) == 1)
    if (onSignal_) onSignal_(byte);
}

}  // namespace tg
