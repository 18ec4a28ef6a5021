#pragma once
// Sorting and column widths shared by every grid of the list and report windows: a click on a column title
// sorts by that column (numbers by value, text in pinyin order), a third click returns to the order the
// window loaded; columns are as wide as their contents, within a limit.
#include <QSortFilterProxyModel>
#include <QTableWidgetItem>

class QTableView;
class QTableWidget;

namespace kolva {

// Whether cell a sorts before cell b: numbers (or text that is a finite number) by value, other text in
// pinyin order, empty cells first.
bool cellLess(const QVariant& a, const QVariant& b);

class GridSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

// A table-widget cell that sorts as cellLess does.
class SortItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem& other) const override;
    QTableWidgetItem* clone() const override { return new SortItem(*this); }
};

// Shows model in view through a GridSortProxy and lets a click on a column title sort it; the rows keep
// the model's order until then. Returns the proxy (owned by the view).
GridSortProxy* sortable(QTableView* view, QAbstractItemModel* model);
// The same for a table widget (its items must be SortItems).
void sortable(QTableWidget* view);

// Model row of a view index / view index of a model row, through the view's proxy when it has one.
int sourceRow(const QTableView* view, const QModelIndex& viewIndex);
QModelIndex viewIndex(const QTableView* view, const QModelIndex& sourceIndex);

// Sizes the shown columns to their title and contents, each at most maxWidth pixels; the last column
// takes the room left. Call after the rows are loaded.
void fitColumns(QTableView* view, int maxWidth = 320);

} // namespace kolva
