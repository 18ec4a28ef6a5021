#pragma once
// Grids in widget tests: what a grid shows, row by row, and a click on a column title as the clerk
// makes it.
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>
#include <QTest>

namespace kolva::test {

// The texts of a column in the order the grid shows its rows.
inline QStringList shownColumn(const QTableView* view, int column) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, column).data().toString();
    return out;
}

inline void clickTitle(QTableView* view, int column) {
    QWidget* window = view->window();
    if (!window->isVisible())
        window->show();
    QHeaderView* h = view->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
}

} // namespace kolva::test
