#pragma once

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QStringList>
#include <QVariant>

#include "platform/lists/ArrangedRecords.h"

// The records behind a table, as an array controller keeps them. A record is a QVariant holding
// either a QVariantMap or a Q_GADGET value; the table's cells are the record's named values,
// read afresh each time the view asks (`valueOf`). `arranged()` is the model a view shows: the
// records sorted by the sort key; `selection()` is the view's selection over it.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ListModel(QStringList columns, QObject *parent = nullptr);

    static QVariant valueOf(const QVariant &record, const QString &name);
    // What a table cell of `record` shows under `role` for the value `name`.
    static QVariant cellData(const QVariant &record, const QString &name, int role);

    QStringList columns() const { return columnNames; }
    void setSortKey(const QString &name, Qt::SortOrder order = Qt::AscendingOrder);
    QString sortKey() const { return sortName; }

    // The records in the order the table presents them.
    QVariantList arrangedObjects() const;
    QVariantList content() const { return records; }
    void addObject(const QVariant &record);
    void addObjects(const QVariantList &batch);
    // Removes each given record once (compared by value).
    void removeObjects(const QVariantList &toRemove);
    void removeAllObjects();
    // The selected records, in the order the table presents them.
    QVariantList selectedObjects() const;

    QAbstractItemModel *arranged() { return &arrangement; }
    QItemSelectionModel *selection() { return &selectionModel; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The role under which data() answers a record's raw named value, for sorting and delegates.
    static constexpr int valueRole = Qt::UserRole + 1;
    static constexpr int recordRole = Qt::UserRole + 2;

    // Column titles shown in the header; default: the value names.
    void setColumnTitles(const QStringList &titles);

  private:
    QStringList columnNames;
    QString sortName;
    QVariantList records;
    ArrangedRecords arrangement;
    QItemSelectionModel selectionModel;
};
