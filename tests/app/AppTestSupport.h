// Shared pieces of the window tests: a small cache file worked out by hand, a
// registry with one scripted value, and a main window wired to scripted
// dialogs. The helpers every kind of test uses come from tests/support.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "GenCache.h"
#include "ScriptedDialogs.h"
#include "app/Application.h"
#include "app/Main.h"
#include "app/TableModel.h"
#include "platform/Registry.h"
#include "support/Application.h"
#include "support/CacheRecords.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "support/WindowParts.h"

namespace quenlor::app::testing {

using quenlor::testing::EnsureApplication;
using quenlor::testing::ReadBytes;
using quenlor::testing::Record;
using quenlor::testing::TempFolder;
using quenlor::testing::WindowParts;

// Keys go through the window, so shortcuts and focus apply as they do for a
// user. A toolbar key presses its button visibly and clicks it a moment
// later.
inline void Key(TMainForm& f, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(f.windowHandle(), key, modifiers);
}

// The texts of one column, top to bottom, of the table a page shows.
inline QStringList PageColumn(const TMainForm& f, Page page, int column) {
  const TableModel& model = *WindowParts(f).ModelOfPage(TabIndexOf(page));
  QStringList texts;
  for (int row = 0; row < model.rowCount(); ++row) texts << model.index(row, column).data().toString();
  return texts;
}

// Runs `inside` once the next popup menu is up, a moment later as a user
// would be (the menu has settled on its active entry by then). The menu is
// closed after five seconds should the test not close it, and the wait ends
// after five seconds without a menu, so a missing menu fails the test
// instead of hanging.
inline void WhenMenuShows(std::function<void(QMenu*)> inside) {
  auto* poll = new QTimer;  // deletes itself once done
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, inside, tries = 0]() mutable {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      QTimer::singleShot(50, menu, [inside, menu] { inside(menu); });
      QTimer::singleShot(5000, menu, [menu] { menu->close(); });
    } else if (++tries < 500) {
      return;
    }
    poll->stop();
    poll->deleteLater();
  });
  poll->start();
}

// Runs `inside` once `dialog` is the modal window on the screen, where the
// test answers it as a user would. The dialog is rejected after five seconds
// should the test not close it, so a dialog that never comes or never goes
// fails the test instead of hanging it.
class WhenModalShows {
 public:
  WhenModalShows(QDialog& dialog, std::function<void()> inside) {
    QTimer::singleShot(5000, &dialog, [&dialog] { dialog.reject(); });
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this, &dialog, inside = std::move(inside)] {
      if (QApplication::activeModalWidget() != &dialog) return;
      poll_.stop();
      shown_ = true;
      inside();
    });
    poll_.start();
  }
  // Whether the dialog came up (and `inside` ran).
  bool Shown() const { return shown_; }

 private:
  QTimer poll_;
  bool shown_ = false;
};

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
    ui = WindowParts(*form);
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
    ui.LoadSB->click();
  }
  // Writes a generated catalogue into the test's folder and opens it.
  ::testing::AssertionResult OpenGenerated(const gencache::Options& options) {
    const std::string path = folder.File("gen.njb");
    if (!gencache::WriteFile(path, options)) return ::testing::AssertionFailure() << "cannot write " << path;
    Open(path);
    return ::testing::AssertionSuccess();
  }

  TempFolder folder;
  ScriptedDialogs dialogs;
  std::unique_ptr<TMainForm> form;
  WindowParts ui;  // the form's widgets, found by their names
};

// A test of one window, with the texts its pages show.
class WindowTest : public ::testing::Test {
 protected:
  // The texts of a column of a page's table, top to bottom.
  QStringList Column(Page page, int column) const { return PageColumn(f, page, column); }
  QStringList Titles() const { return Column(Page::Tracks, 1); }

  WindowUnderTest w;
  TMainForm& f = *w.form;
  const WindowParts& ui = w.ui;
};

}  // namespace quenlor::app::testing
