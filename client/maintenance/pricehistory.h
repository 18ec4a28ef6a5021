#pragma once
#include <QDate>
#include <QList>
#include <QString>

namespace kolva {
class Db;
}

namespace kolva::maintenance {

// The price history of one book: every purchase (stock-in) or sales line of it in a period, with its
// list price and effective unit price, and the highest, lowest and average unit price.
enum class PriceSide { Purchase, Sales };

struct PriceQuery {
    PriceSide side = PriceSide::Purchase;
    QString goods; // goods code
    QDate from, to; // both days included
    QString party;      // supplier or customer by name ("" = any; a name nobody has = any)
    QString department; // "" = any
    QString person;     // handling employee, "" = any
};

struct PriceRow {
    QDate date;
    QString name, type, unit;
    double listPrice = 0; // 定价: the line's price
    double unitPrice = 0; // 单价: list price x discount / 100, to thousandths
    QString party, department, person, number;
};

struct PriceHistory {
    QList<PriceRow> rows;
    // As shown: the stored unit prices for the highest and lowest, the average to at most 3 decimals;
    // "" without rows.
    QString highest, lowest, average;
};

inline const QString kChooseGoods = QStringLiteral("请选择商品");
inline const QString kNoRows = QStringLiteral("没有符合条件的记录");

// The lines in date order. A purchase discount of 0 counts as 100 (none); a sales discount is used as
// stored. Throws DbError.
PriceHistory priceHistory(Db& db, const PriceQuery& q);

} // namespace kolva::maintenance
