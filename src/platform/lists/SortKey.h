// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCollatorSortKey>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "platform/lists/AsciiCollation.h"

// A value as a list sorts it: its collation key (case ignored, numbers by their value, "map2"
// before "map10"; English rules under the C locale) and, where two keys are equal, the value
// itself. Made on any thread, each thread with a collator of its own; compared on any other.
// Under English rules a value of plain ASCII has a key of its own in the collator's order
// (AsciiCollation, which holds the value too), so that lists of plain names never load the
// collation rules; the collator compares it with a key of the other kind.
class SortKey {
  public:
    static SortKey of(const QString &text);
    // Below, at or above zero as this key sorts before, with or after `other`.
    int compare(const SortKey &other) const;
    // For a key of the plain kind, appends its bytes, a zero byte and the value's bytes to `to`
    // and returns true: two such runs compare bytewise as compare() compares their keys. For a
    // key of the collator's, appends nothing and returns false.
    bool appendPlain(std::vector<char> &to) const;

  private:
    using Key = std::variant<AsciiCollation::Key, QCollatorSortKey>;
    SortKey(Key key, QString text) : key(std::move(key)), text(std::move(text)) {}
    // The value; a plain key holds it itself.
    QString value() const;
    Key key;
    QString text;  // null beside a plain key
};
