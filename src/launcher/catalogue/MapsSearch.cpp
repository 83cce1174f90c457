// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/MapsSearch.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "platform/bundle/Bundle.h"
#include "platform/lists/ListModel.h"
#include "platform/widgets/AccessibleAnnouncement.h"

namespace {
// Typing pauses this long before the count is said.
constexpr int countSettleMilliseconds = 400;
}  // namespace

// Wires the widgets to the list model. The field, the count, the button and the rescan function
// may each be missing, but the model is used unchecked. The page becomes the parent and so deletes
// this object.
MapsSearch::MapsSearch(QWidget *page, QLineEdit *f, QLabel *c, QPushButton *rescanButton,
                       ListModel *m, std::function<void()> rescan)
    : QObject(page), field(f), count(c), maps(m) {
    if (field) {
        connect(field, &QLineEdit::textChanged, maps, &ListModel::setFilterText);
        // The window context lets the shortcut work from other widgets of the page's window, not
        // just from the field.
        auto *find = new QShortcut(QKeySequence::Find, page, nullptr, nullptr, Qt::WindowShortcut);
        connect(find, &QShortcut::activated, field, [this] {
            field->setFocus(Qt::ShortcutFocusReason);
            field->selectAll();
        });
        // Limited to the field's own focus, so Escape keeps its usual meaning elsewhere in the
        // window.
        auto *clear = new QShortcut(QKeySequence(Qt::Key_Escape), field, nullptr, nullptr,
                                    Qt::WidgetShortcut);
        connect(clear, &QShortcut::activated, field, &QLineEdit::clear);
    }
    // An empty function leaves F5 unbound and the button unconnected.
    if (rescan) {
        auto *again =
            new QShortcut(QKeySequence(Qt::Key_F5), page, nullptr, nullptr, Qt::WindowShortcut);
        connect(again, &QShortcut::activated, this, rescan);
        if (rescanButton)
            connect(rescanButton, &QPushButton::clicked, this, rescan);
    }
    // A scan inserts rows many times a millisecond: the count is written once they pause.
    countLater.setSingleShot(true);
    // A zero interval fires once the pending events are handled, so a burst of insertions ends in
    // a single showCount.
    countLater.setInterval(0);
    connect(&countLater, &QTimer::timeout, this, &MapsSearch::showCount);
    const auto later = [this] {
        if (!countLater.isActive())
            countLater.start();
    };
    connect(maps, &QAbstractItemModel::rowsInserted, this, later);
    connect(maps, &QAbstractItemModel::rowsRemoved, this, later);
    connect(maps, &QAbstractItemModel::modelReset, this, later);
    // No model signal has come yet, so the first count is written directly.
    showCount();
}

void MapsSearch::showCount() {
    if (!count)
        return;
    // "%1 of %2": the records shown, of all that were found.
    const QString shown = Bundle::main()
                              .localizedString(QStringLiteral("MapsShownCount"))
                              .arg(maps->rowCount())
                              .arg(maps->contentCount());
    // An unchanged count stops here, before the announcement, so it is not spoken again.
    if (shown == count->text())
        return;
    count->setText(shown);
    // Heard while typing in the field, once typing pauses; an empty result says so.
    if (field && field->hasFocus()) {
        // The no-match wording is for records that exist but are all filtered out; with no records
        // at all, the plain count is read.
        const QString heard =
            maps->rowCount() == 0 && maps->contentCount() > 0
                ? Bundle::main().localizedString(QStringLiteral("MapsNoMatch")).arg(shown)
                : shown;
        AccessibleAnnouncement::announce(count, heard, countSettleMilliseconds);
    }
}
