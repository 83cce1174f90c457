// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <functional>

#include "catalogue/MapTextDelegate.h"

namespace {

// A table set up as the Maps page's, its cells drawn by a delegate that keeps `keptBytes` of
// them.
struct Table {
    Table(QStandardItemModel *model, qsizetype keptBytes) {
        view.setAlternatingRowColors(true);
        view.setShowGrid(false);
        view.setWordWrap(false);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(48);
        view.verticalHeader()->hide();
        view.setItemDelegate(new MapTextDelegate(&view, keptBytes));
        view.setModel(model);
        view.horizontalHeader()->resizeSection(0, 160);
        view.horizontalHeader()->setStretchLastSection(true);
        view.resize(520, 300);
        view.show();
    }
    // The viewport as painted into an image of `format`: the window's own is one with an alpha
    // channel or one without.
    QImage shown(QImage::Format format) {
        QImage image(view.viewport()->size(), format);
        image.fill(Qt::transparent);
        view.viewport()->render(&image);
        return image;
    }
    QTableView view;
};

}  // namespace

class TestMapTextDelegate : public QObject {
    Q_OBJECT
  private slots:
    // A cell copied from the pixels kept of it looks exactly as one drawn afresh, whatever
    // changed since it was kept: its text, row (and so its alternate colour), selection,
    // width, the table's colours, font or state.
    void keptCellsLookAsDrawn() {
        QStandardItemModel model(40, 3);
        for (int row = 0; row < model.rowCount(); ++row) {
            model.setItem(row, 0, new QStandardItem(QStringLiteral("map %1").arg(row % 7)));
            model.setItem(row, 1,
                          new QStandardItem(QStringLiteral("A valley with a river in it, seen "
                                                           "from the ridge, take %1")
                                                .arg(row % 5)));
            model.setItem(row, 2, new QStandardItem(row % 3 ? QStringLiteral("yes") : QString()));
        }
        Table kept(&model, MapTextDelegate::defaultKeptBytes);
        Table drawn(&model, 0);
        drawn.view.move(kept.view.x(), kept.view.y() + 340);
        QVERIFY(QTest::qWaitForWindowExposed(&kept.view));
        QVERIFY(QTest::qWaitForWindowExposed(&drawn.view));

        const QList<std::pair<const char *, std::function<void(QTableView &)>>> steps = {
            {"first shown", [](QTableView &) {}},
            {"shown again", [](QTableView &) {}},
            {"a row selected", [](QTableView &v) { v.selectRow(2); }},
            {"scrolled by a row", [](QTableView &v) { v.verticalScrollBar()->setValue(1); }},
            {"scrolled back", [](QTableView &v) { v.verticalScrollBar()->setValue(0); }},
            {"another selected", [](QTableView &v) { v.selectRow(4); }},
            {"a column narrowed",
             [](QTableView &v) { v.horizontalHeader()->resizeSection(0, 50); }},
            {"widened again", [](QTableView &v) { v.horizontalHeader()->resizeSection(0, 160); }},
            {"other colours",
             [](QTableView &v) {
                 QPalette palette = v.palette();
                 palette.setColor(QPalette::Text, Qt::darkRed);
                 palette.setColor(QPalette::AlternateBase, Qt::yellow);
                 v.setPalette(palette);
             }},
            {"another font",
             [](QTableView &v) {
                 QFont font = v.font();
                 font.setPointSize(font.pointSize() + 3);
                 v.setFont(font);
             }},
            {"disabled", [](QTableView &v) { v.setEnabled(false); }},
            {"enabled", [](QTableView &v) { v.setEnabled(true); }},
        };
        for (const auto &[name, step] : steps) {
            step(kept.view);
            step(drawn.view);
            if (QByteArrayView(name) == "first shown")
                model.item(1, 1)->setText(QStringLiteral("changed"));
            QCoreApplication::processEvents();
            for (const QImage::Format format :
                 {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
                const QImage expected = drawn.shown(format);
                QVERIFY2(kept.shown(format) == expected, name);
                // Now from kept pixels only.
                QVERIFY2(kept.shown(format) == expected, name);
            }
        }
    }
};

QTEST_MAIN(TestMapTextDelegate)
#include "tst_maptextdelegate.moc"
