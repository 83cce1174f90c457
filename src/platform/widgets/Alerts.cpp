#include "platform/widgets/Alerts.h"

#include <QMessageBox>
#include <QPushButton>

void Alerts::beginCriticalAlertSheet(QWidget *window, const QString &title,
                                     const QString &defaultButton, const QString &alternateButton,
                                     const QString &message, std::function<void(int)> didEnd) {
    auto *box =
        new QMessageBox(QMessageBox::Critical, title, message, QMessageBox::NoButton, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    box->setTextFormat(Qt::PlainText);
    QPushButton *ok = defaultButton.isEmpty()
                          ? box->addButton(QMessageBox::Ok)
                          : box->addButton(defaultButton, QMessageBox::AcceptRole);
    QPushButton *alternate = alternateButton.isEmpty()
                                 ? nullptr
                                 : box->addButton(alternateButton, QMessageBox::RejectRole);
    box->setDefaultButton(ok);
    if (alternate)
        box->setEscapeButton(alternate);
    QObject::connect(box, &QMessageBox::finished, box, [box, alternate, didEnd] {
        if (didEnd)
            didEnd(alternate && box->clickedButton() == alternate ? AlternateReturn
                                                                  : DefaultReturn);
    });
    box->open();
}
