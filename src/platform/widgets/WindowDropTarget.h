// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QDropEvent;
class QWidget;

// Makes a whole window one drop target, whatever control is under the pointer. A drag that
// carries files or addresses is the window's: it is offered to `accepts` as it enters, and the
// pointer shows at once whether it would be taken; a taken drop goes to `dropped` once the drop
// itself is over. A drag of plain text that `accepts` does not take is left to the control under
// the pointer (text dragged into a field). Lives as a child of the window.
class WindowDropTarget : public QObject {
    Q_OBJECT
  public:
    using Accepts = std::function<bool(const QList<QUrl> &urls, const QString &text)>;
    using Dropped = std::function<void(const QList<QUrl> &urls, const QString &text)>;

    WindowDropTarget(QWidget *window, Accepts accepts, Dropped dropped);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    enum class Answer { NotOurs, Take, Refuse };
    Answer answerFor(const QDropEvent *event) const;

    QPointer<QWidget> window;
    Accepts accepts;
    Dropped dropped;
    // Decided as the drag enters: a drag of many files is not looked at again on every move.
    Answer current = Answer::NotOurs;
};
