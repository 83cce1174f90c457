// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Accessibility.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include "platform/widgets/AccessibleComboBox.h"
#include "platform/widgets/AccessibleRole.h"
#include "platform/widgets/AccessibleTextField.h"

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

class FocusFirst : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && watched->isWidgetType() &&
            QAccessible::isActive()) {
            QWidget *focus = QApplication::focusWidget();
            if (!focus) {
                said = nullptr;
            } else if (focus != said) {
                said = focus;
                QAccessibleEvent focused(focus, QAccessible::Focus);
                QAccessible::updateAccessibility(&focused);
            }
            if (type == QEvent::FocusIn)
                if (auto *view = qobject_cast<QAbstractItemView *>(watched))
                    QTimer::singleShot(0, view, [view] { sayCurrentCell(view); });
            // A field unselects its text as it loses the focus; it is told it lost it to a
            // pop-up (which keeps the selection), then unselected quietly.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (type == QEvent::FocusOut && reason != Qt::PopupFocusReason &&
                reason != Qt::ActiveWindowFocusReason) {
                if (QLineEdit *edit = fieldLosingSelection(watched)) {
                    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
                    QCoreApplication::sendEvent(watched, &out);
                    unselectQuietly(edit);
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QPointer<QWidget> said;
};

}  // namespace

void Accessibility::install() {
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    QAccessible::installFactory(launcherFactory);
    qApp->installEventFilter(new FocusFirst(qApp));
}
