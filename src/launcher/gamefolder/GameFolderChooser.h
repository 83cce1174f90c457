// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class Alerts;
class QWidget;

// The game folder as the player meets it: the Main page's line naming the folder in use, the
// alert when no place holds the game, and "Choose Game Folder…", whose dialog takes a folder that
// holds the game and refuses any other with the reason, offering the dialog again.
class GameFolderChooser : public QObject {
    Q_OBJECT
  public:
    GameFolderChooser(QWidget *window, std::shared_ptr<Alerts> alerts, QObject *parent = nullptr);

    void showMissingGameAlert();
    // The folder dialog, window-modal; its answer goes to take().
    void choose();
    // Stores `folder` as the chosen one when it holds the game; else says why not.
    bool take(const QString &folder);
    // The line naming the folder in use, on `mainPage` (whether or not it is on show), from now
    // on shown again on each change of the chosen folder.
    void followFolderInUse(QWidget *mainPage);
    static void showFolderInUse(QWidget *mainPage);

  private:
    // An alert whose default button offers the dialog.
    void offerDialog(const QString &title, const QString &message);

    QPointer<QWidget> window;
    std::shared_ptr<Alerts> alerts;
};
