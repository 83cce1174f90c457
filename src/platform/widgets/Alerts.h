// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

// Critical alert sheets: window-modal message boxes that return at once and report the button
// that ended them through `didEnd`: 1 for the default button, 0 for the alternate one.
class Alerts {
  public:
    static constexpr int defaultReturn = 1;
    static constexpr int alternateReturn = 0;

    virtual ~Alerts() = default;
    // An empty `defaultButton` gives the platform's own OK button; an empty `alternateButton`
    // gives none.
    virtual void beginCriticalAlertSheet(QWidget *window, const QString &title,
                                         const QString &defaultButton,
                                         const QString &alternateButton, const QString &message,
                                         std::function<void(int)> didEnd = {});
};
