// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Accessibility.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <utility>

#include "platform/widgets/AccessibleComboBox.h"
#include "platform/widgets/AccessibleRole.h"
#include "platform/widgets/AccessibleTextField.h"
#include "platform/widgets/ParagraphView.h"

namespace {

QAccessibleInterface *launcherFactory(const QString &className, QObject *object) {
    // Answers for the object's own class only, so that a subclass with an interface of its own
    // (the console) is never taken for its base.
    if (!object || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (QAccessibleInterface *role = accessibleRoleInterface(object))
        return role;
    if (auto *combo = qobject_cast<QComboBox *>(object))
        return new AccessibleComboBox(combo);
    if (auto *edit = qobject_cast<QLineEdit *>(object))
        return new AccessibleTextField(edit);
    if (auto *display = qobject_cast<QPlainTextEdit *>(object); display && display->isReadOnly())
        return new AccessibleTextField(display);
    if (auto *view = qobject_cast<ParagraphView *>(object))
        return new AccessibleTextField(view);
    return nullptr;
}

// The current cell of a view that has the focus, as the focus.
void sayCurrentCell(QAbstractItemView *view) {
    if (!view || !view->hasFocus() || !QAccessible::isActive() || !view->model())
        return;
    QModelIndex current = view->currentIndex();
    if (!current.isValid()) {
        // A table entered without a current row starts on its first, which is then read; Down
        // goes on to the second.
        const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
        if (!first.isValid())
            return;
        view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        current = view->currentIndex();
    }
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface *cell = cells ? cells->cellAt(current.row(), current.column()) : nullptr;
    const int child = cell ? table->indexOfChild(cell) : -1;
    if (child < 0)
        return;
    QAccessibleEvent event(view, QAccessible::Focus);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

// The field whose text a leaving focus unselects: a line edit, or a spin box's own.
QLineEdit *fieldLosingSelection(QObject *watched) {
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(watched))
        edit = spin->findChild<QLineEdit *>();
    return edit && edit->hasSelectedText() ? edit : nullptr;
}

// Unselects without telling assistive technology: the focus has already moved on, and a
// screen reader would say "text unselected" of a field the user has left.
void unselectQuietly(QLineEdit *edit) {
    const QAccessible::UpdateHandler before =
        QAccessible::installUpdateHandler([](QAccessibleEvent *) {});
    edit->deselect();
    QAccessible::installUpdateHandler(before);
}

// Hands `event` on to `before`, the update handler that was in place when `self` was installed
// over it (Qt's own when none), then puts `self` back: how each of the handlers below lets an
// event go on to whoever would have had it without them.
void passOn(QAccessibleEvent *event, QAccessible::UpdateHandler before,
            QAccessible::UpdateHandler self) {
    QAccessible::installUpdateHandler(before);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

// While a widget takes the focus, what it reports of its caret, its selection and its current
// cell is held back until Qt has reported the focus itself, then let go in order. Told the other
// way round, a screen reader takes the caret's field as known and never says it.
class FocusReport {
  public:
    static void begin(QWidget *widget) {
        end();
        focusing = widget;
        before = QAccessible::installUpdateHandler(&FocusReport::handle);
        holding = true;
        // Should Qt report no focus (a menu reports its own), the held reports go at the next turn.
        QTimer::singleShot(0, qApp, &FocusReport::end);
    }

    static void end() {
        if (!holding)
            return;
        holding = false;
        QAccessible::installUpdateHandler(before);
        focusing = nullptr;
        const QList<Held> out = std::exchange(held, {});
        for (const Held &h : out) {
            if (!h.object)
                continue;
            if (h.type == QAccessible::TextCaretMoved) {
                QAccessibleTextCursorEvent event(h.object, h.a);
                QAccessible::updateAccessibility(&event);
            } else if (h.type == QAccessible::TextSelectionChanged) {
                QAccessibleTextSelectionEvent event(h.object, h.a, h.b);
                event.setCursorPosition(h.c);
                QAccessible::updateAccessibility(&event);
            } else {
                QAccessibleEvent event(h.object, h.type);
                event.setChild(h.child);
                QAccessible::updateAccessibility(&event);
            }
        }
    }

  private:
    struct Held {
        QPointer<QObject> object;
        QAccessible::Event type;
        int child = -1;
        int a = 0;
        int b = 0;
        int c = 0;
    };

    static void handle(QAccessibleEvent *event) {
        QObject *object = event->object();
        const QAccessible::Event type = event->type();
        if (type == QAccessible::Focus && object == focusing && event->child() < 0) {
            pass(event);
            end();
            return;
        }
        const bool within =
            object && focusing && object->isWidgetType() &&
            (object == focusing.data() || focusing->isAncestorOf(static_cast<QWidget *>(object)));
        if (within && type == QAccessible::TextCaretMoved) {
            held.append({object, type, -1,
                         static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition()});
            return;
        }
        if (within && type == QAccessible::TextSelectionChanged) {
            auto *selection = static_cast<QAccessibleTextSelectionEvent *>(event);
            held.append({object, type, -1, selection->selectionStart(), selection->selectionEnd(),
                         selection->cursorPosition()});
            return;
        }
        if (within && type == QAccessible::Focus) {
            held.append({object, type, event->child()});
            return;
        }
        // A table's change has already reached its interface; telling the bridge again would
        // move its cells twice, so that alone is not passed on while a focus is reported.
        if (type == QAccessible::TableModelChanged)
            return;
        pass(event);
    }

    static void pass(QAccessibleEvent *event) { passOn(event, before, &FocusReport::handle); }

    static inline QPointer<QWidget> focusing;
    static inline QAccessible::UpdateHandler before = nullptr;
    static inline bool holding = false;
    static inline QList<Held> held;
};

// Qt tells of a focus cleared (a page taken out of the window with the focus in it, a focused
// control hidden or disabled) as a focus event of the control that lost it, and a screen reader
// then reads that control again, as if just entered, before whatever takes the focus next. Such
// a report, of a widget that does not have the focus, goes no further.
class StaleFocus {
  public:
    static void install() { before = QAccessible::installUpdateHandler(&StaleFocus::handle); }

  private:
    static void handle(QAccessibleEvent *event) {
        if (!isStale(event))
            passOn(event, before, &StaleFocus::handle);
    }

    static bool isStale(const QAccessibleEvent *event) {
        // A focus within a widget (a table's cell, a menu's item) is the widget's to tell.
        if (event->type() != QAccessible::Focus || event->child() >= 0)
            return false;
        QObject *object = event->object();
        return object && object->isWidgetType() && !static_cast<QWidget *>(object)->hasFocus();
    }

    static inline QAccessible::UpdateHandler before = nullptr;
};

// A spin box stepped by a key tells its new value. Qt also tells of its text being
// unselected, replaced and selected again, the caret's move before the text has changed, and a
// screen reader reads each of those ("unselected", "erver's choice selected"). While a step is
// handled, what the spin box and its field tell of their text goes no further; its value does.
class QuietSteps : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (stepping || !isStep(event) || !QAccessible::isActive())
            return QObject::eventFilter(watched, event);
        auto *spin = qobject_cast<QAbstractSpinBox *>(watched);
        if (!spin)
            return QObject::eventFilter(watched, event);
        stepping = spin;
        before = QAccessible::installUpdateHandler(&QuietSteps::handle);
        QCoreApplication::sendEvent(watched, event);
        QAccessible::installUpdateHandler(before);
        stepping = nullptr;
        // Delivered in full above, to the spin box's parents too should it leave the key.
        event->accept();
        return true;
    }

  private:
    static bool isStep(const QEvent *event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<const QKeyEvent *>(event)->key();
        return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
               key == Qt::Key_PageDown;
    }

    static void handle(QAccessibleEvent *event) {
        const QAccessible::Event type = event->type();
        const bool text = type == QAccessible::TextCaretMoved ||
                          type == QAccessible::TextSelectionChanged ||
                          type == QAccessible::TextInserted || type == QAccessible::TextRemoved ||
                          type == QAccessible::TextUpdated;
        QObject *object = event->object();
        if (text && stepping && object &&
            (object == stepping.data() || object->parent() == stepping.data()))
            return;
        passOn(event, before, &QuietSteps::handle);
    }

    static inline QPointer<QAbstractSpinBox> stepping;
    static inline QAccessible::UpdateHandler before = nullptr;
};

class FocusFirst : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && watched->isWidgetType()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // A field unselects its text as it loses the focus; it is told it lost it to a
            // pop-up (which keeps the selection), then unselected quietly.
            if (type == QEvent::FocusOut && reason != Qt::PopupFocusReason &&
                reason != Qt::ActiveWindowFocusReason && QAccessible::isActive()) {
                if (QLineEdit *edit = fieldLosingSelection(watched)) {
                    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
                    QCoreApplication::sendEvent(watched, &out);
                    unselectQuietly(edit);
                    return true;
                }
            }
            if (type == QEvent::FocusIn && QAccessible::isActive()) {
                FocusReport::begin(static_cast<QWidget *>(watched));
                if (auto *view = qobject_cast<QAbstractItemView *>(watched))
                    QTimer::singleShot(0, view, [view] { sayCurrentCell(view); });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void Accessibility::install() {
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    QAccessible::installFactory(launcherFactory);
    StaleFocus::install();
    qApp->installEventFilter(new FocusFirst(qApp));
    qApp->installEventFilter(new QuietSteps(qApp));
}
