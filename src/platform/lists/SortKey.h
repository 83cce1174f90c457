// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCollatorSortKey>
#include <QString>
#include <optional>

// A value as a list sorts it: its collation key (case ignored, numbers by their value, "map2"
// before "map10"; English rules under the C locale) and, where two keys are equal, the value
// itself. Made on any thread, each thread with a collator of its own; compared on any other.
class SortKey {
  public:
    static SortKey of(const QString &text);
    // Below, at or above zero as this key sorts before, with or after `other`.
    int compare(const SortKey &other) const;

  private:
    SortKey(QCollatorSortKey key, QString text) : collated(std::move(key)), text(std::move(text)) {}
    QCollatorSortKey collated;
    QString text;
};
