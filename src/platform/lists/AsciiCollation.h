// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

// Sort keys for texts of printable ASCII that order exactly as the lists' collator orders them
// (English rules, case ignored, numbers by their value: "map2" before "map10", "01" equal to
// "1"), made without it: loading the collation rules costs a few megabytes and milliseconds,
// and map and key names are nearly always plain ASCII. A text with any other character, or a
// number of more than 64 digits, has no key and needs the collator.
namespace AsciiCollation {

// One allocation the size of a pointer, as a list keeps one for every record, holding the key
// and the text it was made of; copies share it, so a key handed from the thread that made it to
// a list costs no allocation of its own.
class Key {
  public:
    static std::optional<Key> of(QStringView text);

    Key(const Key &other) noexcept;
    Key(Key &&other) noexcept : stored(std::exchange(other.stored, nullptr)) {}
    Key &operator=(const Key &other) noexcept;
    Key &operator=(Key &&other) noexcept;
    ~Key();

    // Negative, zero or positive, as the collator compares the two texts.
    int compare(const Key &other) const;
    std::string_view bytes() const;
    // The text the key was made of, one byte a character.
    std::string_view text() const;

  private:
    Key(std::string_view bytes, QStringView text);
    // The count of keys sharing it, the key's size and the text's (4 bytes each), the key, the
    // text.
    char *stored = nullptr;
};

}  // namespace AsciiCollation
