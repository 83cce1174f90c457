// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>

#include "Launcher.h"
#include "support/FakeAlerts.h"
#include "support/FakeWorkspace.h"
#include "support/LauncherOutlets.h"
#include "support/TestSupport.h"

// A controller after start-up on its own TestHome with the stand-in game installed: one display
// of 1024 x 768 and 800 x 600, alerts and what is opened recorded instead of shown, the request
// to quit counted.
struct StartedLauncher {
    TestHome home;
    std::shared_ptr<FakeAlerts> alerts = std::make_shared<FakeAlerts>();
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    int terminations = 0;
    std::unique_ptr<Launcher> launcher;

    StartedLauncher();
    ~StartedLauncher();

    // The Main page in the window, shown and active.
    bool showMainPage();
    // The control of that name on the Main or the Server page.
    template <class T>
    T *control(const char *name) const {
        for (QWidget *page : {outlets(launcher).view1(), outlets(launcher).view4()})
            if (T *found = page->findChild<T *>(QLatin1String(name)))
                return found;
        return nullptr;
    }
};
