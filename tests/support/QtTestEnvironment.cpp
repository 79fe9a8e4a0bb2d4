// Linked into a GoogleTest program whose tests make widgets without asking
// for the application themselves: the application exists before the first
// test runs.
#include <gtest/gtest.h>

#include "support/QtApplication.h"

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { quenlor::testing::EnsureQtApplication(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
