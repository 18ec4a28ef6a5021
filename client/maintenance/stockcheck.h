#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace kolva {
class Db;
}

namespace kolva::maintenance {

// Stock verification: kc_name_all rebuilt from the stored lines of every registered document kind, by
// the movements of their descriptions (a transfer out of one warehouse and into another, modes with
// their own sign), in one grouped statement inside one transaction that no save can enter meanwhile.
// Quantities are rounded to thousandths halves to even; goods whose movements cancel out get no row.
struct RebuildReport {
    bool refused = false;      // opening balances (kc_lastnum) hold rows: nothing was changed
    int rows = 0;              // balance rows written
    QStringList unknownStores; // warehouses found in the lines but not in the warehouse list (kept)
    QStringList unknownGoods;  // goods codes found in the lines but not in the goods list (kept)
};
inline const QString kOpeningBalances = QStringLiteral("期初库存表中有数据,不能进行库存校验");
// progress(step, steps) is called as the work goes on. Throws DbError (the balances as they were).
RebuildReport rebuildStock(Db& db, const std::function<void(int, int)>& progress = {});

// Writes kc_name_all as CSV (GBK, CR LF): "商品代码,商品名称,商品规格,计量单位,库存量". Returns the rows
// written. Throws FileError / EncodingError.
int exportBalances(Db& db, const QString& file);

// The data check: stored amounts recomputed from their lines in one transaction: purchase-return lines
// (wz_money) and sales-return lines (all_money) from quantity, price and discount, to cents halves to
// even; stock-in headers (all_money) and sales headers (wz_money) as the sums of their lines to cents (0
// without lines). Throws DbError (nothing changed).
void checkAmounts(Db& db, const std::function<void(int, int)>& progress = {});

} // namespace kolva::maintenance
