// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/CachedGroupBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <cmath>

// Repaints a group box from a kept picture of itself when only the area away from the title needs
// painting, as when a child over it changes. paintEvent() draws the usual way until a picture
// exists and queues makePicture() for later paints. followLook() drops the picture as soon as
// anything in Look differs, so it must run before the picture is used. Hiding the box frees the
// picture.
CachedGroupBox::CachedGroupBox(QWidget *parent) : QGroupBox(parent) {}

CachedGroupBox::CachedGroupBox(const QString &title, QWidget *parent) : QGroupBox(title, parent) {}

// Whatever changes how the box is drawn has to be recorded here, or an outdated picture would go
// on being shown.
CachedGroupBox::Look CachedGroupBox::lookNow() const {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    Look now;
    now.size = size();
    now.pixelRatio = devicePixelRatioF();
    now.style = style();
    now.palette = option.palette.cacheKey();
    now.colorGroup = int(option.palette.currentColorGroup());
    now.state = int(option.state);
    now.direction = int(option.direction);
    now.font = font();
    now.title = option.text;
    now.alignment = int(option.textAlignment);
    now.features = int(option.features);
    now.lineWidth = option.lineWidth;
    now.midLineWidth = option.midLineWidth;
    now.textColor = option.textColor.rgba();
    return now;
}

bool CachedGroupBox::styleDrawsEachPixelOnce() const {
    // A check box in the title is drawn over the frame, and follows the mouse.
    const qreal ratio = devicePixelRatioF();
    // The ratio must be whole for logical rectangles to fall on whole pixels: at 1.5, an x of 3
    // lands on 4.5.
    return !isCheckable() && ratio == std::floor(ratio) &&
           style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

void CachedGroupBox::followLook() {
    Look now = lookNow();
    if (now == look)
        return;
    look = std::move(now);
    picture = QPixmap();
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    titleArea =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    // Widens the title by the font's height on each side: with a height of 16, an 80 by 16 title
    // becomes 112 by 48.
    const int margin = fontMetrics().height();
    titleArea.adjust(-margin, -margin, margin, margin);
}

void CachedGroupBox::paintEvent(QPaintEvent *event) {
    // render() in makePicture() comes back through here, and must get the real drawing, not the
    // picture being made.
    if (making || !styleDrawsEachPixelOnce()) {
        QGroupBox::paintEvent(event);
        return;
    }
    followLook();
    const QRegion region = event->region();
    bool reachesTitle = false;
    for (const QRect &r : region)
        reachesTitle = reachesTitle || r.intersects(titleArea);
    if (picture.isNull() || reachesTitle) {
        QGroupBox::paintEvent(event);
        // Painted beneath a child: the next time, from the picture.
        if (!reachesTitle && !std::exchange(asked, true))
            QMetaObject::invokeMethod(this, &CachedGroupBox::makePicture, Qt::QueuedConnection);
        return;
    }
    ++fromPicture;
    // The source rectangle counts in the picture's own pixels: at ratio 2, a 20 by 30 area at (5,
    // 10) is read as 40 by 60 at (10, 20).
    const qreal ratio = picture.devicePixelRatio();
    QPainter painter(this);
    for (const QRect &r : region)
        painter.drawPixmap(r, picture, QRect(r.topLeft() * ratio, r.size() * ratio));
}

void CachedGroupBox::hideEvent(QHideEvent *event) {
    picture = QPixmap();
    QGroupBox::hideEvent(event);
}

void CachedGroupBox::makePicture() {
    // Cleared before the early returns, so a later paint can ask again even if no picture is made
    // now.
    asked = false;
    // The call was queued, so the box may have been hidden or restyled since.
    if (!isVisible() || !styleDrawsEachPixelOnce())
        return;
    followLook();
    if (!picture.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    QPixmap pixels(size() * ratio);
    pixels.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined; transparency lets what lies beneath show wherever the
    // box draws nothing.
    pixels.fill(Qt::transparent);
    // The box alone: neither the window beneath it nor its children.
    making = true;
    render(&pixels, QPoint(), QRegion(rect()), {});
    making = false;
    picture = pixels;
}
