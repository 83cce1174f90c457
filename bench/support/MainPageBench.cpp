// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MainPageBench.h"

#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Launcher.h"
#include "WindowDescription.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/storage/Preferences.h"
#include "support/BenchFigures.h"

// Puts the launcher and a plain Qt window side by side for timing. The constructor installs the
// game and stores a player name before it builds the launcher, and hands it a terminate service
// that does nothing. The reference window takes its size from the launcher's window, so it can be
// filled only once that exists.
MainPageBench::MainPageBench() {
    home.installGame();
    Preferences::standard().setString(PreferenceKeys::name, QStringLiteral("Player"));
    LauncherServices services;
    services.terminate = [] {};
    launcher = std::make_unique<Launcher>(WindowDescription::load(), services);
    launcher->awakeFromNib();
    window()->show();
}

// Defined here because unique_ptr needs the complete Launcher type to delete it, and the header
// only declares it.
MainPageBench::~MainPageBench() = default;

QMainWindow *MainPageBench::window() const {
    return launcher->mainWindow();
}

QMainWindow &MainPageBench::showReference(std::initializer_list<QWidget *> widgets) {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch();
    // The window owns the page, and the page owns the widgets laid out on it. A second call
    // deletes the earlier page, so pointers to its widgets no longer hold.
    reference.setCentralWidget(page);
    reference.resize(window()->size());
    reference.show();
    return reference;
}

int MainPageBench::pairs(int argc, char **argv, int fallback) {
    // Text that is not a number makes atoi return 0, which is raised to 5. `fallback` is used as
    // given.
    return argc > 1 ? std::max(5, std::atoi(argv[1])) : fallback;
}

void MainPageBench::print(const char *what, const std::vector<double> &us) {
    std::printf("%-40s min %8.1f us   median %8.1f us   p90 %8.1f us   (%zu runs)\n", what,
                BenchFigures::minimum(us), BenchFigures::median(us),
                BenchFigures::percentile(us, 0.9), us.size());
}
