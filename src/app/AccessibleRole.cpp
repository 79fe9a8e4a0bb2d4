/*
 * Records a widget's role as a dynamic property and lets an accessibility factory build its
 * interface from it. For objects without the property the factory returns null, which leaves them
 * to Qt's other factories.
 */
#include "app/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace quenlor::app {

namespace {

// The role travels in this property; the factory below reads it.
constexpr char kRoleProperty[] = "quenlorAccessibleRole";

QAccessibleInterface* RoleFactory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  const QVariant role = object->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
  // The static initializer installs the factory once, on the first call.
  static const bool factory = (QAccessible::installFactory(RoleFactory), true);
  Q_UNUSED(factory);
  widget->setProperty(kRoleProperty, static_cast<int>(role));
}

}  // namespace quenlor::app
