// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

// The preferences file as lines of text. Users edit it by hand, so a value reads as the text
// that stands after "=", whatever characters it holds; only the quoted and escaped forms that
// earlier versions wrote are decoded, and the "@" forms as Qt's INI reader takes them: "@@" for
// a leading "@", "@ByteArray(…)" and "@String(…)" as their text, "@Invalid()" as no value. Qt's
// other "@" forms ("@Variant(…)", "@Size(…)", …) hold no text: they read as no value here, and
// their lines stay as they are until the key is set. A rewrite keeps each line whose value did
// not change exactly as it was (comments and unknown keys too), the file's byte-order mark, its
// line ends (CR LF or LF) and a missing last line end, and writes changed values in a form that
// both this reader and Qt's take back unchanged.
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
        QByteArray text;  // without its line end
        bool crlf = false;
        QString key;      // empty for lines that are no entry
        QString section;  // the section the line stands in ("" before any header)
    };
    QList<Line> lines;
    QHash<QString, QVariant> decoded;
    QSet<QString> opaque;  // keys whose value is a form of Qt's that holds no text
    bool wellFormed = true;
    bool byteOrderMark = false;
    bool crlf = false;  // the line end new lines get
    bool lastLineEnd = true;
};
