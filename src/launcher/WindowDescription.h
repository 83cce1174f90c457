// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QWidget>
#include <array>
#include <initializer_list>
#include <memory>

// The launcher's window and its pages, built from the .ui files. Each page is a top-level widget
// of its own with its designed size; page k (1 to 5) is pages[k - 1], null when left out.
struct WindowDescription {
    std::unique_ptr<QMainWindow> window;
    std::array<std::unique_ptr<QWidget>, 5> pages;
    // Pages of the description not built yet: page k is later[k - 1].
    std::array<bool, 5> later{};

    // The full description, or one that leaves out some pages (tests of a sparser window).
    static WindowDescription load(std::initializer_list<int> pageNumbers = {1, 2, 3, 4, 5});
    // The window and its first page, with the other pages left for buildLater(): what the
    // window shows first, without the cost of what it does not.
    static WindowDescription loadFirstPage();
    // Builds the pages left for later, giving them.
    QList<QWidget *> buildLater();

    WindowDescription() = default;
    WindowDescription(WindowDescription &&) = default;
    WindowDescription &operator=(WindowDescription &&) = default;
    // Takes the page on show back from the window, so that each page is deleted once.
    ~WindowDescription();

    // The window and every page, for walking all the controls.
    QList<QWidget *> roots() const;
    // The pages built so far, in page order.
    QList<QWidget *> builtPages() const;
    // Page `tag` (1 to 5), or null when it is left out or not built yet.
    QWidget *page(int tag) const;
    // Whether the window has page `tag`, built or left for later.
    bool hasPage(int tag) const;
};
