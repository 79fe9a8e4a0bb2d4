// The window with the system's registry, which on Linux is the user's Wine
// prefix: the Open dialog starts in the player's Cache folder there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "AppTestSupport.h"

namespace quenlor::app {
namespace {

using testing::TempFolder;
using testing::WindowUnderTest;

TEST(WinePrefix, TheOpenDialogStartsInThePlayersCacheFolder) {
  TempFolder prefix;
  std::filesystem::create_directories(prefix.File("drive_c/Program Files/Player/Cache"));
  std::filesystem::create_directories(prefix.File("dosdevices"));
  // The link target is relative to the link's own folder, so it leads from dosdevices back to
  // drive_c in the same prefix.
  std::filesystem::create_directory_symlink("../drive_c", prefix.File("dosdevices/c:"));
  prefix.Write("drive_c/Program Files/Player/Cache/tracks.njb", "");
  // The path is stored with blanks around it and doubled backslashes; the expected folder shows
  // that both must be undone before Cache is appended to the program's folder.
  prefix.Write("system.reg",
               "WINE REGISTRY Version 2\n"
               "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\Ctplay2.Exe] 1\n"
               "@=\"  C:\\\\Program Files\\\\Player\\\\Ctplay2.exe  \"\n");
  const char* old = std::getenv("WINEPREFIX");
  // Copied before setenv, which may invalidate the text that getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("WINEPREFIX", prefix.Folder().c_str(), 1);
  {
    WindowUnderTest w({}, true, CreateSystemRegistry());
    // Canonical, because the folder is expected with links resolved and not as a path through
    // dosdevices/c:.
    const std::string cache =
        std::filesystem::canonical(prefix.File("drive_c")).string() + "/Program Files/Player/Cache/";
    EXPECT_EQ(w.form->OpenFolder(), cache);
    w.dialogs.openAnswers.push_back(std::nullopt);
    w.ui.LoadSB->click();
    ASSERT_EQ(w.dialogs.openSetups.size(), 1u);
    EXPECT_EQ(w.dialogs.openSetups[0].initialFolder.toStdString(), cache);
  }
  // A variable that was absent is removed again, since an empty value is not the same as none.
  old ? ::setenv("WINEPREFIX", saved.c_str(), 1) : ::unsetenv("WINEPREFIX");
}

}  // namespace
}  // namespace quenlor::app
