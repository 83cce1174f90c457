// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QByteArrayList>
#include <QItemSelectionModel>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/lists/ArrivalOrder.h"
#include "platform/lists/RowOrder.h"
#include "platform/lists/SearchIndex.h"
#include "platform/lists/SearchTexts.h"
#include "platform/lists/SortKey.h"

// The records behind a table, as an array controller keeps them, and the model the table shows.
// A record is a QVariant holding either a QVariantMap or a Q_GADGET value; the cells are the
// record's named values, read afresh each time the view asks (`valueOf`). Rows are the arranged
// records: sorted by the sort key (ties in the order they came), narrowed by the filter words.
// A batch of arrivals costs its own size times a binary search: each is put in its place, and
// the view is told of the rows inserted there. `selection()` is the view's selection; it follows
// its records through arrivals, removals, sorting and filtering.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ListModel(QStringList columns, QObject *parent = nullptr);
    ~ListModel() override;

    static QVariant valueOf(const QVariant &record, const QString &name);
    // The same of a Q_GADGET value of the type `meta` describes, read where it lies.
    static QVariant valueOf(const QMetaObject &meta, const void *gadget, const QString &name);

    QStringList columns() const { return columnNames; }
    void setSortKey(const QString &name, Qt::SortOrder order = Qt::AscendingOrder);
    QString sortKey() const { return sortName; }
    Qt::SortOrder sortOrder() const { return order; }
    // A click on a heading: sorts by that column.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The records in the order the table presents them, the filter applied.
    QVariantList arrangedObjects() const;
    // Every record, in the order they came.
    QVariantList content() const;
    int contentCount() const { return int(entries.size()); }
    void addObject(const QVariant &record);
    // `searchTexts`, when given, holds each record's search text (see `searchTextOf`), made
    // where the records were, so that neither arrival nor a keystroke has to make it here.
    // `arranged`, when given, holds each record's sort key and its row, made where the records
    // were (by `SortKey::of` of the value named `arranged.column`, as `valueOf` reads it): the
    // keys serve while the list is sorted by that value, the rows while it is so ascending and
    // holds the records that came with rows alone; a row is checked against its neighbours, and
    // a wrong one looked for.
    void addObjects(const QVariantList &batch, const QByteArrayList &searchTexts = {},
                    const ArrivalOrder &arranged = {});
    // Removes each given record once (compared by value).
    void removeObjects(const QVariantList &toRemove);
    void removeAllObjects();
    // The selected records, in the order the table presents them.
    QVariantList selectedObjects() const;
    QVariant recordAt(int row) const;
    QItemSelectionModel *selection() { return &selectionModel; }

    // The values the filter looks in, and what is typed: rows then hold the records whose values
    // hold every word, ignoring case and accents. An empty text shows every record.
    void setFilterKeys(const QStringList &names);
    void setFilterText(const QString &text);
    // What the filter looks in for a record: its filter values, folded.
    static QByteArray searchTextOf(const QVariant &record, const QStringList &names);
    static QByteArray searchTextOf(const QMetaObject &meta, const void *gadget,
                                   const QStringList &names);
    // Search texts made elsewhere (by `searchTextOf`) for the records from the `first`th in the
    // order they came, so the first keystroke need not read them.
    void setSearchTexts(qsizetype first, const QByteArrayList &texts);
    // Whether every record's search text is made.
    bool searchTextsKnown() const { return searched.knownCount() == entries.size(); }
    // The memory the search texts and the index of their words hold, in bytes.
    size_t searchTextBytes() const { return searched.bytesHeld(); }
    size_t searchIndexBytes() const { return wordIndex.bytesHeld(); }
    // Waits until the words of every search text handed over are indexed.
    void waitUntilSearchIndexed() const { wordIndex.waitUntilIndexed(); }
    QString filterText() const { return filter; }

    // What an assistive technology reads for a column's cell, in place of the value shown.
    using AccessibleText = std::function<QString(const QVariant &record)>;
    void setAccessibleText(const QString &name, AccessibleText text);
    // What a column's cells show, in place of the record's own value (which may be costly to
    // make, as a picture decoded from disk is): for display, decoration, tooltip and sorting.
    using CellValue = std::function<QVariant(const QVariant &record)>;
    void setCellValue(const QString &name, CellValue value);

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
    // A record with what arranging it needs, made once when it arrives. Kept in a deque, which
    // never moves what it holds as it grows.
    struct Entry {
        QVariant record;
        std::optional<SortKey> key;
    };
    using Id = quint32;  // an entry's place in `entries`

    void makeKey(Entry &entry) const;
    QVariant cellValue(const QVariant &record, const QString &name) const;
    bool before(Id a, Id b) const;
    std::string_view searchText(Id id);
    bool shows(Id id);
    // Rows shown: every record, or the filter's matches.
    RowOrder &rows() { return filtering ? matched : all; }
    const RowOrder &rows() const { return filtering ? matched : all; }
    // The row of a shown record, -1 when it is not shown.
    int rowOf(Id id) const;
    // What a query matched: how many records, and their rows in the table's order, shared by
    // the results that match the same records; none when it matched every record (the rows are
    // then `all`'s).
    struct Result {
        QStringList words;
        size_t count = 0;
        std::shared_ptr<const std::vector<Id>> rows;
        bool every() const { return !rows; }
    };
    using Results = std::shared_ptr<const Result>;
    // Rebuilds what is shown, the selection kept on the records it was on.
    void refilter(bool narrowing);
    // The records the words match.
    Results matching(bool narrowing);
    bool matches(Id id, quint64 classes, bool classesSuffice, const QByteArrayList &words);
    // One bit a record, in arrival order: whether it matches the words. The index answers for
    // the records it covers, the others are read.
    std::vector<quint64> matchingRecords();
    // The content changed: results remembered for earlier words no longer hold.
    void contentChanged() {
        remembered.clear();
        shownResult.reset();
        rowsInAll.clear();
        queriedSinceChange = false;
    }
    // The rows of `all` that the records set in `bits` (one a record) hold, in order.
    std::vector<Id> rowsOf(const std::vector<quint64> &bits, size_t count);
    std::vector<Id> selectedIds() const;
    void select(const std::vector<Id> &ids, std::optional<Id> current);

    QStringList columnNames;
    QStringList titles;
    QString sortName;
    int sortColumn = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    std::deque<Entry> entries;
    // The run of arrivals (ArrivalOrder::sequence) whose first records, and nothing else, the
    // list holds in the order they came; none.
    quint64 arrivalSequence = 0;
    SearchTexts searched;   // each entry's folded filter values in UTF-8
    SearchIndex wordIndex;  // the words of the texts handed over with their records
    RowOrder all;           // every record, arranged
    RowOrder matched;       // the filter's matches, arranged, while a filter is set
    bool filtering = false;
    // Selected records the filter hides, selected again once shown; forgotten when the user
    // chooses anew.
    std::vector<Id> held;
    bool selecting = false;
    QStringList filterNames;
    QString filter;
    QStringList words;
    QByteArrayList wordBytes;  // the same in UTF-8
    QHash<QString, AccessibleText> accessibleTexts;
    QHash<QString, CellValue> cellValues;
    // The matches of the last few queries, newest last, so that taking a letter back shows at
    // once what it showed before; a change of the records forgets them.
    std::deque<Results> remembered;
    // The result `matched` holds, while nothing has changed it since.
    Results shownResult;
    // Each record's row in `all`, while the records and their order are as they were when it
    // was made; empty until a filter needs it.
    std::vector<Id> rowsInAll;
    // Whether a query has run since the content last changed. Records arriving between
    // keystrokes would forget the rows at once, so they are noted on the way only for a second
    // query over the same content.
    bool queriedSinceChange = false;
    QItemSelectionModel selectionModel;
    // Records let go of in bulk are destroyed a few milliseconds' worth at a time: a list of a
    // few hundred thousand takes longer to free than a frame lasts.
    void freeSome();
    std::vector<std::deque<Entry>> leftovers;
    QTimer freeing;
};
