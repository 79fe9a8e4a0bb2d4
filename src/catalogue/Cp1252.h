// Windows-1252, the cache file's character set, to Unicode. The core keeps
// bytes; only displays and the UTF-8 export formats convert.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenlor {

// The code point of one Windows-1252 byte. The five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of
// the same value, as Windows does.
char32_t Cp1252ToUnicode(unsigned char byte);

// Appends the UTF-8 form of Windows-1252 `bytes` to `out`.
void AppendUtf8FromCp1252(std::string& out, std::string_view bytes);

// The Windows-1252 byte of `code`, or nothing when the code page has none.
std::optional<unsigned char> Cp1252FromUnicode(char32_t code);

// The Windows-1252 bytes of UTF-8 `text`, one per character, a character the
// code page has no byte for written as `missing`. Nothing when `text` is not
// UTF-8 (a cut or stray sequence, an overlong form, a surrogate, a value past
// U+10FFFF): such bytes are most likely in another character set. When
// `starts` is given it receives, per byte written, where its character begins
// in `text`, and then text.size().
std::optional<std::string> Cp1252FromUtf8(std::string_view text, char missing,
                                          std::vector<std::size_t>* starts = nullptr);

}  // namespace quenlor
