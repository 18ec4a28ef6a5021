/*
 * Reads purchase orders as a source of stock-in lines: openOrders lists a supplier's order numbers
 * from buy1_name, and orderLines turns one order's buy1_all rows into DocLine values keyed by
 * column name.
 */
#include "purchaseorders.h"
#include "db.h"

#include <QSqlQuery>

namespace kolva::purchaseorders {

QStringList openOrders(Db& db, const QString& supplierCode) {
    QStringList out;
    // COALESCE makes a null status empty, so orders with no status count as not delivered and are
    // listed.
    QSqlQuery q = db.exec(QStringLiteral("SELECT code FROM buy1_name WHERE gfdm = ? AND COALESCE(status, '') <> ? ORDER BY %1")
                              .arg(db.binary(QStringLiteral("code"))),
                          {supplierCode, QStringLiteral("已交货")});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QList<DocLine> orderLines(Db& db, const QString& number) {
    static const QStringList columns{QStringLiteral("code"),     QStringLiteral("wz_code"),  QStringLiteral("wz_num"),
                                     QStringLiteral("wz_price"), QStringLiteral("tax_rate"), QStringLiteral("wz_money"),
                                     QStringLiteral("all_money"), QStringLiteral("remark")};
    QList<DocLine> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM buy1_all WHERE code = ? ORDER BY %2")
                              .arg(columns.join(QStringLiteral(", ")), db.storedOrder()),
                          {number});
    while (q.next()) {
        DocLine l;
        // Values are taken by position, so the select list must keep the order of columns.
        for (int i = 0; i < columns.size(); ++i)
            l.values.insert(columns[i], q.value(i));
        out << l;
    }
    return out;
}

} // namespace kolva::purchaseorders
