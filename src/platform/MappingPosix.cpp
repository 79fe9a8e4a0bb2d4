// FileMapping with mmap, and the SIGBUS handler that makes a shortened file's
// missing pages read as zeros instead of ending the program.
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>

#include "platform/Mapping.h"

namespace quenlor {

namespace {

// The mappings the handler may repair. A handler can take no lock, so each
// is a pair of atomics; a slot is free while its begin is 0.
struct Region {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> damaged{false};
};
constexpr int kRegions = 32;
Region regions[kRegions];
std::uintptr_t pageSize = 4096;
struct sigaction previous;

void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Region& region : regions) {
    const std::uintptr_t begin = region.begin.load(std::memory_order_acquire);
    const std::uintptr_t end = region.end.load(std::memory_order_acquire);
    if (begin == 0 || address < begin || address >= end) continue;
    // Zero pages over the rest of the mapping: the access that faulted is
    // repeated on return and reads a zero, and so does every later one.
    const std::uintptr_t page = address & ~(pageSize - 1);
    if (::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
               -1, 0) == MAP_FAILED)
      break;
    region.damaged.store(true, std::memory_order_release);
    return;
  }
  // Not ours: whoever handled it before us, or the default (the access is
  // repeated on return and ends the program as it would have).
  if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  } else {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(SIGBUS, &fallback, nullptr);
  }
}

void InstallHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    const long size = ::sysconf(_SC_PAGESIZE);
    if (size > 0) pageSize = static_cast<std::uintptr_t>(size);
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previous);
  });
}

}  // namespace

FileMapping::~FileMapping() {
  Unmap();
}

bool FileMapping::Map(const InputFile& file, std::int64_t size) {
  Unmap();
  if (size <= 0 || static_cast<std::uint64_t>(size) > SIZE_MAX || !file.IsOpen()) return false;
  InstallHandler();
  int slot = -1;
  for (int i = 0; i < kRegions && slot < 0; ++i) {
    std::uintptr_t expected = 0;
    // 1 reserves the slot; the real range is stored once it is known.
    if (regions[i].begin.compare_exchange_strong(expected, 1)) slot = i;
  }
  if (slot < 0) return false;
  void* data = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE,
                      static_cast<int>(file.NativeHandle()), 0);
  if (data == MAP_FAILED) {
    regions[slot].begin.store(0);
    return false;
  }
  Region& region = regions[slot];
  region.damaged.store(false);
  region.end.store(reinterpret_cast<std::uintptr_t>(data) + static_cast<std::uintptr_t>(size));
  region.begin.store(reinterpret_cast<std::uintptr_t>(data), std::memory_order_release);
  data_ = static_cast<const char*>(data);
  size_ = size;
  slot_ = slot;
  return true;
}

bool FileMapping::Damaged() const {
  return slot_ >= 0 && regions[slot_].damaged.load(std::memory_order_acquire);
}

void FileMapping::Release(std::int64_t from, std::int64_t to) const {
  if (data_ == nullptr) return;
  const auto base = reinterpret_cast<std::uintptr_t>(data_);
  const std::uintptr_t begin = (base + static_cast<std::uintptr_t>(from) + pageSize - 1) & ~(pageSize - 1);
  const std::uintptr_t end = (base + static_cast<std::uintptr_t>(to)) & ~(pageSize - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

void FileMapping::Unmap() {
  if (data_ == nullptr) return;
  Region& region = regions[slot_];
  region.end.store(0);
  ::munmap(const_cast<char*>(data_), static_cast<std::size_t>(size_));
  region.damaged.store(false);
  region.begin.store(0, std::memory_order_release);
  data_ = nullptr;
  size_ = 0;
  slot_ = -1;
}

}  // namespace quenlor
