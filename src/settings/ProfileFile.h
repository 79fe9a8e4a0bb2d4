// A profile (INI) file with the reading and writing rules of the Windows
// profile functions, over bytes.
//
// Reading:
// - A section starts at a line whose first non-blank byte is "[" and that
//   holds a "]"; its name is the text between the "[" and the last "]".
//   An entry is any other line with an "=": the key is the text before the
//   first "=", the value the text after it. Lines of any other shape
//   (comments, blanks, garbage) are kept but mean nothing.
// - Section and key names compare without regard to ASCII letter case. Only
//   the first section of a name counts, and within it the first entry of a key.
// - A value read is cut at its first NUL byte (a C string ends there), loses
//   its blanks (spaces and tabs, as the Windows functions trim them) at both
//   ends and is cut to 2047 bytes. An absent section or key gives the default.
// - A line ends at a line feed; carriage returns before it belong to the line
//   end. A UTF-8 byte order mark at the start of the file is skipped.
//
// Writing changes the loaded text in memory and Save() replaces the file in one
// step: an existing key's line becomes "key=value" with the key spelled as in
// the file; a new key goes after the last non-blank line of its section; a new
// section goes at the end of the file, after a blank line. Every other byte of
// the file is kept, line ends included; new lines end as the file's first line
// does, or in CR LF when the file has none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Status.h"

namespace quenlor {

inline constexpr std::size_t kProfileValueLimit = 2047;

class ProfileFile {
 public:
  ProfileFile() = default;

  // Reads the file at `path`. A missing file loads as an empty profile and is
  // created by Save(). Any other failure (a folder, a device, a read error)
  // also leaves an empty profile, and Save() then refuses to replace the file.
  Status Load(const std::string& path);
  // Parses `bytes` as the file's content (for a profile not tied to a file).
  void Parse(std::string_view bytes);

  // True when Load found a regular file.
  bool Existed() const { return existed_; }
  const std::string& Path() const { return path_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // Decimal, or hexadecimal after "0x"/"0X" in a text longer than two bytes;
  // anything that is not a whole number in the 32-bit range gives the default.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  // An integer with the default 1 or 0; any value but 0 is true.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  // A value is written up to its first line break or NUL byte: the file's
  // line format cannot carry them, and writing them would add lines.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // The file's bytes as Save() would write them.
  std::string Text() const;
  // Replaces the file loaded by Load() with Text(), atomically: a temporary
  // file in the same folder is written, flushed to the disk and renamed over
  // the old one, so a failure at any point leaves the old file as it was.
  // An error names the file and the system's reason.
  Status Save() const;

 private:
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\n", "\r\n", ... or "" for a last line without one
  };
  struct Section {
    std::string lowerName;
    std::vector<Line> lines;  // lines[0] is the header, except in the part before any header
    std::unordered_map<std::string, std::size_t> keys;  // lowered key -> first line holding it
  };

  static void IndexEntry(Section& section, std::size_t lineIndex);
  const Line* FindEntry(std::string_view section, std::string_view key) const;
  Section& SectionForWrite(std::string_view name);
  std::string_view NewLineEnd() const;

  std::string path_;
  std::string loadError_;  // why Load failed, if it did
  bool existed_ = false;
  bool byteOrderMark_ = false;
  std::string lineEnd_;            // the first line's end; empty when the file has no line end
  std::vector<Section> sections_;  // sections_[0]: the lines before the first header
  std::unordered_map<std::string, std::size_t> sectionIndex_;  // lowered name -> first section
};

// One read of one value from the file at `path`, as the profile functions do.
std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view defaultValue);
// One write of one value: load, change, atomic replace.
Status WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view value);

}  // namespace quenlor
