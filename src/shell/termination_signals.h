#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, kill, Ctrl+C) reach the
// message loop as a call of onSignal: the handler only writes a byte to a
// pipe, and the work is done when the loop reads it.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tg {

class TerminationSignals : public QObject {
 public:
  // One instance per process, made after the application object.
  explicit TerminationSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
  ~TerminationSignals() override;

 private:
  void Read();

  std::function<void(int)> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tg
