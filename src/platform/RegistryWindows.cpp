// The Windows registry, read only. The player's desktop application is a
// 32-bit program, so its entry may be in the 32-bit view of HKEY_LOCAL_MACHINE
// (Software\Wow6432Node for 64-bit programs like this one); the 64-bit view
// is asked first.
#include <windows.h>

#include <string>

#include "platform/Registry.h"
#include "platform/Utf16.h"

namespace quenlor {

namespace {

enum class Found { Missing, Text, OtherType };

// The default value of `key` in one view: the text of a text or
// expandable-text value (unexpanded, up to its first NUL), or what else it
// finds.
Found ReadView(const std::wstring& key, REGSAM view, std::string& value, DWORD& type) {
  HKEY handle = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE | view, &handle) != ERROR_SUCCESS)
    return Found::Missing;
  std::wstring data;
  LSTATUS status;
  DWORD bytes = 0;
  // The value may grow between asking for its size and reading it.
  do {
    data.assign(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    status =
        ::RegQueryValueExW(handle, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes);
  } while (status == ERROR_MORE_DATA);
  ::RegCloseKey(handle);
  if (status != ERROR_SUCCESS) return Found::Missing;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return Found::OtherType;
  data.resize(bytes / sizeof(wchar_t));  // an odd last byte is dropped
  value = Utf8Path(std::wstring_view(data).substr(0, data.find(L'\0')));
  return Found::Text;
}

class WindowsRegistry final : public RegistryReader {
 public:
  Status ReadDefaultValue(const std::string& key, std::string& value) const override {
    value.clear();
    const std::wstring wide = WidePath(key);
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      DWORD type = REG_NONE;
      switch (ReadView(wide, view, value, type)) {
        case Found::Missing:
          continue;
        case Found::Text:
          return Status::Ok();
        case Found::OtherType:
          return Status::Error("The registry value of " + key + " is not a text (type " +
                               std::to_string(type) + ")");
      }
    }
    return Status::Ok();
  }
};

}  // namespace

std::unique_ptr<RegistryReader> CreateSystemRegistry() {
  return std::make_unique<WindowsRegistry>();
}

}  // namespace quenlor
