#include "command/LargeHeapPages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace orvik {

void useLargeHeapPages() {
  // Enough for the index of 10,000 applications and everything built from it.
  constexpr std::size_t kReserve = std::size_t(64) << 20;
  constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
  // Large blocks come from the heap too (up to malloc's limit of 32 MB, rather than from mappings
  // of their own), the heap grows by the whole reserve at its next growth, and freed memory is
  // not handed back.
  constexpr std::size_t kLargestFromHeap = std::size_t(32) << 20;
  if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestFromHeap)) != 1 ||
      mallopt(M_TOP_PAD, static_cast<int>(kReserve)) != 1 ||
      mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kReserve)) != 1)
    return;
  // A block larger than what is left makes the heap grow now; the reserve comes with it.
  void* grow = std::malloc(kLargePage);
  if (!grow) return;
  const auto start = reinterpret_cast<std::uintptr_t>(grow);
  const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  std::free(grow);
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  if (end == std::uintptr_t(-1) || end <= first) return;
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace orvik
