#include "platform/thread_heap.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/page_range.h"

namespace tg {

namespace {

// glibc raises its threshold for mapping a block on its own no higher.
constexpr size_t kMost = size_t(32) << 20;
// Below this a call costs about what the faults would.
constexpr size_t kWorthFilling = size_t(64) << 10;

}  // namespace

void FillPages(void* at, size_t bytes) {
  if (bytes < kWorthFilling) return;
  AdviseWholeUnits(uintptr_t(at), uintptr_t(at) + bytes, uintptr_t(sysconf(_SC_PAGESIZE)),
                   MADV_POPULATE_WRITE);
}

void ReadyThreadHeap(size_t bytes) {
  bytes = std::min(bytes, kMost - 4096);
  if (bytes == 0) return;
  // A large block is mapped on its own and unmapped when freed; freeing it
  // raises glibc's threshold to its size, so the second one comes from this
  // thread's heap, and stays there, filled, once freed.
  void* volatile first = std::malloc(bytes);
  std::free(first);
  void* volatile room = std::malloc(bytes);
  if (!room) return;
  FillPages(room, bytes);
  std::free(room);
}

}  // namespace tg
