// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// The preferences file as lines of text. Users edit it by hand, so a value reads as the text
// that stands after "=", whatever characters it holds; only the quoted and escaped forms that
// earlier versions wrote are decoded. A rewrite keeps each line whose value did not change
// exactly as it was (comments and unknown keys too), and writes changed values in a form that
// both this reader and the earlier INI reader take back unchanged.
//
// Keys under "[General]" (or before any section) are plain; keys of another section read as
// "<section>/<key>".
class IniDocument {
  public:
    static IniDocument parse(const QByteArray &contents);

    // False when some line is none of: blank, comment, section header, key=value.
    bool isWellFormed() const { return wellFormed; }
    const QHash<QString, QVariant> &values() const { return decoded; }

    // The file for `values`: unchanged entries as they stood, changed ones rewritten in place,
    // removed ones dropped, new ones added to their section.
    QByteArray render(const QHash<QString, QVariant> &values) const;

    // One value as it is read from the text after "=" (surrounding blanks already cut).
    static QVariant decodeValue(QByteArrayView text);
    // The text a value is written as; decodeValue(encodeValue(v)) gives v back as text.
    static QByteArray encodeValue(const QVariant &value);

  private:
    struct Line {
        QByteArray text;  // without its line feed
        QString key;      // empty for lines that are no entry
        QString section;  // the section the line stands in ("" before any header)
    };
    QList<Line> lines;
    QHash<QString, QVariant> decoded;
    bool wellFormed = true;
};
