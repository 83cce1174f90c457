// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The window's background and text colours, readable under the application's palette, kept so
// when the colour scheme changes while running (the application hears of it; a window with a
// palette of its own does not).
class WindowPalette : public QObject {
    Q_OBJECT
  public:
    explicit WindowPalette(QWidget *window, QObject *parent = nullptr);

  private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void apply();

    QPointer<QWidget> window;
};
