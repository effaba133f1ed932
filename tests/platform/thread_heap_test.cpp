// Room made ready for a thread's allocations: many small objects built
// afterwards take next to no page faults, and memory keeps its contents.
#include "platform/thread_heap.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace tg::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;  // the sanitizer's allocator, not glibc's
#else
constexpr bool kOwnAllocator = false;
#endif

long ThreadFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// The page faults a fresh thread takes to build 8 MB of 2 KB objects,
// after ReadyThreadHeap(ready) when ready is not 0.
long FaultsBuilding(size_t ready) {
  long faults = -1;
  std::thread([&] {
    if (ready) ReadyThreadHeap(ready);
    std::vector<void*> objects;
    objects.reserve(4096);
    const long before = ThreadFaults();
    for (int i = 0; i < 4096; ++i) {
      void* p = std::malloc(2048);
      std::memset(p, i, 2048);
      objects.push_back(p);
    }
    faults = ThreadFaults() - before;
    for (void* p : objects) std::free(p);
  }).join();
  return faults;
}

TEST(ThreadHeap, SmallObjectsFindTheirPagesInPlace) {
  if (kOwnAllocator) GTEST_SKIP() << "not glibc's allocator";
  const long plain = FaultsBuilding(0);
  const long ready = FaultsBuilding(size_t(16) << 20);
  EXPECT_GT(plain, 1000);  // 2,048 pages, touched one by one
  EXPECT_LT(ready, 100);
}

TEST(ThreadHeap, FillingPagesKeepsWhatTheyHold) {
  std::vector<unsigned char> bytes(size_t(1) << 20);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
  FillPages(bytes.data() + 3, bytes.size() - 5);
  for (size_t i = 0; i < bytes.size(); ++i)
    ASSERT_EQ(bytes[i], static_cast<unsigned char>(i * 7)) << i;
}

}  // namespace
}  // namespace tg::test
