// SPDX-License-Identifier: GPL-3.0-or-later
// A keystroke in the player-name field, from the key press to the paint of the field, against
// the same keystroke in a plain line edit of a minimal window. Each keystroke changes the command
// shown on the Main page, and the run fails when the display does not follow.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <cstdio>
#include <vector>

#include "platform/widgets/ParagraphView.h"
#include "support/BenchFigures.h"
#include "support/MainPageBench.h"
#include "support/PaintWait.h"

namespace {

// A letter, then the key that takes it away again, so that the name stays short.
void keystroke(QLineEdit *field, int i) {
    if (i % 2 == 0)
        QTest::keyClick(field, Qt::Key_Q);
    else
        QTest::keyClick(field, Qt::Key_Backspace);
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pairs = MainPageBench::pairs(argc, argv);

    MainPageBench bench;
    QApplication::setActiveWindow(bench.window());
    auto *name = bench.control<QLineEdit>("name");
    auto *shown = bench.control<ParagraphView>("commandDisplay");
    if (!name || !shown) {
        std::fprintf(stderr, "FAILED: no name field or command display on the Main page\n");
        return 1;
    }
    name->setFocus();

    auto *plain = new QLineEdit(QStringLiteral("Player"));
    bench.showReference({plain});

    std::vector<double> here, minimal;
    int followed = 0;
    for (int i = 0; i < 2 * pairs; ++i) {
        const QString before = shown->toPlainText();
        const double a = PaintWait::untilPainted(name, [&] { keystroke(name, i); });
        if (shown->toPlainText() != before &&
            shown->toPlainText().contains(QStringLiteral("name \"") + name->text() + u'"'))
            ++followed;
        const double b = PaintWait::untilPainted(plain, [&] { keystroke(plain, i); });
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "FAILED: a keystroke brought no paint (run %d)\n", i);
            return 1;
        }
        here.push_back(a);
        minimal.push_back(b);
    }
    if (followed != 2 * pairs) {
        std::fprintf(stderr, "FAILED: the command shown followed %d of %d keystrokes:\n%s\n",
                     followed, 2 * pairs, qPrintable(shown->toPlainText()));
        return 1;
    }

    std::printf("a keystroke in the player name, key to paint (load %s):\n",
                qPrintable(BenchFigures::loadAverage()));
    MainPageBench::print("launcher: player name field", here);
    MainPageBench::print("reference: plain line edit", minimal);
    std::printf("ratio of medians %.2f (target 1.3), of minima %.2f\n",
                BenchFigures::median(here) / BenchFigures::median(minimal),
                BenchFigures::minimum(here) / BenchFigures::minimum(minimal));
    return 0;
}
