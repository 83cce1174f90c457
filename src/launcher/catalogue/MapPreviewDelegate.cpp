// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/MapPreviewDelegate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

MapPreviewDelegate::MapPreviewDelegate(int rowHeight, QObject *parent)
    : QStyledItemDelegate(parent), height(rowHeight) {}

void MapPreviewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
    // The background and selection as the style draws them, without asking the model for any
    // other value: each value of a record is read from disk.
    QStyleOptionViewItem background(option);
    background.index = index;
    background.features = QStyleOptionViewItem::None;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    const QVariant value = index.data(Qt::DecorationRole);
    QImage image;
    if (value.typeId() == QMetaType::QImage)
        image = value.value<QImage>();
    else if (value.typeId() == QMetaType::QPixmap)
        image = value.value<QPixmap>().toImage();
    if (image.isNull())
        return;

    const QRect area = option.rect.adjusted(2, 2, -2, -2);
    if (area.isEmpty())
        return;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QImage scaled =
        image.scaled(area.size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    const QSizeF shown = scaled.deviceIndependentSize();
    const QPointF at(area.x() + (area.width() - shown.width()) / 2,
                     area.y() + (area.height() - shown.height()) / 2);
    painter->drawImage(at, scaled);
}

QSize MapPreviewDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
    return QSize(height * 4 / 3, height);
}
