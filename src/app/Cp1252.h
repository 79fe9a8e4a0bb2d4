// Cache texts are Windows-1252 bytes; the window shows them as Unicode and
// takes typed text (HTML tags) back to those bytes.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace quenlor::app {

QString FromCp1252(std::string_view bytes);

// Characters without a Windows-1252 byte become "?".
std::string ToCp1252(const QString& text);

}  // namespace quenlor::app
