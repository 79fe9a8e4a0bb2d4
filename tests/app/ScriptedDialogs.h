// A dialog layer whose answers the test scripts in advance and which records
// every question and message, in order.
#pragma once

#include <gtest/gtest.h>

#include <QFileInfo>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Dialogs.h"

namespace quenlor::app::testing {

class ScriptedDialogs : public Dialogs {
 public:
  // Answers, used front first; nullopt cancels the dialog. A name without
  // extension gets the dialog's default extension, as the real dialog does.
  std::deque<std::optional<QString>> openAnswers;
  std::deque<std::optional<QString>> saveAnswers;
  // The filter entry chosen in the save dialog, front first; the first entry
  // when none is queued. A name without extension gets the chosen entry's.
  std::deque<int> saveFilters;
  std::deque<bool> confirmAnswers;  // true = Yes
  // Runs while a file dialog is up, so a test can look at the window then.
  std::function<void()> whileFileDialog;
  // Runs while a message box (confirmation, warning, error) is up.
  std::function<void()> whileMessage;

  std::vector<FileDialogSetup> openSetups;
  std::vector<FileDialogSetup> saveSetups;
  std::vector<QString> confirmations;
  std::vector<QString> warnings;
  std::vector<QString> errors;
  // Every call in order: "open", "save", "confirm", "warning", "error", "beep".
  std::vector<std::string> log;

  std::optional<QString> OpenFile(QWidget*, const FileDialogSetup& setup) override {
    log.push_back("open");
    openSetups.push_back(setup);
    return Answer(openAnswers, setup, "open", 0);
  }
  std::optional<FileChoice> SaveFile(QWidget*, const FileDialogSetup& setup) override {
    log.push_back("save");
    saveSetups.push_back(setup);
    int filter = 0;
    if (!saveFilters.empty()) {
      filter = saveFilters.front();
      saveFilters.pop_front();
    }
    std::optional<QString> path = Answer(saveAnswers, setup, "save", filter);
    if (!path) return std::nullopt;
    return FileChoice{*path, filter};
  }
  bool ConfirmOverwrite(QWidget*, const QString& message) override {
    log.push_back("confirm");
    confirmations.push_back(message);
    if (whileMessage) whileMessage();
    if (confirmAnswers.empty()) {
      ADD_FAILURE() << "unexpected overwrite confirmation: " << message.toStdString();
      return false;
    }
    bool yes = confirmAnswers.front();
    confirmAnswers.pop_front();
    return yes;
  }
  void Warning(QWidget*, const QString& message) override {
    log.push_back("warning");
    warnings.push_back(message);
    if (whileMessage) whileMessage();
  }
  void Error(QWidget*, const QString& message) override {
    log.push_back("error");
    errors.push_back(message);
    if (whileMessage) whileMessage();
  }
  void Beep() override { log.push_back("beep"); }

 private:
  std::optional<QString> Answer(std::deque<std::optional<QString>>& answers, const FileDialogSetup& setup,
                                const char* kind, int filter) {
    if (whileFileDialog) whileFileDialog();
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected " << kind << " dialog";
      return std::nullopt;
    }
    std::optional<QString> answer = answers.front();
    answers.pop_front();
    if (answer && QFileInfo(*answer).suffix().isEmpty())
      *answer += QLatin1Char('.') + ExtensionToAdd(setup, filter);
    return answer;
  }
};

}  // namespace quenlor::app::testing
