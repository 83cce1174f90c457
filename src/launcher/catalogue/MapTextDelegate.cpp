// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/MapTextDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>

MapTextDelegate::MapTextDelegate(QObject *parent, qsizetype keptBytes)
    : QStyledItemDelegate(parent), cells(keptBytes) {}

void MapTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const {
    if (option.state & QStyle::State_HasFocus) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    useFont(option.font);
    const std::optional<CellKey> key = cellKey(painter, option, text);
    if (!key) {
        draw(painter, option, index, text);
        return;
    }
    if (const QImage *kept = cells.object(*key)) {
        copy(painter, option.rect.topLeft(), *kept);
        return;
    }
    // A cell painted whole is read back from the image painted on; one the paint cuts (the
    // edge of the view) is made whole in an image of its own first: the view's background and
    // the row's own as the view draws them before handing the cell over, then what this draws.
    const QPaintEngine *engine = painter->paintEngine();
    const auto *target = static_cast<const QImage *>(engine->paintDevice());
    const QTransform placed = painter->deviceTransform();
    const QRect onTarget = option.rect.translated(int(placed.dx()), int(placed.dy()));
    const QRegion painted = engine->systemClip();
    if (!painter->hasClipping() && target->rect().contains(onTarget) &&
        (painted.isEmpty() || QRegion(onTarget).subtracted(painted).isEmpty())) {
        draw(painter, option, index, text);
        auto *cell = new QImage(target->copy(onTarget));
        cells.insert(*key, cell, cell->sizeInBytes());
        return;
    }
    auto *cell = new QImage(option.rect.size(), QImage::Format(key->format));
    {
        QPainter on(cell);
        on.setRenderHints(painter->renderHints());
        on.translate(-option.rect.topLeft());
        on.fillRect(option.rect, QColor::fromRgba(key->background));
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &on, widget);
        draw(&on, option, index, text);
    }
    copy(painter, option.rect.topLeft(), *cell);
    cells.insert(*key, cell, cell->sizeInBytes());
}

void MapTextDelegate::copy(QPainter *painter, QPoint at, const QImage &cell) {
    // The kept pixels are opaque: they replace what is there, as blending them would.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(at, cell);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

std::optional<MapTextDelegate::CellKey> MapTextDelegate::cellKey(const QPainter *painter,
                                                                 const QStyleOptionViewItem &option,
                                                                 const QString &text) const {
    if (cells.maxCost() <= 0 || option.rect.isEmpty())
        return std::nullopt;
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    if (!view || !view->viewport()->autoFillBackground())
        return std::nullopt;
    // Pixels copied one to one: a raster image without scaling, placed on whole pixels.
    if (painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter->opacity() != 1.0)
        return std::nullopt;
    QPaintEngine *engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image ||
        painter->device()->devicePixelRatioF() != 1.0)
        return std::nullopt;
    const QImage::Format format = static_cast<const QImage *>(engine->paintDevice())->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    const QTransform placed = painter->deviceTransform();
    if (placed.type() > QTransform::TxTranslate || placed.dx() != std::round(placed.dx()) ||
        placed.dy() != std::round(placed.dy()))
        return std::nullopt;
    // An opaque background of one colour, as the viewport fills itself before the cells.
    const QWidget *viewport = view->viewport();
    const QBrush &background = viewport->palette().brush(viewport->backgroundRole());
    if (background.style() != Qt::SolidPattern || background.color().alpha() != 255)
        return std::nullopt;
    const QWidget *widget = option.widget;
    const int state = int(option.state & (QStyle::State_Selected | QStyle::State_MouseOver |
                                          QStyle::State_Enabled | QStyle::State_Active)) |
                      (widget->isEnabled() ? 1 << 30 : 0);
    return CellKey{text,
                   option.rect.size(),
                   state,
                   int(option.features & QStyleOptionViewItem::Alternate),
                   option.palette.cacheKey(),
                   int(option.palette.currentColorGroup()),
                   background.color().rgba(),
                   int(format),
                   int(painter->renderHints()),
                   int(option.direction),
                   widget->style()};
}

void MapTextDelegate::draw(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index, const QString &text) const {
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The view has drawn the row's background (alternate rows included); a cell adds its own
    // only when selected or under the mouse, and asking the style costs more than the text.
    if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
        QStyleOptionViewItem background(option);
        background.index = index;
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    }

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

void MapTextDelegate::useFont(const QFont &font) const {
    if (font == layoutFont)
        return;
    layouts.clear();
    cells.clear();
    layoutFont = font;
}

const QStaticText &MapTextDelegate::laidOut(const QString &text, int width,
                                            const QFont &font) const {
    useFont(font);
    const Key key{text, width};
    if (const auto found = layouts.constFind(key); found != layouts.cend())
        return *found;
    if (layouts.size() >= keptLayouts)
        layouts.clear();
    QStaticText line(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
    line.setTextFormat(Qt::PlainText);
    line.prepare(QTransform(), font);
    return *layouts.insert(key, line);
}
