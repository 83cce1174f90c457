// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/IniDocument.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <algorithm>

#include "platform/terminal/Utf8ChunkDecoder.h"

namespace {

const QByteArray emptyList = QByteArrayLiteral("@Invalid()");

// The forms in which Qt's writer puts values that are no text.
const char *const typedForms[] = {"@Variant(", "@DateTime(", "@Rect(",  "@RectF(",
                                  "@Size(",    "@SizeF(",    "@Point(", "@PointF("};

QString fullKey(const QString &section, const QString &key) {
    if (section.isEmpty() || section == QLatin1String("General"))
        return key;
    return section + u'/' + key;
}

QString sectionOfKey(const QString &key) {
    const qsizetype slash = key.indexOf(u'/');
    return slash > 0 ? key.left(slash) : QString();
}

QString normalSection(const QString &section) {
    return section == QLatin1String("General") ? QString() : section;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Decodes text up to `stop` (a closing '"'; 0: the end) with the escapes the earlier writer
// used. False on an escape it never wrote, or a missing closing quote.
bool unescapeInto(QByteArrayView text, qsizetype &pos, QString &out, char stop) {
    QByteArray raw;
    const auto flush = [&] {
        out += Utf8ChunkDecoder::text(raw);
        raw.clear();
    };
    while (pos < text.size()) {
        const char c = text[pos++];
        if (stop && c == stop) {
            flush();
            return true;
        }
        if (!stop && c == '"')
            return false;  // a bare quote: not the escaped form
        if (c != '\\') {
            raw += c;
            continue;
        }
        if (pos >= text.size())
            return false;
        const char e = text[pos++];
        char16_t code = 0;
        switch (e) {
            case '\\':
            case '"':
            case '\'':
            case '?':
                code = char16_t(e);
                break;
            case 'a':
                code = 7;
                break;
            case 'b':
                code = 8;
                break;
            case 'f':
                code = 12;
                break;
            case 'n':
                code = 10;
                break;
            case 'r':
                code = 13;
                break;
            case 't':
                code = 9;
                break;
            case 'v':
                code = 11;
                break;
            case 'x': {
                int digits = 0;
                while (digits < 4 && pos < text.size() && isHexDigit(text[pos])) {
                    code = char16_t(code * 16 + hexValue(text[pos++]));
                    ++digits;
                }
                if (digits == 0)
                    return false;
                break;
            }
            default:
                if (e < '0' || e > '7')
                    return false;
                code = char16_t(e - '0');
                for (int digits = 1;
                     digits < 3 && pos < text.size() && text[pos] >= '0' && text[pos] <= '7';
                     ++digits)
                    code = char16_t(code * 8 + (text[pos++] - '0'));
                break;
        }
        flush();
        out += QChar(code);
    }
    flush();
    return stop == 0;
}

// "a", "b, c": one or more quoted texts separated by commas, and nothing else.
bool parseQuotedList(QByteArrayView text, QStringList &items) {
    qsizetype pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
    };
    for (;;) {
        if (pos >= text.size() || text[pos] != '"')
            return false;
        ++pos;
        QString item;
        if (!unescapeInto(text, pos, item, '"'))
            return false;
        items.append(item);
        skipBlanks();
        if (pos == text.size())
            return true;
        if (text[pos] != ',')
            return false;
        ++pos;
        skipBlanks();
    }
}

// One text as Qt's reader takes it after the quotes and escapes: the "@" forms it writes.
QVariant decodedItem(const QString &text) {
    if (!text.startsWith(u'@'))
        return text;
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    if (text == QLatin1String("@Invalid()"))
        return {};
    if (!text.endsWith(u')'))
        return text;
    if (text.startsWith(QLatin1String("@ByteArray("))) {
        // Escapes gave the bytes as characters up to U+00FF; the bytes are UTF-8 text here.
        const QString inner = text.mid(11, text.size() - 12);
        for (const QChar c : inner)
            if (c.unicode() > 0xff)
                return inner;
        return Utf8ChunkDecoder::text(inner.toLatin1());
    }
    if (text.startsWith(QLatin1String("@String(")))
        return text.mid(8, text.size() - 9);
    for (const char *form : typedForms)
        if (text.startsWith(QLatin1String(form)))
            return {};
    return text;
}

// A value Qt's reader takes as something else than text, which this one leaves alone.
bool isOpaque(QByteArrayView raw) {
    if (raw == QByteArrayView(emptyList))
        return true;
    if (!raw.endsWith(')'))
        return false;
    for (const char *form : typedForms)
        if (raw.startsWith(form))
            return true;
    return false;
}

// "a, @@b" as Qt's writer puts ["a", "@b"].
QString withoutDoubledAts(const QString &text) {
    if (!text.contains(QLatin1String("@@")))
        return text;
    QString out;
    out.reserve(text.size());
    bool itemStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (itemStart && c == u'@' && i + 1 < text.size() && text[i + 1] == u'@') {
            out += c;
            ++i;
            itemStart = false;
            continue;
        }
        out += c;
        if (c == u',')
            itemStart = true;
        else if (c != u' ' && c != u'\t')
            itemStart = false;
    }
    return out;
}

// Text that every INI reader takes as it stands.
bool isPlain(const QString &text) {
    if (text != text.trimmed() || text.startsWith(u'@'))
        return false;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
        switch (c.unicode()) {
            case '"':
            case '\\':
            case ',':
            case ';':
            case '=':
            case '#':
                return false;
            default:
                break;
        }
    }
    return true;
}

QByteArray quoted(const QString &text) {
    QByteArray out = "\"";
    QString run;  // plain characters, converted together so surrogate pairs stay whole
    const auto flush = [&] {
        out += run.toUtf8();
        run.clear();
    };
    bool afterHexEscape = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Readers take every hex digit after "\x": a digit right after one is escaped too.
        const bool hexEscape = (u < 0x20 && u != '\n' && u != '\r' && u != '\t') || u == 0x7f ||
                               (afterHexEscape && u < 0x80 && isHexDigit(char(u)));
        afterHexEscape = hexEscape;
        if (!hexEscape && u != '\\' && u != '"' && u != '\n' && u != '\r' && u != '\t') {
            run += c;
            continue;
        }
        flush();
        if (hexEscape)
            out += "\\x" + QByteArray::number(u, 16);
        else if (u == '\n')
            out += "\\n";
        else if (u == '\r')
            out += "\\r";
        else if (u == '\t')
            out += "\\t";
        else {
            out += '\\';
            out += char(u);
        }
    }
    flush();
    out += '"';
    return out;
}

}  // namespace

IniDocument IniDocument::parse(const QByteArray &contents) {
    IniDocument doc;
    QByteArrayView text(contents);
    if (text.startsWith("\xEF\xBB\xBF")) {
        doc.byteOrderMark = true;
        text = text.sliced(3);
    }
    QList<QByteArrayView> pieces;
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype end = text.indexOf('\n', from);
        if (end < 0) {
            pieces.append(text.sliced(from));
            doc.lastLineEnd = false;
            break;
        }
        pieces.append(text.sliced(from, end - from));
        from = end + 1;
    }
    bool styleSeen = false;
    QString section;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QByteArrayView piece = pieces[i];
        const bool crlf = piece.endsWith('\r');
        if (crlf)
            piece.chop(1);
        // New lines end as the first line that has an end does.
        if (!styleSeen && (i + 1 < pieces.size() || doc.lastLineEnd)) {
            doc.crlf = crlf;
            styleSeen = true;
        }
        // A last line without an end ends as the others once something follows it.
        const bool ends = i + 1 < pieces.size() || doc.lastLineEnd;
        Line line{piece.toByteArray(), ends ? crlf : doc.crlf, {}, section};
        const QByteArray view = line.text.trimmed();
        if (view.isEmpty() || view.startsWith(';') || view.startsWith('#')) {
            doc.lines.append(line);
            continue;
        }
        if (view.startsWith('[') && view.endsWith(']')) {
            section = Utf8ChunkDecoder::text(view.mid(1, view.size() - 2).trimmed());
            line.section = section;
            doc.lines.append(line);
            continue;
        }
        const qsizetype eq = view.indexOf('=');
        if (eq <= 0) {
            doc.wellFormed = false;
            doc.lines.append(line);
            continue;
        }
        line.key = fullKey(section, Utf8ChunkDecoder::text(view.left(eq).trimmed()));
        const QByteArray raw = view.mid(eq + 1).trimmed();
        const QVariant value = decodeValue(raw);
        doc.opaque.remove(line.key);
        if (value.isValid())
            doc.decoded.insert(line.key, value);
        else
            doc.decoded.remove(line.key);
        if (!value.isValid() && isOpaque(raw))
            doc.opaque.insert(line.key);
        doc.lines.append(line);
    }
    return doc;
}

QVariant IniDocument::decodeValue(QByteArrayView text) {
    if (text.startsWith('"')) {
        QStringList items;
        if (parseQuotedList(text, items)) {
            if (items.size() == 1)
                return decodedItem(items.first());
            QStringList texts;
            for (const QString &item : items) {
                const QVariant decoded = decodedItem(item);
                texts.append(decoded.isValid() ? decoded.toString() : item);
            }
            return texts;
        }
        return Utf8ChunkDecoder::text(text);
    }
    // Earlier versions escaped backslashes and quotes without quoting the value; a value with
    // a bare quote or an escape they never wrote is the user's own text.
    QString out;
    qsizetype pos = 0;
    if (!text.contains('\\') || !unescapeInto(text, pos, out, 0))
        out = Utf8ChunkDecoder::text(text);
    if (out.startsWith(u'@') && !out.startsWith(QLatin1String("@@")))
        return decodedItem(out);
    // Qt's writer puts a list of texts unquoted when none needs quotes, each "@" at an item's
    // start doubled.
    return withoutDoubledAts(out);
}

QByteArray IniDocument::encodeValue(const QVariant &value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool() ? "true" : "false";
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return value.toString().toUtf8();
        case QMetaType::QStringList: {
            const QStringList items = value.toStringList();
            if (items.isEmpty())
                return emptyList;
            QList<QByteArray> parts;
            for (const QString &item : items)
                parts.append(quoted(item.startsWith(u'@') ? u'@' + item : item));
            return parts.join(", ");
        }
        default: {
            const QString text = value.typeId() == QMetaType::QByteArray
                                     ? Utf8ChunkDecoder::text(value.toByteArray())
                                     : value.toString();
            // A leading "@" is doubled, as Qt's writer does, so no reader takes it for a form.
            if (text.startsWith(u'@')) {
                const QString doubled = u'@' + text;
                return isPlain(text.mid(1)) ? doubled.toUtf8() : quoted(doubled);
            }
            return isPlain(text) ? text.toUtf8() : quoted(text);
        }
    }
}

QByteArray IniDocument::render(const QHash<QString, QVariant> &values) const {
    QHash<QString, qsizetype> lastLine;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!lines[i].key.isEmpty())
            lastLine.insert(lines[i].key, i);
    const auto unchanged = [&](const QString &key) {
        const auto it = decoded.constFind(key);
        return it != decoded.cend() && *it == values.value(key);
    };

    struct OutLine {
        QByteArray text;
        bool crlf;
    };
    QList<OutLine> out;
    QHash<QString, qsizetype> sectionEnd;  // where new entries of a section go
    QSet<QString> written;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        const QString section = normalSection(line.section);
        const QByteArray view = line.text.trimmed();
        if (line.key.isEmpty()) {
            const bool header = view.startsWith('[') && view.endsWith(']');
            const bool kept =
                header || view.isEmpty() || view.startsWith(';') || view.startsWith('#');
            if (!kept)
                continue;  // a stray line of a broken file: the copy set aside keeps it
            out.append({line.text, line.crlf});
            if (header)
                sectionEnd.insert(section, out.size());
            continue;
        }
        if (!values.contains(line.key)) {
            // A value of Qt's that holds no text stays as it was, unless set here.
            if (opaque.contains(line.key)) {
                out.append({line.text, line.crlf});
                sectionEnd.insert(section, out.size());
            }
            continue;
        }
        if (unchanged(line.key)) {
            out.append({line.text, line.crlf});
        } else if (lastLine.value(line.key) == i) {
            const QByteArray name = view.left(view.indexOf('=')).trimmed();
            out.append({name + '=' + encodeValue(values.value(line.key)), line.crlf});
        } else {
            continue;  // an earlier duplicate of a changed entry
        }
        written.insert(line.key);
        sectionEnd.insert(section, out.size());
    }

    QStringList added;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!written.contains(it.key()) && it.value().isValid())
            added.append(it.key());
    std::sort(added.begin(), added.end());

    QMap<qsizetype, QList<QByteArray>> inserts;  // before out[position]
    QList<QByteArray> tail;
    QMap<QString, QList<QByteArray>> newSections;
    for (const QString &key : added) {
        const QString section = sectionOfKey(key);
        const QString name = section.isEmpty() ? key : key.mid(section.size() + 1);
        const QByteArray entry = name.toUtf8() + '=' + encodeValue(values.value(key));
        const QString where = normalSection(section);
        if (sectionEnd.contains(where))
            inserts[sectionEnd.value(where)].append(entry);
        else if (where.isEmpty())
            inserts[0].append(entry);
        else
            newSections[section].append(entry);
    }
    if (inserts.contains(0) && !sectionEnd.contains(QString())) {
        inserts[0].prepend("[General]");
        if (!out.isEmpty())
            inserts[0].append(QByteArray());
    }
    for (auto it = newSections.cbegin(); it != newSections.cend(); ++it) {
        if (!out.isEmpty() || !tail.isEmpty() || !inserts.isEmpty())
            tail.append(QByteArray());
        tail.append('[' + it.key().toUtf8() + ']');
        tail.append(it.value());
    }

    QByteArray result;
    const auto put = [&result](const QByteArray &line, bool crlfEnd) {
        result += line;
        result += crlfEnd ? "\r\n" : "\n";
    };
    for (qsizetype i = 0; i <= out.size(); ++i) {
        for (const QByteArray &line : inserts.value(i))
            put(line, crlf);
        if (i < out.size())
            put(out[i].text, out[i].crlf);
    }
    for (const QByteArray &line : tail)
        put(line, crlf);
    // A file that had no end after its last line gets none.
    if (!lastLineEnd && !lines.isEmpty()) {
        result.chop(1);
        if (result.endsWith('\r'))
            result.chop(1);
    }
    // Readers take a mark at the start for the file's own: a first line that begins with one (its
    // own lines before it were stray and dropped) keeps it behind the file's.
    if (byteOrderMark || result.startsWith("\xEF\xBB\xBF"))
        result.prepend("\xEF\xBB\xBF");
    return result;
}
