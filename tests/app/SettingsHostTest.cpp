// The window's settings host on its own: the page's edits and boxes as the
// settings logic sees them (Windows-1252 bytes), and the bounds the load
// sets, which wait for FitOntoScreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include "ScriptedDialogs.h"
#include "app/SettingsHost.h"
#include "app/SettingsPage.h"
#include "support/Application.h"

namespace quenlor::app {
namespace {

struct HostUnderTest {
  bool application = (quenlor::testing::EnsureApplication(), true);
  QWidget window;
  testing::ScriptedDialogs dialogs;
  SettingsPage page;
  QTableView table;
  WindowSettingsHost host{window, dialogs, page, [this](Page) { return table.horizontalHeader(); }};
};

TEST(WindowSettingsHost, EditsAreBytesAndBoxesAreThePagesOwn) {
  HostUnderTest h;
  h.host.SetEditText(TagEdit::Row, "<TR class=\"caf\xE9\">");
  EXPECT_EQ(h.page.TREdit->text(), QString::fromUtf8("<TR class=\"caf\u00E9\">"));
  h.page.TDEdit->setText(QString::fromUtf8("<TD title=\"\u20AC\">"));
  EXPECT_EQ(h.host.EditText(TagEdit::Cell), "<TD title=\"\x80\">");
  for (SettingsCheck box :
       {SettingsCheck::Pos, SettingsCheck::Col, SettingsCheck::HtmlPath, SettingsCheck::TxtPath}) {
    h.host.SetChecked(box, false);
    EXPECT_FALSE(h.page.Box(box)->isChecked());
    EXPECT_FALSE(h.host.Checked(box));
    h.page.Box(box)->setChecked(true);
    EXPECT_TRUE(h.host.Checked(box));
  }
  h.host.ShowWarning("\"Quenlor.ini\" not found !");
  ASSERT_EQ(h.dialogs.warnings.size(), 1u);
}

// What the load sets is what it reads back until the window is placed; the
// window itself does not move before.
TEST(WindowSettingsHost, BoundsWaitForTheFitAndKeepTheMinimum) {
  HostUnderTest h;
  h.window.resize(504, 455);
  h.window.move(30, 40);
  const QRect before = h.window.frameGeometry();
  h.host.SetWindowLeft(-5);
  h.host.SetWindowTop(7);
  h.host.SetWindowWidth(10);
  h.host.SetWindowHeight(600);
  EXPECT_EQ(h.host.WindowLeft(), -5);
  EXPECT_EQ(h.host.WindowTop(), 7);
  EXPECT_EQ(h.host.WindowWidth(), 380);  // the outer minimum, frame included
  EXPECT_EQ(h.host.WindowHeight(), 600);
  EXPECT_EQ(h.window.frameGeometry(), before);
  h.host.FitOntoScreen();
  EXPECT_EQ(h.window.frameGeometry().width(), 380);
  EXPECT_EQ(h.window.frameGeometry().height(), 600);
}

}  // namespace
}  // namespace quenlor::app
