// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs something once a window has been painted for the first time, so that work the window does
// not need to appear comes after it appears. A window that is not painted soon (not exposed, or on
// a platform that draws nothing) gets it after `patienceMilliseconds` all the same.
class FirstPaint : public QObject {
    Q_OBJECT
  public:
    static void then(QWidget *window, std::function<void()> act, int patienceMilliseconds = 250);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    FirstPaint(QWidget *window, std::function<void()> act, int patienceMilliseconds);
    void fire();

    std::function<void()> act;
    QTimer patience;
};
