// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "platform/widgets/UniformRowHeader.h"

namespace {

// Rows numbered from 0, told as a reset or as rows added or taken at the end.
class Numbers : public QAbstractTableModel {
  public:
    // A valid parent is a cell, and cells in a table have no children, so only the root reports
    // rows.
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : rows;
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        // After show(300, 1000), row 5 in column 1 reads "1005 1". Since the numbers shift with
        // `first`, cells left over from an earlier step show up in the image comparison.
        return QStringLiteral("%1 %2").arg(index.row() + first).arg(index.column());
    }
    // Another set of rows, as a filter shows: a reset.
    void show(int count, int firstNumber) {
        beginResetModel();
        rows = count;
        first = firstNumber;
        endResetModel();
    }
    void add(int count) {
        // Qt wants the first and last new row, both included: adding 100 to 200 rows announces 200
        // to 299. A count of 0 would put the last before the first, so callers pass at least 1.
        beginInsertRows({}, rows, rows + count - 1);
        rows += count;
        endInsertRows();
    }
    void take(int count) {
        // Taking 250 of 600 rows announces 350 to 599, numbered as before the removal. The count
        // must lie between 1 and `rows`.
        beginRemoveRows({}, rows - count, rows - 1);
        rows -= count;
        endRemoveRows();
    }

  private:
    int rows = 0;
    int first = 0;
};

constexpr int rowHeight = 30;

// Works on whatever vertical header the table has now, so a replacement header must be set before
// this call. The table does not own the model, which has to outlive it.
void setUp(QTableView &table, Numbers &model) {
    QHeaderView *rows = table.verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(rowHeight);
    rows->setDefaultSectionSize(rowHeight);
    rows->hide();
    table.setModel(&model);
    table.resize(300, 200);
    table.show();
}

}  // namespace

class TestUniformRowHeader : public QObject {
    Q_OBJECT
  private slots:
    // Whatever way the rows change, the table places, scrolls and paints them as a table with
    // Qt's own header does.
    void followsEveryChange_data() {
        QTest::addColumn<QList<int>>("steps");  // > 0 shown anew, < 0 taken, 0 emptied
        // Read with the same index as `steps`, so both lists need the same length.
        QTest::addColumn<QList<int>>("added");  // then added at the end
        QTest::addColumn<int>("scrolled");      // then scrolled to that row
        QTest::newRow("fewer") << QList<int>{1000, 300} << QList<int>{0, 0} << 100;
        QTest::newRow("more") << QList<int>{300, 1000} << QList<int>{0, 0} << 900;
        QTest::newRow("far fewer") << QList<int>{5000, 12} << QList<int>{0, 0} << 5;
        QTest::newRow("emptied, then shown") << QList<int>{800, 0, 40} << QList<int>{0, 0, 0} << 30;
        QTest::newRow("the same count") << QList<int>{500, 500} << QList<int>{0, 0} << 450;
        QTest::newRow("added, then fewer") << QList<int>{200, 150} << QList<int>{100, 0} << 120;
        // Shows 600 rows, takes 250 and adds 7, leaving 357, so row 340 exists after both steps.
        QTest::newRow("taken at the end") << QList<int>{600, -250} << QList<int>{0, 7} << 340;
    }
    void followsEveryChange() {
        QFETCH(QList<int>, steps);
        QFETCH(QList<int>, added);
        QFETCH(int, scrolled);
        // Declared before the tables, so the models are destroyed after the views that use them.
        Numbers ours, theirs;
        QTableView table, reference;
        table.setVerticalHeader(new UniformRowHeader(&table));
        setUp(table, ours);
        setUp(reference, theirs);
        reference.move(table.x() + 320, table.y());
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QVERIFY(QTest::qWaitForWindowExposed(&reference));

        for (qsizetype i = 0; i < steps.size(); ++i) {
            for (Numbers *model : {&ours, &theirs}) {
                // The first number grows by 1000 with each step, so two sets of 500 rows still
                // differ in their text.
                if (steps[i] >= 0)
                    model->show(steps[i], int(i) * 1000);
                else
                    model->take(-steps[i]);
                if (added[i] > 0)
                    model->add(added[i]);
            }
            // A row beyond the current count gives an invalid index, which scrollTo ignores: row
            // 900 while only 300 rows are shown. Both tables then stay where they are.
            for (QTableView *view : {&table, &reference})
                view->scrollTo(view->model()->index(scrolled, 0), QAbstractItemView::PositionAtTop);
            // Lets pending layout and paint events run before the tables are compared.
            QTest::qWait(20);

            const int rows = ours.rowCount();
            QCOMPARE(table.verticalHeader()->count(), rows);
            QCOMPARE(table.verticalHeader()->length(), rows * rowHeight);
            QCOMPARE(table.verticalScrollBar()->maximum(),
                     reference.verticalScrollBar()->maximum());
            QCOMPARE(table.verticalScrollBar()->value(), reference.verticalScrollBar()->value());
            // With 40 rows this checks 0, 20 and 39. With none it yields 0, 0 and -1, all of them
            // skipped below.
            for (const int row : {0, rows / 2, rows - 1}) {
                if (row < 0 || row >= rows)
                    continue;
                QCOMPARE(table.rowViewportPosition(row), reference.rowViewportPosition(row));
                QCOMPARE(table.rowHeight(row), rowHeight);
            }
            for (const int y : {0, 45, 150})
                QCOMPARE(table.rowAt(y), reference.rowAt(y));
            QCOMPARE(table.viewport()->grab().toImage(), reference.viewport()->grab().toImage());
        }
    }
};

QTEST_MAIN(TestUniformRowHeader)
#include "tst_uniformrowheader.moc"
