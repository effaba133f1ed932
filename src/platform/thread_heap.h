#pragma once
// Room for the allocations a thread is about to make, filled in at once.
// On these virtual machines the first touch of each fresh 4 KB page is a
// costly fault (about 12 us), while the kernel fills a whole range in one
// call for a tenth of that: a thread that builds many megabytes of small
// objects (a soundfont's presets) spends more on faults than on the work.
#include <cstddef>

namespace tg {

// Leaves about `bytes` (at most 32 MB) of filled memory in the calling
// thread's malloc heap, for its next allocations. Best effort: without
// glibc's adaptive mapping threshold or the kernel's populate call
// (Linux 5.14) nothing is gained, and nothing else changes.
void ReadyThreadHeap(size_t bytes);

// Fills in the whole pages inside [at, at + bytes) that are not there yet,
// in one call, when the range is large enough for it to pay; their
// contents stay as they are.
void FillPages(void* at, size_t bytes);

}  // namespace tg
