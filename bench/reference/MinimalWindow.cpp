// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of bench_startup: a minimal Qt Widgets window with a few controls, built in the
// same configuration as the launcher and linking nothing but Qt Widgets.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto *page = new QWidget;
    auto *form = new QFormLayout;
    auto *sizes = new QComboBox;
    sizes->addItems({QStringLiteral("1920 x 1080"), QStringLiteral("1280 x 720")});
    form->addRow(QStringLiteral("&Resolution:"), sizes);
    form->addRow(QString(), new QCheckBox(QStringLiteral("&Full screen")));
    form->addRow(QStringLiteral("Player &name:"), new QLineEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(new QPushButton(QStringLiteral("&Play")));
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    window.setCentralWidget(page);
    window.resize(480, 360);
    window.show();
    return app.exec();
}
