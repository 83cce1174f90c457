// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/CommandField.h"

#include <QKeyEvent>

#include "core/console/ServerCommand.h"

CommandField::CommandField(QWidget *parent) : QLineEdit(parent) {}

void CommandField::keyPressEvent(QKeyEvent *event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (plain ? event->key() : 0) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // One command is one line to the server, whatever was pasted.
            QString command = text();
            command.replace(u'\r', u' ').replace(u'\n', u' ');
            const QStringList before = history.entries();
            // A command that cannot go stays in the field to be mended, and out of the history;
            // the owner says why.
            if (ServerCommand::check(command).sendable()) {
                history.add(command);
                clear();
            }
            emit commandEntered(command);
            if (history.entries() != before)
                emit historyChanged(history.entries());
            return;
        }
        case Qt::Key_Up:
            if (const std::optional<QString> older = history.older(text()))
                setText(*older);
            return;
        case Qt::Key_Down:
            if (const std::optional<QString> newer = history.newer())
                setText(*newer);
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}
