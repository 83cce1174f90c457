// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/lists/SortKey.h"

#include <QCollator>
#include <QLocale>

namespace {

// The C locale would sort by code point ("Zed" before "ant"); English rules serve better.
QLocale collationLocale() {
    return QLocale::system().language() == QLocale::C ? QLocale(QLocale::English)
                                                      : QLocale::system();
}

// This thread's collator, made for the first value that needs it: loading the collation rules
// takes a few megabytes and milliseconds.
const QCollator &collator() {
    thread_local std::optional<QCollator> made;
    if (!made) {
        made.emplace(collationLocale());
        made->setCaseSensitivity(Qt::CaseInsensitive);
        made->setNumericMode(true);
    }
    return *made;
}

}  // namespace

SortKey SortKey::of(const QString &text) {
    // AsciiCollation follows English rules.
    static const bool english = collationLocale().language() == QLocale::English;
    if (english)
        if (std::optional<AsciiCollation::Key> plain = AsciiCollation::Key::of(text))
            return SortKey(std::move(*plain), QString());
    return SortKey(collator().sortKey(text), text);
}

QString SortKey::value() const {
    if (const auto *plain = std::get_if<AsciiCollation::Key>(&key)) {
        const std::string_view bytes = plain->text();
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    }
    return text;
}

int SortKey::compare(const SortKey &other) const {
    const auto *plain = std::get_if<AsciiCollation::Key>(&key);
    const auto *otherPlain = std::get_if<AsciiCollation::Key>(&other.key);
    if (plain && otherPlain) {
        // Printable ASCII compares bytewise as its UTF-16 does.
        const int c = plain->compare(*otherPlain);
        return c != 0 ? c : plain->text().compare(otherPlain->text());
    }
    if (!plain && !otherPlain) {
        const int c =
            std::get<QCollatorSortKey>(key).compare(std::get<QCollatorSortKey>(other.key));
        return c != 0 ? c : text.compare(other.text);
    }
    const QString mine = value();
    const QString theirs = other.value();
    const int c = collator().compare(mine, theirs);
    return c != 0 ? c : mine.compare(theirs);
}

bool SortKey::appendPlain(std::vector<char> &to) const {
    const auto *plain = std::get_if<AsciiCollation::Key>(&key);
    if (!plain)
        return false;
    // A plain key holds no zero byte, so the zero ends it before any byte of the value, and
    // the value, printable ASCII, compares bytewise as its UTF-16 does.
    const std::string_view bytes = plain->bytes();
    if (bytes.find('\0') != std::string_view::npos)
        return false;
    const std::string_view value = plain->text();
    to.insert(to.end(), bytes.begin(), bytes.end());
    to.push_back('\0');
    to.insert(to.end(), value.begin(), value.end());
    return true;
}
