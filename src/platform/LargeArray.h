// Scratch arrays for work over millions of rows. Fresh memory costs a page
// fault per 4 KiB page on first touch, and on a virtual machine a fault can
// cost as much as the work done on the page: a million-row sort would spend
// most of its time faulting. Large arrays are therefore 2 MiB-aligned and
// offered to the kernel as transparent-huge-page candidates (one fault per
// 2 MiB, and far fewer TLB misses for the random accesses of a scatter).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quenlor {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Advises the kernel to back the whole 2 MiB pages inside [data, data +
// bytes) with huge pages. Call before the memory is first written; it is
// only advice, and harmless on memory already in use.
void AdviseHugePages(void* data, std::size_t bytes);

// Writes one byte in every page of [data, data + bytes), so that the kernel
// supplies them now (zeroing each as it comes) and not at their first real
// use. Meant for memory whose contents do not matter yet, touched on another
// core while this one does other work.
void TouchPages(void* data, std::size_t bytes);

// Memory for `bytes`; release it with ReleaseLarge(p, bytes). Throws
// std::bad_alloc when there is none. A block of a huge page or more is a
// mapping of its own, 2 MiB-aligned and advised for huge pages: memory
// recycled by malloc would often be backed by 4 KiB pages already, and a
// scatter over it would miss the TLB at nearly every item.
void* AllocateLarge(std::size_t bytes);
void ReleaseLarge(void* p, std::size_t bytes);

// Makes the C heap keep the blocks under 32 MiB it is given back, for reuse,
// instead of mapping each such block afresh and unmapping it when freed:
// on the virtual machines measured each fresh 4 KiB page costs a fault of
// about 12 µs, and a keystroke of the find allocates and frees blocks of
// megabytes. (The C library raises its own limit only after freeing such
// blocks, which the program does less since the scan's read blocks became
// large memory; a find typed after a load then took twice as long.) Blocks
// from AllocateLarge are not affected. The programs call it at start-up.
void KeepFreedHeapBlocks();

// An allocator for containers that may grow to millions of items.
template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { ReleaseLarge(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const LargeAllocator<U>&) const {
    return true;
  }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// `size` uninitialised items of a trivially copyable T.
template <typename T>
class LargeArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  LargeArray() = default;
  explicit LargeArray(std::size_t size) { Resize(size); }

  // Drops the contents; keeps the memory when it is large enough.
  void Resize(std::size_t size) {
    if (size > capacity_) {
      data_.reset();
      capacity_ = size_ = 0;
      data_ = std::unique_ptr<T, Release>(static_cast<T*>(AllocateLarge(size * sizeof(T))), Release{size});
      capacity_ = size;
    }
    size_ = size;
  }

  std::size_t size() const { return size_; }
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  T& operator[](std::size_t i) { return data_.get()[i]; }
  const T& operator[](std::size_t i) const { return data_.get()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  std::span<T> Span() { return {data(), size_}; }

 private:
  struct Release {
    std::size_t items = 0;
    void operator()(T* p) const { ReleaseLarge(p, items * sizeof(T)); }
  };
  std::unique_ptr<T, Release> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// A growing array of trivially copyable T in large memory, for the rows of a
// table. Besides growing on its own, it can fill a slice of another array's
// reserved memory (Borrow): the parts of a scan fill their rows straight
// into the places the joined table gives them, so that joining them moves
// memory already touched instead of copying into fresh pages.
template <typename T>
class RowArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  RowArray() = default;
  RowArray(const RowArray&) = delete;
  RowArray& operator=(const RowArray&) = delete;
  RowArray(RowArray&& other) noexcept { swap(other); }
  RowArray& operator=(RowArray&& other) noexcept {
    RowArray(std::move(other)).swap(*this);
    return *this;
  }
  ~RowArray() { Free(); }

  void swap(RowArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(owned_, other.owned_);
  }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  void push_back(const T& item) {
    if (size_ == capacity_) Reallocate(std::max<std::size_t>(2 * capacity_, 16));
    data_[size_++] = item;
  }
  // Makes room for `items` items. Memory lent to other arrays must never
  // move: the lender reserves all it lends before lending it.
  void reserve(std::size_t items) {
    if (items > capacity_) Reallocate(items);
  }
  // Shrinks to `items` items; never grows.
  void resize(std::size_t items) { size_ = std::min(size_, items); }
  // Drops the items and keeps the memory.
  void clear() { size_ = 0; }
  // Drops the items and the memory.
  void Free() {
    if (owned_ && data_ != nullptr) ReleaseLarge(data_, capacity_ * sizeof(T));
    data_ = nullptr;
    size_ = capacity_ = 0;
    owned_ = true;
  }

  // Drops this array's items and makes it fill items [at, at + count) of
  // `lender`'s reserved memory, past the lender's size; once they are full
  // it goes on in memory of its own. The lender must keep that memory in
  // place, and add nothing past its size, until this array is appended to
  // it (AppendFrom) or takes its items into memory of its own (Own).
  void Borrow(RowArray& lender, std::size_t at, std::size_t count) {
    Free();
    if (at >= lender.capacity_) return;
    data_ = lender.data_ + at;
    capacity_ = std::min(count, lender.capacity_ - at);
    owned_ = false;
  }
  // Whether the items lie in `lender`'s memory, past its size.
  bool LentBy(const RowArray& lender) const {
    return !owned_ && lender.data_ != nullptr && data_ >= lender.data_ + lender.size_ &&
           data_ + size_ <= lender.data_ + lender.capacity_;
  }
  // Moves borrowed items into memory of this array's own.
  void Own() {
    if (!owned_) Reallocate(std::max<std::size_t>(size_, 16));
  }

  // Appends other's items from `from` on and leaves `other` empty. Items lent
  // by this array are moved down in place, others are copied.
  void AppendFrom(RowArray& other, std::size_t from) {
    if (from < other.size_) {
      const std::size_t count = other.size_ - from;
      if (other.LentBy(*this)) {
        if (other.data_ + from != data_ + size_)
          std::memmove(data_ + size_, other.data_ + from, count * sizeof(T));
      } else {
        reserve(size_ + count);
        std::memcpy(data_ + size_, other.data_ + from, count * sizeof(T));
      }
      size_ += count;
    }
    other.Free();
  }

 private:
  void Reallocate(std::size_t items) {
    T* fresh = static_cast<T*>(AllocateLarge(items * sizeof(T)));
    if (size_ != 0) std::memcpy(fresh, data_, size_ * sizeof(T));
    const std::size_t size = size_;
    Free();
    data_ = fresh;
    size_ = size;
    capacity_ = items;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool owned_ = true;
};

// Copies of texts, appended in blocks that never move: a copy stays where it
// was put, and the store grows without copying what it holds. Blocks start
// small and double up to a few huge pages.
class ByteArena {
 public:
  // A copy of `a` followed by `b`.
  std::string_view Append(std::string_view a, std::string_view b = {}) {
    const std::size_t size = a.size() + b.size();
    if (blocks_.empty() || used_ + size > blocks_.back().size()) {
      const std::size_t block =
          blocks_.empty() ? kFirstBlock : std::min(2 * blocks_.back().size(), kLastBlock);
      blocks_.emplace_back(std::max(block, size));
      used_ = 0;
    }
    char* p = blocks_.back().data() + used_;
    if (!a.empty()) std::memcpy(p, a.data(), a.size());
    if (!b.empty()) std::memcpy(p + a.size(), b.data(), b.size());
    used_ += size;
    return {p, size};
  }

 private:
  static constexpr std::size_t kFirstBlock = std::size_t{1} << 16, kLastBlock = 2 * kHugePage;
  std::vector<LargeArray<char>> blocks_;
  std::size_t used_ = 0;
};

}  // namespace quenlor
