/*
 * cellLess is the single ordering rule. GridSortProxy applies it to model-based views, and
 * SortItem applies it to table-widget cells. sortable wires either kind of grid to header clicks.
 * Once a grid is sorted, view rows no longer match model rows, so sourceRow and viewIndex
 * translate through any proxy. fitColumns caps column widths after loading.
 */
#include "gridsort.h"
#include "csv.h"

#include <QCollator>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>

namespace kolva {

namespace {

const QCollator& pinyin() {
    // Built once and reused. The Chinese locale gives pinyin order, and numeric mode puts "A2"
    // before "A10".
    static const QCollator c = [] {
        QCollator k(QLocale(QLocale::Chinese, QLocale::China));
        k.setNumericMode(true);
        return k;
    }();
    return c;
}

// Numeric variants compare by value. Anything else is parsed from its text by csv::finite, so
// "12.5" counts as 12.5 and "abc" as no number.
std::optional<double> numberOf(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toDouble();
    default:
        return csv::finite(v.toString());
    }
}

} // namespace

bool cellLess(const QVariant& a, const QVariant& b) {
    const QString ta = a.toString();
    const QString tb = b.toString();
    // Empty cells sort first: empty before "x" is true, "x" before empty is false, and two empty
    // cells are equal.
    if (ta.isEmpty() || tb.isEmpty())
        return ta.isEmpty() && !tb.isEmpty();
    const std::optional<double> na = numberOf(a);
    const std::optional<double> nb = numberOf(b);
    // Both must be numbers to compare by value, so "10" sorts after "9". A number beside text
    // falls through to the collator.
    if (na && nb)
        return *na < *nb;
    return pinyin().compare(ta, tb) < 0;
}

bool GridSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return cellLess(left.data(sortRole()), right.data(sortRole()));
}

bool SortItem::operator<(const QTableWidgetItem& other) const {
    return cellLess(data(Qt::DisplayRole), other.data(Qt::DisplayRole));
}

namespace {
void sortOnTitleClicks(QTableView* view) {
    QHeaderView* h = view->horizontalHeader();
    // Indicator -1 means no column is sorted and the rows stay in loaded order. Being clearable
    // lets a third click return to that order.
    h->setSortIndicator(-1, Qt::AscendingOrder); // the loaded order until a title is clicked
    h->setSortIndicatorClearable(true);
    view->setSortingEnabled(true);
}
} // namespace

GridSortProxy* sortable(QTableView* view, QAbstractItemModel* model) {
    auto* proxy = new GridSortProxy(view);
    proxy->setSourceModel(model);
    view->setModel(proxy);
    sortOnTitleClicks(view);
    return proxy;
}

void sortable(QTableWidget* view) {
    sortOnTitleClicks(view);
}

int sourceRow(const QTableView* view, const QModelIndex& viewIndex) {
    if (!viewIndex.isValid())
        return -1;
    // Without a proxy, the view row is the model row.
    if (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(view->model()))
        return proxy->mapToSource(viewIndex).row();
    return viewIndex.row();
}

QModelIndex viewIndex(const QTableView* view, const QModelIndex& sourceIndex) {
    if (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(view->model()))
        return proxy->mapFromSource(sourceIndex);
    return sourceIndex;
}

void fitColumns(QTableView* view, int maxWidth) {
    QHeaderView* h = view->horizontalHeader();
    // Stretch is turned off while resizing, so the last column is also measured by its contents
    // before the cap.
    h->setStretchLastSection(false);
    view->resizeColumnsToContents();
    int last = -1;
    for (int c = 0; c < h->count(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        last = c;
        if (view->columnWidth(c) > maxWidth)
            view->setColumnWidth(c, maxWidth);
    }
    // Stretch is turned back on only when at least one column is shown.
    h->setStretchLastSection(last >= 0);
}

} // namespace kolva
