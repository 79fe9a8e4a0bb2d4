// Conversions between the registry's UTF-16 text and the UTF-8 that this
// program uses for paths.
#pragma once

#include <string>
#include <string_view>

namespace quenlor {

// UTF-16 code units to UTF-8. A surrogate without its partner becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);
// UTF-8 to UTF-16 code units. A byte that begins no valid sequence (and
// overlong forms, surrogates and values past U+10FFFF) becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);
// Little-endian UTF-16 bytes to UTF-8; an odd last byte is dropped.
std::string Utf8FromUtf16Le(std::string_view bytes);

#ifdef _WIN32
// Paths in this program are UTF-8; the Windows calls take UTF-16.
std::wstring WidePath(std::string_view utf8);
std::string Utf8Path(std::wstring_view wide);
#endif

}  // namespace quenlor
