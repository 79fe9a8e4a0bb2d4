// A mapped file reads as the file; pages given back read the same again; a
// file shortened under the mapping reads zeros past its new end and says so
// instead of ending the program.
#include <gtest/gtest.h>

#include <string>

#include "platform/Mapping.h"
#include "support/TempFolder.h"

#ifndef _WIN32
#include <unistd.h>

namespace quenlor::testing {
namespace {

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
  return bytes;
}

TEST(FileMapping, ReadsTheFileAndReadsTheSameAfterPagesAreGivenBack) {
  TempFolder dir;
  const std::string bytes = Pattern(5 * 4096 + 123);
  InputFile file;
  ASSERT_TRUE(file.Open(dir.Write("m.bin", bytes)));
  FileMapping mapping;
  ASSERT_TRUE(mapping.Map(file, static_cast<std::int64_t>(bytes.size())));
  ASSERT_EQ(std::string(mapping.Data(), bytes.size()), bytes);
  // Ranges that are not whole pages, and all of it.
  mapping.Release(100, 3 * 4096 + 5);
  EXPECT_EQ(std::string(mapping.Data(), bytes.size()), bytes);
  mapping.Release(0, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(std::string(mapping.Data(), bytes.size()), bytes);
  EXPECT_FALSE(mapping.Damaged());
}

TEST(FileMapping, AnEmptyFileIsNotMapped) {
  TempFolder dir;
  InputFile file;
  ASSERT_TRUE(file.Open(dir.Write("empty.bin", "")));
  FileMapping mapping;
  EXPECT_FALSE(mapping.Map(file, 0));
  EXPECT_FALSE(mapping.IsMapped());
}

TEST(FileMapping, AShortenedFileReadsZerosPastItsEndAndIsMarkedDamaged) {
  TempFolder dir;
  const std::string bytes = Pattern(8 * 4096);
  const std::string path = dir.Write("m.bin", bytes);
  InputFile file;
  ASSERT_TRUE(file.Open(path));
  FileMapping mapping;
  ASSERT_TRUE(mapping.Map(file, static_cast<std::int64_t>(bytes.size())));
  ASSERT_EQ(::truncate(path.c_str(), 2 * 4096), 0);
  // Bytes still in the file read as before; past its end, zeros.
  EXPECT_EQ(std::string(mapping.Data(), 2 * 4096), bytes.substr(0, 2 * 4096));
  EXPECT_FALSE(mapping.Damaged());
  EXPECT_EQ(mapping.Data()[5 * 4096 + 17], '\0');
  EXPECT_TRUE(mapping.Damaged());
  EXPECT_EQ(std::string(mapping.Data() + 2 * 4096, 6 * 4096), std::string(6 * 4096, '\0'));
  // A second mapping of another file is not touched by the first's damage.
  const std::string other = Pattern(3 * 4096);
  InputFile otherFile;
  ASSERT_TRUE(otherFile.Open(dir.Write("n.bin", other)));
  FileMapping second;
  ASSERT_TRUE(second.Map(otherFile, static_cast<std::int64_t>(other.size())));
  EXPECT_FALSE(second.Damaged());
  EXPECT_EQ(std::string(second.Data(), other.size()), other);
  mapping.Unmap();
  EXPECT_FALSE(mapping.IsMapped());
  EXPECT_FALSE(mapping.Damaged());
}

}  // namespace
}  // namespace quenlor::testing
#endif
