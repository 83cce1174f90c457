// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemModelTester>
#include <QCollator>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "platform/lists/ArrivalOrder.h"
#include "platform/lists/ListModel.h"
#include "platform/lists/WordFilter.h"

namespace {

// A record given as a gadget, in contrast to the map records of key() and described(). Declaring
// the members as properties is what lets a column be looked up by name at run time.
struct Entry {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QImage image MEMBER image)
  public:
    QString name;
    QImage image;
    // Equality looks at the name alone, so a record can be named for removal without its picture:
    // gadgetRecordCells removes "zeta" by handing over an Entry with an empty image.
    friend bool operator==(const Entry &a, const Entry &b) { return a.name == b.name; }
};

// Two variant maps are equal when their values are equal too, so a test that removes records has
// to build them with the same action text as the ones it added.
QVariant key(const QString &k, const QString &action) {
    return QVariantMap{{QStringLiteral("key"), k}, {QStringLiteral("action"), action}};
}

QVariant described(const QString &k, const QString &text) {
    return QVariantMap{{QStringLiteral("key"), k}, {QStringLiteral("text"), text}};
}

// Keeps the order of the records, so a single comparison checks both which records are there and
// how they are arranged.
QStringList keysOf(const QVariantList &records) {
    QStringList out;
    for (const QVariant &r : records)
        out << ListModel::valueOf(r, QStringLiteral("key")).toString();
    return out;
}

}  // namespace

class ListModelTest : public QObject {
    Q_OBJECT
  private slots:
    void arrangedBySortKey();
    void namesInTheCollatorsOrder();
    void removeObjects_data();
    void removeObjects();
    void selectedObjectsInArrangedOrder();
    void gadgetRecordCells();
    void batchesMergeIntoOrder();
    void batchIntoLargeTable();
    void arrivalsPlacedWhereFound_data();
    void arrivalsPlacedWhereFound();
    void arrivalRowsOfMixedKeys();
    void filter_data();
    void filter();
    void filterKeepsSortAndSelection();
    void filterOfSameRowsTellsNothing();
    void filterAsTyped();
    void filterIndexed_data();
    void filterIndexed();
    void filterFromEarlierResults_data();
    void filterFromEarlierResults();
    void filterResorted_data();
    void filterResorted();
    void filterCommonWords();
    void oneLineCells();
};

// content() keeps the order of arrival while arrangedObjects() and the rows follow the sort key.
// One record comes alone after the batch, so it has to be placed between A and space and not
// simply appended.
void ListModelTest::arrangedBySortKey() {
    ListModel model({QStringLiteral("key"), QStringLiteral("action")});
    QAbstractItemModelTester sourceTester(&model);
    model.setSortKey(QStringLiteral("key"));
    model.addObjects({key("w", "forward"), key("A", "left"), key("space", "jump")});
    model.addObject(key("b", "back"));
    QCOMPARE(keysOf(model.content()), (QStringList{"w", "A", "space", "b"}));
    QCOMPARE(keysOf(model.arrangedObjects()), (QStringList{"A", "b", "space", "w"}));
    // Row numbers refer to the arranged list: row 0 is A, whose action is left. In content() the
    // first record would be w.
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("left"));
    // By falling action the order is left, jump, forward, back, which are the records A, space, w,
    // b.
    model.setSortKey(QStringLiteral("action"), Qt::DescendingOrder);
    QCOMPARE(keysOf(model.arrangedObjects()), (QStringList{"A", "space", "w", "b"}));
    // A key that names no column leaves the records in the order they came.
    model.setSortKey(QStringLiteral("nothing"));
    QCOMPARE(keysOf(model.arrangedObjects()), keysOf(model.content()));
    model.addObjects({});
    QCOMPARE(model.rowCount(), 4);
}

// Plain ASCII names and names with other characters, mixed, come in the collator's order (ties
// by code point), whichever kind of key each has.
void ListModelTest::namesInTheCollatorsOrder() {
    const QStringList names{"map10",      "Map2",  "caf\u00e9",   "cafe",   "Zed",   "ant",
                            "\u00c9mile", "emile", "map02",       "map 2",  "_base", "\u00e5sa",
                            "asa",        "Map10", "z\u00fcrich", "zurich", "10",    "9",
                            "$",          "a-b",   "\u4e2d"};
    ListModel model({QStringLiteral("key")});
    QAbstractItemModelTester tester(&model);
    model.setSortKey(QStringLiteral("key"));
    QVariantList first, second;
    for (qsizetype i = 0; i < names.size(); ++i)
        (i % 2 ? first : second) << key(names[i], "");
    model.addObjects(first);
    model.addObjects(second);

    QCollator collator{QLocale(QLocale::English)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    QStringList expected = names;
    std::sort(expected.begin(), expected.end(), [&](const QString &a, const QString &b) {
        const int c = collator.compare(a, b);
        return c != 0 ? c < 0 : a.compare(b) < 0;
    });
    QCOMPARE(keysOf(model.arrangedObjects()), expected);
    model.setSortKey(QStringLiteral("key"), Qt::DescendingOrder);
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(keysOf(model.arrangedObjects()), expected);
}

void ListModelTest::removeObjects_data() {
    QTest::addColumn<QStringList>("toRemove");
    // What stays is compared with content(), so it is written in order of arrival, a, c, b, b2,
    // and not in the arranged order a, b, b2, c.
    QTest::addColumn<QStringList>("left");
    QTest::newRow("one") << QStringList{"b"} << QStringList{"a", "c", "b2"};
    // The list holds one a. The first request takes it, and the repeat finds nothing and must not
    // take a neighbour instead.
    QTest::newRow("each given once") << QStringList{"a", "a"} << QStringList{"c", "b", "b2"};
    QTest::newRow("not there") << QStringList{"zz"} << QStringList{"a", "c", "b", "b2"};
    // This row and the next both empty the list, once with the requests in row order and once
    // mixed, so removal cannot depend on the order in which records are named.
    QTest::newRow("all in arranged order") << QStringList{"a", "b", "b2", "c"} << QStringList{};
    QTest::newRow("all in another order") << QStringList{"c", "b2", "a", "b"} << QStringList{};
    QTest::newRow("nothing") << QStringList{} << QStringList{"a", "c", "b", "b2"};
}

void ListModelTest::removeObjects() {
    QFETCH(QStringList, toRemove);
    QFETCH(QStringList, left);
    ListModel model({QStringLiteral("key")});
    // The tester follows the model's signals and compares them with what the model then reports,
    // so a removal that leaves the right content but announces the wrong rows fails as well.
    QAbstractItemModelTester tester(&model);
    model.setSortKey(QStringLiteral("key"));
    model.addObjects({key("a", ""), key("c", ""), key("b", ""), key("b2", "")});
    QVariantList records;
    for (const QString &k : toRemove)
        records << key(k, "");
    model.removeObjects(records);
    QCOMPARE(keysOf(model.content()), left);
    QCOMPARE(model.rowCount(), left.size());
}

void ListModelTest::selectedObjectsInArrangedOrder() {
    ListModel model({QStringLiteral("key")});
    model.setSortKey(QStringLiteral("key"), Qt::DescendingOrder);
    model.addObjects({key("a", ""), key("c", ""), key("b", "")});
    QVERIFY(model.selectedObjects().isEmpty());
    QItemSelectionModel *selection = model.selection();
    QCOMPARE(selection->model(), &model);
    // Select without Clear adds to the selection, so the second call keeps the first row. Row 2
    // (a) is selected before row 0 (c), yet the result is c, a, because it follows the rows and
    // not the order of selecting.
    selection->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(keysOf(model.selectedObjects()), (QStringList{"c", "a"}));
    // The selection follows its records through a removal.
    model.removeObjects({key("c", "")});
    // With c gone, a has moved from row 2 to row 1. A selection held as a bare row number would
    // now point past the end.
    QCOMPARE(keysOf(model.selectedObjects()), (QStringList{"a"}));
}

void ListModelTest::gadgetRecordCells() {
    ListModel model({QStringLiteral("image"), QStringLiteral("name")});
    model.setColumnTitles({QStringLiteral("Preview"), QStringLiteral("Name")});
    QAbstractItemModelTester tester(&model);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    model.setSortKey(QStringLiteral("name"));
    model.addObjects({QVariant::fromValue(Entry{QStringLiteral("zeta"), picture}),
                      QVariant::fromValue(Entry{QStringLiteral("alpha"), QImage()})});
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Preview"));
    // Sorting by name puts alpha in row 0 and zeta in row 1, although zeta came first.
    const QModelIndex first = model.index(0, 1);
    QCOMPARE(first.data().toString(), QStringLiteral("alpha"));
    const QModelIndex zetaImage = model.index(1, 0);
    // A picture is given as the decoration and not as display text, so a view has no text to draw
    // beside it.
    QVERIFY(!zetaImage.data(Qt::DisplayRole).isValid());
    QCOMPARE(zetaImage.data(Qt::DecorationRole).value<QImage>(), picture);
    QCOMPARE(ListModel::valueOf(model.arrangedObjects().at(1), QStringLiteral("name")),
             QVariant(QStringLiteral("zeta")));
    QVERIFY(
        !ListModel::valueOf(model.arrangedObjects().at(1), QStringLiteral("missing")).isValid());
    model.removeObjects({QVariant::fromValue(Entry{QStringLiteral("zeta"), {}})});
    QCOMPARE(model.rowCount(), 1);
}

void ListModelTest::batchesMergeIntoOrder() {
    // Batches that land anywhere in the arranged list: before, between and after what is there,
    // with equal keys, case differences and numbers in names.
    const QList<QStringList> batches{
        {"m", "map10", "B"}, {"map2", "a", "m"}, {}, {"z", "Map3", "b", "m"}, {"0"},
    };
    ListModel model({QStringLiteral("key"), QStringLiteral("action")});
    QAbstractItemModelTester tester(&model);
    model.setSortKey(QStringLiteral("key"));
    // Runs on across the batches, so the action tells records with equal keys apart: the three m's
    // get 0, 5 and 9.
    int arrival = 0;
    for (const QStringList &batch : batches) {
        QVariantList records;
        for (const QString &k : batch)
            records << key(k, QString::number(arrival++));
        model.addObjects(records);
        // True once, since the row counts after the batches are 3, 6, 6, 10 and 11. The first
        // batch is arranged as B, m, map10, which makes map10 row 2.
        if (model.rowCount() == 3) {  // select "map10" and follow it through the later batches
            model.selection()->select(model.index(2, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
            QCOMPARE(keysOf(model.selectedObjects()), QStringList{"map10"});
        }
    }
    // Case is ignored and digits compare as numbers, giving map2, Map3, map10. A plain comparison
    // of characters would put map10 before map2 and the capitals before the small letters.
    QCOMPARE(keysOf(model.arrangedObjects()),
             (QStringList{"0", "a", "B", "b", "m", "m", "m", "map2", "Map3", "map10", "z"}));
    QStringList actions;
    for (const QVariant &r : model.arrangedObjects())
        actions << ListModel::valueOf(r, QStringLiteral("action")).toString();
    // Equal keys keep the order they came in.
    QCOMPARE(actions.mid(4, 3), (QStringList{"0", "5", "9"}));
    QCOMPARE(keysOf(model.selectedObjects()), QStringList{"map10"});
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("0"));
}

// Records that come with their sort keys and rows worked out where they were found land where
// the list would put them itself, equal keys in the order they came: also when the list holds
// other records (the rows are then wrong), is filtered, or sorted the other way or by another
// value (the rows, or the keys, are then of no use).
void ListModelTest::arrivalsPlacedWhereFound_data() {
    QTest::addColumn<QStringList>("before");  // records the list holds first, without rows
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("sortedBy");
    QTest::addColumn<bool>("runs");  // each batch's rows counted in another run
    QTest::newRow("as found") << QStringList{} << "" << int(Qt::AscendingOrder) << "key" << false;
    QTest::newRow("after others") << QStringList{"m", "map4", "zz"} << "" << int(Qt::AscendingOrder)
                                  << "key" << false;
    QTest::newRow("runs of their own")
        << QStringList{} << "" << int(Qt::AscendingOrder) << "key" << true;
    QTest::newRow("filtered") << QStringList{} << "ma" << int(Qt::AscendingOrder) << "key" << false;
    QTest::newRow("descending") << QStringList{} << "" << int(Qt::DescendingOrder) << "key"
                                << false;
    QTest::newRow("by another value")
        << QStringList{"m"} << "" << int(Qt::AscendingOrder) << "action" << false;
}

void ListModelTest::arrivalsPlacedWhereFound() {
    QFETCH(QStringList, before);
    QFETCH(QString, typed);
    QFETCH(int, order);
    QFETCH(QString, sortedBy);
    QFETCH(bool, runs);
    ListModel placed({QStringLiteral("key"), QStringLiteral("action")});
    ListModel itself({QStringLiteral("key"), QStringLiteral("action")});
    QAbstractItemModelTester tester(&placed,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    int arrival = 0;
    for (ListModel *model : {&placed, &itself}) {
        model->setSortKey(sortedBy, Qt::SortOrder(order));
        model->setFilterKeys({QStringLiteral("key")});
        model->setFilterText(typed);
        QVariantList first;
        for (const QString &k : before)
            first << key(k, QStringLiteral("before"));
        model->addObjects(first);
    }
    std::optional<ArrivalPlaces> places;
    for (const QStringList &batch : QList<QStringList>{
             {"map10", "m", "B", "map2"}, {"a", "m", "Map3", "map"}, {"b", "m", "z", "0", "M"}}) {
        if (!places || runs) {
            // A run of its own as long as the list, so only its name tells it from the list's.
            places.emplace();
            while (runs && places->placed() < size_t(placed.contentCount()))
                places->place(SortKey::of(QStringLiteral("zzz")));
        }
        QVariantList records;
        ArrivalOrder arranged;
        arranged.column = QStringLiteral("key");
        arranged.sequence = places->sequence();
        arranged.first = places->placed();
        for (const QString &k : batch) {
            records << key(k, QString::number(arrival++));
            arranged.keys.push_back(SortKey::of(k));
            arranged.rows.push_back(places->place(SortKey::of(k)));
        }
        placed.addObjects(records, {}, arranged);
        itself.addObjects(records);
        QCOMPARE(placed.arrangedObjects(), itself.arrangedObjects());
        QCOMPARE(placed.content(), itself.content());
    }
    QVERIFY(placed.rowCount() > 0);
}

// A batch landing all over a table of thousands: each arrival in its place, the view told of the
// rows inserted there (never a layout change of the whole table), the selection on its record,
// equal keys in the order they came.
void ListModelTest::batchIntoLargeTable() {
    ListModel model({QStringLiteral("key"), QStringLiteral("action")});
    model.setSortKey(QStringLiteral("key"));
    // 7919 and 5000 share no factor, so the remainders run through 0 to 4999 once each, scattered.
    // Times 4 they give k00000, k00004 and so on up to k19996, leaving gaps for later arrivals.
    // Padding to five digits makes text order equal to number order.
    QVariantList first;
    // Large enough for arrivals to land far apart; small enough for the tester, which checks
    // every row at each insertion.
    for (int i = 0; i < 5000; ++i)
        first << key(QStringLiteral("k%1").arg((i * 7919) % 5000 * 4, 5, 10, QChar(u'0')),
                     QStringLiteral("old"));
    model.addObjects(first);
    const int chosenRow = 3210;
    // Row r holds the number 4r, so row 3210 is k12840. The key is remembered because the row
    // number changes once arrivals land above it.
    const QString chosen = model.index(chosenRow, 0).data().toString();
    model.selection()->select(model.index(chosenRow, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // The tester and the spies are attached after the first fill, so the counts below belong to
    // the second batch alone.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Examples of where the arrivals go: i = 0 gives k00000 and i = 4 gives k00916, both there
    // already; i = 1 gives k16729, which falls in a gap; i = 17 gives k20393, past the old end.
    QVariantList batch;
    for (int i = 0; i < 300; ++i)  // some equal to rows already there, some new, some twice
        batch << key(QStringLiteral("k%1").arg((i * 104729) % 22000, 5, 10, QChar(u'0')),
                     QStringLiteral("new%1").arg(i));
    model.addObjects(batch);

    QCOMPARE(model.rowCount(), 5300);
    QCOMPARE(layout.size(), 0);
    QCOMPARE(reset.size(), 0);
    // rowsInserted carries the parent, the first row and the last row, the last one included,
    // hence the plus one. However the model groups its insertions, the rows told must add up to
    // the 300 that came.
    int rowsTold = 0;
    for (const QList<QVariant> &arguments : inserted)
        rowsTold += arguments.at(2).toInt() - arguments.at(1).toInt() + 1;
    QCOMPARE(rowsTold, 300);

    const QVariantList arranged = model.arrangedObjects();
    for (qsizetype i = 1; i < arranged.size(); ++i) {
        const QString a = ListModel::valueOf(arranged.at(i - 1), "key").toString();
        const QString b = ListModel::valueOf(arranged.at(i), "key").toString();
        QVERIFY2(a <= b, qPrintable(a + " after " + b));
        if (a == b) {  // ties: the old record first, then new ones in their order
            const QString x = ListModel::valueOf(arranged.at(i - 1), "action").toString();
            const QString y = ListModel::valueOf(arranged.at(i), "action").toString();
            // The number after "new" is compared as a number, since as text "new10" would come
            // before "new9".
            QVERIFY2(x == "old" || (y != "old" && x.mid(3).toInt() < y.mid(3).toInt()),
                     qPrintable(a + ": " + x + " before " + y));
        }
    }
    QCOMPARE(keysOf(model.selectedObjects()), QStringList{chosen});
}

// The row of each arrival is where an insertion after its equals puts it among those before it,
// whatever kinds of key meet: plain ASCII and accented names, keys alike in their first bytes,
// equal names, a prefix of another.
void ListModelTest::arrivalRowsOfMixedKeys() {
    const QStringList names{"map10",        "Map2",         "caf\u00e9",     "cafe",
                            "map_shared_9", "map_shared_1", "map_shared_10", "map_shared",
                            "\u00c9mile",   "emile",        "map2",          "",
                            "map_shared_9", "\u4e2d",       "zz top",        "map10"};
    ArrivalPlaces places;
    std::vector<SortKey> before;  // in their rows
    for (const QString &name : names) {
        const SortKey key = SortKey::of(name);
        const auto at =
            std::upper_bound(before.begin(), before.end(), key,
                             [](const SortKey &a, const SortKey &b) { return a.compare(b) < 0; });
        QCOMPARE(places.place(key), int(at - before.begin()));
        before.insert(at, key);
    }
    QCOMPARE(places.placed(), size_t(names.size()));
}

void ListModelTest::filter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");  // in the table's order
    // citadel is added after the filter text is set, so the rows that list it also check that a
    // late arrival is tested against the filter.
    const QStringList every{"Castle", "citadel", "Dune", "Fjörd", "harbor"};
    QTest::newRow("nothing typed") << "" << every;
    QTest::newRow("blanks only") << " \t " << every;
    QTest::newRow("part of a name") << "cit" << QStringList{"citadel"};
    QTest::newRow("any case") << "CASTLE" << QStringList{"Castle"};
    QTest::newRow("accents ignored, typed") << "dùne" << QStringList{"Dune"};
    QTest::newRow("accents ignored, in the name") << "fjord" << QStringList{"Fjörd"};
    QTest::newRow("word of the description") << "night" << QStringList{"Castle", "harbor"};
    QTest::newRow("every word, in any order") << "night  castle" << QStringList{"Castle"};
    QTest::newRow("words across name and description") << "harbor fog" << QStringList{"harbor"};
    // Castle's values are "Castle" and "by night". Joined without a separator they would hold
    // "castleby", so the search has to keep them apart.
    QTest::newRow("no word spans two values") << "castleby" << QStringList{};
    QTest::newRow("line ends are blanks") << "by\nnight" << QStringList{"Castle"};
    QTest::newRow("nothing matches") << "volcano" << QStringList{};
    QTest::newRow("a word held by another") << "cas castle" << QStringList{"Castle"};
    QTest::newRow("10,000 characters") << QString(10000, u'x') << QStringList{};
    // The same one-letter word five thousand times asks no more than a single a. Dune passes
    // through "sand", while Fjörd with "ice" has no a at all.
    QTest::newRow("10,000 characters of words")
        << QStringLiteral("a ").repeated(5000)
        << QStringList{"Castle", "citadel", "Dune", "harbor"};
}

void ListModelTest::filter() {
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    ListModel model({QStringLiteral("key"), QStringLiteral("text")});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSortKey(QStringLiteral("key"));
    model.setFilterKeys({QStringLiteral("key"), QStringLiteral("text")});
    model.addObjects({described("harbor", "A harbor at night,\nin fog"), described("Dune", "sand"),
                      described("Castle", "by night"), described("Fjörd", "ice")});
    model.setFilterText(typed);
    // Arrivals while the filter is set are narrowed as they come.
    model.addObject(described("citadel", "a hill"));
    QCOMPARE(keysOf(model.arrangedObjects()), shown);
    QCOMPARE(model.rowCount(), shown.size());
    // contentCount() includes the hidden records, four plus the late citadel, while rowCount()
    // counts the shown ones.
    QCOMPARE(model.contentCount(), 5);
    // The text comes back as it was typed, blanks and capitals included, although matching works
    // on folded words.
    QCOMPARE(model.filterText(), typed);
}

// Typing narrows, deleting widens: the sort stays, and the selected record stays selected
// whenever it is shown.
void ListModelTest::filterKeepsSortAndSelection() {
    ListModel model({QStringLiteral("key"), QStringLiteral("text")});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSortKey(QStringLiteral("key"), Qt::DescendingOrder);
    model.setFilterKeys({QStringLiteral("key")});
    model.addObjects({described("map1", ""), described("map2", ""), described("duel", ""),
                      described("map10", ""), described("mars", "")});
    model.selection()->select(
        model.index(2, 0),  // map2 (descending: mars, map10, map2, map1, duel)
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(keysOf(model.selectedObjects()), QStringList{"map2"});
    // The step "map1" hides map2 and the following "map" shows it again with no new select call,
    // so the choice has to be remembered while its row does not exist.
    const QList<QPair<QString, QStringList>> steps{
        {"m", {"mars", "map10", "map2", "map1"}}, {"ma", {"mars", "map10", "map2", "map1"}},
        {"map", {"map10", "map2", "map1"}},       {"map1", {"map10", "map1"}},
        {"map", {"map10", "map2", "map1"}},       {"", {"mars", "map10", "map2", "map1", "duel"}},
    };
    for (const auto &[typed, shown] : steps) {
        model.setFilterText(typed);
        QCOMPARE(keysOf(model.arrangedObjects()), shown);
        const bool visible = shown.contains("map2");
        QCOMPARE(keysOf(model.selectedObjects()), visible ? QStringList{"map2"} : QStringList{});
    }
    model.sort(0, Qt::AscendingOrder);  // a heading click
    QCOMPARE(keysOf(model.arrangedObjects()),
             (QStringList{"duel", "map1", "map2", "map10", "mars"}));
    // A removal while filtered keeps each record's search text with its record.
    model.setFilterText("map");
    // map1 came first, so its removal moves the other records up one place in content(). The
    // search for "mar" afterwards would miss mars or show a neighbour if the search texts did not
    // move along.
    model.removeObjects({described("map1", "")});
    QCOMPARE(keysOf(model.arrangedObjects()), (QStringList{"map2", "map10"}));
    model.setFilterText("mar");
    QCOMPARE(keysOf(model.arrangedObjects()), QStringList{"mars"});
}

// A word that leaves the rows as they are tells the view nothing, so it neither lays out nor
// paints, and the selection and current row stay; one that changes them resets the rows once.
void ListModelTest::filterOfSameRowsTellsNothing() {
    ListModel model({QStringLiteral("key"), QStringLiteral("text")});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSortKey(QStringLiteral("key"));
    model.setFilterKeys({QStringLiteral("key"), QStringLiteral("text")});
    model.addObjects({described("map1", "canyon"), described("map2", "canyon night"),
                      described("duel", "night")});
    model.selection()->setCurrentIndex(
        model.index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // What is typed, the rows shown, the resets so far and the current row (none once hidden).
    const QList<std::tuple<QString, QStringList, int, int>> steps{
        {"n", {"duel", "map1", "map2"}, 0, 1},  // every record matches
        {"can", {"map1", "map2"}, 1, 0},       {"cany", {"map1", "map2"}, 1, 0},
        {"canyon", {"map1", "map2"}, 1, 0},    {"cany", {"map1", "map2"}, 1, 0},
        {"night", {"duel", "map2"}, 2, -1},    {"", {"duel", "map1", "map2"}, 3, -1},
    };
    for (const auto &[typed, shown, resets, current] : steps) {
        model.setFilterText(typed);
        QCOMPARE(keysOf(model.arrangedObjects()), shown);
        QCOMPARE(reset.size(), resets);
        const bool visible = shown.contains("map1");
        QCOMPARE(keysOf(model.selectedObjects()), visible ? QStringList{"map1"} : QStringList{});
        QCOMPARE(model.selection()->currentIndex().row(), current);
    }
    QCOMPARE(layout.size(), 0);
    QCOMPARE(changed.size(), 0);
}

// A cell shows its text on one line and the whole text as its tooltip; the record is unchanged.
// Typing letter by letter, taking letters back, pasting words and records arriving meanwhile:
// every step shows exactly the records whose texts hold every word, whatever shortcut the list
// took to find them (results remembered, the narrower search, the byte classes).
void ListModelTest::filterAsTyped() {
    ListModel model({QStringLiteral("key"), QStringLiteral("text")});
    model.setSortKey(QStringLiteral("key"));
    model.setFilterKeys({QStringLiteral("key"), QStringLiteral("text")});
    // Folded, Ü followed by é reads "ue", which is one of the texts typed below.
    const QStringList syllables{"ka", "an", "yo", "ni", "gh", "t1", "m", "é", "Ü", "x-"};
    // The fixed start value makes the same records on each run, so a failure can be repeated.
    quint32 seed = 7;
    // A linear congruential generator. Unsigned arithmetic wraps by definition, and the upper bits
    // are used because the lowest ones repeat after a short cycle. From 7 the first result is
    // 19564, and 19564 % 10 = 4 picks "gh".
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    QVariantList records;
    // Adds the same records to the model and to the list the expectation is computed from. records
    // grows after the loop, so records.size() + i counts on without a gap and keeps the keys
    // distinct.
    const auto more = [&](int n) {
        QVariantList batch;
        for (int i = 0; i < n; ++i) {
            QString key, text;
            for (int k = 0; k < 3; ++k)
                key += syllables.at(next() % syllables.size());
            for (int k = 0; k < 6; ++k)
                text += syllables.at(next() % syllables.size()) + (k % 2 ? " " : "");
            batch.append(described(key + QString::number(records.size() + i), text));
        }
        records += batch;
        model.addObjects(batch);
    };
    // Lower case, accents dropped.
    const auto plain = [](const QString &text) {
        QString out;
        // Decomposing first splits é into e and a combining accent, which the category test then
        // drops. This folding does not call WordFilter, so the expectation does not rest on it.
        for (const QChar c : text.normalized(QString::NormalizationForm_KD).toCaseFolded())
            if (c.category() != QChar::Mark_NonSpacing)
                out += c;
        return out;
    };
    // A plain scan without shortcuts. The line break keeps key and text apart, and for a text
    // without words all_of holds on the empty range, so every record is expected.
    const auto expected = [&](const QString &typed) {
        QStringList keys;
        const QStringList words = plain(typed).split(' ', Qt::SkipEmptyParts);
        for (const QVariant &r : records) {
            const QString hay = plain(ListModel::valueOf(r, "key").toString() + '\n' +
                                      ListModel::valueOf(r, "text").toString());
            if (std::all_of(words.begin(), words.end(),
                            [&](const QString &w) { return hay.contains(w); }))
                keys << ListModel::valueOf(r, "key").toString();
        }
        return keys;
    };
    more(300);
    // The texts grow, shrink and jump to unrelated ones, so a result kept from an earlier step can
    // be wrong for the next. Twenty records arrive after the text is set at steps 4, 9, 14, 19 and
    // 24, which makes 400 in the end.
    const QStringList steps{"k",     "ka",   "kan", "ka",  "k",    "",      "y",  "yo",  "yo n",
                            "yo ni", "yo n", "t",   "t1",  "t",    "",      "ka", "kan", "m",
                            "ue",    "Ü",    "x-",  "x-m", "anyo", "an yo", ""};
    for (int i = 0; i < steps.size(); ++i) {
        model.setFilterText(steps.at(i));
        if (i % 5 == 4)
            more(20);  // arrivals while typing
        QStringList shown = keysOf(model.arrangedObjects());
        // The model is arranged by its sort key and the expectation by arrival, so both are sorted
        // alike before they are compared.
        QStringList want = expected(steps.at(i));
        QCOMPARE(shown.size(), want.size());
        shown.sort();
        want.sort();
        QCOMPARE(shown, want);
    }
}

// A list of thousands, handed over in batches with the search texts made where the records
// were, as a scan does: the words of those texts are indexed on the side, and every query shows
// exactly the records whose texts hold every word, whether the index has caught up, stopped at
// a batch that came without texts, or was let go of when records were removed.
void ListModelTest::filterIndexed_data() {
    QTest::addColumn<bool>("waited");    // the index caught up before typing
    QTest::addColumn<int>("bare");       // the batch handed over without texts, or -1
    QTest::addColumn<bool>("removing");  // a record removed, then more arrive
    QTest::newRow("indexed") << true << -1 << false;
    QTest::newRow("catching up") << false << -1 << false;
    // Batches count from 0, so 3 is the fourth of six. The value -1 equals no batch number, which
    // leaves all of them with texts.
    QTest::newRow("a batch without texts") << true << 3 << false;
    QTest::newRow("records removed") << true << -1 << true;
}

void ListModelTest::filterIndexed() {
    QFETCH(bool, waited);
    QFETCH(int, bare);
    QFETCH(bool, removing);
    const QStringList keys{QStringLiteral("key"), QStringLiteral("text")};
    ListModel model(keys);
    model.setSortKey(QStringLiteral("key"));
    model.setFilterKeys(keys);
    // Words of the texts run together, repeat, and stand between blanks of every kind.
    const QStringList pieces{"harbor", "Canyon", "canyons", "night", "Fjörd", "né",
                             "a",      "ab",     "b",       "x-ray", "dune",  "m1",
                             "\t",     "\r\n",   "  ",      "\n",    ",",     "ca"};
    quint32 seed = 11;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    QVariantList records;
    // Texts and records are appended in step, so the text at a position belongs to the record
    // there. The key's number is hexadecimal: record 17 is m11, so typing "m1" meets keys as well
    // as texts.
    const auto batchOf = [&](int n, bool withTexts) {
        QVariantList batch;
        QByteArrayList texts;
        for (int i = 0; i < n; ++i) {
            QString text;
            for (int k = 0; k < 5; ++k)
                text += pieces.at(next() % pieces.size()) + (next() % 3 ? " " : "");
            batch.append(described(QStringLiteral("m%1").arg(records.size() + i, 0, 16), text));
            // Made from the same keys as setFilterKeys() was given. With others, the prepared text
            // would cover different values from those the filter is meant to search.
            texts.append(ListModel::searchTextOf(batch.last(), keys));
        }
        records += batch;
        model.addObjects(batch, withTexts ? texts : QByteArrayList());
    };
    for (int b = 0; b < 6; ++b)
        batchOf(600, b != bare);
    if (removing) {
        // Taking the record out of records keeps the expectation in step with the model. The next
        // batch counts on from 3599, so its first key, me0f, is one an older record holds; the
        // sorted lists keep duplicates, so the comparison still works.
        const QVariant gone = records.takeAt(17);
        model.removeObjects({gone});
        batchOf(600, true);
    }
    if (waited)
        model.waitUntilSearchIndexed();
    // Folds and splits with WordFilter itself, unlike filterAsTyped, so this test is about which
    // records are found and not about how letters are folded.
    const auto expected = [&](const QString &typed) {
        QStringList shown;
        const QStringList words = WordFilter::words(typed);
        for (const QVariant &r : records) {
            const QString hay = WordFilter::fold(ListModel::valueOf(r, "key").toString() + '\n' +
                                                 ListModel::valueOf(r, "text").toString());
            if (std::all_of(words.begin(), words.end(),
                            [&](const QString &w) { return hay.contains(w); }))
                shown << ListModel::valueOf(r, "key").toString();
        }
        shown.sort();
        return shown;
    };
    // "yon ca" looks for the inside of a word, "r," and "a," for a comma joined to a letter.
    // "dunes" matches nothing, since no piece begins with s.
    const QStringList steps{"c",      "ca",          "can",   "canyon", "canyons", "canyon",
                            "",       "NIGHT",       "né",    "ne",     "fjord",   "x-",
                            "x-ray",  "a b",         "ab",    "b a",    "m1",      "m1 ca",
                            "yon ca", "harbor dune", "dunes", "r,",     "a,",      ""};
    for (const QString &typed : steps) {
        model.setFilterText(typed);
        QStringList shown = keysOf(model.arrangedObjects());
        shown.sort();
        QCOMPARE(shown, expected(typed));
    }
}

// A query is answered from an earlier one where it can: narrowed from the rows shown or a
// remembered result, widened back to a remembered one, or every record. Each step shows exactly
// the records whose texts hold every word, in the table's order, and resets the rows once when
// they changed and not at all when they did not; lists of a few hundred records are read, of
// thousands looked up in the index.
void ListModelTest::filterFromEarlierResults_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("steps");
    const QList<QPair<const char *, QStringList>> sequences{
        {"extended", {"c", "ca", "can", "cany", "canyon", "canyons", "canyons n"}},
        {"shortened", {"canyons n", "canyons", "canyon", "cany", "ca", "c", ""}},
        {"typed and taken back",
         {"n", "ni", "nig", "night", "nigh", "ni", "n", "", "n", "ni", "nigh", "night"}},
        {"a word in the middle changed",
         {"can nig har", "can nit har", "can ni har", "can n har", "can har"}},
        {"words in another order",
         {"night canyon", "canyon night", "night", "canyon night", "nigh can", "can"}},
        {"accents and case", {"ete", "ÉTÉ", "été", "Ete stra", "strasse", "STRASSE é", "e", "E"}},
        {"every record, then fewer", {"k", "k 1", "1 k", "k", "k1", "k"}},
        {"one byte words", {"a", "a m", "m a 1", "1", "x-", "-", "- x", "x"}},
    };
    for (const int count : {300, 4000})
        for (const auto &[name, steps] : sequences)
            QTest::addRow("%s, %d records", name, count) << count << steps;
}

void ListModelTest::filterFromEarlierResults() {
    QFETCH(int, count);
    QFETCH(QStringList, steps);
    const QStringList keys{QStringLiteral("key"), QStringLiteral("text")};
    ListModel model(keys);
    // Descending, so that the table's order is not the order the records came in.
    model.setSortKey(QStringLiteral("key"), Qt::DescendingOrder);
    model.setFilterKeys(keys);
    const QStringList pieces{"Canyon", "canyons", "night", "Été",   "straße", "harbor",
                             "nigh",   "a",       "m1",    "x-ray", "ÉTÉ",    "dune"};
    quint32 seed = 5;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int first = 0; first < count; first += 500) {
        QVariantList batch;
        QByteArrayList texts;
        for (int i = first; i < std::min(count, first + 500); ++i) {
            QString text;
            for (int k = 0; k < 3; ++k)
                text += pieces.at(next() % pieces.size()) + u' ';
            batch.append(described(QStringLiteral("k%1").arg(next() % 4096, 0, 16), text));
            texts.append(ListModel::searchTextOf(batch.last(), keys));
        }
        model.addObjects(batch, texts);
    }
    model.waitUntilSearchIndexed();
    const auto named = [](const QVariant &r) {
        return ListModel::valueOf(r, "key").toString() + ' ' +
               ListModel::valueOf(r, "text").toString();
    };
    // Every record in the table's order, with its text folded.
    QList<QPair<QString, QString>> every;
    for (const QVariant &r : model.arrangedObjects())
        every.append({named(r), WordFilter::fold(ListModel::valueOf(r, "key").toString() + '\n' +
                                                 ListModel::valueOf(r, "text").toString())});
    const auto expected = [&](const QString &typed) {
        QStringList shown;
        const QStringList words = WordFilter::words(typed);
        for (const auto &[name, hay] : every)
            if (std::all_of(words.begin(), words.end(),
                            [&](const QString &w) { return hay.contains(w); }))
                shown << name;
        return shown;
    };
    const auto shownNow = [&] {
        QStringList shown;
        for (const QVariant &r : model.arrangedObjects())
            shown << named(r);
        return shown;
    };
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    QStringList before = shownNow();
    int resets = 0;
    // Twice through, the second time with the results of the first remembered.
    for (int round = 0; round < 2; ++round)
        for (const QString &typed : steps) {
            model.setFilterText(typed);
            const QStringList want = expected(typed);
            QCOMPARE(shownNow(), want);
            QCOMPARE(model.rowCount(), want.size());
            resets += want != before;
            QCOMPARE(reset.size(), resets);
            before = want;
        }
    QCOMPARE(layout.size(), 0);
}

// The rows of a narrow query are found from each record's row in the table, which a sort, a
// removal or an arrival changes: after each, every query shows exactly its records in the
// table's new order.
void ListModelTest::filterResorted_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("sorted the other way") << "sort";
    QTest::newRow("a record removed and one more come") << "replace";
}

void ListModelTest::filterResorted() {
    QFETCH(QString, change);
    const QStringList keys{QStringLiteral("key"), QStringLiteral("text")};
    ListModel model(keys);
    model.setSortKey(QStringLiteral("key"), Qt::DescendingOrder);
    model.setFilterKeys(keys);
    const QStringList pieces{"canyon", "night",  "harbor", "m1",  "dune",   "a",
                             "ruins",  "temple", "duel",   "ice", "frozen", "fort"};
    QVariantList records;
    const auto more = [&](int first, int n) {
        QVariantList batch;
        QByteArrayList texts;
        for (int i = first; i < first + n; ++i) {
            batch.append(
                described(QStringLiteral("k%1").arg((i * 2654435761u) % 65521, 5, 10, QChar(u'0')),
                          pieces.at(i % 12) + u' ' + pieces.at(i / 12 % 12)));
            texts.append(ListModel::searchTextOf(batch.last(), keys));
        }
        records += batch;
        model.addObjects(batch, texts);
    };
    more(0, 4000);
    model.waitUntilSearchIndexed();
    const auto expected = [&](const QString &typed) {
        QStringList shown;
        const QStringList words = WordFilter::words(typed);
        for (const QVariant &r : records) {
            const QString hay = ListModel::valueOf(r, "key").toString() + '\n' +
                                ListModel::valueOf(r, "text").toString();
            if (std::all_of(words.begin(), words.end(),
                            [&](const QString &w) { return hay.contains(w); }))
                shown << ListModel::valueOf(r, "key").toString();
        }
        std::sort(shown.begin(), shown.end());
        if (model.sortOrder() == Qt::DescendingOrder)
            std::reverse(shown.begin(), shown.end());
        return shown;
    };
    // Few rows among many (each put at its row), and many (the rows looked through).
    const QStringList steps{"canyon", "canyon night", "n", "n canyon", "e", "m1", "a", ""};
    for (const QString &typed : steps) {
        model.setFilterText(typed);
        QCOMPARE(keysOf(model.arrangedObjects()), expected(typed));
    }
    model.setFilterText(QStringLiteral("m1"));
    if (change == QLatin1String("sort")) {
        model.sort(0, Qt::AscendingOrder);
    } else {
        model.removeObjects({records.takeAt(0)});
        more(4000, 1);
    }
    for (const QString &typed : steps) {
        model.setFilterText(typed);
        QCOMPARE(keysOf(model.arrangedObjects()), expected(typed));
    }
}

// Words found in many records, in some from the first on, in others only from later on or only
// early: every query shows exactly the records holding its words, as the index catches up and
// once it has.
void ListModelTest::filterCommonWords() {
    const QStringList keys{QStringLiteral("key"), QStringLiteral("text")};
    ListModel model(keys);
    model.setSortKey(QStringLiteral("key"));
    model.setFilterKeys(keys);
    for (int first = 0; first < 6000; first += 250) {
        QVariantList batch;
        QByteArrayList texts;
        for (int i = first; i < first + 250; ++i) {
            QStringList words{"common"};
            if (i % 2 == 0)
                words << "half";
            if (i % 8 == 5)
                words << "eighth";
            if (i % 9 == 0)
                words << "ninth";
            if (i >= 3000)
                words << "late";
            if (i < 1500)
                words << "early";
            if (i == 5999)
                words << "last";
            batch.append(described(QStringLiteral("r%1").arg((i * 7919) % 6007), words.join(u' ')));
            texts.append(ListModel::searchTextOf(batch.last(), keys));
        }
        model.addObjects(batch, texts);
    }
    // In the table's order.
    const QVariantList every = model.arrangedObjects();
    const auto expected = [&](const QString &typed) {
        QStringList shown;
        const QStringList words = WordFilter::words(typed);
        for (const QVariant &r : every) {
            const QString hay = ListModel::valueOf(r, "key").toString() + '\n' +
                                ListModel::valueOf(r, "text").toString();
            if (std::all_of(words.begin(), words.end(),
                            [&](const QString &w) { return hay.contains(w); }))
                shown << ListModel::valueOf(r, "key").toString();
        }
        return shown;
    };
    const QStringList steps{
        "common",     "half",        "eighth", "ninth", "late", "early", "last",     "half late",
        "early late", "half eighth", "al",     "ommo",  "ig",   "h",     "commonly", ""};
    for (const bool waited : {false, true}) {
        if (waited)
            model.waitUntilSearchIndexed();
        for (const QString &typed : steps) {
            model.setFilterText(typed);
            QCOMPARE(keysOf(model.arrangedObjects()), expected(typed));
        }
    }
}

void ListModelTest::oneLineCells() {
    ListModel model({QStringLiteral("key"), QStringLiteral("text")});
    // Each line end becomes one blank, \r\n counting as one, and the last one leaves the blank at
    // the end of the expected cell.
    const QString text = QStringLiteral("First line\r\nsecond\rthird\nend\n");
    model.addObject(described("a", text));
    model.addObject(described("b", ""));
    // The function is set for the key column. The text column has none, so its accessible text is
    // the one-line display text.
    model.setAccessibleText(QStringLiteral("key"), [](const QVariant &record) {
        return "spoken " + ListModel::valueOf(record, "key").toString();
    });
    const QModelIndex cell = model.index(0, 1);
    QCOMPARE(cell.data().toString(), QStringLiteral("First line second third end "));
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), text);
    QCOMPARE(cell.data(Qt::AccessibleTextRole).toString(), cell.data().toString());
    QCOMPARE(ListModel::valueOf(model.arrangedObjects().first(), "text").toString(), text);
    QVERIFY(!model.index(1, 1).data(Qt::ToolTipRole).isValid());  // no empty tooltip
    QCOMPARE(model.index(1, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("spoken b"));
}

// Item models, selection models and QImage work without a GUI application, so this test needs no
// display.
QTEST_GUILESS_MAIN(ListModelTest)
#include "tst_listmodel.moc"
