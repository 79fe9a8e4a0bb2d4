// The main window's title: the form's caption " Quenlor" until a file is
// open, then the file's name before the program's, as desktop programs
// name their document: "sample.njb - Quenlor".
#pragma once

#include <QString>

namespace quenlor::app {

inline constexpr const char* kMainFormCaption = " Quenlor";

// `openFile` is the open file's path ("" when none is open).
QString WindowTitle(const QString& openFile);

}  // namespace quenlor::app
