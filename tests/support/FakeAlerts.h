// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "platform/widgets/Alerts.h"

// Alerts that show nothing and keep what they were asked to show, so a test can read them and
// end one with either button through its `didEnd`.
class FakeAlerts : public Alerts {
  public:
    struct Alert {
        QString title, defaultButton, alternateButton, message;
        std::function<void(int)> didEnd;
    };

    void beginCriticalAlertSheet(QWidget *, const QString &title, const QString &defaultButton,
                                 const QString &alternateButton, const QString &message,
                                 std::function<void(int)> didEnd) override {
        shown.append({title, defaultButton, alternateButton, message, std::move(didEnd)});
    }

    QList<Alert> shown;
};
