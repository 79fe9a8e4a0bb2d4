// The Wine registry reader over hostile system.reg text (escapes, unterminated
// strings and keys, continued hex lines, huge lines, binary bytes): no crash,
// text values that are valid UTF-8 without NUL, the same answer on a second
// read, and a key written after the input always read back.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/Utf16.h"
#include "platform/WineRegistry.h"

using namespace quenlor;

namespace {

const std::vector<std::string> kKeys = {
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Ctplay2.Exe",
    "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Ctplay2.Exe",
    "K",
    "Fuzz\\Last",
};

std::vector<RegistryValue> Read(const std::string& text) {
  std::istringstream in(text);
  return ReadWineDefaultValues(in, kKeys);
}

void Check(const RegistryValue& v) {
  if (v.kind == RegistryValue::Kind::Text) {
    if (v.type != 1 && v.type != 2) std::abort();
    if (v.text.find('\0') != std::string::npos) std::abort();
    if (Utf8FromUtf16(Utf16FromUtf8(v.text)) != v.text) std::abort();
  } else if (!v.text.empty()) {
    std::abort();
  }
  if (v.kind == RegistryValue::Kind::Missing && v.type != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::vector<RegistryValue> alone = Read(input);
  for (const RegistryValue& v : alone) Check(v);

  // With Wine's first line, and a key after it: an empty line ends any value
  // still continued, so the last key's value is always there.
  const std::string file = "WINE REGISTRY Version 2\n" + input + "\n\n[Fuzz\\\\Last]\n@=\"z\\x00e9\"\n";
  const std::vector<RegistryValue> values = Read(file);
  for (const RegistryValue& v : values) Check(v);
  if (values[3].kind != RegistryValue::Kind::Text || values[3].text != "z\xC3\xA9") std::abort();
  const std::vector<RegistryValue> again = Read(file);
  for (std::size_t i = 0; i < values.size(); ++i)
    if (again[i].kind != values[i].kind || again[i].type != values[i].type || again[i].text != values[i].text)
      std::abort();
  return 0;
}
