// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPointer>

// The row header of a table whose rows all have one height and none is hidden. Qt's own header
// keeps an item per row and moves all those after a row put in, which makes every row inserted
// into a long sorted list cost the length of the list; this one is told only how many rows there
// are, as if each had come at the end, which for rows alike is the same thing. A reset to far
// fewer rows empties it first, which costs less than Qt's check of every row it keeps.
// Set it on the table before its model (QTableView::setVerticalHeader); the table owns it.
class UniformRowHeader : public QHeaderView {
    Q_OBJECT
  public:
    explicit UniformRowHeader(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // The table's selection is over its own model, not the count this header follows.
    void setSelectionModel(QItemSelectionModel *) override {}

  private:
    // As many rows as the followed model, each change told as rows added or taken at the end.
    class RowCount : public QAbstractTableModel {
      public:
        void follow(QAbstractItemModel *model);
        int rowCount(const QModelIndex &parent = {}) const override;
        int columnCount(const QModelIndex &parent = {}) const override;
        QVariant data(const QModelIndex &, int) const override { return {}; }

      private:
        void recount();
        QPointer<QAbstractItemModel> followed;
        int rows = 0;
    };
    RowCount count;
};
