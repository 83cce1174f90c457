// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/AccessibleTextField.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/widgets/AccessibleComboBox.h"
#include "platform/widgets/ParagraphView.h"

// Lets assistive technology read and edit one of three widgets: a line edit, a plain text display
// or a paragraph view. Methods try the line edit first, then the paragraph view, and take the
// plain text display as what remains. Offsets count characters of the string all() returns, and
// the methods that move the caret or selection clamp them to its length first. Inserting and
// deleting both end in replaceText(), which selects a range and types over it. No text is kept
// here, so each answer follows the widget as it stands.
AccessibleTextField::AccessibleTextField(QLineEdit *e)
    : QAccessibleWidget(e, QAccessible::EditableText) {}

AccessibleTextField::AccessibleTextField(QPlainTextEdit *d)
    : QAccessibleWidget(d, QAccessible::EditableText) {}

AccessibleTextField::AccessibleTextField(ParagraphView *v)
    : QAccessibleWidget(v, QAccessible::EditableText) {}

QLineEdit *AccessibleTextField::edit() const {
    return qobject_cast<QLineEdit *>(widget());
}

// Callers use the result without a null check, so the other two widgets must be ruled out before
// it is used.
QPlainTextEdit *AccessibleTextField::display() const {
    return qobject_cast<QPlainTextEdit *>(widget());
}

ParagraphView *AccessibleTextField::paragraph() const {
    return qobject_cast<ParagraphView *>(widget());
}

// With Password echo a typed "abc" comes back as three mask characters, so offsets still match the
// line edit's caret and selection.
QString AccessibleTextField::all() const {
    if (QLineEdit *e = edit())
        return e->echoMode() == QLineEdit::Normal ? e->text() : e->displayText();
    if (ParagraphView *v = paragraph())
        return v->toPlainText();
    return display()->toPlainText();
}

// The one test behind setText(), state(), interface_cast() and replaceText(), so that what is
// offered and what is accepted agree. A disabled field is not writable even if its read-only flag
// is off.
bool AccessibleTextField::writable() const {
    if (QLineEdit *e = edit())
        return !e->isReadOnly() && e->isEnabled();
    if (paragraph())
        return false;
    return !display()->isReadOnly() && display()->isEnabled();
}

QString AccessibleTextField::text(QAccessible::Text t) const {
    switch (t) {
        case QAccessible::Name: {
            const QString given = widget()->accessibleName();
            return given.isEmpty() ? labelTextFor(widget()) : given;
        }
        // A field with any echo mode but Normal has an empty value; its mask characters are
        // reached through the text interface alone.
        case QAccessible::Value:
            return edit() && edit()->echoMode() != QLineEdit::Normal ? QString() : all();
        default:
            return QAccessibleWidget::text(t);
    }
}

void AccessibleTextField::setText(QAccessible::Text t, const QString &text) {
    if (t != QAccessible::Value || !writable()) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    // A paragraph view is never writable, so past the check above the widget is a line edit or a
    // plain text display.
    if (QLineEdit *e = edit())
        e->setText(text);
    else
        display()->setPlainText(text);
}

QAccessible::State AccessibleTextField::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.selectableText = true;
    s.editable = writable();
    s.readOnly = !writable();
    if (QLineEdit *e = edit()) {
        s.passwordEdit = e->echoMode() != QLineEdit::Normal;
        s.supportsAutoCompletion = e->completer() != nullptr;
    } else {
        s.multiLine = true;
    }
    return s;
}

// Each interface is a base class with its own address inside the object. The cast to that base
// must come before the conversion to void pointer, or the caller would use the wrong part of the
// object. Editing is offered only while the field is writable.
void *AccessibleTextField::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface && writable())
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Both offsets are zeroed first, so an index other than 0 gives an empty range rather than unset
// numbers.
void AccessibleTextField::selection(int selectionIndex, int *startOffset, int *endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
    if (selectionIndex != 0)
        return;
    if (QLineEdit *e = edit()) {
        // Without a selection QLineEdit reports its start as -1, which must not be passed on as an
        // offset.
        if (!e->hasSelectedText())
            return;
        *startOffset = e->selectionStart();
        *endOffset = e->selectionEnd();
        return;
    }
    if (ParagraphView *v = paragraph()) {
        *startOffset = v->selectionStart();
        *endOffset = v->selectionEnd();
        return;
    }
    const QTextCursor cursor = display()->textCursor();
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
}

int AccessibleTextField::selectionCount() const {
    if (QLineEdit *e = edit())
        return e->hasSelectedText() ? 1 : 0;
    if (ParagraphView *v = paragraph())
        return v->hasSelection() ? 1 : 0;
    return display()->textCursor().hasSelection() ? 1 : 0;
}

void AccessibleTextField::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

// Drops the selection but leaves the caret where it is, for whichever widget is there.
void AccessibleTextField::removeSelection(int selectionIndex) {
    if (selectionIndex != 0)
        return;
    if (QLineEdit *e = edit()) {
        e->deselect();
        return;
    }
    if (ParagraphView *v = paragraph()) {
        v->setSelection(v->cursorPosition(), v->cursorPosition());
        return;
    }
    QTextCursor cursor = display()->textCursor();
    cursor.clearSelection();
    display()->setTextCursor(cursor);
}

void AccessibleTextField::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const int size = characterCount();
    startOffset = qBound(0, startOffset, size);
    endOffset = qBound(0, endOffset, size);
    if (QLineEdit *e = edit()) {
        // QLineEdit takes a length, not an end, and it may be negative: 5 to 2 gives a length of
        // -3, which selects characters 2 to 4 and leaves the caret at 2.
        e->setSelection(startOffset, endOffset - startOffset);
        return;
    }
    if (ParagraphView *v = paragraph()) {
        v->setSelection(startOffset, endOffset);
        return;
    }
    QTextCursor cursor = display()->textCursor();
    // The first move carries the anchor along; the second leaves it behind, and the text between
    // the two becomes the selection. Equal offsets select nothing and just place the caret.
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    display()->setTextCursor(cursor);
}

int AccessibleTextField::cursorPosition() const {
    if (QLineEdit *e = edit())
        return e->cursorPosition();
    if (ParagraphView *v = paragraph())
        return v->cursorPosition();
    return display()->textCursor().position();
}

void AccessibleTextField::setCursorPosition(int position) {
    position = qBound(0, position, characterCount());
    if (QLineEdit *e = edit()) {
        e->setCursorPosition(position);
        return;
    }
    if (ParagraphView *v = paragraph()) {
        v->setSelection(position, position);
        return;
    }
    // textCursor() returns a copy, so the moved cursor has to be set back for the display to
    // change.
    QTextCursor cursor = display()->textCursor();
    cursor.setPosition(position);
    display()->setTextCursor(cursor);
}

QString AccessibleTextField::text(int startOffset, int endOffset) const {
    const QString text = all();
    const int size = int(text.size());
    // A negative or too large end means the end of the text: with 10 characters, 4 to -1 returns
    // the last 6. A start past the end is pulled back to it, so 8 to 3 returns an empty string.
    if (endOffset < 0 || endOffset > size)
        endOffset = size;
    startOffset = qBound(0, startOffset, endOffset);
    return text.mid(startOffset, endOffset - startOffset);
}

int AccessibleTextField::characterCount() const {
    return int(all().size());
}

QRect AccessibleTextField::characterRect(int offset) const {
    const QString text = all();
    // The caret's place after the last character is a valid position but has no character, so it
    // gets an empty rectangle.
    if (offset < 0 || offset >= text.size())
        return {};
    if (QLineEdit *e = edit()) {
        const QFontMetrics metrics(e->font());
        const QRect contents = e->contentsRect().marginsRemoved(e->textMargins());
        const int x = contents.x() + metrics.horizontalAdvance(text.left(offset));
        // Centres the font's height in the contents: a height of 24 with a font 16 high starts 4
        // below the top.
        const QRect local(x, contents.y() + (contents.height() - metrics.height()) / 2,
                          metrics.horizontalAdvance(text.at(offset)), metrics.height());
        return QRect(e->mapToGlobal(local.topLeft()), local.size());
    }
    if (ParagraphView *v = paragraph()) {
        const QRect r = v->characterRect(offset);
        // The view's rectangles count from its viewport, not from its outer frame, so the viewport
        // has to do the mapping to the screen.
        return QRect(v->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QPlainTextEdit *d = display();
    // A cursor of its own on the document, so measuring a character does not move the user's
    // caret.
    QTextCursor cursor(d->document());
    cursor.setPosition(offset);
    QRect r = d->cursorRect(cursor);
    const QFontMetrics metrics(d->font());
    // cursorRect() is only as wide as a caret; the character's advance gives the real width.
    r.setWidth(metrics.horizontalAdvance(text.at(offset)));
    return QRect(d->viewport()->mapToGlobal(r.topLeft()), r.size());
}

int AccessibleTextField::offsetAtPoint(const QPoint &point) const {
    if (QLineEdit *e = edit())
        return e->cursorPositionAt(e->mapFromGlobal(point));
    if (ParagraphView *v = paragraph())
        return v->offsetAt(v->viewport()->mapFromGlobal(point));
    QPlainTextEdit *d = display();
    return d->cursorForPosition(d->viewport()->mapFromGlobal(point)).position();
}

// Goes to the end first and to the start last, so when the range is longer than the view its start
// is what stays in sight. The line edit and the plain text display scroll by moving the caret,
// which ends at startIndex.
void AccessibleTextField::scrollToSubstring(int startIndex, int endIndex) {
    if (QLineEdit *e = edit()) {
        e->setCursorPosition(qBound(0, endIndex, characterCount()));
        e->setCursorPosition(qBound(0, startIndex, characterCount()));
        return;
    }
    if (ParagraphView *v = paragraph()) {
        v->ensureVisible(qBound(0, endIndex, characterCount()));
        v->ensureVisible(qBound(0, startIndex, characterCount()));
        return;
    }
    QPlainTextEdit *d = display();
    QTextCursor cursor = d->textCursor();
    cursor.setPosition(qBound(0, endIndex, characterCount()));
    d->setTextCursor(cursor);
    d->ensureCursorVisible();
    cursor.setPosition(qBound(0, startIndex, characterCount()));
    d->setTextCursor(cursor);
    d->ensureCursorVisible();
}

QString AccessibleTextField::attributes(int, int *startOffset, int *endOffset) const {
    // One font and colour throughout: one run over the whole text.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void AccessibleTextField::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

// An empty range at offset: nothing is selected, so nothing is replaced.
void AccessibleTextField::insertText(int offset, const QString &text) {
    replaceText(offset, offset, text);
}

void AccessibleTextField::replaceText(int startOffset, int endOffset, const QString &text) {
    // Needed because the widgets' own insert calls change the text even when it is read-only to
    // the user.
    if (!writable())
        return;
    // Inserting replaces the selection: in "abcdef", range 2 to 4 with "X" gives "abXef", and an
    // empty text just deletes the range.
    setSelection(0, startOffset, endOffset);
    if (QLineEdit *e = edit())
        e->insert(text);
    else
        display()->insertPlainText(text);
}
