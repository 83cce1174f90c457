// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class ListModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The Maps page's search: the field narrows the map list as the user types (Ctrl+F reaches it,
// Escape clears it), the count beside it says how many records are shown of how many, and F5
// and the rescan button ask for a new scan. A child of the page; the list and the widgets belong to
// the window.
class MapsSearch : public QObject {
    Q_OBJECT
  public:
    MapsSearch(QWidget *page, QLineEdit *field, QLabel *count, QPushButton *rescanButton,
               ListModel *maps, std::function<void()> rescan);

  private:
    void showCount();

    QPointer<QLineEdit> field;
    QPointer<QLabel> count;
    ListModel *maps;
    QTimer countLater;
};
