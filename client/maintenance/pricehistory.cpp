/*
 * Builds a book's price history for one side. It picks the line, header, counterpart and discount
 * columns of the purchase or sales tables and adds each non-empty filter as a bound parameter. It
 * then reads the matching lines in date order. Each row's unit price is computed from its list
 * price and discount, and the highest, lowest and average are derived once all rows are read.
 */
#include "pricehistory.h"
#include "db.h"
#include "rounding.h"

#include <QSqlQuery>

#include <algorithm>

namespace kolva::maintenance {

PriceHistory priceHistory(Db& db, const PriceQuery& q) {
    const bool sales = q.side == PriceSide::Sales;
    const QString lines = sales ? QStringLiteral("show_all") : QStringLiteral("in_all");
    const QString headers = sales ? QStringLiteral("show_name") : QStringLiteral("in_name");
    const QString partyTable = sales ? QStringLiteral("xfdm") : QStringLiteral("gfdm");
    const QString discount = sales ? QStringLiteral("rate") : QStringLiteral("tax_rate");
    QString where = QStringLiteral("l.date1 >= ? AND l.date1 <= ? AND l.wz_code = ?");
    QVariantList params{q.from, q.to, q.goods};
    if (!q.person.isEmpty()) {
        where += QStringLiteral(" AND h.name1 = ?");
        params << q.person;
    }
    if (!q.department.isEmpty()) {
        where += QStringLiteral(" AND h.department = ?");
        params << q.department;
    }
    if (!q.party.isEmpty()) {
        // The first counterpart of that name; a name nobody has narrows nothing.
        const QVariant code = db.scalar(QStringLiteral("SELECT code FROM %1 WHERE unitname = ? ORDER BY %2 LIMIT 1")
                                            .arg(partyTable, db.storedOrder()),
                                        {q.party});
        if (code.isValid()) {
            where += QStringLiteral(" AND h.%1 = ?").arg(partyTable);
            params << code;
        }
    }
    // Sales kinds share their tables: a line belongs to the header of its own kind.
    const QString join = sales ? QStringLiteral("h.code = l.code AND COALESCE(h.type1, '') = COALESCE(l.type1, '')")
                               : QStringLiteral("h.code = l.code");
    // The goods list is grouped by code with min() of each column, so a code listed twice still
    // yields one row per line, though name, shape and unit may come from different rows; lines of
    // one day are ordered by document code.
    QSqlQuery r = db.exec(QStringLiteral("SELECT l.date1, w.name, w.shape, w.units, l.wz_price, l.%1, "
                                         "(SELECT p.unitname FROM %2 p WHERE p.code = h.%2 LIMIT 1), h.department, h.name1, l.code "
                                         "FROM %3 l JOIN %4 h ON %5 "
                                         "LEFT JOIN (SELECT code, min(name) AS name, min(shape) AS shape, min(units) AS units "
                                         "FROM wzdm GROUP BY code) w ON w.code = l.wz_code "
                                         "WHERE %6 ORDER BY l.date1, %7")
                              .arg(discount, partyTable, lines, headers, join, where, db.binary(QStringLiteral("l.code"))),
                          params);
    PriceHistory out;
    // Sums the already rounded unit prices: for 10, 10 and 11 the average is 31 / 3, shown as
    // 10.333.
    long double sum = 0;
    while (r.next()) {
        PriceRow row;
        row.date = toDate(r.value(0));
        row.name = r.value(1).toString();
        row.type = r.value(2).toString();
        row.unit = r.value(3).toString();
        row.listPrice = r.value(4).toDouble();
        double d = r.value(5).toDouble();
        if (!sales && d == 0)
            d = 100;
        // For example, a list price of 12.40 at discount 85 gives 12.40 x 85 / 100 = 10.54.
        row.unitPrice = double(roundHalfEven(static_cast<long double>(row.listPrice) * d / 100, 3));
        row.party = r.value(6).toString();
        row.department = r.value(7).toString();
        row.person = r.value(8).toString();
        row.number = r.value(9).toString();
        sum += row.unitPrice;
        out.rows << row;
    }
    if (!out.rows.isEmpty()) {
        // Compares the rounded unit prices, so highest and lowest are values actually shown in the
        // rows.
        const auto [lo, hi] = std::minmax_element(out.rows.cbegin(), out.rows.cend(), [](const PriceRow& a, const PriceRow& b) {
            return a.unitPrice < b.unitPrice;
        });
        out.highest = QString::number(hi->unitPrice, 'g', 15);
        out.lowest = QString::number(lo->unitPrice, 'g', 15);
        out.average = QString::number(double(roundHalfEven(sum / out.rows.size(), 3)), 'g', 15);
    }
    return out;
}

} // namespace kolva::maintenance
