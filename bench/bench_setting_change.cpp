// SPDX-License-Identifier: GPL-3.0-or-later
// A setting changed in the window, from the click on its check box to the paint that shows it,
// against the same click on a check box in a minimal window. The change must have reached the
// preferences file by the end, or the run fails.
#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cstdio>
#include <vector>

#include "Launcher.h"
#include "WindowDescription.h"
#include "core/settings/PreferenceKeys.h"
#include "platform/storage/Preferences.h"
#include "support/BenchFigures.h"
#include "support/PaintWait.h"
#include "support/TestSupport.h"

namespace {

void print(const char *what, const std::vector<double> &us) {
    std::printf("%-40s min %8.1f us   median %8.1f us   p90 %8.1f us   (%zu runs)\n", what,
                BenchFigures::minimum(us), BenchFigures::median(us),
                BenchFigures::percentile(us, 0.9), us.size());
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;

    TestHome home;
    home.installGame();
    Preferences::standard().setString(PreferenceKeys::name, QStringLiteral("Player"));
    LauncherServices services;
    services.terminate = [] {};
    Launcher launcher(WindowDescription::load(), services);
    launcher.awakeFromNib();
    QMainWindow *window = launcher.mainWindow();
    window->show();
    auto *fullscreen = window->findChild<QCheckBox *>(QStringLiteral("fullscreen"));
    if (!fullscreen) {
        std::fprintf(stderr, "FAILED: no full-screen check box on the Main page\n");
        return 1;
    }

    // Two yardsticks: a check box alone, and one whose click also changes a text display as
    // long as the launcher's command, as any window that shows a setting's effect does.
    QMainWindow reference;
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *box = new QCheckBox(QStringLiteral("&Full screen"));
    auto *shownBox = new QCheckBox(QStringLiteral("&Windowed"));
    auto *display = new QPlainTextEdit;
    display->setReadOnly(true);
    const QString command =
        window->findChild<QPlainTextEdit *>(QStringLiteral("commandDisplay"))->toPlainText();
    display->setPlainText(command);
    QObject::connect(shownBox, &QCheckBox::toggled, display, [display, command](bool on) {
        display->setPlainText(on ? command + QStringLiteral(" -t") : command);
    });
    layout->addWidget(box);
    layout->addWidget(shownBox);
    layout->addWidget(display);
    layout->addStretch();
    reference.setCentralWidget(page);
    reference.resize(window->size());
    reference.show();

    std::vector<double> here, minimal, withDisplay;
    for (int i = 0; i < pairs; ++i) {
        const double a = PaintWait::untilPainted(fullscreen, [fullscreen] { fullscreen->click(); });
        const double b = PaintWait::untilPainted(box, [box] { box->click(); });
        const double c = PaintWait::untilPainted(shownBox, [shownBox] { shownBox->click(); });
        if (a < 0 || b < 0 || c < 0) {
            std::fprintf(stderr, "FAILED: a click brought no paint (run %d)\n", i);
            return 1;
        }
        here.push_back(a);
        minimal.push_back(b);
        withDisplay.push_back(c);
    }

    // The work done: the last state reached the file, and the window shows it.
    Preferences::standard().waitForWrites();
    const int stored = Preferences(Preferences::standard().filePath())
                           .integerForKey(PreferenceKeys::fullscreen.name);
    if (stored != (fullscreen->isChecked() ? 1 : 0)) {
        std::fprintf(stderr, "FAILED: the file holds fullscreen=%d, the box shows %d\n", stored,
                     fullscreen->isChecked() ? 1 : 0);
        return 1;
    }

    std::printf("a setting changed, click to paint (load %s):\n",
                qPrintable(BenchFigures::loadAverage()));
    print("launcher: Full screen check box", here);
    print("reference: check box in a minimal window", minimal);
    print("reference: check box and a text display", withDisplay);
    std::printf(
        "ratio of medians %.2f (target 1.3), of minima %.2f; against the display: %.2f, "
        "%.2f\n",
        BenchFigures::median(here) / BenchFigures::median(minimal),
        BenchFigures::minimum(here) / BenchFigures::minimum(minimal),
        BenchFigures::median(here) / BenchFigures::median(withDisplay),
        BenchFigures::minimum(here) / BenchFigures::minimum(withDisplay));
    return 0;
}
