// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Asks for a profile's name, saying while it is typed why a name cannot be taken (and keeping
// OK off until it can). It only asks; the profiles panel saves or renames.
class ProfileNameDialog : public QDialog {
    Q_OBJECT
  public:
    // `taken`: the names the new one must differ from.
    ProfileNameDialog(const QString &title, const QString &name, const QStringList &taken,
                      QWidget *parent = nullptr);

    QLineEdit *nameField() const { return field; }

  signals:
    void nameChosen(const QString &name);

  private:
    void check();

    QStringList taken;
    QLineEdit *field = nullptr;
    QLabel *reason = nullptr;
    QDialogButtonBox *buttons = nullptr;
};
