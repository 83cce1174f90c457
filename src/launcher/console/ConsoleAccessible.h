// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleTextInterface>
#include <QAccessibleWidget>

class ConsoleView;

// What assistive technology sees of the console: a read-only terminal whose text is the lines
// held, one per text line, whose selection is the selected lines and whose description is the
// console's status (how the server ended, what a find found). Made on demand by Qt's
// accessibility layer, which owns it.
class ConsoleAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ConsoleAccessible(ConsoleView *view);

    // Makes Qt build a ConsoleAccessible for every console; safe to call more than once.
    static void install();
    // The character offset at which line `line` of lines begins.
    static int lineStart(const QStringList &lines, qsizetype line);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override;
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

  private:
    ConsoleView *view() const;
    // The line holding character offset, and the offset's column in it.
    void locate(int offset, qsizetype *line, int *column) const;
};
