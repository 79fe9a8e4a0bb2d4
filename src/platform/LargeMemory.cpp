// The memory of LargeArray.h: anonymous mappings on Linux, the heap elsewhere.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/LargeArray.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quenlor {

void AdviseHugePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHugePage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

void TouchPages(void* data, std::size_t bytes) {
  // volatile: the stores must happen although nothing reads them.
  volatile char* p = static_cast<char*>(data);
  for (std::size_t at = 0; at < bytes; at += 4096) p[at] = 0;
}

void* AllocateLarge(std::size_t bytes) {
#if defined(__linux__)
  if (bytes >= kHugePage) {
    const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    if (rounded < bytes) throw std::bad_alloc();
    // One huge page more than needed, so that an aligned start lies inside.
    void* mapped =
        ::mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t tail = aligned + rounded, mappedEnd = start + rounded + kHugePage;
    if (mappedEnd > tail) ::munmap(reinterpret_cast<void*>(tail), mappedEnd - tail);
    AdviseHugePages(reinterpret_cast<void*>(aligned), rounded);
    return reinterpret_cast<void*>(aligned);
  }
#endif
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void KeepFreedHeapBlocks() {
#if defined(__GLIBC__)
  // The limits the library itself reaches after a few large blocks are
  // freed (the most it ever raises them to); setting them turns that
  // raising off.
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

void ReleaseLarge(void* p, [[maybe_unused]] std::size_t bytes) {
  if (p == nullptr) return;
#if defined(__linux__)
  if (bytes >= kHugePage) {
    ::munmap(p, (bytes + kHugePage - 1) & ~(kHugePage - 1));
    return;
  }
#endif
  std::free(p);
}

}  // namespace quenlor
