// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/MapPreviewDelegate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "core/catalogue/PreviewCache.h"
#include "core/catalogue/map_record.h"
#include "platform/lists/ListModel.h"

// Draws one table cell in layers: the style's panel first, then the picture the cache returns for
// the model's record, centred in the cell. The cache is asked in device pixels, and when it has
// nothing to give, only the panel shows. The cache pointer is used unchecked, so the cache has to
// live as long as cells are painted.
MapPreviewDelegate::MapPreviewDelegate(int rowHeight, PreviewCache *cache, QObject *parent)
    : QStyledItemDelegate(parent), height(rowHeight), previews(cache) {}

void MapPreviewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
    // The background and selection as the style draws them, without asking the model for any
    // other value.
    QStyleOptionViewItem background(option);
    background.index = index;
    background.features = QStyleOptionViewItem::None;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    const QVariant record = index.data(ListModel::recordRole);
    if (!record.canConvert<Map>())
        return;
    const QRect area = option.rect.adjusted(2, 2, -2, -2);
    if (area.isEmpty())
        return;
    // At a ratio of 2, an area of 120 by 90 asks for 240 by 180 device pixels, which keeps the
    // picture sharp.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const std::optional<QImage> scaled =
        previews->preview(record.value<Map>(), (QSizeF(area.size()) * ratio).toSize(), ratio);
    if (!scaled || scaled->isNull())
        return;
    // Measured in logical pixels, the unit of the cell: 240 by 180 at ratio 2 centres as 120 by
    // 90.
    const QSizeF shown = scaled->deviceIndependentSize();
    const QPointF at(area.x() + (area.width() - shown.width()) / 2,
                     area.y() + (area.height() - shown.height()) / 2);
    painter->drawImage(at, *scaled);
}

QSize MapPreviewDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
    return QSize(height * 4 / 3, height);
}
