#include <QAbstractItemModelTester>
#include <QImage>
#include <QTest>

#include "platform/lists/ListModel.h"

namespace {

struct Entry {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QImage image MEMBER image)
  public:
    QString name;
    QImage image;
    friend bool operator==(const Entry &a, const Entry &b) { return a.name == b.name; }
};

QVariant key(const QString &k, const QString &action) {
    return QVariantMap{{QStringLiteral("key"), k}, {QStringLiteral("action"), action}};
}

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
    void removeObjects_data();
    void removeObjects();
    void selectedObjectsInArrangedOrder();
    void gadgetRecordCells();
    void batchesMergeIntoOrder();
};

void ListModelTest::arrangedBySortKey() {
    ListModel model({QStringLiteral("key"), QStringLiteral("action")});
    QAbstractItemModelTester sourceTester(&model);
    QAbstractItemModelTester arrangedTester(model.arranged());
    model.setSortKey(QStringLiteral("key"));
    model.addObjects({key("w", "forward"), key("A", "left"), key("space", "jump")});
    model.addObject(key("b", "back"));
    QCOMPARE(keysOf(model.content()), (QStringList{"w", "A", "space", "b"}));
    QCOMPARE(keysOf(model.arrangedObjects()), (QStringList{"A", "b", "space", "w"}));
    QCOMPARE(model.arranged()->index(0, 1).data().toString(), QStringLiteral("left"));
    model.setSortKey(QStringLiteral("action"), Qt::DescendingOrder);
    QCOMPARE(keysOf(model.arrangedObjects()), (QStringList{"A", "space", "w", "b"}));
    // A key that names no column leaves the records in the order they came.
    model.setSortKey(QStringLiteral("nothing"));
    QCOMPARE(keysOf(model.arrangedObjects()), keysOf(model.content()));
    model.addObjects({});
    QCOMPARE(model.rowCount(), 4);
}

void ListModelTest::removeObjects_data() {
    QTest::addColumn<QStringList>("toRemove");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("one") << QStringList{"b"} << QStringList{"a", "c", "b2"};
    QTest::newRow("each given once") << QStringList{"a", "a"} << QStringList{"c", "b", "b2"};
    QTest::newRow("not there") << QStringList{"zz"} << QStringList{"a", "c", "b", "b2"};
    QTest::newRow("all in arranged order") << QStringList{"a", "b", "b2", "c"} << QStringList{};
    QTest::newRow("all in another order") << QStringList{"c", "b2", "a", "b"} << QStringList{};
    QTest::newRow("nothing") << QStringList{} << QStringList{"a", "c", "b", "b2"};
}

void ListModelTest::removeObjects() {
    QFETCH(QStringList, toRemove);
    QFETCH(QStringList, left);
    ListModel model({QStringLiteral("key")});
    QAbstractItemModelTester tester(model.arranged());
    model.setSortKey(QStringLiteral("key"));
    model.addObjects({key("a", ""), key("c", ""), key("b", ""), key("b2", "")});
    QVariantList records;
    for (const QString &k : toRemove)
        records << key(k, "");
    model.removeObjects(records);
    QCOMPARE(keysOf(model.content()), left);
    QCOMPARE(model.arranged()->rowCount(), left.size());
}

void ListModelTest::selectedObjectsInArrangedOrder() {
    ListModel model({QStringLiteral("key")});
    model.setSortKey(QStringLiteral("key"), Qt::DescendingOrder);
    model.addObjects({key("a", ""), key("c", ""), key("b", "")});
    QVERIFY(model.selectedObjects().isEmpty());
    QItemSelectionModel *selection = model.selection();
    QCOMPARE(selection->model(), model.arranged());
    selection->select(model.arranged()->index(2, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(model.arranged()->index(0, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(keysOf(model.selectedObjects()), (QStringList{"c", "a"}));
    // The selection follows its records through a removal.
    model.removeObjects({key("c", "")});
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
    const QModelIndex first = model.arranged()->index(0, 1);
    QCOMPARE(first.data().toString(), QStringLiteral("alpha"));
    const QModelIndex zetaImage = model.arranged()->index(1, 0);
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
    QAbstractItemModelTester tester(model.arranged());
    model.setSortKey(QStringLiteral("key"));
    int arrival = 0;
    for (const QStringList &batch : batches) {
        QVariantList records;
        for (const QString &k : batch)
            records << key(k, QString::number(arrival++));
        model.addObjects(records);
        if (model.rowCount() == 3) {  // select "map10" and follow it through the later batches
            model.selection()->select(model.arranged()->index(2, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
            QCOMPARE(keysOf(model.selectedObjects()), QStringList{"map10"});
        }
    }
    QCOMPARE(keysOf(model.arrangedObjects()),
             (QStringList{"0", "a", "B", "b", "m", "m", "m", "map2", "Map3", "map10", "z"}));
    QStringList actions;
    for (const QVariant &r : model.arrangedObjects())
        actions << ListModel::valueOf(r, QStringLiteral("action")).toString();
    // Equal keys keep the order they came in.
    QCOMPARE(actions.mid(4, 3), (QStringList{"0", "5", "9"}));
    QCOMPARE(keysOf(model.selectedObjects()), QStringList{"map10"});
    QCOMPARE(model.arranged()->index(0, 0).data().toString(), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(ListModelTest)
#include "tst_listmodel.moc"
