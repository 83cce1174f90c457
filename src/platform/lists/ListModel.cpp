#include "platform/lists/ListModel.h"

#include <QImage>
#include <QMetaProperty>
#include <QPixmap>
#include <algorithm>

ListModel::ListModel(QStringList columns, QObject *parent)
    : QAbstractTableModel(parent),
      columnNames(std::move(columns)),
      arrangement(columnNames, this),
      selectionModel(&arrangement, this) {}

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
    arrangement.sortBy(int(columnNames.indexOf(name)), order);
}

void ListModel::setColumnTitles(const QStringList &newTitles) {
    arrangement.setColumnTitles(newTitles);
    emit headerDataChanged(Qt::Horizontal, 0, int(columnNames.size()) - 1);
}

QVariantList ListModel::arrangedObjects() const {
    return arrangement.records();
}

void ListModel::addObject(const QVariant &record) {
    addObjects({record});
}

void ListModel::addObjects(const QVariantList &batch) {
    if (batch.isEmpty())
        return;
    const int first = int(records.size());
    beginInsertRows({}, first, first + int(batch.size()) - 1);
    records.append(batch);
    endInsertRows();
    arrangement.append(batch);
}

void ListModel::removeObjects(const QVariantList &toRemove) {
    if (toRemove.isEmpty())
        return;
    if (toRemove.size() >= records.size() && toRemove == arrangedObjects()) {
        removeAllObjects();
        return;
    }
    for (const QVariant &record : toRemove) {
        const qsizetype row = records.indexOf(record);
        if (row < 0)
            continue;
        arrangement.remove(record);
        beginRemoveRows({}, int(row), int(row));
        records.removeAt(row);
        endRemoveRows();
    }
}

void ListModel::removeAllObjects() {
    if (records.isEmpty())
        return;
    arrangement.clear();
    beginResetModel();
    records.clear();
    endResetModel();
}

QVariantList ListModel::selectedObjects() const {
    QModelIndexList rows = selectionModel.selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QVariantList out;
    for (const QModelIndex &index : rows)
        if (index.isValid())
            out.append(arrangement.recordAt(index.row()));
    return out;
}

int ListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(records.size());
}

int ListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columnNames.size());
}

QVariant ListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return cellData(records.at(index.row()), columnNames.at(index.column()), role);
}

QVariant ListModel::cellData(const QVariant &record, const QString &name, int role) {
    switch (role) {
        case recordRole:
            return record;
        case valueRole:
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
        case Qt::DecorationRole:
            break;
        default:
            // Values may come from the disk: read them only for the roles that show them.
            return {};
    }
    const QVariant value = valueOf(record, name);
    const int type = value.typeId();
    const bool isImage = type == QMetaType::QImage || type == QMetaType::QPixmap;
    if (role == Qt::DecorationRole)
        return isImage ? value : QVariant();
    return isImage ? QVariant() : value;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return arrangement.headerData(section, orientation, role);
}
