// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QtGlobal>
#include <functional>
#include <optional>

// The active displays and the sizes of their modes, in a stable order. A mode's width or height
// may be missing.
struct DisplayMode {
    std::optional<int> width;
    std::optional<int> height;
};

class DisplayList {
  public:
    virtual ~DisplayList() = default;
    // At most `max` display identifiers, or none when the request fails.
    virtual std::optional<QList<quint32>> activeDisplays(int max) = 0;
    // The display's modes, or none when it has no mode list.
    virtual std::optional<QList<DisplayMode>> availableModes(quint32 display) = 0;

    // Gathers the answers without blocking the caller and calls `ready` on the caller's thread
    // once the next activeDisplays() can answer at once. A list that answers at once anyway calls
    // it straight away.
    virtual void prepare(std::function<void()> ready) { ready(); }
    // Blocks until a prepare() under way has called its `ready`; returns at once when none is.
    virtual void waitUntilPrepared() {}
};
