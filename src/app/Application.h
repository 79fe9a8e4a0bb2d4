// Program-wide settings made once at start-up: the title shown for the
// running program and the help file handed to the help viewer.
#pragma once

#include <QFont>
#include <QString>

namespace quenlor::app {

inline constexpr char kApplicationTitle[] = "Quenlor";
inline constexpr char kHelpFile[] = "QUENLOR.HLP";
inline constexpr int kHelpContext = 100;

// Sets the title and the help file. Call once, after the QApplication exists.
void InitApplication();

QString ApplicationTitle();

// The windows' font at `points`: "MS Sans Serif" where the system has it,
// else a sans-serif of similar widths (Arial's metrics) before any other, so
// the design widths of the columns still show their texts.
QFont ProgramFont(int points);
QString ApplicationHelpFile();

}  // namespace quenlor::app
