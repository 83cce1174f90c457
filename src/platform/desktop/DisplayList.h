#pragma once

#include <QList>
#include <QtGlobal>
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
};
