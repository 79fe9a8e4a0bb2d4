/*
 * Reads and edits INI-style settings text while keeping the lines that are not written to. Parse
 * stores the text in `bytes_` and Index records where section headers start; a section's keys are
 * indexed when it is first asked for. Writes do not alter `bytes_`: they go into `replaced_`, a
 * section's added lines or `appended_`, so stored offsets stay valid until the next Parse.
 * FindEntry searches these layers for reads, and Text merges them into the output. Load must come
 * before Save, which needs its path and refuses after a failed read.
 */
#include "settings/ProfileFile.h"

#include <algorithm>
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

std::string_view LineBreakFree(std::string_view value) {
  // The length 3 is spelled out because a plain literal would end at its NUL. A value such as
  // "a\nb=1" is cut to "a", so it cannot start a further line in the file.
  std::size_t cut = value.find_first_of(std::string_view("\r\n\0", 3));
  return cut == std::string_view::npos ? value : value.substr(0, cut);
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
    // Checking the limit after each digit keeps `value` within 32 bits for the callers' limits, so
    // this 64-bit step cannot overflow however long the text is.
    value = value * base + d;
    if (value > limit) return false;
  }
  return true;
}

}  // namespace

// The name runs from the first '[' to the last ']' and is not trimmed: "[a]b] x" gives "a]b", and
// "[ a ]" keeps its blanks. Only spaces and tabs may come before the '['; text after the last ']'
// is ignored. When the result is false, `name` is left as it was.
bool ProfileSectionName(std::string_view text, std::string_view& name) {
  std::size_t open = 0;
  while (open < text.size() && IsBlank(text[open])) ++open;
  if (open == text.size() || text[open] != '[') return false;
  std::size_t close = text.rfind(']');
  if (close == std::string_view::npos || close < open) return false;
  name = text.substr(open + 1, close - open - 1);
  return true;
}

// --- NameIndex -----------------------------------------------------------------

namespace {

std::uint64_t HashLowered(std::string_view name) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : name) h = (h ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
  return h;
}

}  // namespace

template <typename NameAt>
void ProfileFile::NameIndex::Add(std::string_view name, std::size_t offset, const NameAt& nameAt) {
  // The table grows before it would be more than three quarters full, so a probe always meets an
  // empty slot and ends. With 16 slots the twelfth name still fits (48 > 48 is false) and the
  // thirteenth doubles the table to 32. The size stays a power of two, which the masks below rely
  // on.
  if ((used_ + 1) * 4 > slots_.size() * 3) {
    std::vector<std::uint64_t> old(slots_.empty() ? 16 : slots_.size() * 2, 0);
    old.swap(slots_);
    for (std::uint64_t slot : old) {
      if (slot == 0) continue;
      std::size_t i = HashLowered(nameAt(slot - 1)) & (slots_.size() - 1);
      while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = slot;
    }
  }
  std::size_t i = HashLowered(name) & (slots_.size() - 1);
  for (; slots_[i] != 0; i = (i + 1) & (slots_.size() - 1))
    if (EqualsIgnoringAsciiCase(nameAt(slots_[i] - 1), name)) return;  // the first one stays
  // Zero marks a free slot, so offsets are stored one higher: a header at offset 0 is kept as 1.
  slots_[i] = offset + 1;
  ++used_;
}

template <typename NameAt>
std::size_t ProfileFile::NameIndex::Find(std::string_view name, const NameAt& nameAt) const {
  if (slots_.empty()) return std::string::npos;
  for (std::size_t i = HashLowered(name) & (slots_.size() - 1); slots_[i] != 0;
       i = (i + 1) & (slots_.size() - 1))
    if (EqualsIgnoringAsciiCase(nameAt(slots_[i] - 1), name)) return slots_[i] - 1;
  return std::string::npos;
}

// --- The loaded text -----------------------------------------------------------

ProfileFile::Line ProfileFile::LineAt(std::size_t start) const {
  // For "a=1\r\nb" the line at 0 is {0, 3, 5, true} and the one at 5 is {5, 6, 6, false}. All
  // carriage returns before the line feed belong to the line end, not to the text.
  const std::size_t lf = bytes_.find('\n', start);
  const std::size_t stop = lf == std::string::npos ? bytes_.size() : lf;
  std::size_t textEnd = stop;
  while (textEnd > start && bytes_[textEnd - 1] == '\r') --textEnd;
  return {start, textEnd, lf == std::string::npos ? bytes_.size() : lf + 1, lf != std::string::npos};
}

std::string_view ProfileFile::TextOf(const Line& line) const {
  return std::string_view(bytes_).substr(line.start, line.textEnd - line.start);
}

std::string_view ProfileFile::HeaderAt(std::size_t lineStart) const {
  std::string_view name;
  ProfileSectionName(TextOf(LineAt(lineStart)), name);
  return name;
}

std::string_view ProfileFile::KeyAt(std::size_t lineStart) const {
  const std::string_view text = TextOf(LineAt(lineStart));
  return Trimmed(text.substr(0, text.find('=')));
}

void ProfileFile::Parse(std::string_view bytes) {
  Parse(std::string(bytes));
}

void ProfileFile::Parse(std::string&& bytes) {
  bytes_ = std::move(bytes);
  byteOrderMark_ = std::string_view(bytes_).starts_with(kByteOrderMark);
  // Offsets count from after the mark, so the first line can be recognized as a header; Text puts
  // the mark back.
  if (byteOrderMark_) bytes_.erase(0, kByteOrderMark.size());
  Index();
}

// Cached sections and replaced lines are keyed by offsets into the old text, so they are dropped,
// with the other unsaved changes, before the new text is indexed.
void ProfileFile::Index() {
  headers_ = NameIndex();
  loaded_.clear();
  appended_.clear();
  appendedIndex_.clear();
  replaced_.clear();
  lineEnd_.clear();
  terminateLastLine_ = insertedAtEnd_ = false;
  hasLastLine_ = !bytes_.empty();
  const auto headerAt = [this](std::size_t start) { return HeaderAt(start); };
  for (std::size_t pos = 0; pos < bytes_.size();) {
    const Line line = LineAt(pos);
    if (lineEnd_.empty() && line.terminated) lineEnd_ = bytes_.substr(line.textEnd, line.next - line.textEnd);
    std::string_view name;
    // Add keeps the first header of a name, so a later section of the same name is neither read
    // nor written to.
    if (ProfileSectionName(TextOf(line), name)) headers_.Add(name, line.start, headerAt);
    lastLine_ = line;
    pos = line.next;
  }
}

// Called from const readers too: it fills the cache `loaded_` on first use, so a read can change
// the object. Later calls return the same entry, with the lines added to it since.
ProfileFile::Section& ProfileFile::LoadedSection(std::size_t header) const {
  auto [it, fresh] = loaded_.try_emplace(header);
  Section& s = it->second;
  if (!fresh) return s;
  // The section runs to the next header line of any name.
  const Line head = LineAt(header);
  // Added lines go directly after the header at first, then after each later line that is not
  // blank. In "[A]\nx=1\n\n[B]\n" section A ends up with 8, the offset of the blank line.
  s.insertAt = head.next;
  s.insertAfterUnterminated = !head.terminated;
  s.end = bytes_.size();
  const auto keyAt = [this](std::size_t start) { return KeyAt(start); };
  for (std::size_t pos = head.next; pos < bytes_.size();) {
    const Line line = LineAt(pos);
    const std::string_view text = TextOf(line);
    std::string_view name;
    if (ProfileSectionName(text, name)) {
      s.end = line.start;
      break;
    }
    if (!IsBlankLine(text)) {
      s.insertAt = line.next;
      s.insertAfterUnterminated = !line.terminated;
    }
    if (const std::size_t eq = text.find('='); eq != std::string_view::npos)
      s.keys.Add(Trimmed(text.substr(0, eq)), line.start, keyAt);
    pos = line.next;
  }
  return s;
}

Status ProfileFile::Load(const std::string& path) {
  path_ = path;
  existed_ = false;
  loadError_.clear();
  Parse(std::string());

  std::string bytes;
  Status read = ReadWholeFile(path, bytes);
  if (read.Code() == StatusCode::NotFound) return Status::Ok();
  if (!read) {
    // Kept for Save, which names the same reason when it refuses.
    const std::string prefix = "Cannot read " + QuotedName(path) + ": ";
    loadError_ = read.Message().starts_with(prefix) ? read.Message().substr(prefix.size()) : read.Message();
    return read;
  }
  existed_ = true;
  Parse(std::move(bytes));
  return Status::Ok();
}

// Looks first for a loaded line, with its replacement if there is one, then at the lines added to
// that section. A section that is not in the loaded text is looked up in `appended_`. `text` gets
// the whole line, key included, as a view into this object's storage, so it must be used before
// the next write or Parse.
bool ProfileFile::FindEntry(std::string_view section, std::string_view key, std::string_view& text) const {
  const Section* s = nullptr;
  const std::size_t header = headers_.Find(section, [this](std::size_t start) { return HeaderAt(start); });
  if (header != std::string::npos) {
    const Section& loaded = LoadedSection(header);
    const std::size_t line = loaded.keys.Find(key, [this](std::size_t start) { return KeyAt(start); });
    if (line != std::string::npos) {
      const auto r = replaced_.find(line);
      text = r != replaced_.end() ? std::string_view(r->second) : TextOf(LineAt(line));
      return true;
    }
    s = &loaded;
  } else if (auto a = appendedIndex_.find(Lowered(section)); a != appendedIndex_.end()) {
    s = &appended_[a->second];
  }
  if (!s) return false;
  const auto k = s->addedKeys.find(Lowered(key));
  if (k == s->addedKeys.end()) return false;
  text = s->added[k->second];
  return true;
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  std::string_view value;
  if (!FindEntry(section, key, value)) return std::string(defaultValue);
  value.remove_prefix(value.find('=') + 1);
  value = Trimmed(value.substr(0, value.find('\0')));
  return std::string(value.substr(0, kProfileValueLimit));
}

// The text must be a number from end to end: "12px", an empty value or one out of range gives
// `defaultValue`. A sign is taken with decimal digits only, so "-0x10" gives the default as well.
int ProfileFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  std::string_view found;
  if (!FindEntry(section, key, found)) return defaultValue;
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
  // The negative range reaches one further: "-2147483648" is accepted and "2147483648" is not. The
  // negation below is done in 64 bits because 2147483648 does not fit an int32_t.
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
  const std::size_t header = headers_.Find(name, [this](std::size_t start) { return HeaderAt(start); });
  if (header != std::string::npos) return LoadedSection(header);
  std::string lowered = Lowered(name);
  if (auto a = appendedIndex_.find(lowered); a != appendedIndex_.end()) return appended_[a->second];

  // The last line of the file gets its line end, and a blank line parts the
  // new section from the one before. The last line is that of the last added
  // section, or a line added at the text's end (both end and are not
  // blank), or the text's own last line.
  Section section;
  section.appended = true;
  section.name = name;
  // "[A]\r\nx=1" with y=2 written to section B becomes "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n". An
  // empty text needs neither line end, so its first section starts at the top.
  if (!appended_.empty() || insertedAtEnd_) {
    section.separated = true;
  } else if (hasLastLine_) {
    if (!lastLine_.terminated) terminateLastLine_ = true;
    section.separated = !IsBlankLine(TextOf(lastLine_));
  }
  appendedIndex_.emplace(std::move(lowered), appended_.size());
  appended_.push_back(std::move(section));
  return appended_.back();
}

void ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  value = LineBreakFree(value);
  Section& s = SectionForWrite(section);
  const bool loaded = !s.appended;
  if (loaded) {
    const std::size_t line = s.keys.Find(key, [this](std::size_t start) { return KeyAt(start); });
    if (line != std::string::npos) {
      const auto r = replaced_.find(line);
      const std::string_view stored =
          r != replaced_.end() ? std::string_view(r->second) : TextOf(LineAt(line));
      // The key keeps the spelling it has in the file but loses the blanks around it: "  Volume =
      // 5" written with 7 becomes "Volume=7", whatever the letter case of `key`. A second write
      // starts from the first replacement.
      replaced_[line] = std::string(Trimmed(stored.substr(0, stored.find('=')))) + "=" + std::string(value);
      return;
    }
  }
  if (auto k = s.addedKeys.find(Lowered(key)); k != s.addedKeys.end()) {
    std::string& stored = s.added[k->second];
    stored =
        std::string(Trimmed(std::string_view(stored).substr(0, stored.find('=')))) + "=" + std::string(value);
    return;
  }
  // After the section's last non-blank line; the blank lines that part it
  // from the next section stay after the new entry.
  if (loaded && s.added.empty()) {
    // Only the section's first added line needs this; the ones after it follow a line that Text
    // has ended itself.
    if (s.insertAfterUnterminated) terminateLastLine_ = true;
    if (s.insertAt == bytes_.size()) insertedAtEnd_ = true;
  }
  std::string line = std::string(key) + "=" + std::string(value);
  const std::string_view lineKey = Trimmed(std::string_view(line).substr(0, line.find('=')));
  s.addedKeys.try_emplace(Lowered(lineKey), s.added.size());
  s.added.push_back(std::move(line));
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void ProfileFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string ProfileFile::Text() const {
  // The changes to the loaded text, in the order of their offsets; at one
  // offset a replaced line comes first, then the last line's new line end,
  // then added lines (which come after the last line when they are added at
  // the text's end, and before it when it is blank).
  struct Change {
    std::size_t at;
    int order;  // 0 replaced line, 1 or 3 the last line's end, 2 added lines
    // Points to a std::string for order 0 and to a Section for order 2, and is null for the line
    // end; the loop below casts by `order`.
    const void* what;
  };
  std::vector<Change> changes;
  for (const auto& [start, text] : replaced_) changes.push_back({start, 0, &text});
  // Lines added before a last line without text go before its new end.
  if (terminateLastLine_)
    changes.push_back({lastLine_.textEnd, lastLine_.textEnd == lastLine_.start ? 3 : 1, nullptr});
  for (const auto& [header, section] : loaded_)
    if (!section.added.empty()) changes.push_back({section.insertAt, 2, &section});
  // No two changes compare equal: a section's insertion point lies after its own header and no
  // later than the next one, so two sections never share an offset.
  std::sort(changes.begin(), changes.end(),
            [](const Change& a, const Change& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });

  const std::string_view end = NewLineEnd();
  std::size_t size = bytes_.size() + kByteOrderMark.size() + 2;
  for (const auto& [start, text] : replaced_) size += text.size();
  for (const auto& [header, section] : loaded_)
    for (const std::string& line : section.added) size += line.size() + end.size();
  for (const Section& section : appended_) {
    size += section.name.size() + 3 * end.size() + 2;
    for (const std::string& line : section.added) size += line.size() + end.size();
  }
  std::string out;
  out.reserve(size);
  if (byteOrderMark_) out += kByteOrderMark;
  const std::string_view bytes = bytes_;
  std::size_t pos = 0;
  for (const Change& c : changes) {
    out += bytes.substr(pos, c.at - pos);
    pos = c.at;
    if (c.order == 0) {
      out += *static_cast<const std::string*>(c.what);
      // Skips only the old text of the line; its own line end is copied with what follows, so
      // mixed line ends survive.
      pos = LineAt(c.at).textEnd;
    } else if (c.order == 1 || c.order == 3) {
      out += end;
      pos = bytes.size();  // the carriage returns that stood there are replaced
    } else {
      for (const std::string& line : static_cast<const Section*>(c.what)->added) {
        out += line;
        out += end;
      }
    }
  }
  out += bytes.substr(pos);
  for (const Section& section : appended_) {
    if (section.separated) out += end;
    out += "[";
    out += section.name;
    out += "]";
    out += end;
    for (const std::string& line : section.added) {
      out += line;
      out += end;
    }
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
  // The status is dropped: a file that cannot be read gives the default, like a missing one.
  file.Load(path);
  return file.ReadString(section, key, defaultValue);
}

Status WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view value) {
  ProfileFile file;
  // A failed load is not lost: Load keeps its reason and Save returns it in its error.
  file.Load(path);
  file.WriteString(section, key, value);
  return file.Save();
}

}  // namespace quenlor
