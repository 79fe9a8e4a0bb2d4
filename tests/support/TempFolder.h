// A fresh folder for one test (or one benchmark window), removed with
// everything in it when the object goes.
#pragma once

#include <string>
#include <vector>

namespace quenlor::testing {

class TempFolder {
 public:
  // A new folder inside `base` (default: the system's temporary folder).
  // Throws std::runtime_error when none can be made, which fails the test.
  TempFolder();
  explicit TempFolder(const std::string& base);
  // Gives the owner back every permission a test took away, then removes it.
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder with "/" at the end, as the program keeps folders.
  const std::string& Folder() const { return folder_; }
  // The path of `name` inside the folder ("a/b" names a file in a subfolder).
  std::string File(const std::string& name) const { return folder_ + name; }
  std::string operator/(const std::string& name) const { return File(name); }
  // Writes `bytes` to `name` (replacing it) and returns its path; throws when
  // the file cannot be written.
  std::string Write(const std::string& name, const std::string& bytes) const;
  // The names in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string folder_;
};

}  // namespace quenlor::testing
