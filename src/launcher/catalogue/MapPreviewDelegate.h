// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

class PreviewCache;

// Paints the map table's preview column: the record's image scaled, aspect kept, to fit the
// fixed row height. The pictures come from the cache, which decodes them on a thread of its own;
// a picture not decoded yet leaves the cell empty until the cache has it. The size hint never
// depends on the image, so rows are never sized to their contents and a large list keeps uniform
// rows.
class MapPreviewDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    MapPreviewDelegate(int rowHeight, PreviewCache *previews, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

  private:
    int height;
    PreviewCache *previews;
};
