// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The commands typed to the server, oldest first, and a walk through them as Up and Down give
// it: Up goes to older entries, Down back towards the line being typed, which is kept aside
// while the walk is away from it.
class CommandHistory {
  public:
    static constexpr qsizetype capacity = 100;

    explicit CommandHistory(QStringList entries = {});

    // Adds a command at the newest end (an empty one, one holding a control character, or a
    // repeat of the newest, adds nothing) and ends any walk. Entries given at construction that
    // hold a control character are left out, so that the history never replays one.
    void add(const QString &command);
    // The entry before the one shown, `current` being what the field holds now; none at the
    // oldest.
    std::optional<QString> older(const QString &current);
    // The entry after the one shown, or the line that was being typed; none when already there.
    std::optional<QString> newer();

    const QStringList &entries() const { return list; }

  private:
    QStringList list;
    qsizetype position = 0;  // list.size(): the line being typed
    QString draft;
};
