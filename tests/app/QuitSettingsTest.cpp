// The settings are written as the window closes: once, while the window is
// still on the screen, with an error box over it; the end of the window
// writes nothing more.
#include <gtest/gtest.h>

#include <QToolButton>
#include <filesystem>
#include <string>

#include "AppTestSupport.h"
#include "support/Files.h"

namespace quenlor::app {
namespace {

using quenlor::testing::ReadBytes;
using quenlor::testing::WriteBytes;
using testing::WindowUnderTest;

constexpr const char* kOld = "[Window]\r\nRemember=1\r\n";

TEST(QuitSettings, ExitWritesTheSettingsOnceWhileTheWindowIsUp) {
  WindowUnderTest w;
  const std::string ini = w.folder.File("Quenlor.ini");
  WriteBytes(ini, kOld);
  w.dialogs.log.clear();
  w.ui.ExitSB->click();
  EXPECT_FALSE(w.form->isVisible());
  const std::string written = ReadBytes(ini);
  EXPECT_NE(written.find("[Columns]"), std::string::npos) << written;
  EXPECT_TRUE(w.dialogs.log.empty());
  // Once: neither another close nor the end of the window writes again.
  WriteBytes(ini, kOld);
  w.form->close();
  w.form.reset();
  EXPECT_EQ(ReadBytes(ini), kOld);
}

TEST(QuitSettings, AFailedWriteIsShownOverTheWindowBeforeItGoes) {
  WindowUnderTest w;
  std::filesystem::create_directory(w.folder.File("Quenlor.ini"));  // cannot be written
  const std::size_t errors = w.dialogs.errors.size();
  bool upDuringBox = false;
  w.dialogs.whileMessage = [&] { upDuringBox = w.form->isVisible(); };
  w.ui.ExitSB->click();
  ASSERT_EQ(w.dialogs.errors.size(), errors + 1);
  EXPECT_NE(w.dialogs.errors.back().indexOf(QStringLiteral("Quenlor.ini")), -1);
  EXPECT_TRUE(upDuringBox);
  EXPECT_FALSE(w.form->isVisible());
  w.dialogs.whileMessage = nullptr;
  w.form.reset();
  EXPECT_EQ(w.dialogs.errors.size(), errors + 1);  // said once
}

// A window that never came up never read the settings: it writes none.
TEST(QuitSettings, AWindowClosedBeforeItsFirstActivationWritesNothing) {
  WindowUnderTest w({}, /*show=*/false);
  const std::string ini = w.folder.File("Quenlor.ini");
  WriteBytes(ini, kOld);
  w.form->close();
  w.form.reset();
  EXPECT_EQ(ReadBytes(ini), kOld);
}

}  // namespace
}  // namespace quenlor::app
