// The settings page on its own: its controls at their design values, Tab in
// reading order, and what Enter and Escape press wherever the focus is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <string>

#include "app/SettingsPage.h"
#include "controls/HBitBtn.h"
#include "support/Application.h"

namespace quenlor::app {
namespace {

// Checks a settings page in two ways. The tests of values and accessible texts read a bare page
// that is never shown, while the keyboard tests go through a helper that shows and activates the
// page first, since key focus needs an active window. Those tests focus a widget, send it
// simulated keys, and read the outcome either from the application's focus widget or from signal
// spies on the page. Each test builds its own page, so focus and signal counts start afresh.
struct ShownPage {
  ShownPage() {
    page.show();
    page.activateWindow();
  }
  bool Focus(QWidget* widget) {
    // Window activation can arrive late, so the focus may not be there right after the call. The
    // wait keeps processing events for up to 2000 ms and gives false on timeout, which callers
    // turn into a fatal assertion before sending keys.
    widget->setFocus();
    return QTest::qWaitFor([&] { return widget->hasFocus(); }, 2000);
  }
  // Must stay declared before the page: members are initialised in declaration order, and Qt needs
  // the application object before the first widget is constructed. The comma expression only gives
  // the call a value to store.
  bool application = (quenlor::testing::EnsureApplication(), true);
  SettingsPage page;
};

TEST(SettingsPage, ControlsAtDesignValues) {
  quenlor::testing::EnsureApplication();
  SettingsPage p;
  EXPECT_EQ(p.objectName(), "SettingsTabSheet");
  EXPECT_EQ(p.HTMLGroupBox->title(), " HTML ");
  EXPECT_EQ(p.WindowGroupBox->title(), " Window ");
  EXPECT_EQ(p.PathGroupBox->title(), " Path ");
  const std::pair<QLabel*, const char*> labels[] = {
      {p.TABLELabel, "<TABLE>"}, {p.THLabel, "<TH>"}, {p.TRLabel, "<TR>"}, {p.TDLabel, "<TD>"}};
  for (auto [label, text] : labels) EXPECT_EQ(label->text(), text);
  const std::tuple<TagEdit, QLineEdit*, const char*> edits[] = {
      {TagEdit::Table, p.TABLEEdit, "<TABLE Border=1>"},
      {TagEdit::HeaderCell, p.THEdit, "<TH>"},
      {TagEdit::Row, p.TREdit, "<TR>"},
      {TagEdit::Cell, p.TDEdit, "<TD>"}};
  // Comparing pointers ties each enum value to its own edit, so two swapped entries in the lookup
  // fail here.
  for (auto [which, edit, text] : edits) {
    EXPECT_EQ(p.Edit(which), edit);
    EXPECT_EQ(edit->text(), text);
  }
  const std::tuple<SettingsCheck, QCheckBox*, const char*> boxes[] = {
      {SettingsCheck::Pos, p.PosCheckBox, "Remember last window position and size"},
      {SettingsCheck::Col, p.ColCheckBox, "Remember columns width"},
      {SettingsCheck::TxtPath, p.TxtPathCheckBox, "Remember last path of TXT-export"},
      {SettingsCheck::HtmlPath, p.HTMLPathCheckBox, "Remember last path of HTML-export"}};
  for (auto [which, box, text] : boxes) {
    EXPECT_EQ(p.Box(which), box);
    EXPECT_EQ(box->text(), text);
    EXPECT_TRUE(box->isChecked());
  }
  const std::pair<THBitBtn*, const char*> buttons[] = {
      {p.DefaultHBitBtn, "&Default"}, {p.OKHBitBtn, "&OK"}, {p.AbortHBitBtn, "&Abort"}};
  for (auto [button, text] : buttons) {
    EXPECT_EQ(button->text(), text);
    EXPECT_EQ(button->ColorNormal(), clWindowText);
    EXPECT_EQ(button->ColorHighlight(), clBlue);
  }
  EXPECT_TRUE(p.OKHBitBtn->isDefault());
}

TEST(SettingsPage, TabWalksThePageInReadingOrder) {
  ShownPage s;
  SettingsPage& p = s.page;
  // The expected focus chain, used forwards and then backwards. A control that joins the Tab order
  // has to be entered here at its place.
  QWidget* const order[] = {p.TABLEEdit,      p.THEdit,      p.TREdit,          p.TDEdit,
                            p.PosCheckBox,    p.ColCheckBox, p.TxtPathCheckBox, p.HTMLPathCheckBox,
                            p.DefaultHBitBtn, p.OKHBitBtn,   p.AbortHBitBtn};
  ASSERT_TRUE(s.Focus(p.TABLEEdit));
  // Each key goes to whatever has the focus now, so one wrong stop usually makes the following
  // checks fail too; the printed index shows where it began.
  for (std::size_t i = 1; i < std::size(order); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
  }
  // Starts on the last button, where the forward walk ended, and checks before it moves. The pass
  // with i = 1 checks THEdit and steps back to TABLEEdit, which is left for the check after the
  // loop.
  for (std::size_t i = std::size(order) - 1; i > 0; --i) {
    EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  }
  EXPECT_EQ(QApplication::focusWidget(), p.TABLEEdit);
}

// Enter is OK, the page's default, except on a button of the page, which it
// presses; the keypad's Enter likewise.
TEST(SettingsPage, EnterPressesTheFocusedButtonElseOk) {
  ShownPage s;
  SettingsPage& p = s.page;
  QSignalSpy defaults(&p, &SettingsPage::DefaultClicked);
  QSignalSpy oks(&p, &SettingsPage::OKClicked);
  QSignalSpy aborts(&p, &SettingsPage::AbortClicked);
  struct Case {
    QWidget* focus;
    Qt::Key key;
    // The one spy whose count must rise, matched by address below.
    QSignalSpy* pressed;
  } cases[] = {
      {p.TABLEEdit, Qt::Key_Return, &oks},          {p.TDEdit, Qt::Key_Enter, &oks},
      {p.PosCheckBox, Qt::Key_Return, &oks},        {p.HTMLPathCheckBox, Qt::Key_Enter, &oks},
      {p.OKHBitBtn, Qt::Key_Return, &oks},          {p.DefaultHBitBtn, Qt::Key_Return, &defaults},
      {p.DefaultHBitBtn, Qt::Key_Enter, &defaults}, {p.AbortHBitBtn, Qt::Key_Return, &aborts},
      {p.AbortHBitBtn, Qt::Key_Enter, &aborts},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus->objectName().toStdString() + (c.key == Qt::Key_Enter ? " keypad" : ""));
    ASSERT_TRUE(s.Focus(c.focus));
    // The spies count across all cases, so each case compares with its own starting counts. At the
    // first Default case these are 0, 5, 0, and 1, 5, 0 is expected; checking all three also
    // catches a second button firing.
    const int before[] = {static_cast<int>(defaults.count()), static_cast<int>(oks.count()),
                          static_cast<int>(aborts.count())};
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter with the keypad
    // modifier.
    QTest::keyClick(c.focus, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_EQ(defaults.count(), before[0] + (c.pressed == &defaults ? 1 : 0));
    EXPECT_EQ(oks.count(), before[1] + (c.pressed == &oks ? 1 : 0));
    EXPECT_EQ(aborts.count(), before[2] + (c.pressed == &aborts ? 1 : 0));
  }
  // A hidden page takes no Enter.
  p.hide();
  const auto before = oks.count();
  // Called directly, as a hidden page cannot hold the focus that a key press would need.
  p.PressButton();
  EXPECT_EQ(oks.count(), before);
}

// Escape is Abort wherever the focus is on the page, as it closes a dialog.
TEST(SettingsPage, EscapePressesAbort) {
  ShownPage s;
  SettingsPage& p = s.page;
  QSignalSpy oks(&p, &SettingsPage::OKClicked);
  QSignalSpy aborts(&p, &SettingsPage::AbortClicked);
  int expected = 0;
  for (QWidget* focus : std::initializer_list<QWidget*>{p.TABLEEdit, p.TDEdit, p.ColCheckBox,
                                                        p.DefaultHBitBtn, p.OKHBitBtn, p.AbortHBitBtn}) {
    SCOPED_TRACE(focus->objectName().toStdString());
    ASSERT_TRUE(s.Focus(focus));
    QTest::keyClick(focus, Qt::Key_Escape);
    // The increment is safe inside the macro, which evaluates its arguments once. Unlike Enter,
    // Escape gives Abort even with Default or OK focused.
    EXPECT_EQ(aborts.count(), ++expected);
  }
  EXPECT_EQ(oks.count(), 0);
}

TEST(SettingsPage, EditsAndBoxesHaveNamesAndDescriptions) {
  quenlor::testing::EnsureApplication();
  SettingsPage p;
  const std::pair<QLineEdit*, const char*> edits[] = {{p.TABLEEdit, "Table tag"},
                                                      {p.THEdit, "Header cell tag"},
                                                      {p.TREdit, "Row tag"},
                                                      {p.TDEdit, "Cell tag"}};
  for (auto [edit, name] : edits) {
    EXPECT_EQ(edit->accessibleName(), name);
    // Only presence is required, so descriptions can be reworded freely.
    EXPECT_FALSE(edit->accessibleDescription().isEmpty()) << name;
  }
  for (THBitBtn* button : {p.DefaultHBitBtn, p.OKHBitBtn, p.AbortHBitBtn})
    EXPECT_FALSE(button->accessibleDescription().isEmpty()) << button->objectName().toStdString();
  EXPECT_EQ(p.ScrollBox1->accessibleName(), "Settings");
  // A scroll area that accepted Tab focus would add a stop to the Tab walk.
  EXPECT_EQ(p.ScrollBox1->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(p.HTMLGroupBox->accessibleName(), "HTML");
}

}  // namespace
}  // namespace quenlor::app
