#include "platform/File.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/Path.h"

namespace quenlor {

namespace {

constexpr std::size_t kOutputBuffer = 1 << 18;

// "a folder", "a pipe (FIFO)" ... for messages.
const char* KindText(fs::FileKind kind) {
  switch (kind) {
    case fs::FileKind::Folder:
      return "a folder";
    case fs::FileKind::Pipe:
      return "a pipe (FIFO)";
    case fs::FileKind::CharacterDevice:
    case fs::FileKind::BlockDevice:
      return "a device";
    case fs::FileKind::Socket:
      return "a socket";
    case fs::FileKind::Regular:
    case fs::FileKind::Other:
      break;
  }
  return "not a regular file";
}

std::string KindSentence(fs::FileKind kind) {
  return std::string("it is ") + KindText(kind);
}

Status SystemFailure(const char* verb, const std::string& path, int error) {
  return Status::Error(CodeOfSystemError(error),
                       std::string(verb) + " " + QuotedName(path) + ": " + SystemErrorText(error));
}

// Opens a regular file for reading; anything else is refused unread.
// `notRegular` words the refusal from the kind's sentence.
Status OpenRegular(const std::string& path, const char* verb, const std::string& suffix, fs::Handle& handle,
                   fs::FileInfo& info) {
  if (int error = fs::GetInfo(path, info)) return SystemFailure(verb, path, error);
  auto refuse = [&](fs::FileKind kind) {
    return Status::Error(StatusCode::NotRegularFile,
                         std::string(verb) + " " + QuotedName(path) + ": " + KindSentence(kind) + suffix);
  };
  if (info.kind != fs::FileKind::Regular) return refuse(info.kind);
  // Should the path be swapped for a pipe after the check above, opening
  // does not wait for a writer, and the check of the open file refuses it.
  if (int error = fs::OpenForReading(path, handle)) return SystemFailure(verb, path, error);
  if (int error = fs::GetInfo(handle, info)) {
    fs::Close(handle);
    handle = fs::kNoHandle;
    return SystemFailure(verb, path, error);
  }
  if (info.kind != fs::FileKind::Regular) {
    fs::Close(handle);
    handle = fs::kNoHandle;
    return refuse(info.kind);
  }
  return Status::Ok();
}

// Paths of temporary files not yet committed, for RemoveUnfinishedOutputs.
// A slot's path is complete before it is marked used, and the handler only
// reads marked slots, so it never sees half a path.
struct PendingSlot {
  std::atomic<bool> used{false};
  char path[4096];
};
std::array<PendingSlot, 8> pendingSlots;

int ClaimPendingSlot(const std::string& path) {
  if (path.size() >= sizeof(PendingSlot::path)) return -1;
  for (std::size_t i = 0; i < pendingSlots.size(); ++i) {
    PendingSlot& slot = pendingSlots[i];
    if (slot.used.load(std::memory_order_acquire)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.used.store(true, std::memory_order_release);
    return static_cast<int>(i);
  }
  return -1;
}

void ReleasePendingSlot(int& slot) {
  if (slot >= 0) pendingSlots[static_cast<std::size_t>(slot)].used.store(false, std::memory_order_release);
  slot = -1;
}

}  // namespace

// --- InputFile ---------------------------------------------------------------

InputFile::~InputFile() {
  if (handle_ != fs::kNoHandle) fs::Close(handle_);
}

Status InputFile::Open(const std::string& path) {
  if (handle_ != fs::kNoHandle) Close();
  path_ = path;
  fs::FileInfo info;
  return OpenRegular(path, "Cannot open", ", not a cache file", handle_, info);
}

fs::FileInfo InputFile::Info() const {
  fs::FileInfo info;
  if (handle_ != fs::kNoHandle) fs::GetInfo(handle_, info);
  return info;
}

Status InputFile::Size(std::int64_t& size) const {
  fs::FileInfo info;
  if (int error = fs::GetInfo(handle_, info)) return SystemFailure("Cannot take the size of", path_, error);
  size = info.size;
  return Status::Ok();
}

Status InputFile::ReadAt(std::int64_t offset, char* buffer, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    std::size_t got = 0;
    if (int error =
            fs::ReadAt(handle_, offset + static_cast<std::int64_t>(done), buffer + done, count - done, got))
      return SystemFailure("Cannot read", path_, error);
    if (got == 0) {
      // Files of /proc and /sys announce a size they do not hold; a file
      // that really shrank has a smaller size now.
      fs::FileInfo info;
      const bool shrank =
          fs::GetInfo(handle_, info) != 0 || info.size < offset + static_cast<std::int64_t>(count);
      return Status::Error(StatusCode::ShortRead,
                           "Cannot read " + QuotedName(path_) + ": unexpected end of file " +
                               (shrank ? "(the file became shorter while it was read)"
                                       : "(the file holds fewer bytes than its size announces)"));
    }
    done += got;
  }
  return Status::Ok();
}

Status InputFile::Close() {
  if (handle_ == fs::kNoHandle) return Status::Ok();
  const fs::Handle handle = handle_;
  handle_ = fs::kNoHandle;
  if (int error = fs::Close(handle)) return SystemFailure("Cannot close", path_, error);
  return Status::Ok();
}

// --- ReadWholeFile -----------------------------------------------------------

Status ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  fs::Handle handle = fs::kNoHandle;
  fs::FileInfo info;
  if (Status s = OpenRegular(path, "Cannot read", "", handle, info); !s) return s;
  Status result;
  try {
    // The size is a hint only: a file may grow meanwhile, and files of /proc
    // and /sys announce sizes they do not hold.
    // One byte more than announced: the read that finds the end needs room.
    std::size_t used = 0;
    bytes.resize(info.size > 0 ? static_cast<std::size_t>(info.size) + 1 : std::size_t{1} << 16);
    for (;;) {
      if (used == bytes.size()) bytes.resize(bytes.size() + bytes.size() / 2);
      std::size_t got = 0;
      if (int error = fs::ReadSome(handle, bytes.data() + used, bytes.size() - used, got)) {
        result = SystemFailure("Cannot read", path, error);
        break;
      }
      if (got == 0) break;
      used += got;
    }
    bytes.resize(result ? used : 0);
  } catch (const std::bad_alloc&) {
    bytes = std::string();
    result = Status::Error(StatusCode::OutOfMemory,
                           "Cannot read " + QuotedName(path) + ": not enough memory for its content");
  }
  fs::Close(handle);
  return result;
}

// --- OutputFile --------------------------------------------------------------

namespace {

std::string ResolvedTarget(const std::string& path) {
  bool link = false;
  std::string resolved;
  if (fs::IsLink(path, link) == 0 && link && fs::ResolveLinks(path, resolved) == 0) return resolved;
  return path;
}

}  // namespace

Status CheckOutputPath(const std::string& path, OutputWording wording) {
  if (path == "-") return Status::Ok();
  const std::string target = ResolvedTarget(path);
  const char* createVerb = wording == OutputWording::Settings ? "Cannot write" : "Cannot create";
  fs::FileInfo info;
  if (int error = fs::GetInfo(target, info)) {
    if (error == ENOENT) return Status::Ok();  // a new file; whether the folder takes it shows on creation
    return SystemFailure(createVerb, path, error);
  }
  if (info.kind == fs::FileKind::Regular) {
    // A file the user may not write is never replaced, though the folder
    // would allow the rename.
    if (int error = fs::CheckWritable(target)) return SystemFailure(createVerb, path, error);
    return Status::Ok();
  }
  if (info.kind == fs::FileKind::CharacterDevice && wording == OutputWording::Export) return Status::Ok();
  if (info.kind == fs::FileKind::Folder && wording == OutputWording::Export)
    return SystemFailure(createVerb, path, EISDIR);
  return Status::Error(StatusCode::NotRegularFile,
                       std::string(createVerb) + " " + QuotedName(path) + ": " + KindSentence(info.kind));
}

OutputFile::~OutputFile() {
  Abandon();
}

Status OutputFile::Fail(int error) const {
  return SystemFailure("Cannot write", path_, error);
}

Status OutputFile::Refuse(const char* verb, int error) const {
  return SystemFailure(wording_ == OutputWording::Settings ? "Cannot write" : verb, path_, error);
}

Status OutputFile::Create(const std::string& path, OutputWording wording) {
  Abandon();
  path_ = path;
  wording_ = wording;
  written_ = 0;
  buffer_.clear();
  buffer_.reserve(kOutputBuffer);
  if (path == "-") {
    handle_ = fs::StandardOutput();
    ownsHandle_ = false;
    mode_ = Mode::Stream;
    path_ = "standard output";
    return Status::Ok();
  }

  // A link stays a link: its target is replaced.
  target_ = ResolvedTarget(path);
  fs::FileInfo info;
  const int missing = fs::GetInfo(target_, info);
  const bool exists = missing == 0;
  if (exists && info.kind == fs::FileKind::CharacterDevice && wording == OutputWording::Export) {
    // A terminal, /dev/null: written as a stream, like standard output.
    if (int error = fs::OpenForWriting(target_, fs::WriteMode::Existing, handle_))
      return Refuse("Cannot create", error);
    ownsHandle_ = true;
    mode_ = Mode::Stream;
    return Status::Ok();
  }
  if (Status s = CheckOutputPath(path, wording); !s) return s;

  const std::string folder = FolderPart(target_);
  const std::string name = target_.substr(folder.size());
  for (int attempt = 0;; ++attempt) {
    temp_ = folder + "." + name + "." + std::to_string(fs::ProcessNumber()) + "." + std::to_string(attempt) +
            ".tmp";
    // Claimed before the file exists, so that a signal can never leave it.
    pendingSlot_ = ClaimPendingSlot(temp_);
    const int error = fs::OpenForWriting(temp_, fs::WriteMode::CreateNew, handle_);
    if (error == 0) break;
    ReleasePendingSlot(pendingSlot_);
    temp_.clear();
    if (error == EEXIST && attempt < 100) continue;
    if (exists && (error == EACCES || error == EPERM)) {
      // No new file may be made in the folder, but the file itself may be
      // written: rewrite it in place, as a plain write would.
      if (int again = fs::OpenForWriting(target_, fs::WriteMode::Existing, handle_))
        return Refuse("Cannot create", again);
      ownsHandle_ = true;
      mode_ = Mode::InPlace;
      return Status::Ok();
    }
    return Refuse("Cannot create", error);
  }
  ownsHandle_ = true;
  mode_ = Mode::Temporary;
  if (exists) fs::CopyOwnerAndMode(handle_, info);
  return Status::Ok();
}

Status OutputFile::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t put = 0;
    if (int error = fs::WriteSome(handle_, bytes.data(), bytes.size(), put)) return Fail(error);
    if (put == 0) return Fail(EIO);
    bytes.remove_prefix(put);
    written_ += static_cast<std::int64_t>(put);
  }
  return Status::Ok();
}

Status OutputFile::Flush() {
  Status s = WriteAll(std::string_view(buffer_.data(), buffer_.size()));
  buffer_.clear();
  return s;
}

Status OutputFile::Write(std::string_view bytes) {
  if (handle_ == fs::kNoHandle)
    return Status::Error(StatusCode::Io, "Cannot write " + QuotedName(path_) + ": the file is not open");
  if (buffer_.size() + bytes.size() > kOutputBuffer) {
    if (Status s = Flush(); !s) return s;
    if (bytes.size() >= kOutputBuffer) return WriteAll(bytes);  // large blocks go out without a copy
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return Status::Ok();
}

Status OutputFile::Commit() {
  if (handle_ == fs::kNoHandle) return Status::Ok();
  Status result = Flush();
  if (result && mode_ == Mode::InPlace) {
    if (int error = fs::Truncate(handle_, written_)) result = Fail(error);
  }
  if (result && mode_ != Mode::Stream) {
    // On the disk before it takes the old file's place: a crash after the
    // rename must not find an empty file.
    if (int error = fs::Sync(handle_)) result = Fail(error);
  }
  const fs::Handle handle = handle_;
  handle_ = fs::kNoHandle;
  if (ownsHandle_) {
    if (int error = fs::Close(handle); error && result) result = Fail(error);
  }
  ownsHandle_ = false;
  if (mode_ == Mode::Temporary) {
    if (result) {
      if (int error = fs::Replace(temp_, target_)) result = Fail(error);
    }
    if (!result) fs::Remove(temp_);
    ReleasePendingSlot(pendingSlot_);
    if (result) fs::SyncFolder(FolderPart(target_));
    temp_.clear();
  }
  buffer_.clear();
  return result;
}

void OutputFile::Abandon() {
  if (handle_ != fs::kNoHandle && ownsHandle_) fs::Close(handle_);
  handle_ = fs::kNoHandle;
  ownsHandle_ = false;
  if (!temp_.empty()) {
    fs::Remove(temp_);
    temp_.clear();
  }
  ReleasePendingSlot(pendingSlot_);
  buffer_.clear();
}

Status ReplaceWholeFile(const std::string& path, std::string_view bytes, OutputWording wording) {
  OutputFile file;
  if (Status s = file.Create(path, wording); !s) return s;
  if (Status s = file.Write(bytes); !s) return s;
  return file.Commit();
}

void RemoveUnfinishedOutputs() {
  for (PendingSlot& slot : pendingSlots)
    if (slot.used.load(std::memory_order_acquire)) fs::RemoveInSignalHandler(slot.path);
}

}  // namespace quenlor
