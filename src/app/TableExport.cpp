/*
 * Takes one export from the save dialog to the finished write. The free functions turn the format
 * table into a dialog's filter and a choice back into one format; Run asks, settles the overwrite
 * and hands WriteTable to the runner as a long command. Filter entries and the chosen index must
 * count the same list, so both rest on DialogFormats.
 */
#include "app/TableExport.h"

#include <QFileInfo>
#include <QStringList>

#include "app/Cp1252.h"
#include "app/Dialogs.h"
#include "app/LocalPath.h"
#include "app/LongCommand.h"
#include "app/TableModel.h"
#include "platform/Path.h"

namespace quenlor::app {

// The result points into ExportFormats(), whose entries must therefore stay in place while a
// format is in use.
std::vector<const ExportFormat*> DialogFormats(ExportDialog dialog) {
  std::vector<const ExportFormat*> formats;
  for (const ExportFormat& format : ExportFormats())
    if (format.dialog == dialog) formats.push_back(&format);
  return formats;
}

QString DialogFilter(ExportDialog dialog) {
  QStringList parts;
  // Each format adds two parts: an entry Text with the extension txt becomes "Text|*.txt".
  for (const ExportFormat* format : DialogFormats(dialog))
    parts << FromCp1252(format->dialogEntry) << QStringLiteral("*.") + FromCp1252(format->extension);
  return parts.join(QLatin1Char('|'));
}

const ExportFormat& ChosenFormat(ExportDialog dialog, const QString& path, int filterIndex) {
  const std::vector<const ExportFormat*> formats = DialogFormats(dialog);
  // suffix() is what follows the last dot: list.old.CSV gives CSV, which matches csv whatever
  // entry was selected.
  const QString suffix = QFileInfo(path).suffix();
  for (const ExportFormat* format : formats)
    if (suffix.compare(FromCp1252(format->extension), Qt::CaseInsensitive) == 0) return *format;
  // Index 0 needs no case of its own, since front() below is that entry. front() needs at least
  // one format in the dialog.
  if (filterIndex > 0 && filterIndex < static_cast<int>(formats.size()))
    return *formats[static_cast<std::size_t>(filterIndex)];
  return *formats.front();
}

const ExportFormat& TextExportFormat(const QString& path, int filterIndex) {
  return ChosenFormat(ExportDialog::Text, path, filterIndex);
}

void TableExport::Run(const Request& request) {
  const ExportFormat& first = *DialogFormats(request.dialog).front();
  const QString extension = FromCp1252(first.extension);
  const FileDialogSetup setup{FromLocal(request.startFolder), extension, QStringLiteral("NJB.") + extension,
                              DialogFilter(request.dialog)};
  const std::optional<FileChoice> chosen = dialogs_.SaveFile(&window_, setup);
  // A cancelled dialog leaves lastFolder as it was.
  if (!chosen) return;
  const ExportFormat& format = ChosenFormat(request.dialog, chosen->path, chosen->filterIndex);
  const std::string path = ToLocal(chosen->path);
  request.lastFolder = FolderOf(path);  // remembered even when the overwrite is declined
  if (QFileInfo::exists(chosen->path)) {
    dialogs_.Beep();
    if (!dialogs_.ConfirmOverwrite(&window_, OverwriteQuestion(chosen->path))) return;
  }
  LongCommand write;
  write.progress = LongCommand::Progress{clRed, clLime};
  // The unfinished file was abandoned on the way here: an earlier one stays.
  write.outOfMemoryText = "Not enough memory to export to " + QuotedName(path) + ".";
  // The rows shown, in the order shown: all of them unless a find narrows
  // the table.
  runner_.Run(write, [&] {
    // ShownRows() is a view of the model's own list, so the model must not be narrowed anew while
    // the write runs.
    return WriteTable(format, path, request.model, request.model.ShownRows(), request.tags);
  });
}

Status TableExport::WriteTable(const ExportFormat& format, const std::string& path, const TableModel& model,
                               std::optional<std::span<const std::uint32_t>> rows, const HtmlTags& tags) {
  const auto progress = [this](int percent) { runner_.ShowProgress(percent); };
  return WriteExport(path, format.writeTable, {model.Table(), model.PageOf(), rows}, {tags}, progress);
}

}  // namespace quenlor::app
