#pragma once
// Takes the DOS stamps of a list of files of one folder on a helper thread,
// in list order, while the caller works through the same list: a stat costs
// a few microseconds, and a list has a thousand files.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"

namespace tg {

class StampPrefetch {
 public:
  // folder: the files' folder with a trailing "/"; paths: full paths
  // (copied, so the caller's list may change meanwhile).
  StampPrefetch(const std::string& folder, std::vector<std::string> paths);
  ~StampPrefetch();  // stops the helper and waits for it
  StampPrefetch(const StampPrefetch&) = delete;
  StampPrefetch& operator=(const StampPrefetch&) = delete;

  // The stamp of paths[i] as FileAgeDos gives it, waiting until the helper
  // has taken it. i must be below the number of paths.
  int32_t At(size_t i);

 private:
  void Run();

  FolderFileAges ages_;
  std::vector<std::string> paths_;
  std::vector<int32_t> stamps_;
  std::atomic<size_t> done_{0};  // stamps_[0, done_) are taken
  std::atomic<bool> stop_{false};
  std::thread worker_;  // not started when no thread could be made
};

}  // namespace tg
