#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace tg {

void ReserveLarge(std::string& s, size_t n) {
  s.reserve(n);
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  if (n < 2 * kHuge) return;
  // Only the whole huge pages inside the room; what lies before them (the
  // string's own bytes so far) is untouched. A refusal leaves 4 KB pages.
  const auto begin = reinterpret_cast<uintptr_t>(s.data()) + s.size();
  const uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(s.data()) + s.capacity()) & ~(kHuge - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace tg
