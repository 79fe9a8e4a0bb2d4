// The pieces the window's pages are built from: a page with the form's inner
// border of 8 pixels, a scroll box that fills it, a group box.
#pragma once

#include <QRect>
#include <QSize>

class QGroupBox;
class QScrollArea;
class QWidget;

namespace quenlor::app {

inline constexpr int kPageBorder = 8;

// Lays `page` out with the border; a page made here is named `name`.
void GivePageBorder(QWidget* page);
QWidget* PageWithBorder(const char* name);
// A scroll box filling `page`, whose content (named `name` + "Content") has
// the fixed size `contentSize`.
QScrollArea* ScrollBox(QWidget* page, const char* name, QSize contentSize);
QGroupBox* GroupBox(QWidget* parent, const char* name, const char* caption, QRect geometry);

}  // namespace quenlor::app
