// Everything the window asks the user or reports: the file dialogs, the
// overwrite confirmation, the message boxes and the beep. The window talks
// only to this interface, so tests can script the answers (see
// tests/app/ScriptedDialogs.h).
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

namespace quenlor::app {

// The four properties the window sets before each showing of a file dialog.
struct FileDialogSetup {
  QString initialFolder;
  // Without the dot; a name typed without extension gets it. With several
  // filter entries the extension of the chosen entry takes its place.
  QString defaultExtension;
  QString fileName;  // proposed name
  // One entry or more, "Description|*.ext|Description|*.ext"; the first is
  // the one chosen when the dialog opens.
  QString filter;
};

// What the user chose in a save dialog: the file's full path and the index
// of the filter entry that was chosen when the dialog closed.
struct FileChoice {
  QString path;
  int filterIndex = 0;
};

// The number of entries of a filter and the extension of one (without the
// dot, "" when its pattern names none).
int FilterCount(const QString& filter);
QString FilterExtension(const QString& filter, int index);
// The extension a name typed without one gets: the chosen entry's when the
// filter has several, else the setup's default extension.
QString ExtensionToAdd(const FileDialogSetup& setup, int filterIndex);

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // The chosen file's full path, or nothing when the user cancels. The open
  // dialog accepts a typed name of a file that does not exist; the save
  // dialog never asks about overwriting (the window does).
  virtual std::optional<QString> OpenFile(QWidget* parent, const FileDialogSetup& setup) = 0;
  virtual std::optional<FileChoice> SaveFile(QWidget* parent, const FileDialogSetup& setup) = 0;

  // Question box with Yes (the default) and No; Escape and the close box
  // answer No. True for Yes.
  virtual bool ConfirmOverwrite(QWidget* parent, const QString& message) = 0;
  // Warning box with an OK button.
  virtual void Warning(QWidget* parent, const QString& message) = 0;
  // The standard error box for a failed command.
  virtual void Error(QWidget* parent, const QString& message) = 0;
  virtual void Beep() = 0;
};

// Hands the keyboard focus back, when it ends, to the window that was active
// when it began (or to `parent`'s window when none was). A window manager
// does that after a modal box closes; without one the focus stays nowhere and
// keys do nothing until the user clicks.
class FocusReturn {
 public:
  explicit FocusReturn(QWidget* parent = nullptr);
  ~FocusReturn();
  FocusReturn(const FocusReturn&) = delete;
  FocusReturn& operator=(const FocusReturn&) = delete;

 private:
  QPointer<QWidget> window_;
};

// The overwrite confirmation's text for `path`.
QString OverwriteQuestion(const QString& path);

// A message as one plain text: the Windows line breaks ("\n\r\r") the
// program's messages use become an empty line.
QString PlainMessage(const QString& message);

// The real dialogs: Qt's file dialogs and message boxes.
class QtDialogs : public Dialogs {
 public:
  std::optional<QString> OpenFile(QWidget* parent, const FileDialogSetup& setup) override;
  std::optional<FileChoice> SaveFile(QWidget* parent, const FileDialogSetup& setup) override;
  bool ConfirmOverwrite(QWidget* parent, const QString& message) override;
  void Warning(QWidget* parent, const QString& message) override;
  void Error(QWidget* parent, const QString& message) override;
  void Beep() override;
};

// For a run without a user (quenlor --quit): messages go to standard error,
// file dialogs are cancelled, and the errors are counted.
class StderrDialogs : public Dialogs {
 public:
  std::optional<QString> OpenFile(QWidget* parent, const FileDialogSetup& setup) override;
  std::optional<FileChoice> SaveFile(QWidget* parent, const FileDialogSetup& setup) override;
  bool ConfirmOverwrite(QWidget* parent, const QString& message) override;
  void Warning(QWidget* parent, const QString& message) override;
  void Error(QWidget* parent, const QString& message) override;
  void Beep() override {}
  int ErrorCount() const { return errors_; }

 private:
  int errors_ = 0;
};

}  // namespace quenlor::app
