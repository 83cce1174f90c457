// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bundle/StringsFile.h"

#include <QFile>
#include <QStringDecoder>

#include "platform/diagnostics/LauncherLog.h"

namespace {

// The byte-order mark picks the encoding and is cut off, since it would otherwise stand in front
// of the first key. Bytes without a mark are taken as UTF-8.
QString decode(const QByteArray &bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

// Reads the text in one forward pass, with i as the position shared by all methods. It keeps only
// a reference, so the text must outlive the scanner; parse() holds it in a local for that reason.
class Scanner {
  public:
    explicit Scanner(const QString &text) : s(text) {}

    // Each pass reads one entry, and any break ends the scan with the entries so far. From "a" =
    // "1"; b = ; only a is kept, as b has no value. A key that occurs twice keeps its last value.
    QHash<QString, QString> entries() {
        QHash<QString, QString> out;
        for (;;) {
            skipSpaceAndComments();
            if (atEnd())
                break;
            // Fresh in every pass, because quoted() appends to the string it is given.
            QString key, value;
            if (!token(key))
                break;
            skipSpaceAndComments();
            if (peek() == u';') {  // "key"; stands for "key" = "key";
                ++i;
                out.insert(key, key);
                continue;
            }
            if (peek() != u'=')
                break;
            ++i;
            skipSpaceAndComments();
            if (!token(value))
                break;
            skipSpaceAndComments();
            if (peek() != u';')
                break;
            ++i;
            out.insert(key, value);
        }
        return out;
    }

  private:
    bool atEnd() const { return i >= s.size(); }
    // Gives a null character at the end, so callers can compare it with the sign they expect
    // without a bounds check.
    QChar peek() const { return atEnd() ? QChar() : s.at(i); }

    // Loops because spaces and comments may follow each other in any order. A block comment that
    // is never closed swallows the rest of the text.
    void skipSpaceAndComments() {
        while (!atEnd()) {
            if (s.at(i).isSpace()) {
                ++i;
            } else if (s.mid(i, 2) == QLatin1String("/*")) {
                const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
                i = end < 0 ? s.size() : end + 2;
            } else if (s.mid(i, 2) == QLatin1String("//")) {
                const qsizetype end = s.indexOf(u'\n', i + 2);
                i = end < 0 ? s.size() : end + 1;
            } else {
                return;
            }
        }
    }

    // A quoted string, or a bare word of letters, digits and _.-
    bool token(QString &out) {
        if (peek() == u'"')
            return quoted(out);
        const qsizetype start = i;
        while (!atEnd() && (s.at(i).isLetterOrNumber() || s.at(i) == u'_' || s.at(i) == u'.' ||
                            s.at(i) == u'-'))
            ++i;
        out = s.mid(start, i - start);
        // An empty word means that some other sign stands here, which entries() treats as a syntax
        // error.
        return i > start;
    }

    // Expects i on the opening quote and, on success, leaves it just behind the closing one. False
    // means that the string never ends or holds a bad \U escape; entries() then drops the entry.
    bool quoted(QString &out) {
        ++i;  // opening quote
        while (!atEnd()) {
            const QChar c = s.at(i++);
            if (c == u'"')
                return true;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            if (atEnd())
                return false;
            const QChar e = s.at(i++);
            switch (e.unicode()) {
                case 'n':
                    out.append(u'\n');
                    break;
                case 't':
                    out.append(u'\t');
                    break;
                case 'r':
                    out.append(u'\r');
                    break;
                case 'U':
                case 'u': {
                    bool ok = false;
                    const uint code = s.mid(i, 4).toUInt(&ok, 16);
                    // Near the end of the text mid() returns fewer than four characters, which
                    // might still parse as a number, hence the length test.
                    if (!ok || s.mid(i, 4).size() != 4)
                        return false;
                    i += 4;
                    // Adds one UTF-16 unit: \U00e9 gives "é", and a character beyond 16 bits is
                    // written as two escapes whose surrogates join up in the string.
                    out.append(QChar(char16_t(code)));
                    break;
                }
                default:
                    out.append(e);
                    break;
            }
        }
        return false;  // unterminated
    }

    const QString &s;
    qsizetype i = 0;
};

}  // namespace

QHash<QString, QString> StringsFile::parse(const QByteArray &bytes) {
    const QString text = decode(bytes);
    return Scanner(text).entries();
}

QHash<QString, QString> StringsFile::readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(launcherLog) << "Could not open" << path << ":" << file.errorString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got before a failure, so without this test a partly read file
    // would pass for a complete, shorter table.
    if (file.error() != QFileDevice::NoError) {
        qCWarning(launcherLog) << "Could not read" << path << ":" << file.errorString();
        return {};
    }
    return parse(bytes);
}
