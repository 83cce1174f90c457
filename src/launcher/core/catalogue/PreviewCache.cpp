// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/catalogue/PreviewCache.h"

#include <QMetaObject>

namespace {

QImage fitted(const QImage &image, QSize size, qreal ratio) {
    // A null picture or an empty size gives a null image, which preview() still hands out as an
    // answer, not as "being decoded".
    if (image.isNull() || size.isEmpty())
        return {};
    QImage out = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Set after scaling, because `size` is already in device pixels: a 128 x 128 picture asked for
    // at 64 x 44 becomes 44 x 44 whatever the ratio.
    out.setDevicePixelRatio(ratio);
    return out;
}

qsizetype bytesOf(const QImage &image) {
    // The extra 64 gives even a null image a cost, so entries without pixels also count against
    // the budget.
    return image.sizeInBytes() + 64;
}

// Requests beyond this many are the rows of screens scrolled past: the oldest are dropped.
constexpr size_t maxRequests = 256;

}  // namespace

PreviewCache::PreviewCache(qsizetype budgetBytes, QObject *parent)
    : QObject(parent), budget(budgetBytes) {}

PreviewCache::~PreviewCache() {
    decoder.request_stop();
    wake.notify_all();
}

std::optional<QImage> PreviewCache::preview(const Map &map, QSize size, qreal ratio) {
    const Key key{map.storedPath(), size, map.demo()};
    if (const auto found = byKey.constFind(key); found != byKey.cend()) {
        // Splicing moves the node without invalidating iterators, so those in byKey and byPath
        // stay good.
        kept.splice(kept.end(), kept, *found);  // shown again: the last to go
        return (*found)->image;
    }
    if (!map.mayHaveOwnImage()) {
        // The fallback is in memory already: fitted here, once a size.
        const Key fallback{QString(), size, map.demo()};
        if (const auto found = byKey.constFind(fallback); found != byKey.cend())
            return (*found)->image;
        const QImage image = fitted(map.fallbackImage(), size, ratio);
        keep(fallback, image, false);
        return image;
    }
    // A row painted again while its decode is pending must not queue it twice.
    if (!asked.contains(key)) {
        asked.insert(key);
        {
            std::lock_guard guard(lock);
            requests.push_front({key, map, ratio, generation});
            while (requests.size() > maxRequests) {
                // Forgotten here as well, or a dropped row could never be asked for again.
                asked.remove(requests.back().key);
                requests.pop_back();
            }
        }
        wake.notify_one();
        // Started at the first miss. The request is already queued, so the new thread finds it
        // although the notification came earlier.
        if (!decoder.joinable())
            decoder = std::jthread([this](std::stop_token stop) { work(stop); });
    }
    return std::nullopt;
}

bool PreviewCache::showsOwn(const Map &map) const {
    // A picture that turned out unreadable was kept with `own` false, which overrides what
    // mayHaveOwnImage() says.
    if (const auto decoded = byPath.constFind(map.storedPath()); decoded != byPath.cend())
        return (*decoded)->own;
    return map.mayHaveOwnImage();
}

void PreviewCache::clear() {
    // A decode under way cannot be recalled; it carries the old number, and take() discards it.
    ++generation;
    kept.clear();
    byKey.clear();
    byPath.clear();
    asked.clear();
    held = 0;
    std::lock_guard guard(lock);
    requests.clear();
}

void PreviewCache::keep(const Key &key, QImage image, bool own) {
    if (const auto old = byKey.find(key); old != byKey.end()) {
        held -= bytesOf((*old)->image);
        // byPath may point at another size of the same record, which must stay. The comparison has
        // to come before the node is erased.
        if (const auto at = byPath.find(key.stored); at != byPath.end() && *at == *old)
            byPath.erase(at);
        kept.erase(*old);
        byKey.erase(old);
    }
    held += bytesOf(image);
    kept.push_back({key, std::move(image), own});
    byKey.insert(key, std::prev(kept.end()));
    if (!key.stored.isEmpty())
        byPath.insert(key.stored, std::prev(kept.end()));
    // The newest entry stays even when it alone exceeds the budget.
    while (held > budget && kept.size() > 1) {
        const Kept &oldest = kept.front();
        held -= bytesOf(oldest.image);
        byKey.remove(oldest.key);
        if (const auto at = byPath.find(oldest.key.stored);
            at != byPath.end() && *at == kept.begin())
            byPath.erase(at);
        // Last, since `oldest` refers into this node.
        kept.pop_front();
    }
}

void PreviewCache::work(std::stop_token stop) {
    for (;;) {
        Request request;
        {
            std::unique_lock guard(lock);
            if (!wake.wait(guard, stop, [this] { return !requests.empty(); }))
                return;
            request = std::move(requests.front());
            requests.pop_front();
        }
        // The record's own picture, or its fallback when that cannot be read.
        const QImage image = request.map.ownImage();
        const bool isOwn = !image.isNull();
        Decoded decoded{
            request.key,
            fitted(isOwn ? image : request.map.fallbackImage(), request.key.size, request.ratio),
            isOwn};
        {
            // Result and flag change under one lock, so a single queued take() collects everything
            // finished before it runs, and no result is left without a call.
            std::lock_guard guard(lock);
            done.emplace_back(std::move(decoded), request.generation);
            if (std::exchange(takePending, true))
                continue;
        }
        QMetaObject::invokeMethod(this, &PreviewCache::take, Qt::QueuedConnection);
    }
}

void PreviewCache::take() {
    std::deque<std::pair<Decoded, quint64>> arrived;
    {
        std::lock_guard guard(lock);
        arrived.swap(done);
        takePending = false;
    }
    bool any = false;
    for (auto &[decoded, of] : arrived) {
        // The key stays in `asked`: after clear() it may have been requested again under the new
        // generation.
        if (of != generation)
            continue;
        asked.remove(decoded.key);
        keep(decoded.key, std::move(decoded.image), decoded.own);
        any = true;
    }
    if (any)
        emit ready();
}
