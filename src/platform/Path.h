// The separators of this system's paths, and the folder part of a path.
#pragma once

#include <string>
#include <string_view>

namespace quenlor {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
// A drive's colon ends a folder part too ("C:a.njb" lies in "C:").
inline constexpr std::string_view kPathSeparators = "\\/:";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kPathSeparators = "/";
#endif

// The part of `path` up to and including its last character of `separators`
// ("/a/b/c" gives "/a/b/"); empty when it has none.
inline std::string FolderPart(std::string_view path, std::string_view separators = kPathSeparators) {
  const std::size_t last = path.find_last_of(separators);
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

// The folder part of a path of this system.
inline std::string FolderOf(const std::string& path) {
  return FolderPart(path);
}

}  // namespace quenlor
