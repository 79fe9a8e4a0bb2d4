// The window's status bar: one count panel per table page, a last panel the
// progress bar lies over, and the size grip. A count panel widens to its
// text; short of room it shows its tight form, then the widest panels drop
// their word and then their total, never a digit; the whole text is kept in
// the tooltip and the name read to assistive tools.
#pragma once

#include <QString>
#include <QWidget>
#include <array>

#include "catalogue/Pages.h"

class QLabel;
class QSizeGrip;

namespace quenlor {
class TProgBar;
}

namespace quenlor::app {

class WindowStatusBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::size_t kCountPanels = kTablePageCount;
  static constexpr int kPanelWidth = 80;
  static constexpr int kHeight = 19;

  explicit WindowStatusBar(QWidget* parent = nullptr);

  // A count panel's whole text; the last panel's text as shown.
  QString Text(int panel) const;
  // Sets a panel's text and its tight form (the same figures, shorter); the
  // panels and the progress bar move along.
  void SetText(int panel, const QString& text, const QString& tight = {});
  // A page's count as its panel writes it: "Albums: 12".
  static QString CountText(Page page, std::size_t rows);
  // Sets the page's panel to its count.
  void SetCount(Page page, std::size_t rows);
  // Lays the progress bar over the last panel, leaving room for the grip.
  void PlaceProgressBar();

  std::array<QLabel*, kCountPanels + 1> Panels{};
  QSizeGrip* SizeGrip = nullptr;
  TProgBar* ProgBar = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutPanels();
  static constexpr std::size_t kForms = 4;
  int PanelWidth(std::size_t panel, const QString& text, bool floor) const;
  // A panel's text from the whole to the shortest: the whole text, its tight
  // form, that without the word, and the count alone.
  std::array<QString, kForms> Forms(std::size_t panel) const;

  std::array<QString, kCountPanels> texts_;
  std::array<QString, kCountPanels> tightTexts_;
  std::array<int, kCountPanels> widths_;
};

}  // namespace quenlor::app
