// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "core/catalogue/map_record.h"

// The map table's previews, decoded on a thread of the cache's own and fitted to the size the
// table asks for, so that painting a row reads no file. What is decoded is kept, the most
// recently shown first, up to a budget of bytes; a record without a picture of its own shows
// its fallback, fitted once a size. Lives on the thread that owns it (the window's).
class PreviewCache : public QObject {
    Q_OBJECT
  public:
    // Enough for the rows of many screens: a 64 x 44 preview is 11 KiB, four times that on a
    // display of twice the density.
    static constexpr qsizetype defaultBudgetBytes = 16 * 1024 * 1024;

    explicit PreviewCache(qsizetype budgetBytes = defaultBudgetBytes, QObject *parent = nullptr);
    ~PreviewCache() override;

    // The record's preview fitted to `size` in device pixels (aspect kept, smoothly), for a
    // display of `ratio` device pixels a pixel; none while it is being decoded: `ready` follows.
    std::optional<QImage> preview(const Map &map, QSize size, qreal ratio = 1.0);
    // Whether the record shows a picture of its own: as decoded, or, before that, whether one
    // stands beside it.
    bool showsOwn(const Map &map) const;
    // Forgets every preview and what was asked: a new scan reads the pictures again.
    void clear();
    qsizetype bytesHeld() const { return held; }

  signals:
    // Previews asked for have been decoded.
    void ready();

  private:
    struct Key {
        QString stored;
        QSize size;
        bool demo;
        friend bool operator==(const Key &a, const Key &b) {
            return a.size == b.size && a.demo == b.demo && a.stored == b.stored;
        }
        friend size_t qHash(const Key &k, size_t seed = 0) {
            return qHashMulti(seed, k.stored, k.size.width(), k.size.height(), k.demo);
        }
    };
    struct Decoded {
        Key key;
        QImage image;
        bool own;
    };
    struct Request {
        Key key;
        Map map;
        qreal ratio;
        quint64 generation;
    };

    void keep(const Key &key, QImage image, bool own);
    void work(std::stop_token stop);
    void take();

    qsizetype budget;
    qsizetype held = 0;
    struct Kept {
        Key key;
        QImage image;
        bool own;  // the record's own picture, not its fallback
    };
    // Most recently shown last.
    std::list<Kept> kept;
    QHash<Key, std::list<Kept>::iterator> byKey;
    QHash<QString, std::list<Kept>::iterator> byPath;  // the newest kept of a record
    QSet<Key> asked;
    quint64 generation = 0;  // raised by clear(); older decodes are dropped

    std::mutex lock;
    std::condition_variable_any wake;
    std::deque<Request> requests;  // newest first: what is on screen now
    std::deque<std::pair<Decoded, quint64>> done;
    bool takePending = false;
    std::jthread decoder;  // last, so it is joined before the rest goes
};
