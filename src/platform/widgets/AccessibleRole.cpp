// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/AccessibleRole.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QWidget>

namespace {
// Lets a widget carry a role of its own through a dynamic property. setAccessibleRole() writes the
// property, and accessibleRoleInterface() reads it when an interface is wanted and builds an
// AccessibleRoleWidget with that role. Since the role stays with the widget, an interface deleted
// and made again gets it back. For buttons the class also supplies name, state and press action.
const char *const roleProperty = "_accessibleRole";
}

void setAccessibleRole(QWidget *widget, QAccessible::Role role) {
    if (!widget)
        return;
    // Must come before the query below, which may itself build the interface and then has to find
    // the role.
    widget->setProperty(roleProperty, int(role));
    // An interface made before (a widget reports its name as it is set up) keeps its role.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
    // An interface's role is set in its constructor, so one with another role is dropped and the
    // next query makes its successor.
    if (made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QAccessibleInterface *accessibleRoleInterface(QObject *object) {
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(roleProperty);
    // An unset property reads as an invalid QVariant; nullptr then lets the factory try its other
    // kinds.
    if (!role.isValid())
        return nullptr;
    return new AccessibleRoleWidget(widget, QAccessible::Role(role.toInt()));
}

AccessibleRoleWidget::AccessibleRoleWidget(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role) {}

QString AccessibleRoleWidget::text(QAccessible::Text t) const {
    QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && text.isEmpty()) {
        if (auto *button = qobject_cast<QAbstractButton *>(widget())) {
            text = button->text();
            text.remove(u'&');
        } else {
            text = widget()->windowTitle();
        }
    }
    return text;
}

QAccessible::State AccessibleRoleWidget::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    if (auto *button = qobject_cast<QAbstractButton *>(widget())) {
        s.pressed = button->isDown();
        if (button->isCheckable()) {
            s.selectable = true;
            s.selected = button->isChecked();
            // A checked page tab reports selected but neither checkable nor checked; with another
            // role, a checked button reports all three.
            s.checkable = role() != QAccessible::PageTab;
            s.checked = s.checkable && button->isChecked();
        }
    }
    return s;
}

QStringList AccessibleRoleWidget::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    if (qobject_cast<QAbstractButton *>(widget()) && widget()->isEnabled())
        names.prepend(pressAction());
    return names;
}

void AccessibleRoleWidget::doAction(const QString &actionName) {
    if (actionName == pressAction()) {
        // Tested again here because the button may have been disabled since its actions were
        // listed.
        if (auto *button = qobject_cast<QAbstractButton *>(widget()); button && button->isEnabled())
            button->click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}
