// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/console/CommandHistory.h"

#include <utility>

#include "core/console/ServerCommand.h"

// Keeps a capped list and a `position` between 0 and list.size(), the end value standing for the
// line not yet sent. older() saves that line when it leaves the end, newer() hands it back on
// return, and add() resets the walk even when it stores nothing.
CommandHistory::CommandHistory(QStringList entries) : list(std::move(entries)) {
    // A file kept before commands were checked may hold what the terminal would act on.
    list.removeIf([](const QString &entry) { return ServerCommand::findControl(entry); });
    if (list.size() > capacity)
        list = list.mid(list.size() - capacity);
    position = list.size();
}

void CommandHistory::add(const QString &command) {
    if (!command.isEmpty() && !ServerCommand::findControl(command) &&
        (list.isEmpty() || list.last() != command)) {
        list.append(command);
        if (list.size() > capacity)
            list.removeFirst();
    }
    position = list.size();
    draft.clear();
}

std::optional<QString> CommandHistory::older(const QString &current) {
    if (position == 0)
        return std::nullopt;
    // Saved only when leaving the end, so text edited over a recalled entry does not replace the
    // draft.
    if (position == list.size())
        draft = current;
    return list.at(--position);
}

std::optional<QString> CommandHistory::newer() {
    if (position >= list.size())
        return std::nullopt;
    ++position;
    return position == list.size() ? draft : list.at(position);
}
