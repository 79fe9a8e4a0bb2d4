/*
 * Builds the settings page in code: fixed geometry inside a scroll box, with default texts and
 * ticks that stand until a caller changes them. Mouse clicks, Enter and Escape all end in a click
 * on one of the three buttons, and each click is passed on as a signal of the page, so whoever
 * listens needs no separate path for the keyboard. The constructor creates every control first,
 * then fills the lookup arrays behind Edit and Box, and sets names and Tab order last, because
 * that step dereferences the controls.
 */
#include "app/SettingsPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShortcut>
#include <string>
#include <tuple>

#include "app/Commands.h"
#include "app/Cp1252.h"
#include "app/PageParts.h"
#include "app/Pictures.h"
#include "controls/HBitBtn.h"
#include "export/HtmlTags.h"

namespace quenlor::app {

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SettingsTabSheet"));
  GivePageBorder(this);
  ScrollBox1 = ScrollBox(this, "ScrollBox1", QSize(463, 345));
  QWidget* content = ScrollBox1->widget();

  HTMLGroupBox = GroupBox(content, "HTMLGroupBox", " HTML ", QRect(10, 8, 443, 137));
  // One row of the tag box. The last two fields are addresses of the page's own pointers, so the
  // loop can fill those members; `text` only refers to a string in `defaults`, which must live as
  // long as the rows.
  struct TagRow {
    const char* labelName;
    const char* caption;
    const char* editName;
    const std::string& text;
    QLabel** label;
    QLineEdit** edit;
  };
  const HtmlTags defaults;
  const TagRow rows[] = {
      {"TABLELabel", "<TABLE>", "TABLEEdit", defaults.TableTag, &TABLELabel, &TABLEEdit},
      {"THLabel", "<TH>", "THEdit", defaults.HeaderCellTag, &THLabel, &THEdit},
      {"TRLabel", "<TR>", "TREdit", defaults.RowTag, &TRLabel, &TREdit},
      {"TDLabel", "<TD>", "TDEdit", defaults.CellTag, &TDLabel, &TDEdit},
  };
  // The rows start at 24, 51, 78 and 105; the last ends at 126, inside the group box's height of
  // 137.
  int top = 24;
  for (const TagRow& r : rows) {
    auto* label = new QLabel(QString::fromLatin1(r.caption), HTMLGroupBox);
    label->setObjectName(QString::fromLatin1(r.labelName));
    // Captions such as "<TABLE>" look like markup, and a label left to detect the format itself
    // could swallow them.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(16, top, 72, 21);
    auto* edit = new QLineEdit(FromCp1252(r.text), HTMLGroupBox);
    edit->setObjectName(QString::fromLatin1(r.editName));
    edit->setGeometry(96, top, 330, 21);
    label->setBuddy(edit);
    *r.label = label;
    *r.edit = edit;
    top += 27;
  }

  WindowGroupBox = GroupBox(content, "WindowGroupBox", " Window ", QRect(10, 153, 443, 67));
  PosCheckBox = new QCheckBox(QStringLiteral("Remember last window position and size"), WindowGroupBox);
  ColCheckBox = new QCheckBox(QStringLiteral("Remember columns width"), WindowGroupBox);
  PathGroupBox = GroupBox(content, "PathGroupBox", " Path ", QRect(10, 228, 443, 67));
  TxtPathCheckBox = new QCheckBox(QStringLiteral("Remember last path of TXT-export"), PathGroupBox);
  HTMLPathCheckBox = new QCheckBox(QStringLiteral("Remember last path of HTML-export"), PathGroupBox);
  // The order sets the place: even entries take the upper line of their group box, odd ones the
  // lower. A pair must therefore stay together, here 0 and 1 in Window, 2 and 3 in Path.
  const std::pair<QCheckBox*, const char*> boxes[] = {{PosCheckBox, "PosCheckBox"},
                                                      {ColCheckBox, "ColCheckBox"},
                                                      {TxtPathCheckBox, "TxtPathCheckBox"},
                                                      {HTMLPathCheckBox, "HTMLPathCheckBox"}};
  for (std::size_t i = 0; i < 4; ++i) {
    QCheckBox* box = boxes[i].first;
    box->setObjectName(QString::fromLatin1(boxes[i].second));
    box->setChecked(true);
    box->setGeometry(16, i % 2 == 0 ? 20 : 42, 410, 20);
  }

  struct ButtonDef {
    THBitBtn** button;
    const char* name;
    const char* caption;
    Glyph glyph;
    int left;
  };
  // Each button is 137 wide with a gap of 16; the last ends at 316 + 137 = 453, level with the
  // group boxes' right edge at 10 + 443.
  const ButtonDef buttons[] = {{&DefaultHBitBtn, "DefaultHBitBtn", "&Default", Glyph::Default, 10},
                               {&OKHBitBtn, "OKHBitBtn", "&OK", Glyph::Tick, 163},
                               {&AbortHBitBtn, "AbortHBitBtn", "&Abort", Glyph::Abort, 316}};
  for (const ButtonDef& b : buttons) {
    auto* button = new THBitBtn(QString::fromLatin1(b.caption), content);
    button->setObjectName(QString::fromLatin1(b.name));
    const QImage glyph = DrawGlyph(b.glyph);
    button->SetGlyph(QPixmap::fromImage(glyph), QPixmap::fromImage(OutlineOf(glyph)));
    button->SetColorNormal(clWindowText);
    button->SetColorHighlight(clBlue);
    button->setGeometry(b.left, 308, 137, 25);
    *b.button = button;
  }
  // Qt lets a default button answer Enter only in a QDialog, so here the shortcuts below have to
  // do that.
  OKHBitBtn->setDefault(true);
  connect(DefaultHBitBtn, &QPushButton::clicked, this, &SettingsPage::DefaultClicked);
  connect(OKHBitBtn, &QPushButton::clicked, this, &SettingsPage::OKClicked);
  connect(AbortHBitBtn, &QPushButton::clicked, this, &SettingsPage::AbortClicked);

  // Enter is OK on this page, as in a dialog; on a focused button of the page
  // it presses that button.
  for (const QKeySequence& key : KeysOf(CommandOf(Command::SettingsOK))) {
    auto* shortcut = new QShortcut(key, this);
    // The keys work only while the focus is on the page or inside it, so Enter and Escape keep
    // their meaning elsewhere in the window.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { PressButton(); });
  }
  // Escape leaves the page as Abort does, as it closes a dialog.
  for (const QKeySequence& key : KeysOf(CommandOf(Command::SettingsAbort))) {
    auto* escape = new QShortcut(key, this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, AbortHBitBtn, &QAbstractButton::click);
  }

  // Edit and Box index these arrays by enum value, so the entries must follow the enums, not the
  // screen: the HTML path box comes before the TXT one here, though it stands below it.
  edits_ = {TABLEEdit, THEdit, TREdit, TDEdit};
  boxes_ = {PosCheckBox, ColCheckBox, HTMLPathCheckBox, TxtPathCheckBox};
  NameForAssistiveTools();
}

void SettingsPage::PressButton() {
  // With the page hidden, no button of it has the focus and the call would fall through to OK.
  if (!isVisible()) return;
  QWidget* focus = QApplication::focusWidget();
  for (THBitBtn* button : {DefaultHBitBtn, OKHBitBtn, AbortHBitBtn})
    if (focus == button) {
      button->click();
      // Without this return, Enter on Abort or Default would press OK as well.
      return;
    }
  OKHBitBtn->click();
}

// Names and descriptions for screen readers, and the order Tab follows.
void SettingsPage::NameForAssistiveTools() {
  ScrollBox1->setAccessibleName(QStringLiteral("Settings"));
  // The titles carry blanks for looks; " HTML " is named "HTML".
  for (QGroupBox* box : {HTMLGroupBox, WindowGroupBox, PathGroupBox})
    box->setAccessibleName(box->title().trimmed());
  const std::tuple<QLineEdit*, const char*, const char*> edits[] = {
      {TABLEEdit, "Table tag", "Opening tag of the table in HTML exports"},
      {THEdit, "Header cell tag", "Opening tag of each header cell in HTML exports"},
      {TREdit, "Row tag", "Opening tag of each row in HTML exports"},
      {TDEdit, "Cell tag", "Opening tag of each data cell in HTML exports"}};
  for (auto [edit, name, description] : edits) {
    edit->setAccessibleName(QString::fromLatin1(name));
    edit->setAccessibleDescription(QString::fromLatin1(description));
  }
  DefaultHBitBtn->setAccessibleDescription(
      QStringLiteral("Fills the page with the default tags and ticks every box"));
  OKHBitBtn->setAccessibleDescription(DescriptionOf(Command::SettingsOK));
  AbortHBitBtn->setAccessibleDescription(DescriptionOf(Command::SettingsAbort));

  // In reading order; the scroll box is no stop of its own.
  ScrollBox1->setFocusPolicy(Qt::NoFocus);
  QWidget* const order[] = {TABLEEdit,      THEdit,      TREdit,          TDEdit,
                            PosCheckBox,    ColCheckBox, TxtPathCheckBox, HTMLPathCheckBox,
                            DefaultHBitBtn, OKHBitBtn,   AbortHBitBtn};
  // Each call puts one control right after its predecessor, so the ten calls must run from front
  // to back to chain all eleven.
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace quenlor::app
