// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/JoinDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/documents/RecentServers.h"
#include "platform/bundle/Bundle.h"

namespace {

// Runs the Join dialog: a typed address and a click on a listed entry both end in joinEntry(),
// which closes the dialog and then emits joinRequested. At each change of the text,
// RecentServers::entry() decides whether the join button is enabled and refusal() picks the note
// under the field. The dialog works on its own copy of the list: remove() shortens that copy,
// emits removeRequested and has fillRecent() build the rows anew.
QString localized(const char *key) {
    return Bundle::main().localizedString(QLatin1String(key));
}

// The recent entry's own button: Delete on it takes the entry off, as its remove button does.
class EntryButton : public QPushButton {
  public:
    EntryButton(const QString &text, std::function<void()> remove, QWidget *parent)
        : QPushButton(text, parent), removeEntry(std::move(remove)) {}

  protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
            // The callback rebuilds the rows and marks this very button for deletion, so the key
            // is finished with here and not passed on to the base class.
            removeEntry();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

  private:
    std::function<void()> removeEntry;
};

}  // namespace

JoinDialog::JoinDialog(const QStringList &recent, QWidget *parent)
    : QDialog(parent), entries(recent) {
    setWindowTitle(localized("JoinTitle"));
    setAccessibleName(localized("JoinTitle"));

    address = new QLineEdit(this);
    address->setPlaceholderText(localized("JoinAddressPlaceholder"));
    address->setAccessibleName(localized("JoinAddressName"));
    // Typed or pasted text is cut to 300 characters before the checks see it.
    address->setMaxLength(300);
    auto *addressLabel = new QLabel(localized("JoinAddressLabel"), this);
    addressLabel->setBuddy(address);
    auto *form = new QFormLayout;
    form->addRow(addressLabel, address);
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("joinAddressNote"));
    note->setWordWrap(true);
    form->addRow(QString(), note);

    recentLabel = new QLabel(this);
    recentRows = new QGridLayout;
    // The entry column takes the spare width; the remove buttons keep their own size beside it.
    recentRows->setColumnStretch(0, 1);

    auto *buttons = new QDialogButtonBox(this);
    join = buttons->addButton(localized("JoinButton"), QDialogButtonBox::AcceptRole);
    join->setAccessibleName(localized("JoinButtonName"));
    join->setDefault(true);
    // The field starts empty and textChanged comes only with a change, so the first state is set
    // by hand.
    join->setEnabled(false);
    QPushButton *cancel = buttons->addButton(localized("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setAccessibleName(localized("Cancel"));
    // Goes to joinTyped() rather than straight to accept(), so the dialog closes only when the
    // text gives an entry.
    connect(buttons, &QDialogButtonBox::accepted, this, &JoinDialog::joinTyped);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(address, &QLineEdit::textChanged, this, [this](const QString &text) {
        join->setEnabled(RecentServers::entry(text).has_value());
        explain(text);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(recentLabel);
    layout->addLayout(recentRows);
    layout->addStretch();
    layout->addWidget(buttons);
    // Needs the address field, the label and the grid to exist already: the rows go into the grid
    // and their Tab order starts from the field.
    fillRecent();
    setMinimumWidth(360);
    // No text has changed yet, so the first note has to be asked for.
    explain(QString());
    address->setFocus();
}

void JoinDialog::explain(const QString &typed) {
    // Stays in force when nothing is refused, so the note returns to the host-only line once a
    // mistake is corrected.
    const char *key = "JoinHostOnlyNote";
    switch (RecentServers::refusal(typed)) {
        case RecentServers::Refusal::None:
            break;
        case RecentServers::Refusal::AddressLiteral:
            key = "JoinAddressLiteralMesg";
            break;
        case RecentServers::Refusal::Port:
            key = "JoinBadPortMesg";
            break;
        case RecentServers::Refusal::Host:
            key = "JoinBadHostMesg";
            break;
    }
    note->setText(localized(key));
    // The field's description carries the line, so that it is read with the field.
    address->setAccessibleDescription(note->text());
}

void JoinDialog::fillRecent() {
    // A row's own button may be what asked for this: it goes once its signal has returned.
    while (QLayoutItem *item = recentRows->takeAt(0)) {
        // Taking an item out of a layout does not delete its widget, so the two are disposed of
        // separately: the widget later, the item at once.
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop; without hiding, the old row would still show
            // among the new ones.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    recentLabel->setText(localized(entries.isEmpty() ? "JoinNoRecent" : "JoinRecentLabel"));
    QWidget *previous = address;
    for (int row = 0; row < entries.size(); ++row) {
        // Each callback below captures its own copy of the text, which stays valid when remove()
        // replaces `entries` and the rows shift.
        const QString entry = entries.at(row);
        // Digits as mnemonics: Alt+1 joins the newest, up to Alt+0 for the tenth.
        auto *joinIt = new EntryButton(
            QStringLiteral("&%1  %2").arg((row + 1) % 10).arg(entry),
            [this, entry] { remove(entry); }, this);
        joinIt->setAccessibleName(localized("JoinEntryName").arg(entry));
        joinIt->setToolTip(localized("JoinEntryTip"));
        joinIt->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 8px;"));
        // Push buttons in a dialog are auto-default: a focused entry would take Enter over from
        // the join button.
        joinIt->setAutoDefault(false);
        auto *removeIt = new QToolButton(this);
        removeIt->setText(localized("JoinRemove"));
        removeIt->setAccessibleName(localized("JoinRemoveName").arg(entry));
        removeIt->setToolTip(localized("JoinRemoveName").arg(entry));
        // A tool button takes focus by Tab alone unless told otherwise; this adds focus by click.
        removeIt->setFocusPolicy(Qt::StrongFocus);
        connect(joinIt, &QPushButton::clicked, this, [this, entry] { joinEntry(entry); });
        connect(removeIt, &QToolButton::clicked, this, [this, entry] { remove(entry); });
        recentRows->addWidget(joinIt, row, 0);
        recentRows->addWidget(removeIt, row, 1);
        // New widgets join the end of the focus chain, behind the dialog's buttons. Linking each
        // to the one before gives address, entry 1, remove 1, entry 2, remove 2 and so on, after a
        // rebuild too.
        setTabOrder(previous, joinIt);
        setTabOrder(joinIt, removeIt);
        previous = removeIt;
    }
}

// Parses the text again and passes on the entry that comes of it, not the raw text. Text that
// gives no entry leaves the dialog open.
void JoinDialog::joinTyped() {
    if (const std::optional<QString> entry = RecentServers::entry(address->text()))
        joinEntry(*entry);
}

void JoinDialog::joinEntry(const QString &entry) {
    // Closes first, so the dialog is out of the way when the listener starts the join.
    // Delete-on-close only schedules the deletion, so the signal can still be emitted afterwards.
    accept();
    emit joinRequested(entry);
}

void JoinDialog::remove(const QString &entry) {
    // Shortened before the signal goes out, so a listener that asks listed() gets the list without
    // the entry.
    entries = RecentServers::without(entries, entry);
    emit removeRequested(entry);
    fillRecent();
    // The button that had the focus may just have gone with its row, so the keyboard goes back to
    // the field.
    address->setFocus();
}
