// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bundle/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include <plist/plist.h>

#include "platform/diagnostics/LauncherLog.h"

namespace {

constexpr int maxDepth = 64;

// libplist asserts that a string or key holds no NUL character. NULs are therefore replaced,
// before libplist sees them, by a code that valid UTF-8 text never holds (0xFF, or U+FFFF where a
// NUL code unit of UTF-16 or a NUL byte of XML stood); an entry with such a text reads as absent.
const QByteArray nulMarkUtf8 = QByteArrayLiteral("\xEF\xBF\xBF");

quint64 bigEndian(const uchar *p, int width) {
    quint64 v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Walks the object table of a binary list and masks every NUL in its string objects.
void maskBinaryNuls(QByteArray &bytes) {
    const quint64 size = quint64(bytes.size());
    constexpr quint64 headerSize = 8, trailerSize = 32;
    if (size < headerSize + trailerSize)
        return;
    uchar *data = reinterpret_cast<uchar *>(bytes.data());
    const uchar *trailer = data + size - trailerSize;
    const int offsetSize = trailer[6];
    const quint64 objectCount = bigEndian(trailer + 8, 8);
    const quint64 tableOffset = bigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || tableOffset >= size)
        return;
    const quint64 tableEntries = std::min(objectCount, (size - tableOffset) / offsetSize);
    for (quint64 i = 0; i < tableEntries; ++i) {
        const quint64 offset = bigEndian(data + tableOffset + i * offsetSize, offsetSize);
        if (offset >= size)
            continue;
        // 0x5: ASCII, 0x6: UTF-16, 0x7: UTF-8 (a later revision of the format).
        const int type = data[offset] >> 4;
        if (type != 0x5 && type != 0x6 && type != 0x7)
            continue;
        quint64 count = data[offset] & 0xf;
        quint64 pos = offset + 1;
        if (count == 0xf) {
            if (pos >= size || (data[pos] >> 4) != 0x1)
                continue;
            const int width = 1 << (data[pos] & 0xf);
            if (width > 8 || pos + 1 + width > size)
                continue;
            count = bigEndian(data + pos + 1, width);
            pos += 1 + width;
        }
        const quint64 unit = type == 0x6 ? 2 : 1;
        if (pos > size || count > (size - pos) / unit)
            continue;
        for (quint64 j = 0; j < count; ++j) {
            uchar *c = data + pos + j * unit;
            if (unit == 1 && c[0] == 0)
                c[0] = 0xff;
            else if (unit == 2 && c[0] == 0 && c[1] == 0)
                c[0] = c[1] = 0xff;
        }
    }
}

// A text that held a NUL (or was marked like one) is no text at all.
std::optional<QString> textOf(const char *s, quint64 length) {
    if (!s || std::strlen(s) != length)
        return std::nullopt;
    const QByteArrayView bytes(s, qsizetype(length));
    if (bytes.contains('\xff') || bytes.contains(QByteArrayView(nulMarkUtf8)))
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

QVariant toVariant(plist_t node, int depth) {
    if (!node || depth > maxDepth)
        return {};
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: {
            QVariantMap map;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                char *key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                if (!key)
                    break;
                const std::optional<QString> name = textOf(key, std::strlen(key));
                std::free(key);
                const QVariant v = toVariant(value, depth + 1);
                if (name && v.isValid())
                    map.insert(*name, v);
            }
            std::free(it);
            return map;
        }
        case PLIST_ARRAY: {
            QVariantList list;
            const uint32_t n = plist_array_get_size(node);
            for (uint32_t i = 0; i < n; ++i) {
                const QVariant v = toVariant(plist_array_get_item(node, i), depth + 1);
                if (v.isValid())
                    list.append(v);
            }
            return list;
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char *s = plist_get_string_ptr(node, &length);
            const std::optional<QString> text = textOf(s, length);
            return text ? QVariant(*text) : QVariant();
        }
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return bool(b);
        }
        case PLIST_UINT: {
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            return qint64(u);
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return d;
        }
        case PLIST_DATA: {
            char *data = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &data, &length);
            QByteArray bytes(data, qsizetype(length));
            std::free(data);
            return bytes;
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // Property-list dates count from 2001-01-01.
            return QDateTime::fromSecsSinceEpoch(978307200LL + sec, Qt::UTC).addMSecs(usec / 1000);
        }
        default:
            return {};
    }
}

}  // namespace

QVariant PropertyList::parse(const QByteArray &bytes) {
    if (bytes.isEmpty())
        return {};
    if (bytes.size() > std::numeric_limits<int32_t>::max())
        return {};
    plist_t root = nullptr;
    if (bytes.startsWith("bplist")) {
        QByteArray masked = bytes;
        maskBinaryNuls(masked);
        plist_from_bin(masked.constData(), uint32_t(masked.size()), &root);
    } else {
        QByteArray masked = bytes;
        masked.replace('\0', nulMarkUtf8);
        plist_from_xml(masked.constData(), uint32_t(masked.size()), &root);
    }
    if (!root)
        return {};
    QVariant result = toVariant(root, 0);
    plist_free(root);
    return result;
}

QVariant PropertyList::readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A bundle without a property list is common; one that cannot be read is worth a word.
        if (file.exists())
            qCWarning(launcherLog).noquote()
                << "Could not read" << path << ":" << file.errorString();
        return {};
    }
    return parse(file.readAll());
}
