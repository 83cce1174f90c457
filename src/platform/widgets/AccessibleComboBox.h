// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleTextInterface>
#include <QAccessibleWidget>

class QComboBox;

// A pop-up as assistive technology sees it: named by its label (the accessible name given, else
// the buddy label's text without its colon), its value the chosen item's text, read through the
// text interface where screen readers look for a pop-up's value, and the pop-up's list as its one
// child. Screen readers of this Qt hear no selection of a closed pop-up, so a change of the
// chosen item while the pop-up has the focus is also announced.
class AccessibleComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit AccessibleComboBox(QComboBox *combo);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

    // The text interface, read-only: the chosen item's text.
    void selection(int, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

  private:
    QComboBox *comboBox() const;
    QString value() const;
};

// The name a labelled control gets when none is given: its buddy label's text, without the
// mnemonic marker and a trailing colon ("&Resolution:" gives "Resolution").
QString labelTextFor(const QWidget *control);
