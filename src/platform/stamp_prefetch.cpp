/*
 * One worker fills stamps_ from the front and publishes its progress in done_, on which At sleeps
 * until the wanted entry is ready. When no worker started, At computes the stamp on the caller's
 * thread, so ages_ is never used by two threads at once.
 */
#include "platform/stamp_prefetch.h"

#include <system_error>

namespace tg {

StampPrefetch::StampPrefetch(const std::string& folder, std::vector<std::string> paths)
    : ages_(folder), paths_(std::move(paths)), stamps_(paths_.size(), -1) {
  if (paths_.empty()) return;
  try {
    worker_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: At takes each stamp itself.
  }
}

StampPrefetch::~StampPrefetch() {
  stop_.store(true, std::memory_order_relaxed);
  if (worker_.joinable()) worker_.join();
}

void StampPrefetch::Run() {
  for (size_t i = 0; i < paths_.size(); ++i) {
    if (stop_.load(std::memory_order_relaxed)) break;
    stamps_[i] = ages_.AgeDos(paths_[i]);
    // The release pairs with the acquire in At: whoever sees the new count also sees the stamp
    // written before it.
    done_.store(i + 1, std::memory_order_release);
    done_.notify_one();
  }
}

int32_t StampPrefetch::At(size_t i) {
  if (!worker_.joinable()) return ages_.AgeDos(paths_[i]);
  size_t done = done_.load(std::memory_order_acquire);
  while (done <= i) {
    done_.wait(done, std::memory_order_acquire);
    done = done_.load(std::memory_order_acquire);
  }
  return stamps_[i];
}

}  // namespace tg
