// The four stock reports: detail (every movement summed from the document lines), quantity, value and
// alarm (from the stock balance).
#include "db.h"
#include "grobals.h"
#include "reportdesc.h"
#include "rounding.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace kolva::reports {

using printing::NumberFormat;

namespace {
// Written as the store of every summed row, and the detail report's fixed item meaning no
// warehouse condition.
const QString kAllStores = QStringLiteral("全部仓库");
// kSummed asks for one row per book and kPerStore for one row per warehouse and book. Neither adds
// a warehouse condition in balance.
const QString kSummed = QStringLiteral("全部仓库汇总");
const QString kPerStore = QStringLiteral("全部仓库明细");
const QString kDone = QStringLiteral("统计完毕");

Filter storeFilter(const QStringList& fixed) {
    return {Filter::Kind::Store, QStringLiteral("store"), QStringLiteral("仓库名"), QStringLiteral("storeBox"), fixed, {},
            QStringLiteral("仓库名不能为空")};
}
Filter searchFilter() {
    return {Filter::Kind::Search, QStringLiteral("search"), QStringLiteral("查询图书"), QStringLiteral("nameEdit"), {}, {}, {}};
}
// sortOrder relies on the position of the item: 0 sorts by code, 1 by name, 2 by quantity.
// Reordering the items changes the sort.
Filter sortFilter(const QString& code, const QString& name) {
    return {Filter::Kind::Choice, QStringLiteral("sort"), QStringLiteral("排序方式"), QStringLiteral("sortComboBox"),
            {code, name, QStringLiteral("按库存量排序")}, {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("num")},
            QStringLiteral("请选择排序方式")};
}


// The book's stock-balance rows not described in the goods table: shown, and named in a warning.
QStringList unknownGoods(const Rows& rows) {
    // Each unknown code is named once, in the order first met, even when it has rows in several
    // warehouses. Example: A unknown in two warehouses and B known gives the single warning "…:
    // A".
    QStringList codes;
    QSet<QString> named;
    const int codeAt = rows.indexOf(QStringLiteral("code1")), knownAt = rows.indexOf(QStringLiteral("known"));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString code = rows.at(i, codeAt).toString();
        if (!rows.at(i, knownAt).toBool() && !named.contains(code)) {
            named.insert(code);
            codes << code;
        }
    }
    // With every book known there is no warning at all.
    if (codes.isEmpty())
        return {};
    return {QStringLiteral("以下图书代码在图书资料中没有,请运行库存校验: ") + codes.join(QLatin1Char(','))};
}

// The balance rows of the chosen warehouse (or all) whose code, name or format contains the search
// text, with the goods' own description where the goods exist. summed: one row per book, store
// "全部仓库". extra: more columns of wzdm (w.*) or expressions.
struct Balance {
    QString columns; // SELECT list
    QString from;
    QVariantList params;
};

// Rows with a null or empty code are always left out. The placeholders appear as warehouse first,
// then the search three times, and b.params follows that order. Name, format and unit prefer wzdm
// and fall back to the balance row's own copy.
Balance balance(Db& db, const Params& p, bool summed, const QString& extra = {}) {
    Balance b;
    QStringList where{QStringLiteral("k.code1 IS NOT NULL"), QStringLiteral("k.code1 <> ''")};
    const QString store = text(p, QStringLiteral("store"));
    if (store != kSummed && store != kPerStore) {
        where << QStringLiteral("k.store = ?");
        b.params << store;
    }
    if (const QString s = text(p, QStringLiteral("search")); !s.isEmpty()) {
        // The search text is upper-cased and compared with upper-cased columns, so the match
        // ignores letter case.
        const QString needle = s.toUpper();
        where << QStringLiteral("(%1 OR %2 OR %3)")
                     .arg(db.containsExpr(QStringLiteral("upper(k.code1)"), QStringLiteral("?")),
                          db.containsExpr(QStringLiteral("upper(coalesce(w.name, k.wz_name, ''))"), QStringLiteral("?")),
                          db.containsExpr(QStringLiteral("upper(coalesce(w.shape, k.wz_type, ''))"), QStringLiteral("?")));
        b.params << needle << needle << needle;
    }
    const QString name = QStringLiteral("coalesce(w.name, k.wz_name, '')");
    const QString type = QStringLiteral("coalesce(w.shape, k.wz_type, '')");
    const QString unit = QStringLiteral("coalesce(w.units, k.wz_unit, '')");
    const QString known = QStringLiteral("CASE WHEN w.code IS NULL THEN 0 ELSE 1 END");
    const QString join = QStringLiteral(" FROM kc_name_all k LEFT JOIN wzdm w ON w.code = k.code1 WHERE ") +
                         where.join(QStringLiteral(" AND "));
    // In the summed form the texts are taken with max() and the quantity summed over every
    // warehouse. The store is the constant kAllStores, and known is 1 when the book is in wzdm.
    // extra comes after known, so its names follow kBalanceNames.
    if (summed)
        b.columns = QStringLiteral("SELECT k.code1, max(%1) AS wz_name, max(%2) AS wz_type, max(%3) AS wz_unit, sum(k.num) AS num, "
                                   "'%4' AS store, max(%5) AS known%6")
                        .arg(name, type, unit, kAllStores, known, extra.isEmpty() ? QString() : QStringLiteral(", ") + extra);
    else
        b.columns = QStringLiteral("SELECT k.code1, %1 AS wz_name, %2 AS wz_type, %3 AS wz_unit, k.num, k.store, %4 AS known%5")
                        .arg(name, type, unit, known, extra.isEmpty() ? QString() : QStringLiteral(", ") + extra);
    // from already contains the WHERE, so a caller can append " AND …" for unsummed rows or "
    // HAVING …" for summed ones, and then ORDER BY.
    b.from = join + (summed ? QStringLiteral(" GROUP BY k.code1") : QString());
    return b;
}

// ORDER BY of the quantity and value reports' sort choice.
QString sortOrder(Db& db, const ReportDescription& d, const Params& p, const QString& numExpr) {
    // i is the index of the chosen text among the sort filter's items; -1 (not found) falls to the
    // code order like 0. Ties are broken by the binary code, so the order is stable.
    const int i = d.filter(QStringLiteral("sort"))->items.indexOf(text(p, QStringLiteral("sort")));
    const QString code = db.binary(QStringLiteral("k.code1"));
    if (i == 1)
        return QStringLiteral(" ORDER BY wz_name, ") + code;
    if (i == 2)
        return QStringLiteral(" ORDER BY ") + numExpr + QStringLiteral(", ") + code;
    return QStringLiteral(" ORDER BY ") + code;
}

// The rows of a statement, its columns named by names in their order.
Rows read(Db& db, const QString& sql, const QVariantList& params, const QStringList& names) {
    // The select list must be in the order of names: kBalanceNames follows balance's SELECT list,
    // with any extra column appended after known.
    Rows rows(names);
    QSqlQuery q = db.stream(sql, params);
    rows.appendFrom(q);
    return rows;
}

const QStringList kBalanceNames{QStringLiteral("code1"), QStringLiteral("wz_name"), QStringLiteral("wz_type"),
                                QStringLiteral("wz_unit"), QStringLiteral("num"), QStringLiteral("store"),
                                QStringLiteral("known")};

// ---------------------------------------------------------------- 库存数量表
ReportDescription quantityReport() {
    ReportDescription d;
    d.word = QStringLiteral("kc_name");
    d.windowClass = QStringLiteral("Tkc_nameForm");
    d.caption = QStringLiteral("库存数量表");
    d.filters = {storeFilter({kSummed, kPerStore}), sortFilter(QStringLiteral("按商品代码排序"), QStringLiteral("按商品名称排序")),
                 searchFilter()};
    d.columns = {{QStringLiteral("code1"), QStringLiteral("商品代码")},
                 {QStringLiteral("wz_name"), QStringLiteral("书名"), NumberFormat::text(), Qt::AlignLeft, 220},
                 {QStringLiteral("wz_unit"), QStringLiteral("计量单位"), NumberFormat::text(), Qt::AlignLeft, 70},
                 {QStringLiteral("num"), QStringLiteral("数量"), kQty, kRight, 80},
                 {QStringLiteral("store"), QStringLiteral("仓库")},
                 {QStringLiteral("wz_type"), QStringLiteral("规格/型号")}};
    d.totals = {{QStringLiteral("数量合计"), QStringLiteral("all_numEdit"), QStringLiteral("num"), kQty}};
    // d is copied with its filters already set, so sortOrder can find the sort items. Setting the
    // filters after this line would leave the copy without them.
    d.query = [d](Db& db, const Params& p, const Progress& progress) {
        progress(1, 2);
        // kPerStore, or any other store text, gives per-warehouse rows; only kSummed groups.
        const bool summed = text(p, QStringLiteral("store")) == kSummed;
        const Balance b = balance(db, p, summed);
        Result r;
        // Grouped rows sort by the summed quantity, since a single k.num is no longer available.
        r.rows = read(db, b.columns + b.from + sortOrder(db, d, p, summed ? QStringLiteral("sum(k.num)") : QStringLiteral("k.num")),
                      b.params, kBalanceNames);
        r.warnings = unknownGoods(r.rows);
        progress(2, 2);
        return r;
    };
    d.steps = 2;
    d.doneMessage = kDone;
    d.csvHeader = QStringLiteral("图书代码,书名,规格/型号,计量单位,数量,仓库");
    d.csvColumns = {QStringLiteral("code1"), QStringLiteral("wz_name"), QStringLiteral("wz_type"), QStringLiteral("wz_unit"),
                    QStringLiteral("num"), QStringLiteral("store")};
    d.print.title = QStringLiteral("库存数量表");
    d.print.header = {{QStringLiteral("仓库名称:"), QStringLiteral("store")}, {QStringLiteral("打印日期："), QStringLiteral("today")}};
    d.print.columns = {{QStringLiteral("图书代码"), QStringLiteral("code1"), 30},
                       {QStringLiteral("图书名称"), QStringLiteral("wz_name"), 90},
                       {QStringLiteral("计量单位"), QStringLiteral("wz_unit"), 20, NumberFormat::text(), Qt::AlignHCenter},
                       {QStringLiteral("数量"), QStringLiteral("num"), 25, kQty, Qt::AlignRight}};
    d.print.summary = {{SummaryLine::Kind::Sum, QStringLiteral("数量合计："), QStringLiteral("num"), kQty}};
    d.print.signatures = {QStringLiteral("打印："), QStringLiteral("仓管："), QStringLiteral("会计：")};
    return d;
}

// ---------------------------------------------------------------- 库存金额表
ReportDescription valueReport() {
    ReportDescription d;
    d.word = QStringLiteral("kc_money");
    d.windowClass = QStringLiteral("Tkc_moneyForm");
    d.caption = QStringLiteral("库存金额表");
    d.filters = {storeFilter({kSummed, kPerStore}), sortFilter(QStringLiteral("按图书代码排序"), QStringLiteral("按图书名称排序")),
                 searchFilter()};
    d.columns = {{QStringLiteral("code1"), QStringLiteral("图书代码")},
                 {QStringLiteral("wz_name"), QStringLiteral("书名"), NumberFormat::text(), Qt::AlignLeft, 220},
                 {QStringLiteral("wz_unit"), QStringLiteral("计量单位"), NumberFormat::text(), Qt::AlignLeft, 70},
                 {QStringLiteral("store"), QStringLiteral("仓库")},
                 {QStringLiteral("price1"), QStringLiteral("均价"), NumberFormat::price(), kRight, 80},
                 {QStringLiteral("num"), QStringLiteral("数量"), kQty, kRight, 80},
                 {QStringLiteral("money1"), QStringLiteral("金额"), NumberFormat::money(), kRight, 100},
                 {QStringLiteral("wz_type"), QStringLiteral("规格/型号")}};
    d.totals = {{QStringLiteral("合计金额"), QStringLiteral("all_moneyEdit"), QStringLiteral("money1"), NumberFormat::money()}};
    // Captures a copy of d with its filters for sortOrder, as in quantityReport.
    d.query = [d](Db& db, const Params& p, const Progress& progress) {
        // The balances and the prices are read in one transaction: a failure in either reaches the caller.
        Db::Transaction tx(db);
        progress(1, 3);
        const bool summed = text(p, QStringLiteral("store")) == kSummed;
        // Summed: the rows of one book come together, in the order of the book's summed row.
        const Balance b = balance(db, p, false);
        // The window sum orders books by their total quantity without grouping, and the code
        // tiebreak keeps the rows of one book next to each other. The loop below relies on this
        // order.
        const QString order = summed ? sortOrder(db, d, p, QStringLiteral("sum(k.num) OVER (PARTITION BY k.code1)"))
                                     : sortOrder(db, d, p, QStringLiteral("k.num"));
        Rows rows = read(db, b.columns + b.from + order, b.params, kBalanceNames);
        progress(2, 3);
        const int codeAt = rows.indexOf(QStringLiteral("code1")), numAt = rows.indexOf(QStringLiteral("num")),
                  knownAt = rows.indexOf(QStringLiteral("known")), storeAt = rows.indexOf(QStringLiteral("store"));
        // The weighted purchase price of the books listed: the lines of a few books through the goods-code
        // index, of many in one ordered pass over all stock-in lines.
        TgrobalsForm g(db);
        // Holds one code per row, so a book in several warehouses is listed, and counted toward
        // the 2000 limit, more than once.
        QStringList listed;
        for (qsizetype i = 0; i < rows.size(); ++i)
            listed << rows.at(i, codeAt).toString();
        // A book that gets no price is valued at 0.
        const QHash<QString, double> prices = listed.size() <= 2000 ? g.jj_prices(listed) : g.jj_prices();
        tx.commit();
        Result r;
        // money1 is the quantity times the price, computed in long double and then passed through
        // roundMoney.
        const int priceAt = rows.addColumn(QStringLiteral("price1")), moneyAt = rows.addColumn(QStringLiteral("money1"));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const double price = prices.value(rows.at(i, codeAt).toString(), 0.0);
            rows.set(i, priceAt, price);
            rows.set(i, moneyAt, roundMoney((long double)rows.at(i, numAt).toDouble() * price));
        }
        if (!summed) {
            r.rows = std::move(rows);
        } else {
            // One row per book: the quantities and the values of its warehouses summed, the price from them.
            r.rows = Rows(rows.columns());
            // i starts at the first row of a book and j runs to the first row with another code; i
            // = j then moves on to the next book.
            for (qsizetype i = 0; i < rows.size();) {
                long double num = 0, money = 0;
                bool known = false;
                qsizetype j = i;
                for (; j < rows.size() && rows.at(j, codeAt) == rows.at(i, codeAt); ++j) {
                    num += rows.at(j, numAt).toDouble();
                    money += rows.at(j, moneyAt).toDouble();
                    known = known || rows.at(j, knownAt).toBool();
                }
                // The copy of the first row keeps the book's code, name, format and unit; the
                // figures are replaced below.
                QVariantList sum;
                for (int c = 0; c < rows.columnCount(); ++c)
                    sum << rows.at(i, c);
                i = j;
                // A book whose warehouses sum to zero copies is dropped, which also keeps 525 from
                // dividing by zero.
                if (num == 0)
                    continue;
                const double value = roundMoney(money);
                sum[numAt] = double(num);
                sum[moneyAt] = value;
                // The price is taken from the rounded value. Example: a value of 100.00 over 3
                // copies gives 33.333.
                sum[priceAt] = double(roundHalfEven(value / num, 3));
                sum[storeAt] = kAllStores;
                // Known is true when any of the book's rows was.
                sum[knownAt] = known;
                r.rows.append(sum);
            }
        }
        r.warnings = unknownGoods(r.rows);
        progress(3, 3);
        return r;
    };
    // Three steps, matching the progress calls at 477, 484 and 532.
    d.steps = 3;
    d.doneMessage = kDone;
    d.csvHeader = QStringLiteral("图书代码,书名,规格/型号,计量单位,数量,单价,金额,仓库");
    d.csvColumns = {QStringLiteral("code1"), QStringLiteral("wz_name"), QStringLiteral("wz_type"), QStringLiteral("wz_unit"),
                    QStringLiteral("num"), QStringLiteral("price1"), QStringLiteral("money1"), QStringLiteral("store")};
    d.print.title = QStringLiteral("库存数量金额表");
    d.print.header = {{QStringLiteral("仓库名称:"), QStringLiteral("store")}, {QStringLiteral("打印日期："), QStringLiteral("today")}};
    d.print.columns = {{QStringLiteral("图书名称"), QStringLiteral("wz_name"), 80},
                       {QStringLiteral("单位"), QStringLiteral("wz_unit"), 14, NumberFormat::text(), Qt::AlignHCenter},
                       {QStringLiteral("库存数量"), QStringLiteral("num"), 24, kQty, Qt::AlignRight},
                       {QStringLiteral("图书均价"), QStringLiteral("price1"), 24, NumberFormat::price(), Qt::AlignRight},
                       {QStringLiteral("库存实洋"), QStringLiteral("money1"), 30, NumberFormat::money(), Qt::AlignRight}};
    d.print.summary = {{SummaryLine::Kind::Sum, QStringLiteral("数量合计："), QStringLiteral("num"), kQty},
                       {SummaryLine::Kind::Money, QStringLiteral("实洋合计："), QStringLiteral("money1")},
                       {SummaryLine::Kind::Capitals, QStringLiteral("实洋合计(大写)："), QStringLiteral("money1")},
                       {SummaryLine::Kind::Signer, {}, {}}};
    d.print.signatures = {QStringLiteral("仓管："), QStringLiteral("会计：")};
    return d;
}

// ---------------------------------------------------------------- 库存告警表
ReportDescription alarmReport() {
    ReportDescription d;
    d.word = QStringLiteral("kc_alarm");
    d.windowClass = QStringLiteral("Tkc_alarmForm");
    d.caption = QStringLiteral("库存告警表");
    d.filters = {{Filter::Kind::Choice, QStringLiteral("mode"), QStringLiteral("查询方式"), QStringLiteral("seek_typeBox"),
                  {QStringLiteral("上限告警"), QStringLiteral("下限告警")}, {QStringLiteral("upper"), QStringLiteral("lower")},
                  QStringLiteral("查询方式不能为空")},
                 storeFilter({kSummed, kPerStore}),
                 {Filter::Kind::Choice, QStringLiteral("status"), QStringLiteral("数量形式"), QStringLiteral("num_typeBox"),
                  {QStringLiteral("数量包含0"), QStringLiteral("数量不包含0"), QStringLiteral("数量为0")},
                  {QStringLiteral("all"), QStringLiteral("nonzero"), QStringLiteral("zero")}, QStringLiteral("数量形式不能为空")},
                 searchFilter()};
    d.columns = {{QStringLiteral("code1"), QStringLiteral("商品代码")},
                 {QStringLiteral("wz_name"), QStringLiteral("书名"), NumberFormat::text(), Qt::AlignLeft, 220},
                 {QStringLiteral("wz_unit"), QStringLiteral("计量单位"), NumberFormat::text(), Qt::AlignLeft, 70},
                 {QStringLiteral("num"), QStringLiteral("数量"), kQty, kRight, 80},
                 {QStringLiteral("alarm_num"), QStringLiteral("告警点"), kQty, kRight, 80},
                 {QStringLiteral("store"), QStringLiteral("仓库")},
                 {QStringLiteral("wz_type"), QStringLiteral("规格/型号")}};
    d.query = [](Db& db, const Params& p, const Progress& progress) {
        progress(1, 2);
        // Only the exact text "上限告警" selects the upper test; any other mode text gets the lower
        // test.
        const bool upper = text(p, QStringLiteral("mode")) == QStringLiteral("上限告警");
        const bool summed = text(p, QStringLiteral("store")) == kSummed;
        // The point of a book not in the goods table is 0. Summed: the book's warehouses are added up
        // first and the sum is tested.
        const QString point = upper ? QStringLiteral("coalesce(max(w.alarm_point_hight), 0)") : QStringLiteral("coalesce(max(w.alarm_point), 0)");
        const QString rowPoint = upper ? QStringLiteral("coalesce(w.alarm_point_hight, 0)") : QStringLiteral("coalesce(w.alarm_point, 0)");
        // The summed form uses max() so the point stays valid under GROUP BY. The column lands
        // after known as alarm_num.
        const Balance b = balance(db, p, summed, (summed ? point : rowPoint) + QStringLiteral(" AS alarm_num"));
        const QString num = summed ? QStringLiteral("sum(k.num)") : QStringLiteral("k.num");
        const QString pt = summed ? point : rowPoint;
        // With a point of 10, the upper test lists 10 or more. The lower test lists 1 to 10 and
        // leaves out 0.
        QStringList test{upper ? QStringLiteral("%1 >= %2").arg(num, pt) : QStringLiteral("%1 <= %2 AND %1 <> 0").arg(num, pt)};
        const QString status = text(p, QStringLiteral("status"));
        // The status choice adds at most one more condition; "数量包含0" adds none.
        if (status == QStringLiteral("数量不包含0"))
            test << num + QStringLiteral(" <> 0");
        else if (status == QStringLiteral("数量为0"))
            test << num + QStringLiteral(" = 0");
        const QString cond = test.join(QStringLiteral(" AND "));
        // Summed rows are tested after grouping, through HAVING; per-warehouse rows get the test
        // appended to the WHERE. Per-warehouse rows are ordered by warehouse first, then by code.
        const QString sql = b.columns + b.from + (summed ? QStringLiteral(" HAVING ") : QStringLiteral(" AND ")) + cond +
                            (summed ? QStringLiteral(" ORDER BY ") : QStringLiteral(" ORDER BY k.store, ")) +
                            db.binary(QStringLiteral("k.code1"));
        Result r;
        // alarm_num follows known, matching where balance places extra.
        r.rows = read(db, sql, b.params, kBalanceNames + QStringList{QStringLiteral("alarm_num")});
        r.warnings = unknownGoods(r.rows);
        progress(2, 2);
        return r;
    };
    d.steps = 2;
    d.doneMessage = kDone;
    d.csvHeader = QStringLiteral("图书代码,书名,规格/型号,计量单位,数量,告警点,仓库");
    d.csvColumns = {QStringLiteral("code1"), QStringLiteral("wz_name"), QStringLiteral("wz_type"), QStringLiteral("wz_unit"),
                    QStringLiteral("num"), QStringLiteral("alarm_num"), QStringLiteral("store")};
    d.print.title = QStringLiteral("库存告警表");
    d.print.header = {{QStringLiteral("仓库名称:"), QStringLiteral("store")}, {QStringLiteral("打印日期："), QStringLiteral("today")}};
    d.print.columns = {{QStringLiteral("图书代码"), QStringLiteral("code1"), 28},
                       {QStringLiteral("图书名称"), QStringLiteral("wz_name"), 70},
                       {QStringLiteral("计量单位"), QStringLiteral("wz_unit"), 18, NumberFormat::text(), Qt::AlignHCenter},
                       {QStringLiteral("库存数量"), QStringLiteral("num"), 22, kQty, Qt::AlignRight},
                       {QStringLiteral("告警点"), QStringLiteral("alarm_num"), 20, kQty, Qt::AlignRight},
                       {QStringLiteral("仓库"), QStringLiteral("store"), 22}};
    d.print.signatures = {QStringLiteral("仓管："), QStringLiteral("会计：")};
    return d;
}

// ---------------------------------------------------------------- 库存明细表
// Movement columns: the line table, its row filter, the warehouse column for one warehouse, the sign.
struct Movement {
    const char* column;
    const char* table;
    const char* type1; // nullptr: every line
    const char* storeColumn;
    int sign;
};
// 13 kinds over 10 line tables: loan_all and check_all are split by type1, and chg_all by its
// in_store and out_store columns. This order sets each branch's column order and the index of
// every sign at 749.
const Movement kMovements[] = {
    {"in1", "in_all", nullptr, "store", +1},        {"loan_in", "loan_all", "借入", "store", +1},
    {"turn1", "turn_all", nullptr, "store", +1},    {"chg_in", "chg_all", nullptr, "in_store", +1},
    {"toxf", "toxf_all", nullptr, "store", +1},     {"check_in", "check_all", "盘赢", "store", +1},
    {"show", "show_all", nullptr, "store", -1},     {"out1", "out_all", nullptr, "store", -1},
    {"loan_out", "loan_all", "借出", "store", -1},  {"togf", "togf_all", nullptr, "store", -1},
    {"bad1", "bad_all", nullptr, "store", -1},      {"chg_out", "chg_all", nullptr, "out_store", -1},
    {"check_out", "check_all", "盘亏", "store", -1},
};

// The movements of the detail report, one grouped statement per line table: each table is scanned
// once and summed per book, its kinds (loans out and back, stocktake gains and losses, transfers in
// and out) as conditional sums; the other kinds' columns are 0. Summing each table on its own keeps
// the large grouping to one narrow row per line; the few rows per book are added up afterwards.
// store: one warehouse, or empty for all. params receives the values in the order of the statements.
QStringList movementBranches(Db& db, const QString& store, QVariantList& params) {
    // The distinct tables, in the order first met in kMovements.
    QStringList tables;
    for (const Movement& m : kMovements)
        if (!tables.contains(QLatin1String(m.table)))
            tables << QString::fromLatin1(m.table);
    QStringList branches;
    for (const QString& table : tables) {
        const auto own = [&](const Movement& m) { return table == QLatin1String(m.table); };
        // The count is 2 for loan_all, chg_all and check_all and 1 for every other table.
        const auto kinds = std::count_if(std::begin(kMovements), std::end(kMovements), own);
        // Every branch carries the same 14 columns in kMovements order, with 0 for other tables'
        // kinds, so the UNION ALL lines up column by column.
        QStringList columns{QStringLiteral("wz_code AS code1")};
        QStringList conditions;
        QVariantList columnParams, conditionParams;
        bool everyLine = false;
        for (const Movement& m : kMovements) {
            const QString name = QString::fromLatin1(m.column);
            if (!own(m)) {
                columns << QStringLiteral("0 AS ") + name;
                continue;
            }
            QStringList test;
            QVariantList values;
            if (m.type1) {
                test << QStringLiteral("type1 = ?");
                values << QString::fromUtf8(m.type1);
            }
            // The warehouse test uses the kind's own column, so a transfer counts as in for
            // in_store and as out for out_store.
            if (!store.isEmpty()) {
                test << QString::fromLatin1(m.storeColumn) + QStringLiteral(" = ?");
                values << store;
            }
            // A kind with no test takes every line, so the WHERE needs no OR of conditions.
            everyLine = everyLine || test.isEmpty();
            conditions << QStringLiteral("(") + test.join(QStringLiteral(" AND ")) + QStringLiteral(")");
            conditionParams << values;
            // A table's only kind is filtered by the WHERE alone.
            if (kinds == 1 || test.isEmpty()) {
                // Example: with a warehouse chosen, in_all gets sum(wz_num) with WHERE (store =
                // ?). With all warehouses, both chg_all kinds sum every line, so each transfer
                // adds and subtracts the same quantity and nets to 0.
                columns << QStringLiteral("sum(wz_num) AS ") + name;
            } else {
                // A CASE without ELSE gives NULL for other lines, which sum ignores. A book with
                // no line of this kind gets NULL, which becomes 0 at 725.
                columns << QStringLiteral("sum(CASE WHEN %1 THEN wz_num END) AS %2").arg(test.join(QStringLiteral(" AND ")), name);
                columnParams << values;
            }
        }
        // wz_code <> '' also leaves out the lines without a code (NULL).
        QString where = QStringLiteral("wz_code <> ''");
        if (!everyLine)
            where += QStringLiteral(" AND (") + conditions.join(QStringLiteral(" OR ")) + QStringLiteral(")");
        branches << QStringLiteral("SELECT %1 FROM %2 WHERE %3 GROUP BY wz_code")
                        .arg(columns.join(QStringLiteral(", ")), db.wholeTable(table), where);
        // The values follow the text: the CASE values in the SELECT list come first, then the
        // WHERE values. Example: loan_all with warehouse S takes ["借入", S, "借出", S] twice, 8
        // values in all.
        params << columnParams;
        if (!everyLine)
            params << conditionParams;
    }
    return branches;
}

ReportDescription detailReport() {
    ReportDescription d;
    d.word = QStringLiteral("kc_mx");
    d.windowClass = QStringLiteral("Tkc_mxForm");
    d.caption = QStringLiteral("库存明细表");
    d.filters = {storeFilter({kAllStores}), searchFilter()};
    d.columns = {{QStringLiteral("code1"), QStringLiteral("图书代码")},
                 {QStringLiteral("wz_name"), QStringLiteral("图书名称"), NumberFormat::text(), Qt::AlignLeft, 180},
                 {QStringLiteral("wz_unit"), QStringLiteral("计量单位"), NumberFormat::text(), Qt::AlignLeft, 64},
                 {QStringLiteral("num"), QStringLiteral("数量"), kQty, kRight, 64}};
    // titles and gridOrder pair by index, 13 each, matching the loop bound below.
    const char* titles[] = {"进仓", "归还", "退料", "转入", "销售退货", "盘赢", "销售", "进仓退货", "借出", "领料", "报废", "转出", "盘亏"};
    // The grid's order of the movements.
    const char* gridOrder[] = {"in1", "loan_in", "turn1", "chg_in", "toxf", "check_in", "show", "togf", "loan_out", "out1", "bad1", "chg_out", "check_out"};
    for (int i = 0; i < 13; ++i)
        d.columns << ResultColumn{QString::fromLatin1(gridOrder[i]), QString::fromUtf8(titles[i]), kQty, kRight, 64};
    d.columns << ResultColumn{QStringLiteral("store"), QStringLiteral("仓库")}
              << ResultColumn{QStringLiteral("wz_type"), {}};
    d.totals = {{QStringLiteral("累计库存数量"), QStringLiteral("all_numEdit"), QStringLiteral("num"), kQty}};
    d.query = [](Db& db, const Params& p, const Progress& progress) {
        progress(1, 3);
        const QString store = text(p, QStringLiteral("store"));
        // All warehouses pass an empty store, so movementBranches adds no warehouse test.
        const bool all = store == kAllStores;
        // Every movement in one statement: the grouped rows of the line tables added up per book.
        QVariantList params;
        const QStringList branches = movementBranches(db, all ? QString() : store, params);
        QStringList sums;
        QStringList names{QStringLiteral("code1")};
        for (const Movement& m : kMovements) {
            // Adds up the rows each table gave a book; coalesce turns a kind with no lines into 0.
            sums << QStringLiteral("coalesce(sum(%1), 0) AS %1").arg(QString::fromLatin1(m.column));
            names << QString::fromLatin1(m.column);
        }
        // The columns come out as code1, the 13 movements in kMovements order, then name, format,
        // unit and the known flag. names is built in this same order.
        QString sql = QStringLiteral("SELECT m.*, coalesce(w.name, ''), coalesce(w.shape, ''), coalesce(w.units, ''), "
                                     "CASE WHEN w.code IS NULL THEN 0 ELSE 1 END FROM (SELECT code1, %1 FROM (%2) u GROUP BY code1) m "
                                     "LEFT JOIN wzdm w ON w.code = m.code1")
                          .arg(sums.join(QStringLiteral(", ")), branches.join(QStringLiteral(" UNION ALL ")));
        // Here the search matches the code only. Its value goes after the branch values because
        // its placeholder comes after the subquery.
        if (const QString s = text(p, QStringLiteral("search")); !s.isEmpty()) {
            sql += QStringLiteral(" WHERE ") + db.containsExpr(QStringLiteral("upper(m.code1)"), QStringLiteral("?"));
            params << s.toUpper();
        }
        sql += QStringLiteral(" ORDER BY ") + db.binary(QStringLiteral("m.code1"));
        names << QStringLiteral("wz_name") << QStringLiteral("wz_type") << QStringLiteral("wz_unit") << QStringLiteral("known");
        Result r;
        r.rows = read(db, sql, params, names);
        progress(2, 3);
        QList<int> movementAt;
        for (const Movement& m : kMovements)
            movementAt << r.rows.indexOf(QString::fromLatin1(m.column));
        // store carries the chosen text for every row, and last_num is always 0.
        const int numAt = r.rows.addColumn(QStringLiteral("num")), storeAt = r.rows.addColumn(QStringLiteral("store")),
                  lastAt = r.rows.addColumn(QStringLiteral("last_num"));
        for (qsizetype i = 0; i < r.rows.size(); ++i) {
            long double num = 0;
            for (qsizetype m = 0; m < movementAt.size(); ++m)
                num += kMovements[m].sign * (long double)r.rows.at(i, movementAt[m]).toDouble();
            r.rows.set(i, numAt, double(num));
            r.rows.set(i, storeAt, store);
            r.rows.set(i, lastAt, 0);
        }
        r.warnings = unknownGoods(r.rows);
        progress(3, 3);
        return r;
    };
    d.steps = 3;
    d.emptyMessage = QStringLiteral("统计结果，无业务数据");
    d.doneMessage = kDone;
    d.busyMessage = QStringLiteral("正在统计，请稍候...");
    d.csvHeader = QStringLiteral("商品代码,商品名称,商品规格,计量单位,库存量,进仓,借入,退料,转仓转入,销售退货,盘赢,"
                                 "销售,领料,借出,进货退货,报废,转仓转出,盘亏");
    d.csvColumns = {QStringLiteral("code1"), QStringLiteral("wz_name"), QStringLiteral("wz_type"), QStringLiteral("wz_unit"),
                    QStringLiteral("num"), QStringLiteral("in1"), QStringLiteral("loan_in"), QStringLiteral("turn1"),
                    QStringLiteral("chg_in"), QStringLiteral("toxf"), QStringLiteral("check_in"), QStringLiteral("show"),
                    QStringLiteral("out1"), QStringLiteral("loan_out"), QStringLiteral("togf"), QStringLiteral("bad1"),
                    QStringLiteral("chg_out"), QStringLiteral("check_out")};
    d.print.title = QStringLiteral("库存明细表");
    d.print.landscape = true;
    d.print.fontPoints = 8;
    d.print.header = {{QStringLiteral("仓库名："), QStringLiteral("store")}, {QStringLiteral("打印日期："), QStringLiteral("today")}};
    d.print.columns = {{QStringLiteral("图书代码"), QStringLiteral("code1"), 22}, {QStringLiteral("图书名称"), QStringLiteral("wz_name"), 36},
                       {QStringLiteral("单位"), QStringLiteral("wz_unit"), 8, NumberFormat::text(), Qt::AlignHCenter}};
    // Pairs of a printed title and a column, printed in this order after code, name and unit.
    const char* printed[][2] = {{"库存量", "num"},   {"进仓", "in1"},       {"借入", "loan_in"},  {"退料", "turn1"},
                                {"转入", "chg_in"},  {"盘赢", "check_in"},  {"销售退货", "toxf"}, {"销售", "show"},
                                {"进货退货", "togf"}, {"领料", "out1"},      {"报废", "bad1"},     {"转仓转出", "chg_out"},
                                {"盘亏", "check_out"}, {"借出", "loan_out"}};
    // On paper a movement that did not happen stays blank, so the figures that did stand out.
    for (const auto& [title, column] : printed)
        d.print.columns << printing::Column{QString::fromUtf8(title), QString::fromLatin1(column), 14,
                                            qstrcmp(column, "num") == 0 ? kQty : NumberFormat{NumberFormat::Kind::Quantity, 3, true},
                                            Qt::AlignRight};
    d.print.summary = {{SummaryLine::Kind::Sum, QStringLiteral("累计库存数量："), QStringLiteral("num"), kQty}};
    d.print.signatures = {QStringLiteral("打印："), QStringLiteral("仓管："), QStringLiteral("会计：")};
    return d;
}
} // namespace

// Registers the four stock reports: detail, quantity, value and alarm.
void registerStockReports() {
    registerReport(detailReport());
    registerReport(quantityReport());
    registerReport(valueReport());
    registerReport(alarmReport());
}

} // namespace kolva::reports
