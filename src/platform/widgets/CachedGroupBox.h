// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QGroupBox>
#include <QPixmap>
#include <QRect>
#include <QString>

class QStyle;

// A group box that keeps a picture of itself, so that a child repainting on its own (a check box
// ticked, a field typed in), which has the box painted again beneath it, costs a copy of those
// pixels instead of the style drawing the frame again. The picture is made once the event loop
// is free after the first such repaint, and made again after any change of what the drawing
// depends on (size, palette, state, style, font, title, the screen's pixel ratio), and let go
// while the box is hidden.
//
// It looks the same either way. The picture is the style's own drawing of the box on a clear
// pixmap; laid over the window it gives the same pixels as the style drawing there, as long as
// each pixel is drawn once, which is how Fusion draws a box: a border image, and apart from it
// the title. Only Fusion's is kept, at a whole pixel ratio, and never the title, whose text
// drawn on a clear pixmap could lose the subpixel smoothing it gets on the window: a repaint
// that reaches the title, or one under any other style, is the style's as usual.
class CachedGroupBox : public QGroupBox {
    Q_OBJECT
  public:
    explicit CachedGroupBox(QWidget *parent = nullptr);
    explicit CachedGroupBox(const QString &title, QWidget *parent = nullptr);

    // Whether a picture is kept now, and how many repaints it has served (tests).
    bool holdsPicture() const { return !picture.isNull(); }
    int picturePaints() const { return fromPicture; }

  protected:
    void paintEvent(QPaintEvent *event) override;
    // A box taken off the screen (its page left) lets its picture go.
    void hideEvent(QHideEvent *event) override;

  private:
    // What the style's drawing of the box depends on.
    struct Look {
        QSize size;
        qreal pixelRatio = 0;
        const QStyle *style = nullptr;
        qint64 palette = 0;
        int colorGroup = 0;
        int state = 0;
        int direction = 0;
        QFont font;
        QString title;
        int alignment = 0;
        int features = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        unsigned textColor = 0;
        bool operator==(const Look &) const = default;
    };

    Look lookNow() const;
    bool styleDrawsEachPixelOnce() const;
    // Drops the picture when the look changed since it was made.
    void followLook();
    void makePicture();

    Look look;
    QPixmap picture;
    // Where the title is drawn, with a margin for the glyphs' edges: never taken from the picture.
    QRect titleArea;
    int fromPicture = 0;
    bool making = false;
    bool asked = false;
};
