// The find field and what stands beside it: the condition a summary row was
// opened into ("Album: Abbey Road ×", removed by a click or by a key), the
// completion of the query's field names, and the mark of a query that
// cannot be read. The field waits a moment after a keystroke (FindPauseMs)
// before it says its text changed, so quick typing costs one search.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QAction;
class QCompleter;
class QLineEdit;
class QTimer;
class QToolButton;

namespace quenlor::app {

class FindBar : public QWidget {
  Q_OBJECT
 public:
  // The longest pause between a keystroke and its search.
  static constexpr int kDelayMs = 150;
  // However narrow the window, the field keeps room for a word and the
  // condition beside it for its first letters; a condition without room for
  // all of it is cut short ("Album: Blue Tra… ×").
  static constexpr int kMinEditWidth = 56;
  static constexpr int kMinConditionWidth = 32;

  explicit FindBar(QWidget* parent = nullptr);

  QLineEdit* Edit() const { return edit_; }
  QToolButton* ConditionButton() const { return condition_; }

  // The field's text changed: Changed follows after the pause.
  void TextEdited();
  // Changed once `ms` have passed (or at once for 0), unless the text
  // changes first: a search that had to wait tries again.
  void ChangedIn(int ms);
  // Stops a pending Changed (the search runs now).
  void StopPause();
  // What the last search took; the next pause follows it.
  void SetSearchCost(int ms) { searchCostMs_ = ms; }

  // The condition beside the field; an empty text removes it.
  void SetCondition(const QString& text);
  bool HasCondition() const;

  // Marks the field as holding a query that cannot be read, with the reason
  // in its tool tip and accessible description; nothing removes the mark.
  void ShowError(const std::optional<QString>& reason);
  bool Marked() const { return marked_; }
  // The Ctrl+Tab and Ctrl+Shift+Tab pressed in the field go to `pages`.
  void SetPages(QWidget* pages) { pages_ = pages; }
  // Moves the focus into the field, its words selected; nothing while the
  // field is off.
  void Focus();
  // Adds `query` to the field's words (if it is not there) and searches now.
  void AddTerm(const QString& term);

  QCompleter* Completer() const { return completer_; }

 signals:
  // The text, or the condition, is to be searched for.
  void Changed();
  // The user removed the condition.
  void ConditionRemoved();
  // The condition came or went: with one the bar wants all the room it can
  // have.
  void ConditionShown(bool shown);
  // The context menu's entry for duplicates.
  void DuplicatesWanted();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Gives the condition the room the field leaves, its text cut short to it.
  void FitCondition();
  void Complete();
  void InsertCompletion(const QString& name);
  void ShowMenu(const QPoint& at);

  QLineEdit* edit_ = nullptr;
  QToolButton* condition_ = nullptr;
  QCompleter* completer_ = nullptr;
  QTimer* pause_ = nullptr;
  QAction* errorMark_ = nullptr;
  QWidget* pages_ = nullptr;
  int searchCostMs_ = 0;
  bool marked_ = false;
  QString toolTip_, description_;  // the field's own, while marked
  QString conditionText_;          // whole, without the mark
  int conditionWidth_ = 0;         // what the whole text takes
};

}  // namespace quenlor::app
