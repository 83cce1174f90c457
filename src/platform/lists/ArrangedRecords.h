#pragma once

#include <QAbstractTableModel>
#include <QCollator>
#include <QStringList>
#include <QVariant>
#include <vector>

// The records of a list as a table presents them: sorted by one column's value (or in the order
// they came, when no column is chosen), ties kept in arrival order. A batch of arrivals is merged
// in one pass, so a list that grows by many thousand records costs n log n, not n squared.
// Owned and driven by its ListModel, which keeps the records in their arrival order.
class ArrangedRecords : public QAbstractTableModel {
    Q_OBJECT
  public:
    ArrangedRecords(const QStringList &columns, QObject *parent = nullptr);

    // -1 keeps arrival order.
    void sortBy(int column, Qt::SortOrder order);
    void append(const QVariantList &batch);
    // Removes the first record equal to `record`; false when there is none.
    bool remove(const QVariant &record);
    void clear();

    // The records in arranged order.
    QVariantList records() const;
    QVariant recordAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void setColumnTitles(const QStringList &titles);

  private:
    struct Key {
        // Made once per record, so that sorting compares bytes rather than running the
        // collation rules on every comparison.
        QCollatorSortKey collated;
        QString text;
        quint64 arrival;
    };
    Key keyOf(const QVariant &record, quint64 arrival) const;
    bool before(const Key &a, const Key &b) const;
    void reorder(std::vector<int> newOrder);

    QStringList columnNames;
    QStringList titles;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    QCollator collator;
    // Records and their keys stay in arrival order; `order` maps an arranged row to them, so a
    // reordering moves integers only.
    QVariantList arrived;
    std::vector<Key> keys;
    std::vector<int> order;
    quint64 arrivals = 0;
};
