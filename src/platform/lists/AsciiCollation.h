// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>
#include <memory>
#include <optional>
#include <string_view>

// Sort keys for texts of printable ASCII that order exactly as the lists' collator orders them
// (English rules, case ignored, numbers by their value: "map2" before "map10", "01" equal to
// "1"), made without it: loading the collation rules costs a few megabytes and milliseconds,
// and map and key names are nearly always plain ASCII. A text with any other character, or a
// number of more than 64 digits, has no key and needs the collator.
namespace AsciiCollation {

// One allocation the size of a pointer, as a list keeps one for every record.
class Key {
  public:
    static std::optional<Key> of(QStringView text);

    Key(const Key &other);
    Key(Key &&) noexcept = default;
    Key &operator=(const Key &other);
    Key &operator=(Key &&) noexcept = default;
    ~Key() = default;

    // Negative, zero or positive, as the collator compares the two texts.
    int compare(const Key &other) const;
    std::string_view bytes() const;

  private:
    explicit Key(std::string_view bytes);
    // The key's size (4 bytes), then the key.
    std::unique_ptr<char[]> stored;
};

}  // namespace AsciiCollation
