// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/IniDocument.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {

const QByteArray emptyList = QByteArrayLiteral("@Invalid()");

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
        out += QString::fromUtf8(raw);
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
    QList<QByteArray> pieces = contents.split('\n');
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    QString section;
    for (const QByteArray &piece : pieces) {
        Line line{piece, {}, section};
        const QByteArray view = piece.trimmed();
        if (view.isEmpty() || view.startsWith(';') || view.startsWith('#')) {
            doc.lines.append(line);
            continue;
        }
        if (view.startsWith('[') && view.endsWith(']')) {
            section = QString::fromUtf8(view.mid(1, view.size() - 2).trimmed());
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
        line.key = fullKey(section, QString::fromUtf8(view.left(eq).trimmed()));
        const QVariant value = decodeValue(view.mid(eq + 1).trimmed());
        if (value.isValid())
            doc.decoded.insert(line.key, value);
        else
            doc.decoded.remove(line.key);
        doc.lines.append(line);
    }
    return doc;
}

QVariant IniDocument::decodeValue(QByteArrayView text) {
    if (text == QByteArrayView(emptyList))
        return {};
    if (text.startsWith("@@"))
        return QString::fromUtf8(text.sliced(1));
    if (text.startsWith('"')) {
        QStringList items;
        if (parseQuotedList(text, items))
            return items.size() == 1 ? QVariant(items.first()) : QVariant(items);
        return QString::fromUtf8(text);
    }
    // Earlier versions escaped backslashes and quotes without quoting the value; a value with
    // a bare quote or an escape they never wrote is the user's own text.
    if (text.contains('\\')) {
        QString out;
        qsizetype pos = 0;
        if (unescapeInto(text, pos, out, 0))
            return out;
    }
    return QString::fromUtf8(text);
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
                parts.append(quoted(item));
            return parts.join(", ");
        }
        default: {
            const QString text = value.typeId() == QMetaType::QByteArray
                                     ? QString::fromUtf8(value.toByteArray())
                                     : value.toString();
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

    QList<QByteArray> out;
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
            out.append(line.text);
            if (header)
                sectionEnd.insert(section, out.size());
            continue;
        }
        if (!values.contains(line.key))
            continue;
        if (unchanged(line.key)) {
            out.append(line.text);
        } else if (lastLine.value(line.key) == i) {
            const QByteArray name = view.left(view.indexOf('=')).trimmed();
            out.append(name + '=' + encodeValue(values.value(line.key)));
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
    const auto put = [&result](const QByteArray &line) {
        result += line;
        result += '\n';
    };
    for (qsizetype i = 0; i <= out.size(); ++i) {
        for (const QByteArray &line : inserts.value(i))
            put(line);
        if (i < out.size())
            put(out[i]);
    }
    for (const QByteArray &line : tail)
        put(line);
    return result;
}
