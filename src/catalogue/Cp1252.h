// Windows-1252, the cache file's character set, to Unicode. The core keeps
// bytes; only displays and the UTF-8 export formats convert.
#pragma once

#include <string>
#include <string_view>

namespace quenlor {

// The code point of one Windows-1252 byte. The five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of
// the same value, as Windows does.
char32_t Cp1252ToUnicode(unsigned char byte);

// Appends the UTF-8 form of Windows-1252 `bytes` to `out`.
void AppendUtf8FromCp1252(std::string& out, std::string_view bytes);

}  // namespace quenlor
