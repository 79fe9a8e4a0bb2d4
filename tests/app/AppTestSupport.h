// Shared pieces of the window tests: the application object under the
// offscreen platform, temporary folders, small cache files built byte by byte,
// a registry with one scripted value, and a main window wired to scripted
// dialogs.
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

namespace quenlor::app::testing {

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/quenlor-app-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder with its separator at the end, as the window keeps folders.
  std::string Folder() const { return path_.string() + "/"; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  QString QFile(const std::string& name) const { return QString::fromStdString(File(name)); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
    return File(name);
  }

 private:
  std::filesystem::path path_;
};

inline QApplication& EnsureApplication() {
  static QApplication* application = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A window whose program folder is write-protected keeps its settings in
    // the configuration folder: never the real one of whoever runs the tests.
    static TempDir config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Folder()));
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);  // lives as long as the process
    InitApplication();
    return app;
  }();
  return *application;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// One track record as the player writes it; an empty text or a negative
// number leaves its frame out.
struct TrackSpec {
  std::string codec = "mp3", title, album, genre, artist;
  std::int64_t length = -1, size = -1, track = -1, year = -1;
  std::string fname;
};

inline std::string Record(const TrackSpec& t) {
  using gencache::AppendNumberFrame;
  using gencache::AppendTextFrame;
  std::string out;
  AppendTextFrame(out, "CODEC", t.codec);
  if (!t.title.empty()) AppendTextFrame(out, "TITLE", t.title);
  if (!t.album.empty()) AppendTextFrame(out, "ALBUM", t.album);
  if (!t.genre.empty()) AppendTextFrame(out, "GENRE", t.genre);
  if (!t.artist.empty()) AppendTextFrame(out, "ARTIST", t.artist);
  if (t.length >= 0) AppendNumberFrame(out, "LENGTH", static_cast<std::uint32_t>(t.length));
  if (t.size >= 0) AppendNumberFrame(out, "FILE SIZE", static_cast<std::uint32_t>(t.size));
  if (t.track >= 0) AppendNumberFrame(out, "TRACK NUM", static_cast<std::uint32_t>(t.track));
  if (t.year >= 0) AppendNumberFrame(out, "YEAR", static_cast<std::uint32_t>(t.year));
  if (!t.fname.empty()) AppendTextFrame(out, "FNAME", t.fname);
  return out;
}

// Three tracks whose every shown text is worked out by hand in the tests.
inline std::string ThreeTrackFile() {
  return Record({"mp3", "Alpha", "Caf\xE9 Nights", "Jazz", "Ann", 185, 3000000, 1, 2001, "a.mp3"}) +
         Record({"WMA", "Beta", "Caf\xE9 Nights", "Jazz", "Bob", 90061, 1536, 2, 2001, "b.wma"}) +
         Record({"wav", "", "Zed", "Rock", "Ann", -1, 513, -1, -1, ""});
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

  TempDir folder;
  ScriptedDialogs dialogs;
  std::unique_ptr<TMainForm> form;
};

}  // namespace quenlor::app::testing
