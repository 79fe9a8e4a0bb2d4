// Windows: the scan reads the file. A mapped file there cannot be shortened
// while mapped, and so behaves differently from the read path's reports.
#include "platform/Mapping.h"

namespace quenlor {

FileMapping::~FileMapping() = default;

bool FileMapping::Map(const InputFile&, std::int64_t) {
  return false;
}

bool FileMapping::Damaged() const {
  return false;
}

void FileMapping::Release(std::int64_t, std::int64_t) const {}

void FileMapping::Unmap() {}

}  // namespace quenlor
