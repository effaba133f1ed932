#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, kill, Ctrl+C) reach the
// message loop as a call of onSignal: the handler only writes a byte to a
// pipe, and the work is done when the loop reads it. With the watchdog on,
// the process ends for sure: at a second signal at once, else
// kEndWithinSeconds after the first, whatever the loop is doing (the
// settings and history are written whole as they change, so nothing is
// lost but the window's place).
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tg {

class TerminationSignals : public QObject {
 public:
  // One instance per process, made after the application object.
  explicit TerminationSignals(std::function<void(int signal)> onSignal, bool watchdog = false,
                              QObject* parent = nullptr);
  ~TerminationSignals() override;

 private:
  void Read();

  std::function<void(int)> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
};

// With the watchdog: how long the first signal leaves the program to end.
inline constexpr unsigned kEndWithinSeconds = 2;

}  // namespace tg
