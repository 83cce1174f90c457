// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a server to join: an address typed in ("host" or "host:port"), or one of the servers
// joined lately, each with a button that joins it and one that takes it off the list. It only
// asks; the controller joins and keeps the list.
class JoinDialog : public QDialog {
    Q_OBJECT
  public:
    explicit JoinDialog(const QStringList &recent, QWidget *parent = nullptr);

    QLineEdit *addressField() const { return address; }
    QPushButton *joinButton() const { return join; }
    // The line under the address: that the game is told the host only, or why what is typed
    // cannot be joined.
    QLabel *addressNote() const { return note; }
    // The entries still listed, in order.
    QStringList listed() const { return entries; }

  signals:
    void joinRequested(const QString &entry);
    void removeRequested(const QString &entry);

  private:
    void fillRecent();
    void joinTyped();
    void joinEntry(const QString &entry);
    void remove(const QString &entry);
    void explain(const QString &typed);

    QStringList entries;
    QLineEdit *address = nullptr;
    QPushButton *join = nullptr;
    QLabel *note = nullptr;
    QLabel *recentLabel = nullptr;
    QGridLayout *recentRows = nullptr;
};
