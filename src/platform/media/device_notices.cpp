#include "platform/media/device_notices.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

namespace tg::media {

namespace {

// A few messages at most: a search over the whole queue is cheap.
struct Notices {
  std::mutex mutex;
  std::deque<std::string> pending;
};

// Never destroyed: device threads may post while the program exits.
Notices& TheNotices() {
  static Notices* notices = new Notices;
  return *notices;
}

}  // namespace

void PostDeviceNotice(std::string text) {
  Notices& n = TheNotices();
  std::lock_guard<std::mutex> lock(n.mutex);
  if (std::find(n.pending.begin(), n.pending.end(), text) == n.pending.end())
    n.pending.push_back(std::move(text));
}

bool TakeDeviceNotice(std::string& text) {
  Notices& n = TheNotices();
  std::lock_guard<std::mutex> lock(n.mutex);
  if (n.pending.empty()) return false;
  text = std::move(n.pending.front());
  n.pending.pop_front();
  return true;
}

}  // namespace tg::media
