// The memory of LargeArray.h on Windows: from the heap, blocks of a huge page
// or more aligned to one, as on Linux, so that the same layout holds (large
// pages themselves need a privilege that ordinary users lack).
#include <malloc.h>

#include <cstdlib>
#include <new>

#include "platform/LargeArray.h"

namespace quenlor {

void AdviseHugePages(void*, std::size_t) {}

// The Windows heap keeps freed blocks by itself.
void KeepFreedHeapBlocks() {}

void TouchPages(void* data, std::size_t bytes) {
  // volatile: the stores must happen although nothing reads them.
  volatile char* p = static_cast<char*>(data);
  for (std::size_t at = 0; at < bytes; at += 4096) p[at] = 0;
}

void* AllocateLarge(std::size_t bytes) {
  // _aligned_malloc adds the alignment to the size without a check for
  // overflow; no block that large could be had anyway.
  if (bytes > (~std::size_t{0} >> 1)) throw std::bad_alloc();
  void* p = bytes >= kHugePage ? ::_aligned_malloc(bytes, kHugePage) : std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void ReleaseLarge(void* p, std::size_t bytes) {
  if (p == nullptr) return;
  if (bytes >= kHugePage)
    ::_aligned_free(p);
  else
    std::free(p);
}

}  // namespace quenlor
