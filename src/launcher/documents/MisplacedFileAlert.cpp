// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/MisplacedFileAlert.h"

#include <QWidget>

#include "core/settings/Extras.h"
#include "platform/bundle/Bundle.h"
#include "platform/widgets/Alerts.h"

// Puts up one alert sheet at a time and passes its answer on. The `showing` flag spans the time
// from show() to the answer: while it is set, further calls return false without queuing anything,
// and the answer clears it before `answered` runs.
MisplacedFileAlert::MisplacedFileAlert(QWidget *window, std::shared_ptr<Alerts> alerts,
                                       std::function<void(int)> answered, QObject *parent)
    : QObject(parent), window(window), alerts(std::move(alerts)), answered(std::move(answered)) {}

bool MisplacedFileAlert::show() {
    if (showing)
        return false;
    // Set before the sheet begins, so that an answer arriving during that call could not be
    // followed by a flag left set.
    showing = true;
    const Bundle &bundle = Bundle::main();
    const QString text = expand(bundle.localizedString("FileAlertMesg"));
    // Answered after this object has gone (the window closing with the sheet): nothing to do.
    alerts->beginCriticalAlertSheet(window, text, bundle.localizedString("Ok"),
                                    bundle.localizedString("Cancel"), text,
                                    [self = QPointer<MisplacedFileAlert>(this)](int returnCode) {
                                        if (!self)
                                            return;
                                        // Cleared first, so `answered` may itself call show() and
                                        // get a new alert.
                                        self->showing = false;
                                        self->answered(returnCode);
                                    });
    return true;
}
