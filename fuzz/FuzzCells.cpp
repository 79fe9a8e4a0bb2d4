// Reading numbers back from cell texts, and the HTML cell escaping, over
// arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalogue/TrackTable.h"
#include "export/Writers.h"
#include "views/CellValues.h"

using namespace quenlor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // A parsed integer prints back to the same text, less a "+" and leading zeros.
  const std::int64_t n = ParseIntegerCell(text);
  if (n != 0 && ParseIntegerCell(DecimalText(n)) != n) std::abort();

  std::int64_t seconds = -1;
  if (ParseDurationSum(text, seconds)) {
    if (seconds < 0) std::abort();
    std::int64_t again = -1;
    if (!ParseDurationSum(DurationSumText(seconds), again) || again != seconds) std::abort();
  }
  std::int64_t tod = -1;
  if (ParseDurationText(text, tod) && (tod < 0 || tod >= 86400 || DurationText(tod) != text)) std::abort();

  // No cell can add markup: no "<", ">" survives, and every "&" starts an
  // entity of ours.
  const std::string html = HtmlCellText(text);
  if (html.find_first_of("<>") != std::string::npos) std::abort();
  for (std::size_t at = html.find('&'); at != std::string::npos; at = html.find('&', at + 1)) {
    const std::string_view rest = std::string_view(html).substr(at);
    if (!rest.starts_with("&amp;") && !rest.starts_with("&lt;") && !rest.starts_with("&gt;")) std::abort();
  }
  return 0;
}
