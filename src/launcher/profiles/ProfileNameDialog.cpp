// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/ProfileNameDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/profiles/ProfileName.h"

ProfileNameDialog::ProfileNameDialog(const QString &title, const QString &name,
                                     const QStringList &takenNames, QWidget *parent)
    : QDialog(parent), taken(takenNames) {
    setObjectName(QStringLiteral("profileNameDialog"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    field = new QLineEdit(name, this);
    field->setObjectName(QStringLiteral("profileNameField"));
    field->setAccessibleName(tr("Profile name"));
    // Room for a name of a few words, and for the reason under it in two or three lines.
    field->setMinimumWidth(field->fontMetrics().averageCharWidth() * 36);
    field->selectAll();
    auto *label = new QLabel(tr("Profile &name:"), this);
    label->setBuddy(field);
    form->addRow(label, field);
    layout->addLayout(form);
    reason = new QLabel(this);
    reason->setObjectName(QStringLiteral("profileNameReason"));
    reason->setWordWrap(true);
    layout->addWidget(reason);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(field, &QLineEdit::textChanged, this, &ProfileNameDialog::check);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (ProfileName::check(field->text(), taken) != ProfileName::Problem::None)
            return;
        emit nameChosen(ProfileName::normalized(field->text()));
        accept();
    });
    check();
}

void ProfileNameDialog::check() {
    QString why;
    switch (ProfileName::check(field->text(), taken)) {
        case ProfileName::Problem::None:
            break;
        case ProfileName::Problem::Empty:
            why = tr("Type a name for the profile.");
            break;
        case ProfileName::Problem::TooLong:
            why = tr("A profile name has at most %1 characters.").arg(ProfileName::maxLength);
            break;
        case ProfileName::Problem::ControlCharacter:
            why = tr("A profile name is one line, without tabs or other control characters.");
            break;
        case ProfileName::Problem::Reserved:
            why = tr("“%1” is the profile that is always there; choose another name.")
                      .arg(tr("Default"));
            break;
        case ProfileName::Problem::Taken:
            why = tr("There is a profile of that name already.");
            break;
    }
    // Empty at first is no fault to point at; OK just waits for a name.
    reason->setText(field->text().isEmpty() ? QString() : why);
    reason->setVisible(!reason->text().isEmpty());
    buttons->button(QDialogButtonBox::Ok)->setEnabled(why.isEmpty());
    // A window's minimum leaves out the lines a wrapped text takes at its width: the dialog
    // grows to them, so that the reason is never cut.
    if (isVisible() && layout()) {
        layout()->activate();
        if (const int needed = heightForWidth(width()); needed > height())
            resize(width(), needed);
    }
}
