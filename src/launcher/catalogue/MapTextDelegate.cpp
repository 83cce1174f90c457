// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/MapTextDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

// Draws a cell's text from prepared layouts kept in a hash by text and width. Painting settles the
// panel, colours and position, while laidOut finds the line or elides and prepares it. Both the
// hash and the font it belongs to change inside const methods, so calls must not overlap on
// several threads.
void MapTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const {
    if (option.state & QStyle::State_HasFocus) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The view has drawn the row's background (alternate rows included); a cell adds its own
    // only when selected or under the mouse, and asking the style costs more than the text.
    if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
        QStyleOptionViewItem background(option);
        background.index = index;
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    }

    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    // As the style places an item's text: inside its focus frame's margin, centred vertically.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
    if (area.width() <= 0)
        return;
    QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    // The reference points into the hash, so it holds only until the next laidOut call, which may
    // clear or grow it.
    const QStaticText &line = laidOut(text, area.width(), option.font);
    const int height = int(line.size().height());
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(
        group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawStaticText(QPoint(area.left(), area.top() + (area.height() - height) / 2), line);
    painter->restore();
}

const QStaticText &MapTextDelegate::laidOut(const QString &text, int width,
                                            const QFont &font) const {
    // The key holds no font, so layouts made for another one would be found and drawn wrongly if
    // they stayed.
    if (font != layoutFont) {
        layouts.clear();
        layoutFont = font;
    }
    const Key key{text, width};
    if (const auto found = layouts.constFind(key); found != layouts.cend())
        return *found;
    if (layouts.size() >= keptLayouts)
        layouts.clear();
    QStaticText line(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
    // Without this, QStaticText guesses the format and could lay out a text containing tags as
    // rich text.
    line.setTextFormat(Qt::PlainText);
    // Prepared for the font that paint sets and an untransformed painter; drawing under other
    // conditions would lay the line out again.
    line.prepare(QTransform(), font);
    return *layouts.insert(key, line);
}
