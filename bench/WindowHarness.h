// The real main window driven without a user, for the window benchmark and
// the memory probe: the application object (offscreen unless a platform is
// chosen), a dialog layer that answers from a script, and peak memory as the
// kernel counts it.
#pragma once

#include <stdlib.h>

#include <QApplication>
#include <QFileInfo>
#include <QToolButton>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Application.h"
#include "app/Dialogs.h"
#include "app/Main.h"
#include "platform/LargeArray.h"
#include "platform/Registry.h"
#include "support/Application.h"
#include "support/TempFolder.h"
#include "support/WindowParts.h"

namespace quenlor::bench {

using testing::EnsureApplication;

using Clock = std::chrono::steady_clock;

inline double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Answers the file dialogs from queues; every other question gets its
// harmless answer (overwrite: yes). `onAnswer` runs just before a file
// dialog returns its answer: the moment the user's choice is made.
class BenchDialogs : public app::Dialogs {
 public:
  std::deque<std::optional<QString>> openAnswers, saveAnswers;
  std::function<void()> onAnswer;
  int messages = 0;

  std::optional<QString> OpenFile(QWidget*, const app::FileDialogSetup&) override {
    return Next(openAnswers);
  }
  std::optional<app::FileChoice> SaveFile(QWidget*, const app::FileDialogSetup&) override {
    std::optional<QString> path = Next(saveAnswers);
    if (!path) return std::nullopt;
    return app::FileChoice{*path, 0};
  }
  bool ConfirmOverwrite(QWidget*, const QString&) override { return true; }
  void Warning(QWidget*, const QString&) override { ++messages; }
  void Error(QWidget*, const QString& message) override {
    ++messages;
    lastError = message;
  }
  void Beep() override {}

  QString lastError;

 private:
  std::optional<QString> Next(std::deque<std::optional<QString>>& answers) {
    std::optional<QString> answer;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    if (onAnswer) onAnswer();
    return answer;
  }
};

class NoRegistry : public RegistryReader {
 public:
  Status ReadDefaultValue(const std::string&, std::string& value) const override {
    value.clear();
    return Status::Ok();
  }
};

// A shown and activated main window whose program folder (settings file
// included) is a fresh temporary folder, removed again at the end.
class BenchWindow {
 public:
  BenchWindow() {
    // As the program's start-up does.
    KeepFreedHeapBlocks();
    EnsureApplication();
    form = std::make_unique<app::TMainForm>(dialogs);
    ui = testing::WindowParts(*form);
    form->OverrideProgramFolder(folder_.Folder());
    form->SetRegistryReader(std::make_unique<NoRegistry>());
    form->show();
    form->FormActivate();
    QCoreApplication::processEvents();
  }
  ~BenchWindow() { form.reset(); }
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;

  // The Open command on `path`, through the Open button; returns once the
  // window has handled everything the command left behind (layout, paints).
  void Open(const std::string& path) {
    dialogs.openAnswers.push_back(QString::fromStdString(path));
    ui.LoadSB->click();
    QCoreApplication::processEvents();
  }

  BenchDialogs dialogs;
  std::unique_ptr<app::TMainForm> form;
  testing::WindowParts ui;  // the form's widgets, found by their names

 private:
  testing::TempFolder folder_;  // made before the window, removed after it
};

// Peak and present resident memory of this process in kB (VmHWM, VmRSS).
struct ResidentMemory {
  long peakKb = -1, currentKb = -1;
};
inline ResidentMemory ReadResidentMemory() {
  ResidentMemory m;
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  std::string unit;
  while (status >> key) {
    if (key == "VmHWM:" && status >> value >> unit)
      m.peakKb = value;
    else if (key == "VmRSS:" && status >> value >> unit)
      m.currentKb = value;
  }
  return m;
}

}  // namespace quenlor::bench
