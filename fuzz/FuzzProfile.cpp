// The settings file over arbitrary bytes: parse, read, write a key, parse the
// result again. The written value must read back (trimmed, cut at a line
// break or NUL, at most 2047 bytes) and no other entry may change. Then a
// series of writes into loaded, new and oddly named sections must read and
// write exactly as the plain line model of ReferenceProfile.h does.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ReferenceProfile.h"
#include "settings/ProfileFile.h"

using namespace quenlor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First byte: how much of the rest is the value to write.
  const std::size_t valueLength = data[0] % 64 < size - 1 ? data[0] % 64 : size - 1;
  const std::string value(reinterpret_cast<const char*>(data + 1), valueLength);
  const std::string_view file(reinterpret_cast<const char*>(data + 1 + valueLength), size - 1 - valueLength);

  ProfileFile before;
  before.Parse(file);
  const std::string window = before.ReadString("Window", "Left", "-");
  const int left = before.ReadInteger("Window", "Left", -9999);
  (void)before.ReadBool("Columns", "Remember", true);
  if (window.size() > kProfileValueLimit) std::abort();

  ProfileFile after = before;
  after.WriteString("Path", "TXT", value);
  ProfileFile reread;
  reread.Parse(after.Text());

  std::string expected = value.substr(0, value.find_first_of(std::string("\r\n\0", 3)));
  while (!expected.empty() && (expected.back() == ' ' || expected.back() == '\t')) expected.pop_back();
  std::size_t start = expected.find_first_not_of(" \t");
  expected = start == std::string::npos ? "" : expected.substr(start);
  if (expected.size() > kProfileValueLimit) expected.resize(kProfileValueLimit);
  if (reread.ReadString("path", "txt", "\x01") != expected) std::abort();
  if (reread.ReadString("Window", "Left", "-") != window) std::abort();
  if (reread.ReadInteger("WINDOW", "LEFT", -9999) != left) std::abort();

  // Names taken from the file: its first header and the first key after it,
  // so that writes also replace loaded lines and add to loaded sections.
  std::string fileSection = "Window", fileKey = "Left";
  for (std::size_t pos = 0, header = std::string_view::npos; pos < file.size();) {
    std::size_t lf = file.find('\n', pos);
    std::string_view line =
        file.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t open = line.find_first_not_of(" \t");
    const std::size_t close = line.rfind(']');
    if (open != std::string_view::npos && line[open] == '[' && close != std::string_view::npos &&
        close > open) {
      if (header == std::string_view::npos) fileSection = line.substr(open + 1, close - open - 1);
      header = pos;
    } else if (header != std::string_view::npos && line.find('=') != std::string_view::npos) {
      fileKey = line.substr(0, line.find('='));
      break;
    }
    pos = lf == std::string_view::npos ? file.size() : lf + 1;
  }
  const std::string_view v = value;
  const std::pair<std::string, std::string> names[] = {
      {fileSection, fileKey}, {"Path", "TXT"},
      {fileSection, "New"},   {"New Section", "k"},
      {"new section", "K"},   {"", ""},
      {" Path ", "TXT"},      {fileSection, std::string(v.substr(0, 3))},
  };
  reference::ReferenceProfile model;
  model.Parse(file);
  ProfileFile compact;
  compact.Parse(file);
  for (std::size_t step = 0; step < 2 * std::size(names); ++step) {
    const auto& [section, key] = names[(step * 5 + data[0]) % std::size(names)];
    const std::string written = step % 3 == 2
                                    ? std::string(v.substr(std::min<std::size_t>(step % 4, v.size())))
                                    : value + std::to_string(step);
    model.WriteString(section, key, written);
    compact.WriteString(section, key, written);
    for (const auto& [s, k] : names)
      if (model.ReadString(s, k, "\x01") != compact.ReadString(s, k, "\x01")) std::abort();
  }
  if (model.Text() != compact.Text()) std::abort();
  return 0;
}
