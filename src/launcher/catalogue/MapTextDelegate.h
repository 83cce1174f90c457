// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCache>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <optional>

// Paints the map table's text cells (name, description, marks) as the style's item view draws a
// line of text, elided at the right, but lays each text out once: a text shown again at the
// same width is drawn from its kept layout. After each keystroke in the search the table shows
// other records, and the style would lay out every cell several times over to measure it.
// A cell is also kept as the pixels it came to, background included, and a cell shown again alike
// (the same text, size, state and colours: a record seen before, a word typed again or taken back)
// is copied from them rather than drawn glyph by glyph. That holds only where a copy gives the very
// same pixels (a raster image, an opaque background of one colour, no scaling); elsewhere each cell
// is drawn. The current cell of a focused table is left to the style, which draws its focus frame.
class MapTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    // What the kept cells may hold, in bytes; 0 keeps none.
    static constexpr qsizetype defaultKeptBytes = 8 * 1024 * 1024;
    explicit MapTextDelegate(QObject *parent = nullptr, qsizetype keptBytes = defaultKeptBytes);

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
    // Everything a kept cell's pixels depend on besides the font, which empties the cache when
    // it changes.
    struct CellKey {
        QString text;
        QSize size;
        int state;
        int features;
        qint64 palette;
        int group;
        QRgb background;
        int format;
        int hints;
        int direction;
        const void *style;
        friend bool operator==(const CellKey &a, const CellKey &b) {
            return a.size == b.size && a.state == b.state && a.features == b.features &&
                   a.palette == b.palette && a.group == b.group && a.background == b.background &&
                   a.format == b.format && a.hints == b.hints && a.direction == b.direction &&
                   a.style == b.style && a.text == b.text;
        }
        friend size_t qHash(const CellKey &k, size_t seed = 0) {
            return qHashMulti(seed, k.text, k.size.width(), k.size.height(), k.state, k.features,
                              k.palette, k.group, k.background);
        }
    };
    // Enough for the cells of many screens; past it, every layout is made afresh.
    static constexpr qsizetype keptLayouts = 4096;

    void draw(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
              const QString &text) const;
    // The key of a cell that may be copied from kept pixels; none where a copy could differ.
    std::optional<CellKey> cellKey(const QPainter *painter, const QStyleOptionViewItem &option,
                                   const QString &text) const;
    static void copy(QPainter *painter, QPoint at, const QImage &cell);
    const QStaticText &laidOut(const QString &text, int width, const QFont &font) const;
    void useFont(const QFont &font) const;

    mutable QHash<Key, QStaticText> layouts;
    mutable QCache<CellKey, QImage> cells;
    mutable QFont layoutFont;
};
