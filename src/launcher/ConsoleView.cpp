/*
 * Keeps the latest output lines and paints them 12 pixels apart, resizing the widget with the line
 * count so that a surrounding scroll area can follow.
 */
#include "ConsoleView.h"

#include <QPainter>

ConsoleView::ConsoleView(QWidget *parent) : QWidget(parent) {}

void ConsoleView::appendText(const QString &text) {
    for (const QString &piece : text.split(u'\n'))
        if (!piece.isEmpty())
            appendLine(piece);
}

void ConsoleView::appendLine(const QString &line) {
    // The test comes before the append, so the list grows to 201 lines and then loses its oldest
    // line for each new one.
    if (array.size() > 200)
        array.removeFirst();
    array.append(line);
    resize(500, 12 * int(array.size()));
    update();
}

void ConsoleView::delete_(QObject *) {
    array.clear();
    resize(0, 0);
}

void ConsoleView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(QColor::fromRgbF(0.2f, 0.8f, 0.2f));
    for (int i = 0; i < array.size(); ++i)
        painter.drawText(2, 12 * i + 10, array.at(i));
}
