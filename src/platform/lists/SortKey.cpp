// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lists/SortKey.h"

#include <QCollator>
#include <QLocale>

SortKey SortKey::of(const QString &text) {
    // Made for the first key a thread makes: loading the collation rules takes a while.
    thread_local std::optional<QCollator> collator;
    if (!collator) {
        // The C locale would sort by code point ("Zed" before "ant"); English rules serve better.
        collator.emplace(QLocale::system().language() == QLocale::C ? QLocale(QLocale::English)
                                                                    : QLocale::system());
        collator->setCaseSensitivity(Qt::CaseInsensitive);
        collator->setNumericMode(true);
    }
    return SortKey(collator->sortKey(text), text);
}

int SortKey::compare(const SortKey &other) const {
    const int c = collated.compare(other.collated);
    return c != 0 ? c : text.compare(other.text);
}
