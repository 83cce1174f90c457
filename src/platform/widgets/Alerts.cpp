// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Alerts.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

void Alerts::beginCriticalAlertSheet(QWidget *window, const QString &title,
                                     const QString &defaultButton, const QString &alternateButton,
                                     const QString &message, std::function<void(int)> didEnd) {
    // The title leads as the box's own text and the message follows as its informative text, as
    // on a sheet. The title bar names the window the alert belongs to: the title there as well
    // would be read out twice, and a long one cut short by the window manager.
    const QString windowTitle = window && !window->window()->windowTitle().isEmpty()
                                    ? window->window()->windowTitle()
                                    : QGuiApplication::applicationDisplayName();
    auto *box =
        new QMessageBox(QMessageBox::Critical, windowTitle, title, QMessageBox::NoButton, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(message);
    QPushButton *ok = defaultButton.isEmpty()
                          ? box->addButton(QMessageBox::Ok)
                          : box->addButton(defaultButton, QMessageBox::AcceptRole);
    QPushButton *alternate = alternateButton.isEmpty()
                                 ? nullptr
                                 : box->addButton(alternateButton, QMessageBox::RejectRole);
    box->setDefaultButton(ok);
    if (alternate)
        box->setEscapeButton(alternate);
    // Only the default button answers yes: a box that goes away unanswered (its window closed,
    // the launcher quitting) ends as the alternate button would.
    QObject::connect(box, &QMessageBox::finished, box, [box, ok, alternate, didEnd] {
        if (didEnd)
            didEnd(alternate && box->clickedButton() != ok ? alternateReturn : defaultReturn);
    });
    box->open();
}
