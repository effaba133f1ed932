#include "shell/outside_requests.h"

#include <QApplication>

#include "engine/player_state.h"

namespace tg {

OutsideRequests::OutsideRequests(const PlayerState& state, QObject* parent)
    : QObject(parent), state_(state) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &OutsideRequests::RunNext);
}

void OutsideRequests::Post(std::function<void()> request) {
  waiting_.push_back(std::move(request));
  ++posted_;
  if (!timer_.isActive()) timer_.start(0);
}

bool OutsideRequests::Idle() const {
  return state_.CommandDepth == 0 && !state_.Building && state_.BoxesOpen == 0 &&
         state_.NextBusy == 0 && state_.PrevBusy == 0 && !state_.AutoStarting &&
         QApplication::activeModalWidget() == nullptr;
}

void OutsideRequests::RunNext() {
  if (waiting_.empty()) return;
  if (!Idle()) {
    timer_.start(kOutsideRequestRetryMs);
    return;
  }
  const std::function<void()> request = std::move(waiting_.front());
  waiting_.pop_front();
  // The next one waits for the message loop: this one may have opened a
  // box or started a build.
  if (!waiting_.empty()) timer_.start(0);
  request();
}

}  // namespace tg
