#include "platform/large_buffer.h"

#include <cstdint>

#include "platform/page_range.h"

namespace tg {

void ReserveLarge(std::string& s, size_t n) {
  s.reserve(n);
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  if (n < 2 * kHuge) return;
  // Only the whole huge pages inside the room; what lies before them (the
  // string's own bytes so far) is untouched. A refusal leaves 4 KB pages.
  const auto data = reinterpret_cast<uintptr_t>(s.data());
  AdviseWholeUnits(data + s.size(), data + s.capacity(), kHuge, MADV_HUGEPAGE);
}

}  // namespace tg
