// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/UniformRowHeader.h"

// Puts a one-column counting model between the header and the table's model. `setModel` passes the
// table's model to `follow`, which connects to its signals and takes the first count; the header
// is given `count` once and keeps it. Insertions and removals then shift `rows` by their size,
// while other changes go through `recount`.
UniformRowHeader::UniformRowHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

void UniformRowHeader::setModel(QAbstractItemModel *model) {
    count.follow(model);
    if (QHeaderView::model() != &count)
        QHeaderView::setModel(&count);
}

void UniformRowHeader::RowCount::follow(QAbstractItemModel *model) {
    if (model == followed)
        return;
    if (followed)
        disconnect(followed, nullptr, this, nullptr);
    followed = model;
    recount();
    if (!model)
        return;
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (parent.isValid())
                    return;
                // Rows 2 to 4 put into 10 are announced as 10 to 12, and `rows` becomes 13.
                beginInsertRows({}, rows, rows + last - first);
                rows += last - first + 1;
                endInsertRows();
            });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (parent.isValid())
                    return;
                beginRemoveRows({}, rows - (last - first + 1), rows - 1);
                rows -= last - first + 1;
                endRemoveRows();
            });
    connect(model, &QAbstractItemModel::modelReset, this, &RowCount::recount);
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] {
        // A sort that keeps the number of rows needs no reset here.
        if (followed && followed->rowCount() != rows)
            recount();
    });
    // The model's own part is already destroyed when this signal comes, so `recount` must find
    // null and take 0.
    connect(model, &QObject::destroyed, this, [this] {
        followed = nullptr;
        recount();
    });
}

void UniformRowHeader::RowCount::recount() {
    const int wanted = followed ? followed->rowCount() : 0;
    // Qt's header keeps an item per row. Reset to fewer rows, it asks each row it keeps whether
    // it is hidden, which costs more than making that row afresh once fewer than half stay: the
    // header is then emptied first.
    if (wanted < rows / 2) {
        // From 1000 rows, a drop to 499 comes through here; one to 500 does not.
        beginResetModel();
        rows = 0;
        endResetModel();
    }
    beginResetModel();
    rows = wanted;
    endResetModel();
}

int UniformRowHeader::RowCount::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : rows;
}

int UniformRowHeader::RowCount::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : 1;
}
