// Folders and file names are the file system's bytes in the core and the
// settings; the window shows them, and hands them to Qt, through Qt's
// file-name encoding.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace quenlor::app {

inline QString FromLocal(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

inline std::string ToLocal(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

}  // namespace quenlor::app
