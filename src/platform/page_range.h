#pragma once
// madvise over the whole units (pages, huge pages) that lie inside a range
// of memory, so that nothing outside it is touched.
#include <sys/mman.h>

#include <cstdint>

namespace tg {

// unit is a power of two. A refusal changes nothing.
inline void AdviseWholeUnits(uintptr_t begin, uintptr_t end, uintptr_t unit, int advice) {
  const uintptr_t first = (begin + unit - 1) & ~(unit - 1);
  const uintptr_t last = end & ~(unit - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, advice);
}

}  // namespace tg
