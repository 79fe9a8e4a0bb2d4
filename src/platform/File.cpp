#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quenlor {

namespace {
constexpr std::size_t kOutputBuffer = 1 << 18;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}
}  // namespace

std::string SystemErrorText(int error) { return std::strerror(error); }

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

Status InputFile::Open(const std::string& path) {
  if (fd_ >= 0) Close();
  path_ = path;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return Status::Error("Cannot open " + Quoted(path) + ": " + SystemErrorText(errno));
  if (!S_ISREG(st.st_mode))
    return Status::Error("Cannot open " + Quoted(path) + ": it is " + KindOf(st.st_mode) +
                         ", not a cache file");
  // O_NONBLOCK: should the path be swapped for a FIFO after the check above,
  // opening it must not wait for a writer; fstat below refuses it then.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Status::Error("Cannot open " + Quoted(path) + ": " + SystemErrorText(errno));
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = errno;
    ::close(fd);
    return Status::Error("Cannot open " + Quoted(path) + ": " +
                         (S_ISREG(st.st_mode) ? SystemErrorText(err) : std::string("it is ") + KindOf(st.st_mode)));
  }
  fd_ = fd;
  return Status::Ok();
}

Status InputFile::Size(std::int64_t& size) const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0)
    return Status::Error("Cannot take the size of " + Quoted(path_) + ": " + SystemErrorText(errno));
  size = st.st_size;
  return Status::Ok();
}

Status InputFile::ReadAt(std::int64_t offset, char* buffer, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    ssize_t got = ::pread(fd_, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return Status::Error("Cannot read " + Quoted(path_) + ": " + SystemErrorText(errno));
    }
    if (got == 0)
      return Status::Error("Cannot read " + Quoted(path_) +
                           ": unexpected end of file (the file became shorter while it was read)");
    done += static_cast<std::size_t>(got);
  }
  return Status::Ok();
}

Status InputFile::Close() {
  if (fd_ < 0) return Status::Ok();
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0)
    return Status::Error("Cannot close " + Quoted(path_) + ": " + SystemErrorText(errno));
  return Status::Ok();
}

OutputFile::~OutputFile() { Close(); }

Status OutputFile::Fail(int error) {
  return Status::Error("Cannot write " + Quoted(path_) + ": " + SystemErrorText(error));
}

Status OutputFile::Create(const std::string& path) {
  Close();
  path_ = path;
  buffer_.clear();
  buffer_.reserve(kOutputBuffer);
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    ownsFd_ = false;
    path_ = "standard output";
    return Status::Ok();
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Status::Error("Cannot create " + Quoted(path) + ": " + SystemErrorText(errno));
  fd_ = fd;
  ownsFd_ = true;
  return Status::Ok();
}

Status OutputFile::WriteAll(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    done += static_cast<std::size_t>(put);
  }
  return Status::Ok();
}

Status OutputFile::Flush() {
  Status s = WriteAll(std::string_view(buffer_.data(), buffer_.size()));
  buffer_.clear();
  return s;
}

Status OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0) return Status::Error("Cannot write " + Quoted(path_) + ": the file is not open");
  if (buffer_.size() + bytes.size() > kOutputBuffer) {
    if (Status s = Flush(); !s) return s;
    if (bytes.size() >= kOutputBuffer) return WriteAll(bytes);  // large blocks go out without a copy
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return Status::Ok();
}

Status OutputFile::Close() {
  if (fd_ < 0) return Status::Ok();
  Status result = Flush();
  if (ownsFd_ && ::close(fd_) != 0 && result) result = Fail(errno);
  fd_ = -1;
  ownsFd_ = false;
  return result;
}

}  // namespace quenlor
