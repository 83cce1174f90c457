/*
 * Keeps records and their sort keys side by side in arrival order, and shows them through `order`,
 * which holds for each row the index of its record. Arrivals are added at the end, given keys and,
 * if they belong elsewhere, merged into place; sorting makes all keys anew and sorts the indexes.
 * Both then go through reorder(), which carries the views' persistent indexes along. Comparisons
 * read the stored keys alone, so the keys must match the current sort column before anything is
 * compared.
 */
#include "platform/lists/ArrangedRecords.h"

#include <algorithm>
#include <numeric>

#include "platform/lists/ListModel.h"

ArrangedRecords::ArrangedRecords(const QStringList &columns, QObject *parent)
    : QAbstractTableModel(parent),
      columnNames(columns),
      titles(columns),
      // The C locale would sort by code point ("Zed" before "ant"); English rules serve better.
      collator(QLocale::system().language() == QLocale::C ? QLocale(QLocale::English)
                                                          : QLocale::system()) {
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);  // "map2" before "map10"
}

// The arrival number is handed in rather than taken here, so that making a key again for another
// column keeps the record's place among ties.
ArrangedRecords::Key ArrangedRecords::keyOf(const QVariant &record, quint64 arrival) const {
    const QString text = sortColumn < 0
                             ? QString()
                             : ListModel::valueOf(record, columnNames.at(sortColumn)).toString();
    return {collator.sortKey(text), text, arrival};
}

// Texts the collator holds equal, such as "Ant" and "ant", are told apart by their characters, and
// equal texts by arrival. Arrival numbers differ, so no two records tie; they count upwards in
// descending order too.
bool ArrangedRecords::before(const Key &a, const Key &b) const {
    if (sortColumn >= 0) {
        int c = a.collated.compare(b.collated);
        if (c == 0)
            c = a.text.compare(b.text);
        if (c != 0)
            return sortOrder == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    return a.arrival < b.arrival;
}

void ArrangedRecords::reorder(std::vector<int> newOrder) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Where each record stood before, to move the views' persistent indexes along.
    std::vector<int> rowOf(arrived.size());
    // Turns the new order round, from record to row: {2, 0, 1} gives {1, 2, 0}. It must hold every
    // record's index exactly once.
    for (size_t row = 0; row < newOrder.size(); ++row)
        rowOf[size_t(newOrder[row])] = int(row);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    // An old row leads to its record through `order`, which therefore must not be replaced until
    // this loop is done.
    for (const QModelIndex &index : from)
        to.append(index.isValid()
                      ? this->index(rowOf[size_t(order[size_t(index.row())])], index.column())
                      : QModelIndex());
    order = std::move(newOrder);
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ArrangedRecords::sortBy(int column, Qt::SortOrder newOrder) {
    // A column out of range means arrival order. It is set before the keys are made, since keyOf()
    // reads it.
    sortColumn = column >= 0 && column < columnNames.size() ? column : -1;
    sortOrder = newOrder;
    for (qsizetype i = 0; i < arrived.size(); ++i)
        keys[size_t(i)] = keyOf(arrived.at(i), keys[size_t(i)].arrival);
    std::vector<int> sorted = order;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [this](int a, int b) { return before(keys[size_t(a)], keys[size_t(b)]); });
    reorder(std::move(sorted));
}

void ArrangedRecords::append(const QVariantList &batch) {
    if (batch.isEmpty())
        return;
    const int oldCount = int(order.size());
    // The batch goes in at the end first, then one reordering puts every record in its place.
    beginInsertRows({}, oldCount, oldCount + int(batch.size()) - 1);
    keys.reserve(keys.size() + size_t(batch.size()));
    for (const QVariant &record : batch) {
        order.push_back(int(arrived.size()));
        arrived.append(record);
        keys.push_back(keyOf(record, arrivals++));
    }
    endInsertRows();

    // From here on the numbers are indexes into `arrived`, sorted by their keys.
    std::vector<int> incoming(order.begin() + oldCount, order.end());
    std::sort(incoming.begin(), incoming.end(),
              [this](int a, int b) { return before(keys[size_t(a)], keys[size_t(b)]); });
    // Nothing moves when the batch is already sorted and its first record follows the last old
    // row. Without a sort column that is so for every batch.
    const bool inPlace = std::equal(incoming.begin(), incoming.end(), order.begin() + oldCount) &&
                         (oldCount == 0 || before(keys[size_t(order[size_t(oldCount - 1)])],
                                                  keys[size_t(incoming.front())]));
    if (inPlace)
        return;  // the usual case for a list kept in arrival order

    // Each arrival's place among the old rows by binary search: b log n comparisons in all,
    // where a plain merge would compare against every old row.
    std::vector<int> merged;
    merged.reserve(order.size());
    const auto oldEnd = order.begin() + oldCount;
    auto next = order.begin();
    // As the arrivals are sorted, each search starts where the last one ended. Old rows a, c, e
    // with arrivals b, d: a is copied and b added, then c and d, and the rest, e, comes after the
    // loop.
    for (const int record : incoming) {
        const auto place = std::upper_bound(next, oldEnd, record, [this](int a, int b) {
            return before(keys[size_t(a)], keys[size_t(b)]);
        });
        merged.insert(merged.end(), next, place);
        merged.push_back(record);
        next = place;
    }
    merged.insert(merged.end(), next, oldEnd);
    reorder(std::move(merged));
}

bool ArrangedRecords::remove(const QVariant &record) {
    const qsizetype index = arrived.indexOf(record);
    if (index < 0)
        return false;
    const auto at = std::find(order.begin(), order.end(), int(index));
    const int row = int(at - order.begin());
    beginRemoveRows({}, row, row);
    order.erase(at);
    // Indexes past the removed record move down by one: taking record 1 out of {2, 0, 1} leaves
    // {2, 0}, which becomes {1, 0}. `arrivals` is not lowered, so later records still come last
    // among ties.
    for (int &i : order)
        if (i > index)
            --i;
    arrived.removeAt(index);
    keys.erase(keys.begin() + index);
    endRemoveRows();
    return true;
}

void ArrangedRecords::clear() {
    if (arrived.isEmpty())
        return;
    beginResetModel();
    arrived.clear();
    keys.clear();
    order.clear();
    endResetModel();
}

QVariantList ArrangedRecords::records() const {
    QVariantList out;
    out.reserve(qsizetype(order.size()));
    for (const int i : order)
        out.append(arrived.at(i));
    return out;
}

QVariant ArrangedRecords::recordAt(int row) const {
    return row >= 0 && size_t(row) < order.size() ? arrived.at(order[size_t(row)]) : QVariant();
}

int ArrangedRecords::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(order.size());
}

int ArrangedRecords::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columnNames.size());
}

QVariant ArrangedRecords::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return ListModel::cellData(recordAt(index.row()), columnNames.at(index.column()), role);
}

QVariant ArrangedRecords::headerData(int section, Qt::Orientation orientation, int role) const {
    // A section without a title falls to the base class, which numbers it.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= titles.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return titles.at(section);
}

void ArrangedRecords::setColumnTitles(const QStringList &newTitles) {
    titles = newTitles;
    emit headerDataChanged(Qt::Horizontal, 0, int(columnNames.size()) - 1);
}
