// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

#include "platform/widgets/AccessibleAnnouncement.h"

namespace {

// Pop-ups whose changes are announced; one connection each, made with the first interface.
const char *const announcedProperty = "_accessibleChangesAnnounced";

// The mark is kept on the combo box and not on the interface, because Qt can delete an interface
// and make another for the same widget, and the connection outlives the first one.
void announceChanges(QComboBox *combo) {
    if (combo->property(announcedProperty).toBool())
        return;
    combo->setProperty(announcedProperty, true);
    // The combo box is also the context object, so the connection ends with it. A settle time of 0
    // makes the notice due at the next turn of the event loop; changes made before that still
    // replace each other.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo] {
        // An open list moves the focus item by item; only a closed pop-up changes silently.
        if (combo->hasFocus() && !(combo->view() && combo->view()->isVisible()))
            AccessibleAnnouncement::announce(combo, combo->currentText(), 0);
    });
}

}  // namespace

// Takes the first label under the control's parent, at whatever depth, that has the control as its
// buddy. A label outside that parent is not found, and the result is then empty.
QString labelTextFor(const QWidget *control) {
    if (!control || !control->parentWidget())
        return {};
    for (const QLabel *label : control->parentWidget()->findChildren<QLabel *>()) {
        if (label->buddy() != control)
            continue;
        // The doubled ampersand is parked as U+FFFE while single ones are removed, then put back:
        // "Save && &load:" ends as "Save & load". The text is trimmed before the colon test, so
        // that a space after the colon does not hide it, and again for a space before it.
        QString text = label->text();
        // "&&" stands for one ampersand; a single "&" marks the mnemonic.
        text.replace(QLatin1String("&&"), QString(QChar(0xfffe)));
        text.remove(u'&');
        text.replace(QChar(0xfffe), u'&');
        text = text.trimmed();
        if (text.endsWith(u':'))
            text.chop(1);
        return text.trimmed();
    }
    return {};
}

AccessibleComboBox::AccessibleComboBox(QComboBox *combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox) {
    announceChanges(combo);
}

// The cast holds because the constructor takes nothing but a QComboBox.
QComboBox *AccessibleComboBox::comboBox() const {
    return static_cast<QComboBox *>(widget());
}

// For an editable pop-up this is what stands in its field, which need not match an item. The Value
// text and the text interface both read it here, so they agree.
QString AccessibleComboBox::value() const {
    QComboBox *combo = comboBox();
    if (combo->isEditable() && combo->lineEdit())
        return combo->lineEdit()->text();
    return combo->currentText();
}

QString AccessibleComboBox::text(QAccessible::Text t) const {
    switch (t) {
        case QAccessible::Name: {
            const QString given = widget()->accessibleName();
            return given.isEmpty() ? labelTextFor(widget()) : given;
        }
        case QAccessible::Value:
            return value();
        case QAccessible::Accelerator:
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
    }
}

QAccessible::State AccessibleComboBox::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    // Expanded and collapsed must stay opposites; both come from whether the list is visible at
    // this moment.
    const bool open = comboBox()->view() && comboBox()->view()->isVisible();
    s.expanded = open;
    s.collapsed = !open;
    s.editable = comboBox()->isEditable();
    s.readOnly = !comboBox()->isEditable();
    return s;
}

// The list counts as a child even while closed. This count, child() and indexOfChild() must agree
// that it sits at index 0.
int AccessibleComboBox::childCount() const {
    return comboBox()->view() ? 1 : 0;
}

QAccessibleInterface *AccessibleComboBox::child(int index) const {
    if (index != 0 || !comboBox()->view())
        return nullptr;
    return QAccessible::queryAccessibleInterface(comboBox()->view());
}

int AccessibleComboBox::indexOfChild(const QAccessibleInterface *child) const {
    // Compares the widgets behind the interfaces, not the interface pointers; a null or foreign
    // child gives -1.
    return child && comboBox()->view() && child->object() == comboBox()->view() ? 0 : -1;
}

void *AccessibleComboBox::interface_cast(QAccessible::InterfaceType type) {
    // The caller gets an untyped pointer, so it must be cast to the text base first: with two base
    // classes that part has an address of its own.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QStringList AccessibleComboBox::actionNames() const {
    return QStringList{showMenuAction(), pressAction()} << QAccessibleWidget::actionNames();
}

// Both actions toggle: they close an open list and open a closed one.
void AccessibleComboBox::doAction(const QString &actionName) {
    if (actionName == showMenuAction() || actionName == pressAction()) {
        QComboBox *combo = comboBox();
        if (combo->view() && combo->view()->isVisible())
            combo->hidePopup();
        else
            combo->showPopup();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList AccessibleComboBox::keyBindingsForAction(const QString &) const {
    return {};
}

void AccessibleComboBox::selection(int, int *startOffset, int *endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString AccessibleComboBox::text(int startOffset, int endOffset) const {
    const QString all = value();
    startOffset = qBound(0, startOffset, int(all.size()));
    // A negative end means the end of the text, and an end before the start is raised to it. With
    // "1920x1080", (5, -1) gives "1080" and (7, 3) gives an empty string.
    endOffset = endOffset < 0 ? int(all.size()) : qBound(startOffset, endOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int AccessibleComboBox::characterCount() const {
    return int(value().size());
}

QRect AccessibleComboBox::characterRect(int) const {
    return {};
}

int AccessibleComboBox::offsetAtPoint(const QPoint &) const {
    return -1;
}

QString AccessibleComboBox::attributes(int, int *startOffset, int *endOffset) const {
    // One run over the whole value: screen readers read a text in the runs it reports.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
