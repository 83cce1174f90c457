// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class Alerts;
class QWidget;

// The alert for a document that lies where the game cannot play it. One at a time: a second such
// document while it is on show gets no second alert, the one on show answers for it too.
class MisplacedFileAlert : public QObject {
    Q_OBJECT
  public:
    // `answered` gets the alert's return code (Alerts::defaultReturn: show the folder).
    MisplacedFileAlert(QWidget *window, std::shared_ptr<Alerts> alerts,
                       std::function<void(int)> answered, QObject *parent = nullptr);

    // False when one is on show already.
    bool show();

  private:
    QPointer<QWidget> window;
    std::shared_ptr<Alerts> alerts;
    std::function<void(int)> answered;
    bool showing = false;
};
