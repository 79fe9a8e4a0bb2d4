// The window's export of a table page: the save dialog with the file types
// of its command (from the core's format table), the format the choice
// means, the overwrite question, and the write with the progress bar as a
// long command. The folder and the tags are the window's; they come with
// each export.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "export/ExportFormats.h"
#include "export/HtmlTags.h"
#include "platform/Status.h"

class QWidget;

namespace quenlor::app {

class Dialogs;
class LongCommandRunner;
class TableModel;

// The formats a save dialog offers, in the order of its list of file types.
std::vector<const ExportFormat*> DialogFormats(ExportDialog dialog);
// The dialog's list of file types, "Description|*.ext|…", the first chosen.
QString DialogFilter(ExportDialog dialog);
// The format meant by a choice in the dialog: a typed extension of one of
// the dialog's formats (any letter case) decides, else the entry chosen
// (`filterIndex`, the first for one out of range).
const ExportFormat& ChosenFormat(ExportDialog dialog, const QString& path, int filterIndex);
// The same for the text export's dialog (0 text, 1 CSV, 2 JSON).
const ExportFormat& TextExportFormat(const QString& path, int filterIndex);

class TableExport {
 public:
  // `window` is the dialogs' parent; all must outlive the export.
  TableExport(QWidget& window, Dialogs& dialogs, LongCommandRunner& runner)
      : window_(window), dialogs_(dialogs), runner_(runner) {}

  struct Request {
    ExportDialog dialog;
    const TableModel& model;
    // The folder the dialog opens in; `lastFolder` takes the chosen file's
    // folder, also when the overwrite is declined.
    std::string startFolder;
    std::string& lastFolder;
    const HtmlTags& tags;
  };
  // Asks for the file and writes the rows the model shows, in the order
  // shown; a failure has been reported by the time it returns.
  void Run(const Request& request);

  // Writes the table of `model` in `format` to `path`, with the progress
  // bar: `rows` are the table's rows to write, in order (nothing: the whole
  // table in its order). Every export of the window goes through here.
  Status WriteTable(const ExportFormat& format, const std::string& path, const TableModel& model,
                    std::optional<std::span<const std::uint32_t>> rows, const HtmlTags& tags);

 private:
  QWidget& window_;
  Dialogs& dialogs_;
  LongCommandRunner& runner_;
};

}  // namespace quenlor::app
