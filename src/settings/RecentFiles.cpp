#include "settings/RecentFiles.h"

#include <algorithm>

#include "platform/Ascii.h"
#include "settings/ProfileFile.h"

namespace quenlor {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string RecentKey(std::size_t index) {
  return "File" + std::to_string(index + 1);
}

struct TextLine {
  std::size_t start, textEnd, next;
};

// The lines of `text` from `from` on; a line ends at a line feed, and the
// carriage returns before it belong to the line end, as the profile reads it.
std::vector<TextLine> LinesOf(std::string_view text, std::size_t from) {
  std::vector<TextLine> lines;
  for (std::size_t pos = from; pos < text.size();) {
    const std::size_t feed = text.find('\n', pos);
    const std::size_t next = feed == std::string_view::npos ? text.size() : feed + 1;
    std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    if (feed != std::string_view::npos)
      while (end > pos && text[end - 1] == '\r') --end;
    lines.push_back({pos, end, next});
    pos = next;
  }
  return lines;
}

bool IsBlankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

std::vector<std::string> ReadRecentFiles(const ProfileFile& file) {
  std::vector<std::string> files;
  for (std::size_t i = 0; i < kRecentFileLimit; ++i) {
    std::string path = file.ReadString(kRecentSection, RecentKey(i), "");
    if (!path.empty() && std::find(files.begin(), files.end(), path) == files.end())
      files.push_back(std::move(path));
  }
  return files;
}

bool KeepsAsRecentFile(std::string_view path) {
  if (path.empty() || path.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
    return false;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return !blank(path.front()) && !blank(path.back());
}

void AddRecentFile(std::vector<std::string>& files, const std::string& path) {
  if (!KeepsAsRecentFile(path)) return;
  RemoveRecentFile(files, path);
  files.insert(files.begin(), path);
  if (files.size() > kRecentFileLimit) files.resize(kRecentFileLimit);
}

void RemoveRecentFile(std::vector<std::string>& files, const std::string& path) {
  files.erase(std::remove(files.begin(), files.end(), path), files.end());
}

std::string WithRecentFilesLast(std::string_view text, const std::vector<std::string>& files) {
  const std::size_t bodyStart = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  const std::vector<TextLine> lines = LinesOf(text, bodyStart);
  const auto lineText = [&](const TextLine& line) {
    return text.substr(line.start, line.textEnd - line.start);
  };
  const auto isRecentHeader = [&](const TextLine& line) {
    std::string_view name;
    return ProfileSectionName(lineText(line), name) && EqualsIgnoringAsciiCase(name, kRecentSection);
  };

  // Which lines stay: a Recent section goes from its header to the next
  // header, without the blank lines that part it from that header (they
  // part the sections that stay) but with one blank line before it.
  std::vector<bool> keep(lines.size(), true);
  bool removedAny = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!isRecentHeader(lines[i])) continue;
    removedAny = true;
    std::size_t end = i + 1;
    std::string_view name;
    while (end < lines.size() && !ProfileSectionName(lineText(lines[end]), name)) ++end;
    std::size_t cut = end;
    if (end < lines.size())
      while (cut > i + 1 && IsBlankText(lineText(lines[cut - 1]))) --cut;
    for (std::size_t k = i; k < cut; ++k) keep[k] = false;
    if (i > 0 && keep[i - 1] && IsBlankText(lineText(lines[i - 1]))) keep[i - 1] = false;
    i = end - 1;
  }
  if (!removedAny && files.empty()) return std::string(text);

  std::string out(text.substr(0, bodyStart));
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (keep[i]) out.append(text.substr(lines[i].start, lines[i].next - lines[i].start));
  if (files.empty()) return out;

  // New lines end as the text's first line does, or in CR LF.
  std::string lineEnd = "\r\n";
  for (const TextLine& line : lines)
    if (line.next > line.textEnd) {
      lineEnd = std::string(text.substr(line.textEnd, line.next - line.textEnd));
      break;
    }
  if (out.size() > bodyStart) {
    if (out.back() != '\n') out += lineEnd;
    out += lineEnd;
  }
  // Appended piece by piece: a literal + temporary string chain makes GCC 12
  // warn (-Wrestrict) in optimised builds.
  out += '[';
  out += kRecentSection;
  out += ']';
  out += lineEnd;
  for (std::size_t i = 0; i < files.size() && i < kRecentFileLimit; ++i) {
    out += RecentKey(i);
    out += '=';
    out += files[i];
    out += lineEnd;
  }
  return out;
}

}  // namespace quenlor
