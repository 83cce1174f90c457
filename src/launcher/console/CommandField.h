// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

#include "core/console/CommandHistory.h"

// The line under the console where commands to the server are typed: Return hands the text on
// and, when it can go to the server as it stands, keeps it in the history and empties the field;
// Up and Down walk the history. What happens to a command is the owner's business.
class CommandField : public QLineEdit {
    Q_OBJECT
  public:
    explicit CommandField(QWidget *parent = nullptr);

    void setHistory(const QStringList &entries) { history = CommandHistory(entries); }
    QStringList historyEntries() const { return history.entries(); }

  signals:
    // Return was pressed on `command` (perhaps empty: a bare line feed).
    void commandEntered(const QString &command);
    void historyChanged(const QStringList &entries);

  protected:
    void keyPressEvent(QKeyEvent *event) override;

  private:
    CommandHistory history;
};
