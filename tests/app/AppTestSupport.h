// Shared pieces of the window tests: a small cache file worked out by hand, a
// registry with one scripted value, and a main window wired to scripted
// dialogs. The helpers every kind of test uses come from tests/support.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QFile>
#include <QString>
#include <QToolButton>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "GenCache.h"
#include "ScriptedDialogs.h"
#include "app/Application.h"
#include "app/Main.h"
#include "platform/Registry.h"
#include "support/Application.h"
#include "support/CacheRecords.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace quenlor::app::testing {

using quenlor::testing::EnsureApplication;
using quenlor::testing::ReadBytes;
using quenlor::testing::Record;
using quenlor::testing::TempFolder;

// Three tracks whose every shown text is worked out by hand in the tests.
inline std::string ThreeTrackFile() {
  return Record({"mp3", "Alpha", "Caf\xE9 Nights", "Jazz", "Ann", 185, 3000000, 1, 2001, "a.mp3"}) +
         Record({"WMA", "Beta", "Caf\xE9 Nights", "Jazz", "Bob", 90061, 1536, 2, 2001, "b.wma"}) +
         Record({.codec = "wav", .album = "Zed", .genre = "Rock", .artist = "Ann", .size = 513});
}

class ScriptedRegistry : public RegistryReader {
 public:
  ScriptedRegistry(std::string value, Status status = Status::Ok())
      : value_(std::move(value)), status_(std::move(status)) {}
  Status ReadDefaultValue(const std::string&, std::string& value) const override {
    if (status_) value = value_;
    return status_;
  }

 private:
  std::string value_;
  Status status_;
};

// A main window over scripted dialogs, its program folder a fresh temporary
// folder (or `programFolder`), shown and activated.
struct WindowUnderTest {
  explicit WindowUnderTest(const std::string& programFolder = {}, bool show = true,
                           std::unique_ptr<RegistryReader> registry = nullptr) {
    EnsureApplication();
    form = std::make_unique<TMainForm>(dialogs);
    form->OverrideProgramFolder(programFolder.empty() ? folder.Folder() : programFolder);
    form->SetRegistryReader(registry ? std::move(registry) : std::make_unique<ScriptedRegistry>(""));
    if (show) {
      form->show();
      form->FormActivate();  // in case the platform has not activated it yet
    }
  }
  ~WindowUnderTest() { form.reset(); }

  // Opens `path` through the Open button.
  void Open(const std::string& path) {
    dialogs.openAnswers.push_back(QString::fromStdString(path));
    form->LoadSB->click();
  }

  TempFolder folder;
  ScriptedDialogs dialogs;
  std::unique_ptr<TMainForm> form;
};

}  // namespace quenlor::app::testing
