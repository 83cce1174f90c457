// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QString>
#include <initializer_list>
#include <memory>
#include <vector>

#include "support/TestSupport.h"

class Launcher;
class QWidget;

// What the benchmarks of an input on the Main page share: the launcher started in a home of its
// own with the stand-in game, its window shown, and a minimal window of the same size holding
// only the reference's controls.
class MainPageBench {
  public:
    MainPageBench();
    ~MainPageBench();

    QMainWindow *window() const;
    // The launcher's control of that name, or null.
    template <class T>
    T *control(const char *name) const {
        return window()->findChild<T *>(QLatin1String(name));
    }

    // The reference window with `widgets` in a column, shown at the launcher window's size.
    QMainWindow &showReference(std::initializer_list<QWidget *> widgets);

    // The pairs to run: the first argument when given (at least 5), else `fallback`.
    static int pairs(int argc, char **argv, int fallback = 200);
    // One line of figures: min, median and 90th percentile of `us`, and the count.
    static void print(const char *what, const std::vector<double> &us);

  private:
    TestHome home;
    std::unique_ptr<Launcher> launcher;
    QMainWindow reference;
};
