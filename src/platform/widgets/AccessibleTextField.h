// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QAccessibleWidget>

class QLineEdit;
class ParagraphView;
class QPlainTextEdit;

// A text field (a line edit, or a read-only display: a plain text one, a paragraph view) as
// assistive technology reads it. What differs from Qt's own: the text's attributes are one run
// over the whole text (Qt's line edit reports empty runs, and screen readers that read a line run
// by run then drop its last character), and a display's line is the whole paragraph rather than
// its first wrapped row, so a long command is read whole.
class AccessibleTextField : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
  public:
    explicit AccessibleTextField(QLineEdit *edit);
    explicit AccessibleTextField(QPlainTextEdit *display);
    explicit AccessibleTextField(ParagraphView *view);

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

  private:
    QLineEdit *edit() const;
    QPlainTextEdit *display() const;
    ParagraphView *paragraph() const;
    // The text as read: a password field gives its shown form, never what was typed.
    QString all() const;
    bool writable() const;
};
