#include "app/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <cstdio>

#include "app/Application.h"

namespace quenlor::app {

namespace {

// "Description|*.ext" in Qt's form "Description (*.ext)"; a description that
// already ends with its pattern in brackets is taken as it stands.
QString QtFilter(const QString& filter) {
  const qsizetype bar = filter.indexOf(QLatin1Char('|'));
  if (bar < 0) return filter;
  const QString description = filter.left(bar);
  const QString pattern = filter.mid(bar + 1);
  if (description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))) return description;
  return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

std::optional<QString> RunFileDialog(QWidget* parent, const FileDialogSetup& setup,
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
  dialog.setNameFilter(QtFilter(setup.filter));
  dialog.setDefaultSuffix(setup.defaultExtension);
  if (!setup.initialFolder.isEmpty()) dialog.setDirectory(setup.initialFolder);
  if (!setup.fileName.isEmpty()) dialog.selectFile(setup.fileName);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(files.first());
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

QString OverwriteQuestion(const QString& path) {
  return path + QStringLiteral(" already exists\n\r\rDelete and create new ?");
}

std::optional<QString> QtDialogs::OpenFile(QWidget* parent, const FileDialogSetup& setup) {
  return RunFileDialog(parent, setup, QFileDialog::AcceptOpen);
}

std::optional<QString> QtDialogs::SaveFile(QWidget* parent, const FileDialogSetup& setup) {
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

std::optional<QString> StderrDialogs::SaveFile(QWidget*, const FileDialogSetup&) {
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
