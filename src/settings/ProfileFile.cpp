#include "settings/ProfileFile.h"

#include <climits>
#include <cstdint>

#include "platform/Ascii.h"
#include "platform/File.h"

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
  return AsciiLowered(text);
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

std::string_view LineBreakFree(std::string_view value) {
  std::size_t cut = value.find_first_of(std::string_view("\r\n\0", 3));
  return cut == std::string_view::npos ? value : value.substr(0, cut);
}

bool Terminated(const std::string& end) {
  return end.find('\n') != std::string::npos;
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

  std::string bytes;
  Status read = ReadWholeFile(path, bytes);
  if (read.Code() == StatusCode::NotFound) return Status::Ok();
  if (!read) {
    // Kept for Save, which names the same reason when it refuses.
    const std::string prefix = "Cannot read " + QuotedName(path) + ": ";
    loadError_ = read.message().starts_with(prefix) ? read.message().substr(prefix.size()) : read.message();
    return read;
  }
  existed_ = true;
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
  if (!loadError_.empty())
    return Status::Error(StatusCode::Other, "Cannot write " + QuotedName(path_) + ": " + loadError_);
  // A temporary file that is renamed over the old one: a full disk or a
  // crash while writing can never leave a damaged or empty settings file.
  return ReplaceWholeFile(path_, Text(), OutputWording::Settings);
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
