// Whole files as bytes, read and written without any translation.
#pragma once

#include <string>

namespace quenlor::testing {

// The whole file at `path`; empty when it cannot be read. On Windows the path
// is taken as UTF-8, so names outside the ANSI code page work too.
std::string ReadBytes(const std::string& path);

// Replaces the file at `path` with `bytes`; throws std::runtime_error when
// that fails, which fails the test.
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace quenlor::testing
