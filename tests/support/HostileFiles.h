// Files that fight back, shared by the window's and the exporter's tests: a
// sparse catalogue of more than 3 GiB, files made read-only even for root,
// fixed modification times.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/CacheRecords.h"

namespace quenlor::hostile {

// A sparse file of more than 3 GiB of zero bytes with four small records:
// at the start, across the 2 GiB mark (offset 2^31), past it, and at the very
// end. Each begins at a multiple of 1020, where the scan's windows over zero
// bytes begin, so each is read whole.
struct SparseCatalogue {
  static constexpr std::int64_t kOffsets[4] = {0, 1020LL * 2105376, 1020LL * 2500000, 1020LL * 3158065};
  static constexpr const char* kTitles[4] = {"Start", "Straddle", "Beyond", "End"};

  // Length 60 s, 16000 bytes: 15.6 kB rounds to 16, 16000 / 60 / 125 = 2.13.
  static std::vector<std::string> ExpectedRow(const char* title) {
    return {"Edge", title, "Ann", "Pop", "1", "00:01:00", "16", "mp3", "2", "2000", "s.mp3"};
  }

  static std::string Record(const char* title) {
    return quenlor::testing::Record({"mp3", title, "Edge", "Pop", "Ann", 60, 16000, 1, 2000, "s.mp3"});
  }

  // Writes the file; its size is returned.
  static std::int64_t Write(const std::string& path) {
    static_assert(kOffsets[1] < (1LL << 31) && kOffsets[1] + 150 > (1LL << 31));
    static_assert(kOffsets[3] > (3LL << 30));
    const std::int64_t size = kOffsets[3] + static_cast<std::int64_t>(Record(kTitles[3]).size());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0) << path;
    if (fd < 0) return 0;
    EXPECT_EQ(::ftruncate(fd, size), 0);
    for (int i = 0; i < 4; ++i) {
      const std::string bytes = Record(kTitles[i]);
      EXPECT_GT(bytes.size(), 150u);  // so the second crosses 2^31
      EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), kOffsets[i]), static_cast<ssize_t>(bytes.size()));
    }
    ::close(fd);
    return size;
  }
};

// Makes a file or folder unchangeable: for root by the immutable attribute
// (permission bits do not stop root), for others by the permission bits.
// Undone on destruction. Active() is false when neither holds here (a file
// system without the attribute, a process without the right to set it).
class WriteProtection {
 public:
  WriteProtection(std::string path, bool folder) : path_(std::move(path)), folder_(folder) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return;
    mode_ = st.st_mode & 07777;
    if (SetImmutable(true))
      immutable_ = true;
    else if (::chmod(path_.c_str(), folder ? 0555 : 0444) == 0)
      chmoded_ = true;
    active_ = (immutable_ || chmoded_) && !Writable();
  }
  ~WriteProtection() {
    if (immutable_) SetImmutable(false);
    if (chmoded_) ::chmod(path_.c_str(), mode_);
  }
  WriteProtection(const WriteProtection&) = delete;
  WriteProtection& operator=(const WriteProtection&) = delete;

  bool Active() const { return active_; }
  // The system's reason a write here fails: root meets the attribute, others
  // the permission bits.
  int Error() const { return immutable_ ? EPERM : EACCES; }

 private:
  bool SetImmutable(bool on) const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }
  bool Writable() const {
    if (folder_) {
      const std::string probe = path_ + "/.probe";
      const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) return false;
      ::close(fd);
      ::unlink(probe.c_str());
      return true;
    }
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }

  std::string path_;
  bool folder_;
  mode_t mode_ = 0;
  bool immutable_ = false, chmoded_ = false, active_ = false;
};

inline constexpr const char* kNoWriteProtection =
    "this file system cannot make a file read-only for this process (no immutable attribute, and "
    "permission bits do not hold for root)";

inline timespec ModificationTime(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mtim;
}

inline bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A fixed time in the past, so that any write would show.
inline void SetOldModificationTime(const std::string& path) {
  const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

}  // namespace quenlor::hostile
