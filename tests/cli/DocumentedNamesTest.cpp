// The exporter's page and format names where the manual page and the help
// list them by hand: each list must be the tables' names in the tables'
// order, so a page or format added to a table shows here until it is
// documented.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/Pages.h"
#include "export/ExportFormats.h"
#include "support/Files.h"

namespace quenlor::testing {
namespace {

std::string PageNames() {
  std::string names;
  for (const PageInfo& page : TablePages()) names += std::string(page.name) + "|";
  return names + "statistics";
}

std::string FormatNames() {
  std::string names;
  for (const ExportFormat& format : ExportFormats())
    names += (names.empty() ? "" : "|") + std::string(format.name);
  return names;
}

// The text between `before` and the next `after` in `text`; empty when
// either is missing.
std::string Between(const std::string& text, const std::string& before, const std::string& after) {
  const std::size_t start = text.find(before);
  if (start == std::string::npos) return {};
  const std::size_t from = start + before.size();
  const std::size_t end = text.find(after, from);
  return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

std::string Source(const std::string& relative) {
  const std::string text = ReadBytes(std::string(QUENLOR_SOURCE_DIR) + "/" + relative);
  EXPECT_FALSE(text.empty()) << relative;
  return text;
}

TEST(DocumentedNames, ManualPageListsEveryPageAndFormat) {
  const std::string manual = Source("data/quenlor-export.1.in");
  EXPECT_EQ(Between(manual, ".BR \\-\\-page \" ", "\""), PageNames());
  EXPECT_EQ(Between(manual, ".BR \\-\\-format \" ", "\""), FormatNames());
}

TEST(DocumentedNames, HelpListsEveryPageAndFormat) {
  const std::string help = Source("doc/help/index.html");
  // The rows of the options table; the prose names single formats too.
  EXPECT_EQ(Between(help, "<tr><td><code>--page ", "</code>"), PageNames());
  EXPECT_EQ(Between(help, "<tr><td><code>--format ", "</code>"), FormatNames());
}

TEST(DocumentedNames, BetweenFindsOnlyACompleteList) {
  EXPECT_EQ(Between("x <code>--page a|b</code> y", "<code>--page ", "</code>"), "a|b");
  EXPECT_EQ(Between("x <code>--page a|b", "<code>--page ", "</code>"), "");
  EXPECT_EQ(Between("x --page a|b</code>", "<code>--page ", "</code>"), "");
}

}  // namespace
}  // namespace quenlor::testing
