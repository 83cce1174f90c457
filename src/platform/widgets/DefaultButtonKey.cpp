// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/DefaultButtonKey.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

DefaultButtonKey::DefaultButtonKey(QWidget *page, QPushButton *defaultButton)
    : QObject(page), button(defaultButton) {
    page->installEventFilter(this);
}

bool DefaultButtonKey::eventFilter(QObject *, QEvent *event) {
    // A key press reaches the page only when the focused control below it has ignored it.
    if (event->type() != QEvent::KeyPress || !button)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (!enter || mods != Qt::NoModifier)
        return false;
    // As in a dialog, the push button with focus is the one Return presses.
    auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
    QPushButton *pressed = focused && focused->isEnabled() ? focused : button.data();
    if (!pressed->isEnabled() || !pressed->isVisible())
        return false;
    pressed->animateClick();
    return true;
}
