// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

class QWidget;

// Gives widget the role assistive technology announces where Qt's own says something else than
// what it does: the page buttons are a page switcher's tabs, not check boxes. A button keeps its
// name (its text), its press action and its state; a checked one is the selected tab.
void setAccessibleRole(QWidget *widget, QAccessible::Role role);

class AccessibleRoleWidget : public QAccessibleWidget {
  public:
    AccessibleRoleWidget(QWidget *widget, QAccessible::Role role);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
};

// The interface for a widget given a role above, or nullptr.
QAccessibleInterface *accessibleRoleInterface(QObject *object);
