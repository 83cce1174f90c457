// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QToolBar>
#include <array>
#include <functional>

class QAction;
class QMainWindow;
class QPropertyAnimation;

class QWidget;

// Shows one page at a time as the window's content: the window grows or shrinks to the page,
// its top and left edges in place, animated while it is on screen. Owns the pages' designed
// sizes, the animation under way, and the guard that makes a page item's toggle and the trigger
// that follows it one switch. The pages stay the caller's; one off show lives on outside the
// window.
class PageSwitcher : public QObject {
    Q_OBJECT
  public:
    // `pageForTag` gives the page numbered 1 to 5, or null when there is none (yet).
    PageSwitcher(QMainWindow *window, std::function<QWidget *(int)> pageForTag,
                 QObject *parent = nullptr);

    // Records the designed size of each page there is and has none recorded: before a page is
    // first shown, since the window lays it out at another size.
    void recordDesignedSizes();
    // The toolbar whose width no page makes the window narrower than.
    void setToolBar(QToolBar *bar) { toolBar = bar; }

    // Shows the page numbered `tag`; nothing when there is no such page.
    void show(int tag);
    // Shows the page numbered `tag` as a click on its toolbar item would, unless that item is
    // the one selected; nothing when the toolbar has no item of that tag.
    void bringIntoView(int tag);
    // A page's frame: its designed size grown to its layout's minimum and the toolbar's width.
    QSize pageBounds(int tag) const;

    // Makes `item` (a checkable page item) call `switchTo` once per activation: a click or a
    // shortcut triggers it, an assistive technology may only toggle it, and a click does both.
    void connectItem(QAction *item, std::function<void(QAction *)> switchTo);

    // How long the window takes to grow or shrink to a page.
    static constexpr int resizeMilliseconds = 180;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    static void keepChildMargins(QWidget *page);
    void finish(QWidget *page, QSize bounds);
    bool isPage(const QWidget *widget) const;

    QMainWindow *window;
    std::function<QWidget *(int)> pageForTag;
    QPointer<QToolBar> toolBar;
    QPointer<QPropertyAnimation> animation;
    std::array<QSize, 5> designedSizes;
    // The item whose `toggled` just switched pages, so that the `triggered` that follows it in
    // the same activation does not switch again.
    QPointer<QAction> toggledItem;
};
