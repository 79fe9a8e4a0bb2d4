#include "app/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/Application.h"

namespace quenlor::app {

namespace {

// The entries of "Description|*.ext|Description|*.ext", as pairs.
std::vector<std::pair<QString, QString>> FilterEntries(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  std::vector<std::pair<QString, QString>> entries;
  if (parts.size() < 2) {
    entries.emplace_back(filter, QString());
    return entries;
  }
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) entries.emplace_back(parts[i], parts[i + 1]);
  return entries;
}

// An entry in Qt's form "Description (*.ext)"; a description that already
// ends with its pattern in brackets is taken as it stands.
QString QtFilter(const QString& description, const QString& pattern) {
  if (pattern.isEmpty()) return description;
  if (description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))) return description;
  return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

std::optional<FileChoice> RunFileDialog(QWidget* parent, const FileDialogSetup& setup,
                                        QFileDialog::AcceptMode mode) {
  const FocusReturn focus(parent);
  QFileDialog dialog(parent);
  // Qt's own dialog on every desktop: it honours the default extension and
  // takes a typed name of a missing file the same way everywhere.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (mode == QFileDialog::AcceptSave) {
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setWindowTitle(QStringLiteral("Save As"));
  } else {
    dialog.setWindowTitle(QStringLiteral("Open"));
  }
  QStringList filters;
  for (const auto& [description, pattern] : FilterEntries(setup.filter))
    filters.append(QtFilter(description, pattern));
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(ExtensionToAdd(setup, 0));
  if (filters.size() > 1) {
    // Another entry chosen: names typed without extension get its
    // extension, and the proposed name, if it still carries the extension
    // of the entry before, changes along (as on Windows), so the name shown
    // and the format chosen agree.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &setup, &filters, before = 0](const QString& chosen) mutable {
                       const int index = static_cast<int>(filters.indexOf(chosen));
                       if (index < 0) return;
                       const QString oldSuffix = QLatin1Char('.') + ExtensionToAdd(setup, before);
                       const QString newSuffix = ExtensionToAdd(setup, index);
                       dialog.setDefaultSuffix(newSuffix);
                       before = index;
                       auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                       if (!name || oldSuffix.size() < 2 || newSuffix.isEmpty()) return;
                       const QString typed = name->text();
                       if (typed.endsWith(oldSuffix, Qt::CaseInsensitive))
                         name->setText(typed.left(typed.size() - oldSuffix.size() + 1) + newSuffix);
                     });
  }
  if (!setup.initialFolder.isEmpty()) dialog.setDirectory(setup.initialFolder);
  if (!setup.fileName.isEmpty()) dialog.selectFile(setup.fileName);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return FileChoice{QDir::toNativeSeparators(files.first()),
                    std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())))};
}

}  // namespace

// The program's messages break their lines the Windows way ("\n\r\r", a
// line end and an empty line); a Qt label would show the carriage returns as
// characters of their own.
QString PlainMessage(const QString& message) {
  QString shown = message;
  shown.replace(QStringLiteral("\n\r\r"), QStringLiteral("\n\n"));
  shown.remove(QLatin1Char('\r'));
  return shown;
}

FocusReturn::FocusReturn(QWidget* parent) : window_(QApplication::activeWindow()) {
  if (!window_ && parent) window_ = parent->window();
}

FocusReturn::~FocusReturn() {
  if (window_ && window_->isVisible()) window_->activateWindow();
}

int FilterCount(const QString& filter) {
  return static_cast<int>(FilterEntries(filter).size());
}

QString FilterExtension(const QString& filter, int index) {
  const auto entries = FilterEntries(filter);
  if (index < 0 || index >= static_cast<int>(entries.size())) return {};
  const QString& pattern = entries[static_cast<std::size_t>(index)].second;
  if (!pattern.startsWith(QStringLiteral("*."))) return {};
  const QString extension = pattern.mid(2);
  // "*.*", "*.htm;*.html": no single extension.
  for (QChar c : {QLatin1Char('*'), QLatin1Char('?'), QLatin1Char(';'), QLatin1Char(' ')})
    if (extension.contains(c)) return {};
  return extension;
}

QString ExtensionToAdd(const FileDialogSetup& setup, int filterIndex) {
  if (FilterCount(setup.filter) < 2) return setup.defaultExtension;
  const QString extension = FilterExtension(setup.filter, filterIndex);
  return extension.isEmpty() ? setup.defaultExtension : extension;
}

QString OverwriteQuestion(const QString& path) {
  return path + QStringLiteral(" already exists\n\r\rDelete and create new ?");
}

std::optional<QString> QtDialogs::OpenFile(QWidget* parent, const FileDialogSetup& setup) {
  const std::optional<FileChoice> chosen = RunFileDialog(parent, setup, QFileDialog::AcceptOpen);
  if (!chosen) return std::nullopt;
  return chosen->path;
}

std::optional<FileChoice> QtDialogs::SaveFile(QWidget* parent, const FileDialogSetup& setup) {
  return RunFileDialog(parent, setup, QFileDialog::AcceptSave);
}

bool QtDialogs::ConfirmOverwrite(QWidget* parent, const QString& message) {
  const FocusReturn focus(parent);
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), PlainMessage(message),
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::Yes);
  // Escape and the close box both answer No.
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void QtDialogs::Warning(QWidget* parent, const QString& message) {
  const FocusReturn focus(parent);
  QMessageBox box(QMessageBox::Warning, ApplicationTitle(), PlainMessage(message), QMessageBox::Ok, parent);
  box.exec();
}

void QtDialogs::Error(QWidget* parent, const QString& message) {
  const FocusReturn focus(parent);
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), PlainMessage(message), QMessageBox::Ok, parent);
  box.exec();
}

void QtDialogs::Beep() {
  QApplication::beep();
}

std::optional<QString> StderrDialogs::OpenFile(QWidget*, const FileDialogSetup&) {
  return std::nullopt;
}

std::optional<FileChoice> StderrDialogs::SaveFile(QWidget*, const FileDialogSetup&) {
  return std::nullopt;
}

bool StderrDialogs::ConfirmOverwrite(QWidget*, const QString&) {
  return false;
}

void StderrDialogs::Warning(QWidget*, const QString& message) {
  std::fprintf(stderr, "quenlor: %s\n", PlainMessage(message).toLocal8Bit().constData());
}

void StderrDialogs::Error(QWidget*, const QString& message) {
  ++errors_;
  std::fprintf(stderr, "quenlor: %s\n", PlainMessage(message).toLocal8Bit().constData());
}

}  // namespace quenlor::app
