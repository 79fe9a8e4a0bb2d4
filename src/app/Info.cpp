/*
 * Builds a modal dialog of fixed size whose panels, picture and button sit at set pixel places.
 * The constructor makes the child widgets, then FormCreate sets the font and fills the text
 * panels, taking the month from ReleaseMonthText. The button closes the dialog through
 * HBitBtn1Click, while keyPressEvent takes the help key and Escape before QDialog can see them.
 */
#include "app/Info.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "app/Application.h"
#include "app/Commands.h"
#include "app/Dialogs.h"
#include "app/HelpWindow.h"
#include "app/Pictures.h"
#include "app/WindowBounds.h"
#include "controls/HBitBtn.h"

namespace quenlor::app {

QString ReleaseMonthText(std::string_view isoDate) {
  static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
  // Reads `count` digits as a number, or gives -1 at the first other character; it checks no
  // bounds, so the length must be tested first.
  const auto digits = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (isoDate[i] < '0' || isoDate[i] > '9') return -1;
      value = value * 10 + (isoDate[i] - '0');
    }
    return value;
  };
  // The length test comes first so that every index after it is in range. The day only has to be
  // two digits, as it is not shown.
  if (isoDate.size() != 10 || isoDate[4] != '-' || isoDate[7] != '-' || digits(8, 2) < 0) return {};
  const int year = digits(0, 4);
  const int month = digits(5, 2);
  // Catches the -1 of a non-digit as well as months such as 00 and 13, which would index outside
  // kMonths. For "2026-12-15" month is 12, so entry 11 gives "December 2026".
  if (year < 0 || month < 1 || month > 12) return {};
  return QString::fromLatin1(kMonths[month - 1]) + QLatin1Char(' ') +
         QString::fromLatin1(isoDate.substr(0, 4));
}

namespace {
QLabel* SunkenPanel(QWidget* parent, const char* name, QRect geometry) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(1);
  panel->setAlignment(Qt::AlignCenter);
  panel->setTextFormat(Qt::PlainText);
  panel->setGeometry(geometry);
  return panel;
}
}  // namespace

TInfoForm::TInfoForm(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      dialogs_(dialogs) {
  setObjectName(QStringLiteral("InfoForm"));
  setWindowTitle(QStringLiteral(" Info"));
  setModal(true);
  setFixedSize(348, 145);
  setSizeGripEnabled(false);

  Panel1 = SunkenPanel(this, "Panel1", QRect(114, 12, 220, 25));
  Panel2 = SunkenPanel(this, "Panel2", QRect(114, 44, 220, 25));
  Panel3 = SunkenPanel(this, "Panel3", QRect(114, 76, 220, 25));

  HBitBtn1 = new THBitBtn(QStringLiteral("OK"), this);
  HBitBtn1->setObjectName(QStringLiteral("HBitBtn1"));
  HBitBtn1->setGeometry(114, 110, 220, 25);
  const QImage tick = DrawGlyph(Glyph::Tick);
  HBitBtn1->SetGlyph(QPixmap::fromImage(tick), QPixmap::fromImage(OutlineOf(tick)));
  HBitBtn1->SetColorNormal(clWindowText);
  HBitBtn1->SetColorHighlight(clBlue);
  HBitBtn1->setAutoDefault(true);
  HBitBtn1->setDefault(true);
  connect(HBitBtn1, &QPushButton::clicked, this, [this] { HBitBtn1Click(); });

  Panel4 = new QFrame(this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel4->setLineWidth(1);
  Panel4->setGeometry(12, 12, 89, 89);
  auto* fill = new QVBoxLayout(Panel4);
  fill->setContentsMargins(1, 1, 1, 1);
  Image1 = new QLabel(Panel4);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setPixmap(QPixmap::fromImage(DrawPlayer()));
  fill->addWidget(Image1);

  // Last, because it writes into the panels made above.
  FormCreate();
}

void TInfoForm::FormCreate() {
  // The argument falls as the resolution rises: 960 / 96 gives 10, 960 / 120 gives 8. The lower
  // bound of 1 prevents a division by zero.
  setFont(ProgramFont(960 / std::max(1, logicalDpiY())));
  Panel1->setText(ApplicationTitle() + QStringLiteral("   " QUENLOR_VERSION));
  Panel2->setText(QStringLiteral("Quenlor team, ") + ReleaseMonthText(QUENLOR_RELEASE_DATE));
  Panel3->setText(QStringLiteral("quenlor@example.org"));
}

void TInfoForm::CentreOnDesktop(QSize frame) {
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  // With no screen to centre on, the dialog's position is left alone.
  if (!screen) return;
  // A moved dialog is no longer placed over its owner when shown.
  move(CentredOn(screen->availableGeometry(), size() + frame));
}

void TInfoForm::HBitBtn1Click() {
  accept();
}

void TInfoForm::keyPressEvent(QKeyEvent* event) {
  // The help key with any modifiers held.
  if (PressesKeyOf(*event, Command::HelpFromInfo)) {
    event->accept();
    // Until SetProgramFolder is called the folder is empty, and the help is then looked for only
    // in the standard data folders.
    ShowHelp(dialogs_, this, programFolder_, kHelpContext);
    return;
  }
  // Must come before the base class, whose handler would reject the dialog on Escape.
  if (event->key() == Qt::Key_Escape) {
    // The dialog has no cancel button: Escape does nothing.
    event->accept();
    return;
  }
  // Enter gets its effect here: QDialog clicks the default button, which ends in HBitBtn1Click.
  QDialog::keyPressEvent(event);
}

}  // namespace quenlor::app
