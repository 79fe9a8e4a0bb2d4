/*
 * Runs a search field with an optional condition button before it, and tells its owner when to
 * search again. Typing restarts a single-shot timer whose end emits Changed; Return, Escape on a
 * field with text and an added term stop that timer and emit at once. Field names are completed at
 * the cursor from the query's own list. The condition button shares the bar's width with the field
 * and is shortened when room runs out. Keys for both widgets pass through one event filter.
 */
#include "app/FindBar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QStringListModel>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "app/Commands.h"
#include "app/Cp1252.h"
#include "app/FindPause.h"
#include "views/TrackQuery.h"

namespace quenlor::app {

namespace {

// After the condition's text: a click on it removes it.
const QString kRemoveMark = QStringLiteral(" \u00D7");

// The part of the field's text the cursor stands at the end of, that could
// still become a field name: letters after a blank (or a "-") and before any
// colon. Its start, or -1.
qsizetype FieldNameStart(const QString& text, qsizetype cursor) {
  // Walks back over ASCII letters. In "abc -ti" with the cursor at 7 it stops at 5, after a "-"
  // that follows a blank, so 5 is returned; in "a-ti" the "-" follows a letter, so the answer is
  // -1.
  qsizetype start = cursor;
  while (start > 0 && text[start - 1].isLetter() && text[start - 1].unicode() < 0x80) --start;
  if (start == cursor) return -1;
  if (start > 0 && text[start - 1] == QLatin1Char('-')) {
    if (start - 1 > 0 && !text[start - 2].isSpace()) return -1;
  } else if (start > 0 && !text[start - 1].isSpace()) {
    return -1;
  }
  return start;
}

}  // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FindBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);

  condition_ = new QToolButton(this);
  condition_->setObjectName(QStringLiteral("FindCondition"));
  condition_->setFocusPolicy(Qt::StrongFocus);
  condition_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  condition_->setAutoRaise(false);
  condition_->setAccessibleDescription(DescriptionOf(Command::RemoveCondition));
  // The key as the help names it.
  condition_->setToolTip(TextOf(Command::RemoveCondition) + QStringLiteral(" (Delete)"));
  condition_->hide();
  condition_->installEventFilter(this);
  // The condition is cleared before the signal, so a slot already finds HasCondition() false. The
  // keys that remove it come here too, through click().
  connect(condition_, &QToolButton::clicked, this, [this] {
    SetCondition({});
    emit ConditionRemoved();
  });

  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("FindEdit"));
  edit_->setPlaceholderText(QStringLiteral("Find"));
  edit_->setClearButtonEnabled(true);
  edit_->installEventFilter(this);
  row->addWidget(condition_);
  row->addWidget(edit_, 1);

  pause_ = new QTimer(this);
  pause_->setSingleShot(true);
  pause_->setInterval(kDelayMs);
  connect(pause_, &QTimer::timeout, this, &FindBar::Changed);
  connect(edit_, &QLineEdit::textChanged, this, [this] { TextEdited(); });
  connect(edit_, &QLineEdit::returnPressed, this, [this] {
    // While the popup is open, Return belongs to the choice in it and must not start a search.
    if (completer_->popup()->isVisible()) return;
    StopPause();
    emit Changed();
  });

  QStringList names;
  for (std::string_view name : QueryFieldNames()) names << FromCp1252(name);
  completer_ = new QCompleter(new QStringListModel(names, this), this);
  completer_->setObjectName(QStringLiteral("FindCompleter"));
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  completer_->setCompletionMode(QCompleter::PopupCompletion);
  // Attached by setWidget rather than as the field's own completer, which would replace the whole
  // text instead of the one word at the cursor.
  completer_->setWidget(edit_);
  connect(completer_, qOverload<const QString&>(&QCompleter::activated), this, &FindBar::InsertCompletion);
  // textEdited comes only from the user's typing, so text set by the program does not open the
  // popup.
  connect(edit_, &QLineEdit::textEdited, this, [this] { Complete(); });

  errorMark_ = new QAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QString(), this);
  errorMark_->setObjectName(QStringLiteral("FindError"));
}

void FindBar::TextEdited() {
  // Starting a running timer begins the wait anew, so a burst of typing ends in one Changed.
  pause_->start(FindPauseMs(searchCostMs_, kDelayMs));
}

void FindBar::ChangedIn(int ms) {
  pause_->start(ms);
}

void FindBar::StopPause() {
  pause_->stop();
}

void FindBar::SetCondition(const QString& text) {
  if (text.isEmpty()) {
    // Asked before hiding, because a hidden button no longer has the focus.
    const bool hadFocus = condition_->hasFocus();
    condition_->hide();
    condition_->setText({});
    condition_->setAccessibleName({});
    if (hadFocus) edit_->setFocus(Qt::OtherFocusReason);
    setMinimumWidth(0);  // the layout's own again
    emit ConditionShown(false);
    return;
  }
  conditionText_ = text;
  // Lifts the fixed width FitCondition gave the button for an earlier condition.
  condition_->setMinimumWidth(0);
  condition_->setMaximumWidth(QWIDGETSIZE_MAX);
  condition_->setText(text + kRemoveMark);
  // Measured with the whole text in place; FitCondition compares the room with this natural width
  // even after it has shortened the text.
  conditionWidth_ = condition_->sizeHint().width();
  condition_->setAccessibleName(text);
  // Must come before FitCondition, which does nothing for a hidden button.
  condition_->show();
  // Not the condition's width: the bar would then never narrow with the
  // window.
  setMinimumWidth(kMinConditionWidth + layout()->spacing() + kMinEditWidth);
  emit ConditionShown(true);
  FitCondition();
}

void FindBar::FitCondition() {
  if (condition_->isHidden()) return;
  // What the field's minimum and the spacing leave over, but never less than the condition's own
  // minimum.
  const int room = std::max(kMinConditionWidth, width() - layout()->spacing() - kMinEditWidth);
  if (conditionWidth_ <= room) {
    condition_->setText(conditionText_ + kRemoveMark);
    condition_->setFixedWidth(conditionWidth_);
    return;
  }
  const QFontMetrics metrics = condition_->fontMetrics();
  const QString whole = conditionText_ + kRemoveMark;
  // The button's width beyond its text. With a natural width of 200, whole text of 180, a mark of
  // 10 and room for 120, the frame is 20 and the condition's text gets 90.
  const int frame = conditionWidth_ - metrics.horizontalAdvance(whole);
  const int textRoom = room - frame - metrics.horizontalAdvance(kRemoveMark);
  // Only the condition is elided; the mark is added afterwards, so it stays at the end of the
  // shortened text.
  condition_->setText(metrics.elidedText(conditionText_, Qt::ElideRight, std::max(0, textRoom)) +
                      kRemoveMark);
  condition_->setFixedWidth(room);
}

void FindBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitCondition();
}

bool FindBar::HasCondition() const {
  // isHidden tells whether the button itself was hidden, so the answer holds even while the bar or
  // its window is not on screen.
  return !condition_->isHidden();
}

void FindBar::ShowError(const std::optional<QString>& reason) {
  if (reason) {
    // The field's own tooltip and description are saved only on the first error; a second reason
    // in a row would otherwise save the first one as the text to restore.
    if (!marked_) {
      toolTip_ = edit_->toolTip();
      description_ = edit_->accessibleDescription();
      edit_->addAction(errorMark_, QLineEdit::LeadingPosition);
      QPalette marked = edit_->palette();
      marked.setColor(QPalette::Base, QColor(0xFF, 0xD8, 0xD8));
      edit_->setPalette(marked);
    }
    marked_ = true;
    errorMark_->setToolTip(*reason);
    edit_->setToolTip(*reason);
    edit_->setAccessibleDescription(*reason);
    return;
  }
  if (!marked_) return;
  marked_ = false;
  edit_->removeAction(errorMark_);
  // An empty palette lets the field inherit its colours again.
  edit_->setPalette(QPalette());
  edit_->setToolTip(toolTip_);
  edit_->setAccessibleDescription(description_);
}

void FindBar::Focus() {
  if (!edit_->isEnabled()) return;
  edit_->setFocus(Qt::ShortcutFocusReason);
  edit_->selectAll();
}

void FindBar::AddTerm(const QString& term) {
  const QStringList words = edit_->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // Whole words are compared without regard to case: "foo" is not added to "Foo bar", but it is to
  // "food".
  if (!words.contains(term, Qt::CaseInsensitive)) {
    QString text = edit_->text().trimmed();
    edit_->setText(text.isEmpty() ? term : text + QLatin1Char(' ') + term);
  }
  // setText has started the pause through textChanged; without this stop a second Changed would
  // follow. The signal goes out even when the term was already there.
  StopPause();
  emit Changed();
}

void FindBar::Complete() {
  const QString text = edit_->text();
  const qsizetype cursor = edit_->cursorPosition();
  const qsizetype start = FieldNameStart(text, cursor);
  // Completes only at the end of a word: with a letter right after the cursor, the inserted name
  // would run into the rest.
  if (start < 0 || (cursor < text.size() && !text[cursor].isSpace())) {
    completer_->popup()->hide();
    return;
  }
  completer_->setCompletionPrefix(text.mid(start, cursor - start));
  if (completer_->completionCount() == 0) {
    completer_->popup()->hide();
    return;
  }
  completer_->complete();
}

void FindBar::InsertCompletion(const QString& name) {
  const QString text = edit_->text();
  const qsizetype cursor = edit_->cursorPosition();
  const qsizetype start = FieldNameStart(text, cursor);
  // The start is worked out again from the present text and cursor, and nothing is inserted if no
  // name can stand there.
  if (start < 0) return;
  // Replaces just the typed letters: "abc -ti" with "title" chosen becomes "abc -title", the
  // cursor at 10. Since this sets the text, the usual pause before a search begins.
  edit_->setText(text.left(start) + name + text.mid(cursor));
  edit_->setCursorPosition(static_cast<int>(start + name.size()));
}

void FindBar::ShowMenu(const QPoint& at) {
  QMenu* menu = edit_->createStandardContextMenu();
  menu->setObjectName(QStringLiteral("FindMenu"));
  menu->addSeparator();
  QAction* duplicates = menu->addAction(TextOf(Command::FindDuplicates));
  duplicates->setObjectName(QStringLiteral("FindDuplicatesEntry"));
  const QAction* chosen = menu->exec(at);
  // The caller owns the standard menu. Its entries go with it, so afterwards the pointers are only
  // compared, not followed.
  delete menu;
  if (chosen == duplicates) emit DuplicatesWanted();
}

// The field's own keys: Escape empties it and brings every row back at once
// (on an empty field it removes the condition); Ctrl+Tab changes pages from
// the field too, the words staying for the next table. On the condition,
// Delete or Backspace removes it.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == condition_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (IsKeyOf(*key, Command::RemoveCondition)) {
      condition_->click();
      return true;
    }
    // Other keys go on to the button, so it can still be pressed from the keyboard.
    return false;
  }
  if (watched != edit_) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::ContextMenu) {
    ShowMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (IsKeyOf(*key, Command::ClearFind)) {
    if (edit_->text().isEmpty() && HasCondition()) {
      condition_->click();
      return true;
    }
    edit_->clear();
    // Stops the pause that clearing a non-empty field has just started.
    StopPause();
    emit Changed();  // nothing to wait for when the whole table comes back
    return true;
  }
  if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
      (key->modifiers() & Qt::ControlModifier) && pages_) {
    // Handed straight to the pages widget, and then kept from the field so the key is not handled
    // twice.
    QCoreApplication::sendEvent(pages_, event);
    return true;
  }
  return false;
}

}  // namespace quenlor::app
