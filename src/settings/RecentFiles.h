// The cache files the window opened last, newest first. They live in a
// section of their own, "[Recent]" with the keys File1 to File8, which every
// write puts after all other sections: the sections the settings load reads
// then keep their keys, their order and their bytes whether or not the list
// is there, and a file without the section reads as before.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quenlor {

class ProfileFile;

inline constexpr std::string_view kRecentSection = "Recent";
inline constexpr std::size_t kRecentFileLimit = 8;

// The list as the file holds it: File1 to File8 in that order, empty values
// and repeats left out.
std::vector<std::string> ReadRecentFiles(const ProfileFile& file);

// Whether a file's line format can carry `path` unchanged: not empty, no line
// break or NUL byte, no blank at either end (a read trims it).
bool KeepsAsRecentFile(std::string_view path);

// Puts `path` first; an earlier entry of it goes, and so does the oldest entry
// beyond the limit. A path the file cannot carry changes nothing.
void AddRecentFile(std::vector<std::string>& files, const std::string& path);
void RemoveRecentFile(std::vector<std::string>& files, const std::string& path);

// A profile file's bytes with every "[Recent]" section taken out (with the
// blank line that parts it from what stands before) and `files`, if any,
// appended as the last section, after a blank line, in the text's own line
// ends. Text without the section and an empty list come back unchanged.
std::string WithRecentFilesLast(std::string_view text, const std::vector<std::string>& files);

}  // namespace quenlor
