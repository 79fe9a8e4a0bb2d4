#include "platform/WineRegistry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/Ascii.h"
#include "platform/Utf16.h"

namespace quenlor {

namespace {

namespace stdfs = std::filesystem;

constexpr std::string_view kWineHeader = "WINE REGISTRY Version 2";

// The C locale's isspace, which Wine's loader uses.
bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
int HexValue(char c) {
  return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}
bool IsOctalDigit(char c) {
  return c >= '0' && c <= '7';
}

std::size_t SkipSpaces(std::string_view line, std::size_t pos) {
  while (pos < line.size() && IsSpace(line[pos])) ++pos;
  return pos;
}

// Parses text in Wine's escapes from `pos` up to the character `end`, which
// closes it; returns the position after `end`, or npos when the line ends
// first. Bytes that are not escapes are read as UTF-8.
std::size_t ParseEscaped(std::string_view line, std::size_t pos, char end, std::u16string& out) {
  out.clear();
  std::size_t raw = pos;  // start of the run of plain bytes not yet decoded
  auto flush = [&](std::size_t upTo) {
    if (upTo > raw) out += Utf16FromUtf8(line.substr(raw, upTo - raw));
  };
  while (pos < line.size() && line[pos] != end) {
    if (line[pos] != '\\') {
      ++pos;
      continue;
    }
    flush(pos);
    if (++pos == line.size()) return std::string_view::npos;
    const char c = line[pos++];
    switch (c) {
      case 'a':
        out += u'\a';
        break;
      case 'b':
        out += u'\b';
        break;
      case 'e':
        out += u'\x1b';
        break;
      case 'f':
        out += u'\f';
        break;
      case 'n':
        out += u'\n';
        break;
      case 'r':
        out += u'\r';
        break;
      case 't':
        out += u'\t';
        break;
      case 'v':
        out += u'\v';
        break;
      case 'x': {
        if (pos == line.size() || !IsHexDigit(line[pos])) {
          out += u'x';
          break;
        }
        char16_t u = 0;
        for (int k = 0; k < 4 && pos < line.size() && IsHexDigit(line[pos]); ++k)
          u = static_cast<char16_t>(u * 16 + HexValue(line[pos++]));
        out += u;
        break;
      }
      default:
        if (IsOctalDigit(c)) {
          char16_t u = static_cast<char16_t>(c - '0');
          for (int k = 0; k < 2 && pos < line.size() && IsOctalDigit(line[pos]); ++k)
            u = static_cast<char16_t>(u * 8 + (line[pos++] - '0'));
          out += u;
        } else if (static_cast<unsigned char>(c) < 0x80) {
          out += static_cast<char16_t>(c);
        } else {
          raw = pos - 1;  // an escaped non-ASCII byte is that byte
          continue;
        }
    }
    raw = pos;
  }
  if (pos == line.size()) return std::string_view::npos;
  flush(pos);
  return pos + 1;
}

// A key path with its letters folded and its separators made single, so that
// paths compare as the registry compares them; empty for a path Wine refuses
// (one that begins with a backslash).
std::u16string KeyIdentity(std::u16string_view path) {
  std::u16string out;
  if (path.empty() || path.front() == u'\\') return out;
  bool separator = false;
  for (char16_t u : path) {
    if (u == u'\\') {
      separator = true;
      continue;
    }
    if (separator && !out.empty()) out += u'\\';
    separator = false;
    out += AsciiLower(u);
  }
  return out;
}

// Wine's list of hex bytes, "c3,00,a9" (a byte may carry a 0x): appends the
// bytes to `out` (when given) and returns where the list ends, or npos for a
// value past 0xff.
std::size_t ParseHexBytes(std::string_view line, std::size_t pos, std::string* out) {
  while (pos < line.size() && IsHexDigit(line[pos])) {
    if (line[pos] == '0' && pos + 2 < line.size() && (line[pos + 1] | 0x20) == 'x' &&
        IsHexDigit(line[pos + 2]))
      pos += 2;
    unsigned value = 0;
    while (pos < line.size() && IsHexDigit(line[pos])) {
      value = value * 16 + HexValue(line[pos++]);
      if (value > 0xff) return std::string_view::npos;
    }
    if (out) *out += static_cast<char>(value);
    pos = SkipSpaces(line, pos);
    if (pos < line.size() && line[pos] == ',') ++pos;
    pos = SkipSpaces(line, pos);
  }
  return pos;
}

enum class DataForm { String, Hex, Number };

struct ValueLine {
  bool isDefault = false;
  std::uint32_t type = 0;
  DataForm form = DataForm::String;
  std::u16string text;  // String
  std::string bytes;    // Hex
};

// Parses a value line, `name=data`, with the lines that continue its hex
// bytes (taken from `nextLine`, as Wine consumes them even when the value
// fails). Keeps the data only when `keep`. False for a line Wine refuses.
template <typename NextLine>
bool ParseValueLine(std::string_view line, bool keep, NextLine&& nextLine, ValueLine& value) {
  std::size_t pos = 0;
  std::u16string name;
  if (line[pos] == '@') {
    ++pos;
  } else {
    pos = ParseEscaped(line, pos + 1, '"', name);
    if (pos == std::string_view::npos) return false;
  }
  // A value whose name is empty is the default one, however it is written.
  value.isDefault = name.empty();
  pos = SkipSpaces(line, pos);
  if (pos == line.size() || line[pos] != '=') return false;
  pos = SkipSpaces(line, pos + 1);
  std::string_view data = line.substr(pos);

  struct Form {
    std::string_view tag;
    std::uint32_t type;
    DataForm form;
  };
  static constexpr Form kForms[] = {
      {"\"", 1, DataForm::String},        {"str:\"", 1, DataForm::String}, {"str(2):\"", 2, DataForm::String},
      {"str(7):\"", 7, DataForm::String}, {"hex:", 3, DataForm::Hex},      {"dword:", 4, DataForm::Number},
  };
  const Form* found = nullptr;
  for (const Form& f : kForms)
    if (data.starts_with(f.tag)) found = &f;
  if (found) {
    value.type = found->type;
    value.form = found->form;
    pos += found->tag.size();
  } else if (data.starts_with("hex(")) {
    // "hex(N):" with N in hex; Wine reads N as strtoul does, so "hex():" is
    // type 0.
    pos += 4;
    pos = SkipSpaces(line, pos);
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) ++pos;
    if (pos + 2 < line.size() && line[pos] == '0' && (line[pos + 1] | 0x20) == 'x' &&
        IsHexDigit(line[pos + 2]))
      pos += 2;
    std::uint64_t type = 0;
    while (pos < line.size() && IsHexDigit(line[pos])) {
      type = type * 16 + HexValue(line[pos++]);
      if (type > 0xffffffffu) type = 0xffffffffu;
    }
    if (line.substr(pos, 2) != "):") return false;
    pos += 2;
    value.type = static_cast<std::uint32_t>(type);
    value.form = DataForm::Hex;
  } else {
    return false;
  }

  switch (value.form) {
    case DataForm::String:
      return ParseEscaped(line, pos, '"', value.text) != std::string_view::npos;
    case DataForm::Number:
      return true;  // Wine takes whatever strtoul makes of it
    case DataForm::Hex: {
      value.bytes.clear();
      std::string continued;
      for (;;) {
        pos = ParseHexBytes(line, pos, keep ? &value.bytes : nullptr);
        if (pos == std::string_view::npos) return false;
        pos = SkipSpaces(line, pos);
        if (pos == line.size()) return true;
        if (line[pos] != '\\') return false;
        if (!nextLine(continued)) return false;
        line = continued;
        pos = SkipSpaces(line, 0);
      }
    }
  }
  return false;
}

// The text of a string value, up to its first NUL, as UTF-8.
std::string TextUpToNul(std::u16string_view units) {
  return Utf8FromUtf16(units.substr(0, units.find(u'\0')));
}

RegistryValue ResultOf(const ValueLine& line) {
  RegistryValue result;
  result.type = line.type;
  if (line.type != 1 && line.type != 2) {
    result.kind = RegistryValue::Kind::OtherType;
    return result;
  }
  result.kind = RegistryValue::Kind::Text;
  if (line.form == DataForm::String) {
    result.text = TextUpToNul(line.text);
  } else {
    std::u16string units(line.bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
      units[i] = static_cast<char16_t>(static_cast<unsigned char>(line.bytes[2 * i]) |
                                       static_cast<unsigned char>(line.bytes[2 * i + 1]) << 8);
    result.text = TextUpToNul(units);
  }
  return result;
}

// Reads one line as Wine's loader sees it: without its line end, and cut at a
// NUL byte.
bool ReadLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (std::size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// The entry of `folder` called `name`, or else the first by name that differs
// from it only in letter case, as Wine finds files; empty when there is none.
std::string FindEntry(const stdfs::path& folder, const std::string& name) {
  std::error_code error;
  if (stdfs::exists(folder / name, error)) return name;
  const std::string wanted = AsciiLowered(name);
  std::string best;
  for (stdfs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (AsciiLowered(entry) == wanted && (best.empty() || entry < best)) best = entry;
  }
  return best;
}

}  // namespace

std::vector<RegistryValue> ReadWineDefaultValues(std::istream& file, const std::vector<std::string>& keys) {
  std::vector<RegistryValue> values(keys.size());
  std::vector<std::u16string> identities;
  for (const std::string& key : keys) identities.push_back(KeyIdentity(Utf16FromUtf8(key)));

  std::string line;
  if (!ReadLine(file, line) || line != kWineHeader) return values;

  // Where the values of the present key go: none before the first key or
  // after one Wine refuses; a key that is not asked for still takes the lines
  // that continue its values.
  bool inKey = false;
  std::vector<std::size_t> wanted;
  std::u16string keyName;
  ValueLine value;
  auto nextLine = [&](std::string& into) { return ReadLine(file, into); };
  while (ReadLine(file, line)) {
    const std::size_t start = SkipSpaces(line, 0);
    if (start == line.size()) continue;
    std::string_view rest = std::string_view(line).substr(start);
    if (rest[0] == '[') {
      wanted.clear();
      inKey = ParseEscaped(rest, 1, ']', keyName) != std::string_view::npos;
      std::u16string identity = inKey ? KeyIdentity(keyName) : std::u16string();
      inKey = !identity.empty();
      for (std::size_t i = 0; inKey && i < identities.size(); ++i)
        if (identities[i] == identity) wanted.push_back(i);
    } else if ((rest[0] == '@' || rest[0] == '"') && inKey) {
      if (!ParseValueLine(rest, !wanted.empty(), nextLine, value) || !value.isDefault) continue;
      for (std::size_t i : wanted) values[i] = ResultOf(value);
    }
  }
  return values;
}

std::string WinePathToLocal(const std::string& prefix, const std::string& windowsPath) {
  std::size_t begin = 0, end = windowsPath.size();
  auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (begin < end && isControl(windowsPath[begin])) ++begin;
  while (end > begin && isControl(windowsPath[end - 1])) --end;
  std::string_view path = std::string_view(windowsPath).substr(begin, end - begin);
  const bool drive =
      path.size() >= 2 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z');
  if (!drive) return windowsPath;

  std::error_code error;
  const std::string link = std::string(1, static_cast<char>(path[0] | 0x20)) + ":";
  stdfs::path local = stdfs::canonical(stdfs::path(prefix) / "dosdevices" / link, error);
  if (error) return windowsPath;

  // Folders are walked as Wine walks them: "." stays, ".." goes up (never
  // above the drive), both separators count, and a name is matched regardless
  // of letter case; from the first name that is not there on, the rest is
  // taken as written.
  const stdfs::path root = local;
  bool found = true;
  std::size_t pos = 2;
  while (pos <= path.size()) {
    std::size_t next = path.find_first_of("\\/", pos);
    if (next == std::string_view::npos) next = path.size();
    std::string name(path.substr(pos, next - pos));
    pos = next + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (local != root) local = local.parent_path();
      found = stdfs::is_directory(local, error);
      continue;
    }
    if (found) {
      std::string entry = FindEntry(local, name);
      found = !entry.empty();
      if (found) name = entry;
    }
    local /= name;
  }
  std::string result = local.string();
  // A path that names a folder keeps its closing separator.
  if (path.back() == '\\' || path.back() == '/' || path.back() == ':')
    if (result.empty() || result.back() != '/') result += '/';
  return result;
}

std::string DefaultWinePrefix() {
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) return prefix;
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) + "/.wine" : std::string();
}

Status WineRegistry::ReadDefaultValue(const std::string& key, std::string& value) const {
  value.clear();
  if (prefix_.empty()) return Status::Ok();
  std::vector<std::string> keys{key};
  // The 32-bit view: programs of 32 bits see Software as Software\Wow6432Node.
  constexpr std::string_view kSoftware = "software\\";
  if (EqualsIgnoringAsciiCase(key.substr(0, kSoftware.size()), kSoftware))
    keys.push_back(key.substr(0, kSoftware.size()) + "Wow6432Node\\" + key.substr(kSoftware.size()));
  std::ifstream file(stdfs::path(prefix_) / "system.reg", std::ios::binary);
  if (!file) return Status::Ok();
  for (const RegistryValue& found : ReadWineDefaultValues(file, keys)) {
    switch (found.kind) {
      case RegistryValue::Kind::Missing:
        continue;
      case RegistryValue::Kind::OtherType:
        return Status::Error("The registry value of " + key + " is not a text (type " +
                             std::to_string(found.type) + ")");
      case RegistryValue::Kind::Text:
        value = WinePathToLocal(prefix_, found.text);
        return Status::Ok();
    }
  }
  return Status::Ok();
}

}  // namespace quenlor
