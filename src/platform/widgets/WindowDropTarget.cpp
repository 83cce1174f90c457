// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/WindowDropTarget.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

WindowDropTarget::WindowDropTarget(QWidget *w, Accepts a, Dropped d)
    : QObject(w), window(w), accepts(std::move(a)), dropped(std::move(d)) {
    window->setAcceptDrops(true);
    // Drags go to the control under the pointer; only a filter on the application sees them
    // before a field takes a dragged file's name as text.
    qApp->installEventFilter(this);
}

WindowDropTarget::Answer WindowDropTarget::answerFor(const QDropEvent *event) const {
    const QMimeData *data = event->mimeData();
    if (!data)
        return Answer::NotOurs;
    const QString text = data->hasText() ? data->text() : QString();
    if (data->hasUrls())
        return accepts(data->urls(), text) ? Answer::Take : Answer::Refuse;
    if (!text.isEmpty() && accepts({}, text))
        return Answer::Take;
    return Answer::NotOurs;
}

bool WindowDropTarget::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop &&
        type != QEvent::DragLeave)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!window || !widget || widget->window() != window)
        return false;
    if (type == QEvent::DragLeave) {
        current = Answer::NotOurs;
        return false;
    }
    auto *drop = static_cast<QDropEvent *>(event);
    if (type == QEvent::DragEnter)
        current = answerFor(drop);
    if (current == Answer::NotOurs)
        return false;
    if (current == Answer::Refuse) {
        drop->ignore();
        return true;
    }
    // Nothing is moved: the source keeps its file, whatever it proposed.
    if (drop->possibleActions() & Qt::CopyAction) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
    } else {
        drop->acceptProposedAction();
    }
    if (type == QEvent::Drop) {
        current = Answer::NotOurs;
        const QList<QUrl> urls = drop->mimeData()->urls();
        const QString text = drop->mimeData()->hasText() ? drop->mimeData()->text() : QString();
        // The drag's source waits for the drop to end; a game start or an alert comes after.
        QTimer::singleShot(0, this, [this, urls, text] { dropped(urls, text); });
    }
    return true;
}
