// The lists of other income and other expense entries of a period, optionally narrowed by a keyword
// found in the number or the summary.
#include "db.h"
#include "reportdesc.h"

namespace kolva::reports {

using printing::NumberFormat;

namespace {

// Builds one report description for either side. Example: income=false gives table zj2_out_all,
// amount column out_money, word zj2_out_cx and window class Tzj2_out_cxForm; income=true gives the
// zj2_in names.
ReportDescription fundQuery(bool income) {
    const QString side = income ? QStringLiteral("in") : QStringLiteral("out");
    const QString table = QStringLiteral("zj2_%1_all").arg(side);
    const QString money = side + QStringLiteral("_money");
    const QString amount = income ? QStringLiteral("收入金额") : QStringLiteral("支出金额");
    ReportDescription d;
    d.word = QStringLiteral("zj2_%1_cx").arg(side);
    d.windowClass = QStringLiteral("Tzj2_%1_cxForm").arg(side);
    d.caption = income ? QStringLiteral("其它收入情况查询") : QStringLiteral("其它支出情况查询");
    d.runsByItself = true;
    QList<Filter> period = periodFilters();
    // Only the first period filter's label is changed; the rest stays as periodFilters() returns
    // it.
    period[0].label = QStringLiteral("从");
    d.filters = period << Filter{Filter::Kind::Search, QStringLiteral("search"), QStringLiteral("查询关键字"),
                                 QStringLiteral("findEdit")};
    d.columns = {{QStringLiteral("date1"), QStringLiteral("日期"), NumberFormat::text(), Qt::AlignLeft, 90},
                 {QStringLiteral("department"), QStringLiteral("部门"), NumberFormat::text(), Qt::AlignLeft, 90},
                 {QStringLiteral("brief"), QStringLiteral("摘要"), NumberFormat::text(), Qt::AlignLeft, 200},
                 {QStringLiteral("code1"), QStringLiteral("单号"), NumberFormat::text(), Qt::AlignLeft, 110},
                 {QStringLiteral("money"), income ? QStringLiteral("金额") : QStringLiteral("支出金额"), NumberFormat::money(), kRight, 100},
                 {QStringLiteral("name1"), QStringLiteral("经手人"), NumberFormat::text(), Qt::AlignLeft, 80},
                 {QStringLiteral("remarks"), QStringLiteral("备注"), NumberFormat::text(), Qt::AlignLeft, 150}};
    d.totals = {{income ? QStringLiteral("合计收入") : QStringLiteral("合计支出"),
                 income ? QStringLiteral("all_inEdit") : QStringLiteral("all_outEdit"), QStringLiteral("money")}};
    // table and money are captured by value, so the query stays valid after fundQuery returns.
    d.query = [table, money](Db& db, const Params& p, const Progress& progress) {
        QStringList where;
        QVariantList params;
        addPeriod(where, params, p, QStringLiteral("date1"));
        // An empty keyword adds no condition; otherwise the upper-cased keyword is bound twice,
        // once for the number and once for the summary, to match the two placeholders in order.
        if (const QString s = text(p, QStringLiteral("search")); !s.isEmpty()) {
            where << QStringLiteral("(%1 OR %2)")
                         .arg(db.containsExpr(QStringLiteral("upper(coalesce(code1, ''))"), QStringLiteral("?")),
                              db.containsExpr(QStringLiteral("upper(coalesce(brief, ''))"), QStringLiteral("?")));
            params << s.toUpper() << s.toUpper();
        }
        Result r;
        // money is aliased so rows, totals, CSV and print all read one column name on both sides;
        // rows come ordered by date, then by number through db.binary.
        r.rows = readRows(db,
                          QStringLiteral("SELECT date1, department, brief, code1, %1 AS money, name1, remarks FROM %2 WHERE %3 "
                                         "ORDER BY date1, %4")
                              .arg(money, table, where.join(QStringLiteral(" AND ")), db.binary(QStringLiteral("code1"))),
                          params);
        // The query has one step, reported once the rows are read.
        progress(1, 1);
        return r;
    };
    d.blankTotalsWhenEmpty = true;
    // The CSV amount heading follows the side (收入金额 or 支出金额), while the on-screen heading for
    // income is just 金额.
    d.csvHeader = QStringLiteral("日期,部门,摘要,单号,%1,经手人,备注").arg(amount);
    d.csvColumns = {QStringLiteral("date1"), QStringLiteral("department"), QStringLiteral("brief"), QStringLiteral("code1"),
                    QStringLiteral("money"), QStringLiteral("name1"),      QStringLiteral("remarks")};
    d.print.title = income ? QStringLiteral("其他收入单") : QStringLiteral("其他支出单");
    d.print.header = {{QStringLiteral("打印日期："), QStringLiteral("today")}};
    d.print.columns = {{QStringLiteral("日期"), QStringLiteral("date1"), 20, NumberFormat::text(), Qt::AlignHCenter},
                       {QStringLiteral("摘要"), QStringLiteral("brief"), 50},
                       {QStringLiteral("单号"), QStringLiteral("code1"), 24},
                       {QStringLiteral("部门"), QStringLiteral("department"), 20},
                       {amount, QStringLiteral("money"), 22, NumberFormat::money(), Qt::AlignRight},
                       {QStringLiteral("经手人"), QStringLiteral("name1"), 16}};
    d.print.summary = {{SummaryLine::Kind::Money, income ? QStringLiteral("收入合计：") : QStringLiteral("支出合计："),
                        QStringLiteral("money")}};
    return d;
}
} // namespace

// Both sides are registered, income first.
void registerFundReports() {
    registerReport(fundQuery(true));
    registerReport(fundQuery(false));
}

} // namespace kolva::reports
