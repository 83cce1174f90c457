// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "Launcher.h"
#include "console/ConsoleView.h"
#include "platform/lists/ListModel.h"
#include "platform/widgets/ParagraphView.h"
#include "platform/widgets/WindowBinder.h"

// A launcher's outlets, found by their names in the window description as its window binder
// finds them: tests reach the window's parts the way the description names them, not through
// the controller's fields. A page left for later is null until it is built.
class LauncherOutlets {
  public:
    explicit LauncherOutlets(const Launcher &launcher)
        : launcher(launcher),
          binder(launcher.findChild<WindowBinder *>(QString(), Qt::FindDirectChildrenOnly)) {}

    template <class T>
    T *find(const char *name) const {
        return binder ? binder->outlet<T>(QLatin1String(name)) : nullptr;
    }

    QMainWindow *window() const { return find<QMainWindow>("window"); }
    // The page of that tag, 1 (Main) to 5 (DuskHollow).
    QWidget *view(int tag) const { return find<QWidget>(pageNames[tag - 1]); }
    QWidget *view1() const { return view(1); }
    QWidget *view2() const { return view(2); }
    QWidget *view3() const { return view(3); }
    QWidget *view4() const { return view(4); }
    QWidget *view5() const { return view(5); }
    QProgressBar *prog() const { return find<QProgressBar>("prog"); }
    ListModel *maps() const { return find<ListModel>("maps"); }
    ListModel *keys() const { return find<ListModel>("keys"); }
    QComboBox *resolutions() const { return find<QComboBox>("resolutions"); }
    QPushButton *multiplayer() const { return find<QPushButton>("multiplayer"); }
    ConsoleView *console() const { return find<ConsoleView>("console"); }
    ParagraphView *commandDisplay() const { return find<ParagraphView>("commandDisplay"); }
    ParagraphView *serverCommandDisplay() const {
        return find<ParagraphView>("serverCommandDisplay");
    }

    // The controller's owner of a concern (ServerConsole, AfterPlayControls, ...), for tests that
    // go through its interface.
    template <class T>
    T *owner() const {
        return launcher.findChild<T *>(QString(), Qt::FindDirectChildrenOnly);
    }

  private:
    static constexpr const char *pageNames[5] = {"view1", "view2", "view3", "view4", "view5"};
    const Launcher &launcher;
    const WindowBinder *binder;
};

inline LauncherOutlets outlets(const Launcher &launcher) {
    return LauncherOutlets(launcher);
}
inline LauncherOutlets outlets(const Launcher *launcher) {
    return LauncherOutlets(*launcher);
}
inline LauncherOutlets outlets(const std::unique_ptr<Launcher> &launcher) {
    return LauncherOutlets(*launcher);
}
