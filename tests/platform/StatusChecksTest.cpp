// The tests' own Status checks: a failure must name the expression, the
// code and the message, and an Ok status must pass.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/StatusChecks.h"

namespace quenlor {
namespace {

// A named function gives the failure text a short expression to quote.
Status Missing() {
  return Status::Error(StatusCode::NotFound, "\"a.dat\" is missing");
}

TEST(StatusChecksTest, FailureSaysWhy) {
  // Each outer macro catches the failure inside it and passes if there is exactly one, of its
  // kind, containing the given text. The fatal form runs its statement in a static function, so it
  // can't use the test's local variables.
  EXPECT_NONFATAL_FAILURE(EXPECT_OK(Missing()), "Missing() is not Ok: NotFound: \"a.dat\" is missing");
  EXPECT_FATAL_FAILURE(ASSERT_OK(Status::Error(StatusCode::NoSpace, "disk full")), "NoSpace: disk full");
}

TEST(StatusChecksTest, OkPasses) {
  EXPECT_OK(Status::Ok());
  ASSERT_OK(Status());
}

TEST(StatusChecksTest, PrinterNamesEveryCode) {
  const struct {
    StatusCode code;
    const char* name;
  } cases[] = {
      {StatusCode::NotFound, "NotFound"},
      {StatusCode::NotRegularFile, "NotRegularFile"},
      {StatusCode::PermissionDenied, "PermissionDenied"},
      {StatusCode::NoSpace, "NoSpace"},
      {StatusCode::OutOfMemory, "OutOfMemory"},
      {StatusCode::Io, "Io"},
      {StatusCode::ShortRead, "ShortRead"},
      {StatusCode::SameFile, "SameFile"},
      {StatusCode::Interrupted, "Interrupted"},
      {StatusCode::Other, "Other"},
  };
  // A code absent from the table goes unnoticed, so add new ones there. NotFound, for example,
  // must print as "NotFound: m".
  for (const auto& c : cases) {
    EXPECT_EQ(::testing::PrintToString(Status::Error(c.code, "m")), std::string(c.name) + ": m");
  }
  // Ok prints alone, without colon or message.
  EXPECT_EQ(::testing::PrintToString(Status::Ok()), "Ok");
}

}  // namespace
}  // namespace quenlor
