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
//
// Memory stays a small multiple of the file's size whatever it holds: the
// text is kept as loaded, with an index of the first header of each section
// name and, for a section that is used, of the first line of each key; the
// changes are kept beside it and applied when the text is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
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
  void Parse(std::string&& bytes);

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
  // Offsets of lines by name (a section's or a key's), compared without
  // regard to ASCII case; the first line of a name wins. The names are read
  // from the text, so an entry costs a slot of 8 bytes.
  class NameIndex {
   public:
    template <typename NameAt>
    void Add(std::string_view name, std::size_t offset, const NameAt& nameAt);
    template <typename NameAt>
    std::size_t Find(std::string_view name, const NameAt& nameAt) const;  // npos when absent

   private:
    std::vector<std::uint64_t> slots_;  // offset + 1; 0 is free
    std::size_t used_ = 0;
  };
  // A section that a read or write has used: a section of the loaded text
  // (found from its header's offset) or one added at the end.
  struct Section {
    // Of the loaded text: where the section ends (the next header line),
    // where new keys go (after its last non-blank line) and whether that
    // line is the text's last and has no line end yet.
    std::size_t end = 0, insertAt = 0;
    bool insertAfterUnterminated = false;
    NameIndex keys;  // its entry lines by key
    // Added at the end of the file: its name and whether a blank line parts
    // it from what stands before.
    bool appended = false;
    std::string name;
    bool separated = false;
    // Lines added to the section, without line ends, and their keys.
    std::vector<std::string> added;
    std::unordered_map<std::string, std::size_t> addedKeys;  // lowered key -> index in `added`
  };
  struct Line {
    std::size_t start, textEnd, next;  // next: after its line feed, or the end of the text
    bool terminated;                   // it has a line feed
  };

  void Index();
  Line LineAt(std::size_t start) const;
  std::string_view TextOf(const Line& line) const;
  std::string_view KeyAt(std::size_t lineStart) const;
  std::string_view HeaderAt(std::size_t lineStart) const;
  Section& LoadedSection(std::size_t header) const;
  // The current text of the first entry of `key` in `section`, if any.
  bool FindEntry(std::string_view section, std::string_view key, std::string_view& text) const;
  Section& SectionForWrite(std::string_view name);
  std::string_view NewLineEnd() const;

  std::string path_;
  std::string loadError_;  // why Load failed, if it did
  bool existed_ = false;
  bool byteOrderMark_ = false;
  std::string bytes_;    // the loaded text, without a byte order mark
  std::string lineEnd_;  // the first line end; empty when the text has none
  NameIndex headers_;    // the first header line of each section name
  bool hasLastLine_ = false;
  Line lastLine_{};                                // the text's last line
  mutable std::map<std::size_t, Section> loaded_;  // by header offset, once used
  std::vector<Section> appended_;
  std::unordered_map<std::string, std::size_t> appendedIndex_;  // lowered name -> index
  std::map<std::size_t, std::string> replaced_;                 // line start -> the line's new text
  bool terminateLastLine_ = false;  // something follows the last line, which gets a line end
  bool insertedAtEnd_ = false;      // a loaded section received lines at the text's end
};

// The section name of a header line (without its line end), or false when
// the line is no header.
bool ProfileSectionName(std::string_view line, std::string_view& name);

// One read of one value from the file at `path`, as the profile functions do.
std::string ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view defaultValue);
// One write of one value: load, change, atomic replace.
Status WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view value);

}  // namespace quenlor
