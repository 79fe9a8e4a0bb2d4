// The settings file's rules as a plain model over lines, kept to check the
// compact ProfileFile against: every read and the written text must agree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quenlor::reference {

namespace detail {
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Strips spaces and tabs only, so a carriage return or NUL at either end stays. The result views
// the caller's text and is empty when that is all blanks.
inline std::string_view Trimmed(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

inline bool IsBlankLine(std::string_view text) {
  return Trimmed(text).empty();
}

// Folds A to Z only; bytes above ASCII stay as they are, so names that differ in the case of an
// accented letter remain different names.
inline std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The section name of a header line, or false when the line is no header.
// Read as one pass over the line: a header's first character that is no
// blank is an opening bracket, and its name runs from there to the last
// closing bracket of the line, whatever lies between or after.
inline bool HeaderName(std::string_view text, std::string_view& name) {
  const char* nameStart = nullptr;
  const char* lastClose = nullptr;
  for (const char& c : text) {
    if (!nameStart) {
      if (IsBlank(c)) continue;
      if (c != '[') return false;
      // For a lone "[" this points just past the text, but no closing bracket follows, so it is
      // never used.
      nameStart = &c + 1;
    } else if (c == ']') {
      lastClose = &c;
    }
  }
  if (!lastClose) return false;
  // " [a]b] x" gives "a]b", and "[]" gives an empty name, which is still a header.
  name = std::string_view(nameStart, static_cast<std::size_t>(lastClose - nameStart));
  return true;
}

// The explicit length 3 keeps the NUL in the search set. A line feed left in a value would make
// the written entry read back as two lines.
inline std::string_view LineBreakFree(std::string_view value) {
  std::size_t cut = value.find_first_of(std::string_view("\r\n\0", 3));
  return cut == std::string_view::npos ? value : value.substr(0, cut);
}

// Carriage returns alone, as at the end of a file without a final line feed, do not count as a
// line end.
inline bool Terminated(const std::string& end) {
  return end.find('\n') != std::string::npos;
}

}  // namespace detail

// Parse splits the bytes into sections of lines and indexes them by lowered names; reads and
// writes go through those indexes, and Text joins the lines again. Nothing is normalized on the
// way in, so text that was parsed and not written to comes back byte for byte.
class ReferenceProfile {
 public:
  void Parse(std::string_view bytes);
  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  std::string Text() const;

 private:
  struct Line {
    std::string text;
    std::string end;
  };
  // Parse puts the lines before the first header in a section of their own, which is never entered
  // in sectionIndex_ and may have no lines. Every other section has its header at lines[0]. The
  // values in keys are positions in lines, so an insertion must not shift an indexed line.
  struct Section {
    std::string lowerName;
    std::vector<Line> lines;
    std::unordered_map<std::string, std::size_t> keys;
  };
  static void IndexEntry(Section& section, std::size_t lineIndex);
  const Line* FindEntry(std::string_view section, std::string_view key) const;
  Section& SectionForWrite(std::string_view name);
  std::string_view NewLineEnd() const;

  // The end of the first line that has a line feed, or empty when there is none; only Parse sets
  // it.
  std::string lineEnd_;
  bool byteOrderMark_ = false;
  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> sectionIndex_;
};

using namespace detail;

inline void ReferenceProfile::Parse(std::string_view bytes) {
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
    // All carriage returns before the line feed go to the end: "a=1\r\r\n" splits into "a=1" and
    // "\r\r\n". One in the middle of a line stays in its text.
    Line line{std::string(bytes.substr(pos, textEnd - pos)),
              std::string(bytes.substr(textEnd, (lf == std::string_view::npos ? stop : lf + 1) - textEnd))};
    pos = lf == std::string_view::npos ? bytes.size() : lf + 1;
    if (lineEnd_.empty() && Terminated(line.end)) lineEnd_ = line.end;
    std::string_view name;
    if (HeaderName(line.text, name)) {
      Section section;
      section.lowerName = Lowered(name);
      // Of several sections with one name the first is found; later ones are kept for Text only.
      // The size taken before push_back is the index this section will get.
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
inline void ReferenceProfile::IndexEntry(Section& section, std::size_t lineIndex) {
  std::string_view text = section.lines[lineIndex].text;
  // The key ends at the first equals sign, so "a=b=c" has key "a" and value "b=c". Lines without
  // one are kept but not indexed.
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return;
  // try_emplace leaves an earlier entry in place, so the first of duplicate keys is the one read
  // and rewritten.
  section.keys.try_emplace(Lowered(Trimmed(text.substr(0, eq))), lineIndex);
}
// The returned pointer leads into a section's lines and holds only until the profile is next
// changed.
inline const ReferenceProfile::Line* ReferenceProfile::FindEntry(std::string_view section,
                                                                 std::string_view key) const {
  auto s = sectionIndex_.find(Lowered(section));
  if (s == sectionIndex_.end()) return nullptr;
  const Section& found = sections_[s->second];
  auto k = found.keys.find(Lowered(key));
  return k == found.keys.end() ? nullptr : &found.lines[k->second];
}
inline std::string ReferenceProfile::ReadString(std::string_view section, std::string_view key,
                                                std::string_view defaultValue) const {
  const Line* line = FindEntry(section, key);
  if (!line) return std::string(defaultValue);
  std::string_view value = line->text;
  // Only lines with an equals sign are indexed, so find always succeeds here.
  value.remove_prefix(value.find('=') + 1);
  // The cut at a NUL comes before trimming, so blanks in front of the NUL go too.
  value = Trimmed(value.substr(0, value.find('\0')));
  // The limit counts bytes after trimming.
  return std::string(value.substr(0, 2047));
}
inline std::string_view ReferenceProfile::NewLineEnd() const {
  // A first end of "\r\r\n" still gives "\r\n" for new lines, as does a file with no line feed.
  if (lineEnd_.empty() || lineEnd_.find('\r') != std::string::npos) return "\r\n";
  return "\n";
}
inline ReferenceProfile::Section& ReferenceProfile::SectionForWrite(std::string_view name) {
  std::string lowered = Lowered(name);
  if (auto s = sectionIndex_.find(lowered); s != sectionIndex_.end()) return sections_[s->second];
  // The last line of the file gets its line end, and a blank line parts the
  // new section from the one before.
  Section* last = nullptr;
  // Looks past sections without lines, such as the empty one before a header on the first line.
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
inline void ReferenceProfile::WriteString(std::string_view section, std::string_view key,
                                          std::string_view value) {
  value = LineBreakFree(value);
  Section& s = SectionForWrite(section);
  if (auto k = s.keys.find(Lowered(key)); k != s.keys.end()) {
    Line& line = s.lines[k->second];
    std::string_view stored = line.text;
    // Keeps the key as the file spells it and drops the blanks around it: writing 2 over " Key =
    // 1" gives "Key=2". The line's end is untouched. The new string is complete before it is
    // assigned, so the view of the old text stays valid while needed.
    line.text = std::string(Trimmed(stored.substr(0, stored.find('=')))) + "=" + std::string(value);
    return;
  }
  // After the section's last non-blank line; the blank lines that part it
  // from the next section stay after the new entry, and hold no key whose
  // line index would move.
  std::size_t at = s.lines.size();
  while (at > 1 && IsBlankLine(s.lines[at - 1].text)) --at;
  // The header at lines[0] stops the loop, so there is always a line before the insertion. With
  // "[A]", "x=1" and a blank line, at falls from 3 to 2.
  Line& before = s.lines[at - 1];
  if (!Terminated(before.end)) before.end = NewLineEnd();
  s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at),
                 Line{std::string(key) + "=" + std::string(value), std::string(NewLineEnd())});
  IndexEntry(s, at);
}
inline std::string ReferenceProfile::Text() const {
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

}  // namespace quenlor::reference
