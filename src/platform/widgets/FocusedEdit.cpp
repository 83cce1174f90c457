// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/FocusedEdit.h"

#include <QAbstractSpinBox>
#include <QLineEdit>

namespace FocusedEdit {

// A spin box parses its typed text into its value; a line edit gets its editingFinished signal
// emitted by hand, which runs the slots that store the text. Any other focus widget, or no window,
// does nothing.
void commit(QWidget *window) {
    QWidget *focused = window ? window->focusWidget() : nullptr;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focused))
        spin->interpretText();
    else if (auto *edit = qobject_cast<QLineEdit *>(focused))
        emit edit->editingFinished();
}

}  // namespace FocusedEdit
