#include "settings/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace quenlor {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool IsBlankLine(std::string_view text) {
  return Trimmed(text).empty();
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The section name of a header line, or false when the line is no header.
bool HeaderName(std::string_view text, std::string_view& name) {
  std::size_t open = 0;
  while (open < text.size() && IsBlank(text[open])) ++open;
  if (open == text.size() || text[open] != '[') return false;
  std::size_t close = text.rfind(']');
  if (close == std::string_view::npos || close < open) return false;
  name = text.substr(open + 1, close - open - 1);
  return true;
}

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

std::string WriteError(const std::string& path, const std::string& reason) {
  return "Cannot write " + Quoted(path) + ": " + reason;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISFIFO(mode)) return "it is a pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
  if (S_ISSOCK(mode)) return "it is a socket";
  return "it is not a regular file";
}

std::string_view LineBreakFree(std::string_view value) {
  std::size_t cut = value.find_first_of(std::string_view("\r\n\0", 3));
  return cut == std::string_view::npos ? value : value.substr(0, cut);
}

bool Terminated(const std::string& end) {
  return end.find('\n') != std::string::npos;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// Digits in `base` to a value no larger than `limit`; false when anything
// else is in the text or the value is larger.
bool ParseDigits(std::string_view digits, int base, std::uint64_t limit, std::uint64_t& value) {
  if (digits.empty()) return false;
  value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    value = value * base + d;
    if (value > limit) return false;
  }
  return true;
}

}  // namespace

void ProfileFile::Parse(std::string_view bytes) {
  sections_.assign(1, Section{});
  sectionIndex_.clear();
  lineEnd_.clear();
  byteOrderMark_ = bytes.starts_with(kByteOrderMark);
  if (byteOrderMark_) bytes.remove_prefix(kByteOrderMark.size());

  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t lf = bytes.find('\n', pos);
    std::size_t stop = lf == std::string_view::npos ? bytes.size() : lf;
    std::size_t textEnd = stop;
    while (textEnd > pos && bytes[textEnd - 1] == '\r') --textEnd;
    Line line{std::string(bytes.substr(pos, textEnd - pos)),
              std::string(bytes.substr(textEnd, (lf == std::string_view::npos ? stop : lf + 1) - textEnd))};
    pos = lf == std::string_view::npos ? bytes.size() : lf + 1;
    if (lineEnd_.empty() && Terminated(line.end)) lineEnd_ = line.end;

    std::string_view name;
    if (HeaderName(line.text, name)) {
      Section section;
      section.lowerName = Lowered(name);
      sectionIndex_.try_emplace(section.lowerName, sections_.size());
      section.lines.push_back(std::move(line));
      sections_.push_back(std::move(section));
    } else {
      Section& section = sections_.back();
      section.lines.push_back(std::move(line));
      IndexEntry(section, section.lines.size() - 1);
    }
  }
}

void ProfileFile::IndexEntry(Section& section, std::size_t lineIndex) {
  std::string_view text = section.lines[lineIndex].text;
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return;
  section.keys.try_emplace(Lowered(Trimmed(text.substr(0, eq))), lineIndex);
}

Status ProfileFile::Load(const std::string& path) {
  path_ = path;
  existed_ = false;
  loadError_.clear();
  Parse({});

  auto fail = [&](const std::string& reason) {
    loadError_ = reason;
    return Status::Error("Cannot read " + Quoted(path) + ": " + reason);
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Status::Ok();
    return fail(SystemErrorText(errno));
  }
  if (!S_ISREG(st.st_mode)) return fail(KindOf(st.st_mode));
  existed_ = true;

  // O_NONBLOCK: should the path become a FIFO after the check above, opening
  // it must not wait for a writer; fstat below refuses it then.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(SystemErrorText(errno));
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    std::string reason = S_ISREG(st.st_mode) ? SystemErrorText(errno) : KindOf(st.st_mode);
    ::close(fd);
    return fail(reason);
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      std::string reason = SystemErrorText(errno);
      ::close(fd);
      return fail(reason);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  Parse(bytes);
  return Status::Ok();
}

const ProfileFile::Line* ProfileFile::FindEntry(std::string_view section, std::string_view key) const {
  auto s = sectionIndex_.find(Lowered(section));
  if (s == sectionIndex_.end()) return nullptr;
  const Section& found = sections_[s->second];
  auto k = found.keys.find(Lowered(key));
  return k == found.keys.end() ? nullptr : &found.lines[k->second];
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  const Line* line = FindEntry(section, key);
  if (!line) return std::string(defaultValue);
  std::string_view value = line->text;
  value.remove_prefix(value.find('=') + 1);
  value = Trimmed(value.substr(0, value.find('\0')));
  return std::string(value.substr(0, kProfileValueLimit));
}

int ProfileFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  if (!FindEntry(section, key)) return defaultValue;
  std::string text = ReadString(section, key, {});
  std::string_view t = text;
  std::uint64_t value = 0;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    // A hexadecimal text is a 32-bit pattern, as the Windows conversions take
    // it: 0xFFFFFFFF reads as -1.
    if (!ParseDigits(t.substr(2), 16, UINT32_MAX, value)) return defaultValue;
    return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  }
  bool negative = !t.empty() && t[0] == '-';
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) t.remove_prefix(1);
  std::uint64_t limit = negative ? std::uint64_t{INT32_MAX} + 1 : std::uint64_t{INT32_MAX};
  if (!ParseDigits(t, 10, limit, value)) return defaultValue;
  return static_cast<int>(negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value));
}

bool ProfileFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::string_view ProfileFile::NewLineEnd() const {
  if (lineEnd_.empty() || lineEnd_.find('\r') != std::string::npos) return "\r\n";
  return "\n";
}

ProfileFile::Section& ProfileFile::SectionForWrite(std::string_view name) {
  std::string lowered = Lowered(name);
  if (auto s = sectionIndex_.find(lowered); s != sectionIndex_.end()) return sections_[s->second];

  // The last line of the file gets its line end, and a blank line parts the
  // new section from the one before.
  Section* last = nullptr;
  for (auto it = sections_.rbegin(); it != sections_.rend(); ++it)
    if (!it->lines.empty()) {
      last = &*it;
      break;
    }
  if (last) {
    Line& lastLine = last->lines.back();
    if (!Terminated(lastLine.end)) lastLine.end = NewLineEnd();
    if (!IsBlankLine(lastLine.text)) last->lines.push_back({"", std::string(NewLineEnd())});
  }
  Section section;
  section.lowerName = lowered;
  section.lines.push_back({"[" + std::string(name) + "]", std::string(NewLineEnd())});
  sectionIndex_.emplace(std::move(lowered), sections_.size());
  sections_.push_back(std::move(section));
  return sections_.back();
}

void ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  value = LineBreakFree(value);
  Section& s = SectionForWrite(section);
  if (auto k = s.keys.find(Lowered(key)); k != s.keys.end()) {
    Line& line = s.lines[k->second];
    std::string_view stored = line.text;
    line.text = std::string(Trimmed(stored.substr(0, stored.find('=')))) + "=" + std::string(value);
    return;
  }
  // After the section's last non-blank line; the blank lines that part it
  // from the next section stay after the new entry, and hold no key whose
  // line index would move.
  std::size_t at = s.lines.size();
  while (at > 1 && IsBlankLine(s.lines[at - 1].text)) --at;
  Line& before = s.lines[at - 1];
  if (!Terminated(before.end)) before.end = NewLineEnd();
  s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at),
                 Line{std::string(key) + "=" + std::string(value), std::string(NewLineEnd())});
  IndexEntry(s, at);
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void ProfileFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string ProfileFile::Text() const {
  std::size_t size = byteOrderMark_ ? kByteOrderMark.size() : 0;
  for (const Section& s : sections_)
    for (const Line& line : s.lines) size += line.text.size() + line.end.size();
  std::string out;
  out.reserve(size);
  if (byteOrderMark_) out += kByteOrderMark;
  for (const Section& s : sections_)
    for (const Line& line : s.lines) {
      out += line.text;
      out += line.end;
    }
  return out;
}

Status ProfileFile::Save() const {
  if (path_.empty()) return Status::Error("Cannot write the settings: no file was loaded");
  // Replacing a file that could not be read would lose its content.
  if (!loadError_.empty()) return Status::Error(WriteError(path_, loadError_));

  // A link stays a link: its target is replaced.
  std::string target = path_;
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* resolved = ::realpath(path_.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return Status::Error(WriteError(path_, KindOf(st.st_mode)));

  std::size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

  // The new content goes to a temporary file beside the old one and replaces
  // it by a rename, so a full disk or a crash while writing can never leave a
  // damaged or empty settings file behind.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 100))
      return Status::Error(WriteError(path_, SystemErrorText(errno)));
  }
  auto fail = [&](int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return Status::Error(WriteError(path_, SystemErrorText(error)));
  };
  if (exists) {
    // The owner and permissions of the old file carry over; failing to copy
    // them (not the owner's file) is no reason to keep old settings.
    [[maybe_unused]] int owner = ::fchown(fd, st.st_uid, st.st_gid);
    [[maybe_unused]] int mode = ::fchmod(fd, st.st_mode & 07777);
  }
  if (!WriteAll(fd, Text())) return fail(errno);
  if (::fsync(fd) != 0) return fail(errno);
  int closing = ::close(fd);
  fd = -1;
  if (closing != 0) return fail(errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);

  // Make the rename itself durable; a failure here no longer risks the file.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return Status::Ok();
}

std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view defaultValue) {
  ProfileFile file;
  file.Load(path);
  return file.ReadString(section, key, defaultValue);
}

Status WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view value) {
  ProfileFile file;
  file.Load(path);
  file.WriteString(section, key, value);
  return file.Save();
}

}  // namespace quenlor
