// Containers whose class says nothing to a screen reader (a raised panel
// reads as a "frame", the window itself as a "filler") are given the role
// they play instead.
#pragma once

#include <QAccessible>

class QWidget;

namespace quenlor::app {

// Gives `widget` `role` for assistive tools. Call it before the widget is
// named: naming makes the widget's description, which keeps its role.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

}  // namespace quenlor::app
