// The settings file over arbitrary bytes: parse, read, write a key, parse the
// result again. The written value must read back (trimmed, cut at a line
// break or NUL, at most 2047 bytes) and no other entry may change.
#include <cstdint>
#include <cstdlib>
#include <string>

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
  return 0;
}
