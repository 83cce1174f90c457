// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/AccessibleAnnouncement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace {

const QLatin1String barName("accessibleAnnouncements");
constexpr qsizetype keptSpoken = 50;
constexpr qsizetype keptNotices = 4;
constexpr qint64 repeatMilliseconds = 2000;

// The notification inside the bar: its name is the notice.
class Notice : public QWidget {
  public:
    explicit Notice(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("accessibleAnnouncement"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(0, 0);
    }
    QString text;
};

class NoticeAccessible : public QAccessibleWidget {
  public:
    explicit NoticeAccessible(Notice *notice)
        : QAccessibleWidget(notice, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<Notice *>(widget())->text;
        return QAccessibleWidget::text(t);
    }
};

// Holds the notification; a status bar so that screen readers say the notice without a role
// name before it. Takes no room, no focus and no clicks.
class AnnouncementBar : public QWidget {
  public:
    explicit AnnouncementBar(QWidget *window) : QWidget(window) {
        setObjectName(barName);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { sayDue(); });
        show();
    }

    void add(QWidget *source, const QString &text, int settle) {
        pending[source] = Pending{text, QDeadlineTimer(settle), order++};
        schedule();
    }

    QStringList spoken;

  private:
    struct Pending {
        QString text;
        QDeadlineTimer due;
        quint64 order = 0;
    };

    void schedule() {
        qint64 next = -1;
        for (const Pending &p : std::as_const(pending)) {
            const qint64 left = qMax<qint64>(0, p.due.remainingTime());
            next = next < 0 ? left : qMin(next, left);
        }
        if (next >= 0)
            timer.start(int(next));
    }

    void sayDue() {
        QList<Pending> due;
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->due.hasExpired()) {
                due << *it;
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        std::sort(due.begin(), due.end(),
                  [](const Pending &a, const Pending &b) { return a.order < b.order; });
        QStringList texts;
        for (const Pending &p : std::as_const(due))
            if (!p.text.isEmpty())
                texts << p.text;
        // The same news from two places (the console and a status line) is said once.
        texts.removeDuplicates();
        if (!texts.isEmpty())
            say(texts.join(QStringLiteral(". ")));
        schedule();
    }

    void say(const QString &text) {
        // The same news from two places a moment apart (the console's end line and the
        // status line's) is said once.
        if (!spoken.isEmpty() && spoken.last() == text && lastSaid.isValid() &&
            lastSaid.elapsed() < repeatMilliseconds)
            return;
        lastSaid.start();
        spoken << text;
        if (spoken.size() > keptSpoken)
            spoken.removeFirst();
        if (!QAccessible::isActive())
            return;
        // A notification of its own for each notice, said as it appears: a reader that asks
        // for the name late, when the next notice has come, still gets this one's. The last
        // few stay, for readers that ask later still.
        auto *notice = new Notice(this);
        notice->text = text;
        notice->show();
        notices.append(notice);
        while (notices.size() > keptNotices)
            delete notices.takeFirst();
    }

    QElapsedTimer lastSaid;
    QList<QPointer<Notice>> notices;
    QHash<const QObject *, Pending> pending;
    quint64 order = 0;
    QTimer timer;
};

class BarAccessible : public QAccessibleWidget {
  public:
    explicit BarAccessible(QWidget *bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}
};

QAccessibleInterface *announcementFactory(const QString &, QObject *object) {
    if (object && object->objectName() == barName && dynamic_cast<AnnouncementBar *>(object))
        return new BarAccessible(static_cast<QWidget *>(object));
    if (auto *notice = dynamic_cast<Notice *>(object))
        return new NoticeAccessible(notice);
    return nullptr;
}

AnnouncementBar *barOf(const QWidget *window, bool make) {
    if (!window)
        return nullptr;
    for (QObject *child : window->children())
        if (auto *bar = dynamic_cast<AnnouncementBar *>(child))
            return bar;
    if (!make)
        return nullptr;
    static const bool installed = [] {
        QAccessible::installFactory(announcementFactory);
        return true;
    }();
    Q_UNUSED(installed);
    return new AnnouncementBar(const_cast<QWidget *>(window));
}

}  // namespace

void AccessibleAnnouncement::announce(QWidget *source, const QString &text, int settle) {
    if (!source)
        return;
    if (AnnouncementBar *bar = barOf(source->window(), true))
        bar->add(source, text, qMax(0, settle));
}

QStringList AccessibleAnnouncement::spoken(const QWidget *window) {
    const AnnouncementBar *bar = barOf(window, false);
    return bar ? bar->spoken : QStringList();
}
