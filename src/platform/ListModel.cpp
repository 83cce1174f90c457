/*
 * Holds a list of QVariant records and presents it as a table, one row per record and one column
 * per named property. An embedded proxy sorts the rows without touching the stored order, and the
 * selection model works on the proxy's indexes. A row number taken from either one must therefore
 * go through mapToSource before it can index the records. Changes to the records are wrapped in
 * the matching begin and end calls, which is how the proxy and the selection stay in step.
 */
#include "platform/ListModel.h"

#include <QImage>
#include <QMetaProperty>
#include <QPixmap>
#include <algorithm>

// The titles start as a copy of columnNames, not of the parameter, which has been moved from by
// then; columnNames must therefore be initialised before them.
ListModel::ListModel(QStringList columns, QObject *parent)
    : QAbstractTableModel(parent),
      columnNames(std::move(columns)),
      titles(columnNames),
      proxy(this),
      selectionModel(&proxy, this) {
    proxy.setSourceModel(this);
    // Sorting reads ValueRole, so values are compared as their own types: 9 comes before 10, not
    // after it as text would.
    proxy.setSortRole(ValueRole);
    proxy.setSortLocaleAware(true);
    proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
    proxy.setDynamicSortFilter(true);
}

// Maps and hashes are looked up by key, other records through their meta-object's properties. An
// unknown name, or a type without a meta-object, gives an invalid QVariant.
QVariant ListModel::valueOf(const QVariant &record, const QString &name) {
    if (record.typeId() == QMetaType::QVariantMap)
        return record.toMap().value(name);
    if (record.typeId() == QMetaType::QVariantHash)
        return record.toHash().value(name);
    const QMetaObject *meta = record.metaType().metaObject();
    if (!meta)
        return {};
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index < 0)
        return {};
    return meta->property(index).readOnGadget(record.constData());
}

void ListModel::setSortKey(const QString &name, Qt::SortOrder order) {
    sortName = name;
    const int column = columnNames.indexOf(name);
    // A name that is no column sorts by -1, which puts the proxy back into the order of the
    // records.
    if (column >= 0)
        proxy.sort(column, order);
    else
        proxy.sort(-1);
}

void ListModel::setColumnTitles(const QStringList &newTitles) {
    titles = newTitles;
    emit headerDataChanged(Qt::Horizontal, 0, int(columnNames.size()) - 1);
}

QVariantList ListModel::arrangedObjects() const {
    QVariantList out;
    out.reserve(records.size());
    // Walks the proxy's rows, so the result is in sorted order while the records keep the order of
    // insertion.
    for (int row = 0; row < proxy.rowCount(); ++row)
        out.append(records.at(proxy.mapToSource(proxy.index(row, 0)).row()));
    return out;
}

void ListModel::addObject(const QVariant &record) {
    addObjects({record});
}

void ListModel::addObjects(const QVariantList &batch) {
    if (batch.isEmpty())
        return;
    const int first = int(records.size());
    // The last row is inclusive: two records added to three announce rows 3 to 4.
    beginInsertRows({}, first, first + int(batch.size()) - 1);
    records.append(batch);
    endInsertRows();
}

void ListModel::removeObjects(const QVariantList &toRemove) {
    if (toRemove.isEmpty())
        return;
    // Removing everything in displayed order takes one reset instead of one signal pair per row.
    // The size test comes first and spares building the arranged list for small removals.
    if (toRemove.size() >= records.size() && toRemove == arrangedObjects()) {
        removeAllObjects();
        return;
    }
    for (const QVariant &record : toRemove) {
        // Looked up anew each time, because earlier removals shift the rows. Only the first equal
        // record goes, so a duplicate needs its own entry in toRemove.
        const qsizetype row = records.indexOf(record);
        if (row < 0)
            continue;
        beginRemoveRows({}, int(row), int(row));
        records.removeAt(row);
        endRemoveRows();
    }
}

void ListModel::removeAllObjects() {
    if (records.isEmpty())
        return;
    beginResetModel();
    records.clear();
    endResetModel();
}

QVariantList ListModel::selectedObjects() const {
    QModelIndexList rows = selectionModel.selectedRows();
    // selectedRows() promises no order; sorting by proxy row before mapping gives the order on
    // screen.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QVariantList out;
    for (const QModelIndex &index : rows) {
        const QModelIndex source = proxy.mapToSource(index);
        if (source.isValid())
            out.append(records.at(source.row()));
    }
    return out;
}

int ListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(records.size());
}

int ListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columnNames.size());
}

QVariant ListModel::data(const QModelIndex &index, int role) const {
    // Guards both at() calls below against an index that is invalid, out of range or from another
    // model.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariant &record = records.at(index.row());
    if (role == RecordRole)
        return record;
    const QVariant value = valueOf(record, columnNames.at(index.column()));
    const int type = value.typeId();
    const bool isImage = type == QMetaType::QImage || type == QMetaType::QPixmap;
    switch (role) {
        case ValueRole:
            // An image has no text or sortable value, so it is given out under DecorationRole
            // alone.
            return isImage ? QVariant() : value;
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return isImage ? QVariant() : value;
        case Qt::DecorationRole:
            return isImage ? value : QVariant();
        default:
            return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A section beyond the titles, possible when setColumnTitles got a short list, falls back to
    // Qt's default header, the section number.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= titles.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return titles.at(section);
}
