// Checks that a Status is Ok and, when it is not, say why: the expression,
// the code and the message. Only test programs include this header; the
// support library itself does not depend on GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include "support/StatusText.h"

namespace quenlor::testing {

inline ::testing::AssertionResult StatusIsOk(const char* expression, const Status& status) {
  if (status.IsOk()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << expression << " is not Ok: " << DescribeStatus(status);
}

}  // namespace quenlor::testing

#define EXPECT_OK(expression) EXPECT_PRED_FORMAT1(::quenlor::testing::StatusIsOk, expression)
#define ASSERT_OK(expression) ASSERT_PRED_FORMAT1(::quenlor::testing::StatusIsOk, expression)
