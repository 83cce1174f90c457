// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/launch/DisplayModesWait.h"

#include <QPointer>
#include <utility>

#include "platform/desktop/DisplayList.h"

// Queues play requests between start() and the displays' answer, then emits them in order. Before
// start() nothing is held back.
DisplayModesWait::DisplayModesWait(QObject *parent) : QObject(parent) {}

void DisplayModesWait::start(DisplayList &displays) {
    waiting = true;
    QPointer<DisplayModesWait> self(this);
    displays.prepare([self] {
        if (!self)
            return;
        // Cleared before the signals, so that a request made by a slot is not queued again.
        self->waiting = false;
        emit self->known();
        // A slot may have deleted this object, hence the repeated checks and the list moved out of
        // it.
        const QList<Request> waited = self ? std::exchange(self->requests, {}) : QList<Request>();
        for (const Request &request : waited)
            if (self)
                emit self->play(request);
    });
}

bool DisplayModesWait::defer(const Request &request) {
    if (!waiting)
        return false;
    requests.append(request);
    emit deferred();
    return true;
}
