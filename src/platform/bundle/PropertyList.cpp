#include "platform/bundle/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <cstdlib>

#include <plist/plist.h>

namespace {

constexpr int maxDepth = 64;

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
                map.insert(QString::fromUtf8(key), toVariant(value, depth + 1));
                std::free(key);
            }
            std::free(it);
            return map;
        }
        case PLIST_ARRAY: {
            QVariantList list;
            const uint32_t n = plist_array_get_size(node);
            for (uint32_t i = 0; i < n; ++i)
                list.append(toVariant(plist_array_get_item(node, i), depth + 1));
            return list;
        }
        case PLIST_STRING: {
            char *s = nullptr;
            plist_get_string_val(node, &s);
            QString text = s ? QString::fromUtf8(s) : QString();
            std::free(s);
            return text;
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
    plist_t root = nullptr;
    if (bytes.startsWith("bplist"))
        plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    else
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return {};
    QVariant result = toVariant(root, 0);
    plist_free(root);
    return result;
}

QVariant PropertyList::readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}
