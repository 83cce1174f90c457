// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// Paints the map table's text cells (name, description, marks) as the style's item view draws a
// line of text, elided at the right, but lays each text out once: a text shown again at the
// same width is drawn from its kept layout. After each keystroke in the search the table shows
// other records, and the style would lay out every cell several times over to measure it.
// The current cell of a focused table is left to the style, which draws its focus frame.
class MapTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

  private:
    struct Key {
        QString text;
        int width;
        friend bool operator==(const Key &a, const Key &b) {
            return a.width == b.width && a.text == b.text;
        }
        friend size_t qHash(const Key &k, size_t seed = 0) {
            return qHashMulti(seed, k.text, k.width);
        }
    };
    // Enough for the cells of many screens; past it, every layout is made afresh.
    static constexpr qsizetype keptLayouts = 4096;

    const QStaticText &laidOut(const QString &text, int width, const QFont &font) const;

    mutable QHash<Key, QStaticText> layouts;
    mutable QFont layoutFont;
};
