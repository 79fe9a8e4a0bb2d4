/*
 * Turns a finished comparison into the rows of the comparison page's table or into a JSON object.
 * WriteComparison picks the way: JSON is streamed group by group straight from the two sides'
 * tables, while other formats go through BuildComparisonTable and the general export writer. A
 * comparison holds catalogue numbers, not rows, so both ways look each number up with its own
 * side's Row, which keeps the result right after a table was sorted. Both take the groups in the
 * order only here, only there, changed.
 */
#include "compare/ComparisonExport.h"

#include <array>

#include "catalogue/Pages.h"
#include "export/DataWriters.h"

namespace quenlor {

DifferenceWords DifferenceWordsOf(OtherKind kind) {
  if (kind == OtherKind::Folder)
    return {"Not in the folder", "Not on the player", "Changed", "In the folder"};
  return {"Added", "Removed", "Changed", "Earlier"};
}

std::string ChangedText(std::string_view word, std::uint8_t fields) {
  std::string text(word);
  text += ": ";
  bool first = true;
  // A caption may end in a blank, which would stand before the comma: the Bitrate and Year bits
  // with the word "Changed" give "Changed: Bitrate [kb/s], Year". The JSON export keeps the
  // captions untrimmed, as keys of its track objects.
  for (std::string_view caption : ChangedFieldCaptions(fields)) {
    while (!caption.empty() && caption.back() == ' ') caption.remove_suffix(1);
    if (!first) text += ", ";
    text += caption;
    first = false;
  }
  return text;
}

TextTable BuildComparisonTable(const ComparedCatalogues& compared) {
  const Comparison& c = compared.comparison;
  const DifferenceWords words = DifferenceWordsOf(compared.kind);
  TextTable table(kTrackColumnCount + 1);
  table.Reserve(c.onlyHere.size() + c.onlyThere.size() + 2 * c.changed.size());
  std::array<std::string_view, kTrackColumnCount + 1> texts;
  auto append = [&](std::string_view difference, const CompareSide& side, std::uint32_t id) {
    texts[0] = difference;
    const auto cells = side.tracks.RowTexts<kTrackColumnCount>(side.Row(id));
    std::copy(cells.begin(), cells.end(), texts.begin() + 1);
    table.AppendRow(texts);
  };
  for (const std::uint32_t id : c.onlyHere) append(words.onlyHere, compared.here, id);
  for (const std::uint32_t id : c.onlyThere) append(words.onlyThere, compared.there, id);
  for (const ChangedPair& pair : c.changed) {
    // The first cell refers to the temporary text from ChangedText, which lasts until the end of
    // this statement, so the row has to be appended within the call.
    append(ChangedText(words.changedHere, pair.fields), compared.here, pair.here);
    append(ChangedText(words.changedThere, pair.fields), compared.there, pair.there);
  }
  return table;
}

void WriteComparisonJson(ExportSink& sink, const ComparedCatalogues& compared) {
  const Comparison& c = compared.comparison;
  JsonRowWriter tracks(Columns(Page::Tracks));
  std::string& out = sink.Buffer();
  auto group = [&](std::string_view name, const CompareSide& side, const std::vector<std::uint32_t>& ids) {
    AppendJsonString(out, name);
    out += ": [";
    // After a failed write the loop ends early, and the brackets still added do no harm:
    // WriteComparison returns what Finish reports.
    for (std::size_t i = 0; i < ids.size() && sink.Ok(); ++i) {
      out += i ? ",\n    " : "\n    ";
      tracks.Append(out, side.tracks, side.Row(ids[i]));
      sink.MaybeFlush();
    }
    out += ids.empty() ? "]" : "\n  ]";
  };
  out += "{\n  ";
  group("only_here", compared.here, c.onlyHere);
  out += ",\n  ";
  group("only_there", compared.there, c.onlyThere);
  out += ",\n  \"changed\": [";
  for (std::size_t i = 0; i < c.changed.size() && sink.Ok(); ++i) {
    const ChangedPair& pair = c.changed[i];
    out += i ? ",\n    {\"here\": " : "\n    {\"here\": ";
    tracks.Append(out, compared.here.tracks, compared.here.Row(pair.here));
    out += ",\n     \"there\": ";
    tracks.Append(out, compared.there.tracks, compared.there.Row(pair.there));
    out += ",\n     \"fields\": [";
    bool first = true;
    for (const std::string_view caption : ChangedFieldCaptions(pair.fields)) {
      if (!first) out += ", ";
      AppendJsonString(out, caption);  // captions are ASCII
      first = false;
    }
    out += "]}";
    sink.MaybeFlush();
  }
  out += c.changed.empty() ? "]\n}\n" : "\n  ]\n}\n";
}

Status WriteComparison(const std::string& path, const ExportFormat& format,
                       const ComparedCatalogues& compared, const ExportOptions& options,
                       const ProgressFn& progress) {
  if (format.writeTable == WriteJson) {
    ExportSink sink(path);
    // A sink that could not be opened gets no content, but control still reaches Finish, whose
    // status is the answer.
    if (sink.Ok()) WriteComparisonJson(sink, compared);
    if (progress) progress(100);
    return sink.Finish();
  }
  const TextTable table = BuildComparisonTable(compared);
  return WriteExport(path, format.writeTable, {table, Page::Compare}, options, progress);
}

}  // namespace quenlor
