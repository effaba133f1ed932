#pragma once
// Requests that come from outside the window (the desktop's media controls,
// drops, a later start of the program, the session ending) wait here and
// run one at a time, only while the player is idle: no command runs (none
// is letting messages run, so none is re-entered), no list is being built
// and no modal dialog or box is open. Each request checks the state as it
// is when it runs.
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>

namespace tg {

struct PlayerState;

class OutsideRequests : public QObject {
 public:
  explicit OutsideRequests(const PlayerState& state, QObject* parent = nullptr);

  // Queues a request; it runs from the message loop once the player is idle.
  void Post(std::function<void()> request);
  // True when a request may run now.
  bool Idle() const;
  // Requests still waiting.
  size_t Waiting() const { return waiting_.size(); }
  // Requests posted so far: while it has not moved since a request was
  // posted, that request is the last one queued.
  uint64_t Posted() const { return posted_; }

 private:
  void RunNext();

  const PlayerState& state_;
  std::deque<std::function<void()>> waiting_;
  uint64_t posted_ = 0;
  QTimer timer_;
};

// How often waiting requests look again whether the player is idle.
inline constexpr int kOutsideRequestRetryMs = 20;

}  // namespace tg
