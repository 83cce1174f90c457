// SPDX-License-Identifier: GPL-3.0-or-later
// A setting changed in the window, from the click on its check box to the paint that shows it,
// against the same click on a check box in a minimal window. The command shown must follow every
// click and the change must have reached the preferences file by the end, or the run fails.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cstdio>
#include <vector>

#include "core/settings/PreferenceKeys.h"
#include "platform/storage/Preferences.h"
#include "platform/widgets/ParagraphView.h"
#include "support/BenchFigures.h"
#include "support/MainPageBench.h"
#include "support/PaintWait.h"

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pairs = MainPageBench::pairs(argc, argv);

    MainPageBench bench;
    auto *fullscreen = bench.control<QCheckBox>("fullscreen");
    auto *shown = bench.control<ParagraphView>("commandDisplay");
    if (!fullscreen || !shown) {
        std::fprintf(stderr,
                     "FAILED: no full-screen check box or command display on the Main page\n");
        return 1;
    }

    // Three yardsticks: a check box alone; one in a group box, as the launcher's is (the style
    // paints the group's frame again beneath a check box that changed); and one whose click also
    // changes a text display as long as the launcher's command, as any window that shows a
    // setting's effect does.
    auto *box = new QCheckBox(QStringLiteral("&Full screen"));
    auto *group = new QGroupBox;
    auto *groupedBox = new QCheckBox(QStringLiteral("F&ull screen"));
    (new QVBoxLayout(group))->addWidget(groupedBox);
    auto *shownBox = new QCheckBox(QStringLiteral("&Windowed"));
    auto *display = new QPlainTextEdit;
    display->setReadOnly(true);
    const QString command = shown->toPlainText();
    display->setPlainText(command);
    QObject::connect(shownBox, &QCheckBox::toggled, display, [display, command](bool on) {
        display->setPlainText(on ? command + QStringLiteral(" -t") : command);
    });
    bench.showReference({box, group, shownBox, display});

    std::vector<double> here, minimal, grouped, withDisplay;
    int followed = 0;
    for (int i = 0; i < pairs; ++i) {
        // The window's mode flag comes and goes with every click.
        const bool flagBefore = shown->toPlainText().contains(QStringLiteral(" -t "));
        const double a = PaintWait::untilPainted(fullscreen, [fullscreen] { fullscreen->click(); });
        if (shown->toPlainText().contains(QStringLiteral(" -t ")) != flagBefore)
            ++followed;
        const double b = PaintWait::untilPainted(box, [box] { box->click(); });
        const double c = PaintWait::untilPainted(shownBox, [shownBox] { shownBox->click(); });
        const double d = PaintWait::untilPainted(groupedBox, [groupedBox] { groupedBox->click(); });
        if (a < 0 || b < 0 || c < 0 || d < 0) {
            std::fprintf(stderr, "FAILED: a click brought no paint (run %d)\n", i);
            return 1;
        }
        here.push_back(a);
        minimal.push_back(b);
        withDisplay.push_back(c);
        grouped.push_back(d);
    }
    if (followed != pairs) {
        std::fprintf(stderr, "FAILED: the command shown followed %d of %d clicks:\n%s\n", followed,
                     pairs, qPrintable(shown->toPlainText()));
        return 1;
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
    MainPageBench::print("launcher: Full screen check box", here);
    MainPageBench::print("reference: check box in a minimal window", minimal);
    MainPageBench::print("reference: check box in a group box", grouped);
    MainPageBench::print("reference: check box and a text display", withDisplay);
    std::printf(
        "ratio of medians %.2f (target 1.3), of minima %.2f; against the group box: %.2f, %.2f; "
        "against the display: %.2f, %.2f\n",
        BenchFigures::median(here) / BenchFigures::median(minimal),
        BenchFigures::minimum(here) / BenchFigures::minimum(minimal),
        BenchFigures::median(here) / BenchFigures::median(grouped),
        BenchFigures::minimum(here) / BenchFigures::minimum(grouped),
        BenchFigures::median(here) / BenchFigures::median(withDisplay),
        BenchFigures::minimum(here) / BenchFigures::minimum(withDisplay));
    return 0;
}
