// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QPushButton;
class QWidget;

// Return and Enter press a page's default button, or the push button with focus, as they do in a
// dialog: a page is a plain widget, where Qt gives the default button no key of its own. A key
// that a control below the page uses itself (an open pop-up, a table) never reaches the page.
// The filter is a child of the page it watches.
class DefaultButtonKey : public QObject {
    Q_OBJECT
  public:
    DefaultButtonKey(QWidget *page, QPushButton *button);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QPointer<QPushButton> button;
};
