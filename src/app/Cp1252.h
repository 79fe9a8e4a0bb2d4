// Texts kept as bytes are Windows-1252: the cache's, and the core's own
// texts (captions, count words, field names). The window shows them as
// Unicode and takes typed text (HTML tags) back to those bytes.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace quenlor::app {

QString FromCp1252(std::string_view bytes);

// Characters without a Windows-1252 byte become "?".
std::string ToCp1252(const QString& text);

}  // namespace quenlor::app
