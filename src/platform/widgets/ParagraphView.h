// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

// One paragraph of read-only text, wrapped to the view's width and scrolled by whole lines, that
// can be selected by mouse and keyboard and copied. Made for a text that changes a little at a
// time (a command following the settings): a new text is compared with the one shown, only the
// lines from the first changed one are laid out again, up to the first one that is the same as
// before, and only the changed lines that are in view are painted.
class ParagraphView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit ParagraphView(QWidget *parent = nullptr);
    ~ParagraphView() override;

    QString toPlainText() const { return shown; }
    void setPlainText(const QString &text);

    // The space between the frame and the text, on every side.
    static constexpr int margin = 4;

    // The selection runs from its anchor to the cursor; without a selection both are the same.
    int cursorPosition() const { return cursor; }
    int anchorPosition() const { return anchor; }
    int selectionStart() const { return qMin(cursor, anchor); }
    int selectionEnd() const { return qMax(cursor, anchor); }
    bool hasSelection() const { return cursor != anchor; }
    QString selectedText() const;
    void setSelection(int anchorPosition, int cursorPosition);
    void selectAll();
    void copy() const;

    // The rectangle of the character at `offset`, in the viewport's coordinates, and the offset
    // nearest a point of the viewport.
    QRect characterRect(int offset) const;
    int offsetAt(QPoint point) const;
    // Scrolls the fewest lines that show the line holding `offset`.
    void ensureVisible(int offset);

    // The lines of text the view is laid out in.
    int lineCount() const { return int(lines.size()); }

  protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    // One wrapped line: where it starts in the text and how long it is, and its own layout, made
    // of the line's text and a little of what follows, which decides where it breaks.
    struct Line {
        int start = 0;
        int length = 0;
        std::unique_ptr<QTextLayout> layout;
    };

    // Lays out the lines from `first` on, keeping the older lines that begin at or after
    // `reusableFrom` (an offset of the new text) once a new line starts where one of them does,
    // moved by `shift`. Gives the index past the last line made anew.
    int layoutFrom(int first, int reusableFrom, int shift);
    Line makeLine(int start) const;
    qreal textWidth() const;
    int lineHeight() const;
    int visibleLines() const;
    int lineOf(int offset) const;
    int firstVisible() const;
    // The viewport's rectangle of lines `from` to `to` (excluded), as far as it is in view.
    QRect linesRect(int from, int to) const;
    void updateLines(int from, int to);
    void updateScrollRange();
    void relayoutAll();

    // Moves the cursor, keeping the anchor when `extend`, and repaints what changed.
    void moveCursor(int position, bool extend);
    bool moveByKey(QKeyEvent *event);
    int nextBoundary(int from, int direction, bool words) const;
    int lineMove(int from, int lines) const;
    void tellSelection(int oldStart, int oldEnd, int oldCursor);
    void restartBlink();

    QString shown;
    std::vector<Line> lines;
    int laidOutWidth = -1;
    int cursor = 0;
    int anchor = 0;
    bool caretOn = false;
    bool dragging = false;
    QBasicTimer blink;
};
