// Statistics of one day, month or year, one row per book: the stock-in lines (returns not subtracted)
// or the sales lines of every kind (returns subtracted unless the operator leaves them out), with a
// chart of the period's net amounts by book category and, for a month or a year, their trend.
#include "db.h"
#include "reportdesc.h"
#include "rounding.h"

namespace kolva::reports {

using printing::NumberFormat;

namespace {
// The store filter's fixed item; when it is chosen, gather adds no warehouse condition, so the
// lines of every warehouse are counted.
const QString kAllStores = QStringLiteral("全部仓库");
// Only kWithoutReturns is ever compared: any other text in the "returns" parameter, including an
// empty one, makes a sales report include the returns.
const QString kWithReturns = QStringLiteral("包括退货退款");
const QString kWithoutReturns = QStringLiteral("不包括退货退款");

// Span sets the date range and the trend's steps; Side picks the line tables and which money
// column is 码洋 and which 实洋.
enum class Span { Day, Month, Year };
enum class Side { StockIn, Sales };

// The year text as a year the calendar knows; 0 when it is not one.
int yearOf(const QString& text) {
    bool ok = false;
    const int y = text.trimmed().toInt(&ok);
    return ok && y >= 1 && y <= 9999 ? y : 0;
}
// Same rule as yearOf for months: " 3 " gives 3, while "13", "0" or "x" give 0.
int monthOf(const QString& text) {
    bool ok = false;
    const int m = text.trimmed().toInt(&ok);
    return ok && m >= 1 && m <= 12 ? m : 0;
}

// first..last is the inclusive date range bound into every statement. For a month day1 stays
// empty, and for a year month1 and day1 both stay empty, so those row columns come out blank.
struct Period {
    QDate first, last;
    QString words; // "2026年3月"
    QString csvFirst; // the first CSV column
    QString year1, month1, day1;
};

// Example: Month with year "2024" and month "2" gives first 2024-02-01, last 2024-02-29 and words
// "2024年2月". Day reads only "date"; Month and Year never read it.
Period periodOf(Span span, const Params& p) {
    Period r;
    if (span == Span::Day) {
        // A missing or invalid date parameter falls back to today, so a Day report always has a
        // period.
        const QDate d = p.value(QStringLiteral("date")).toDate().isValid() ? p.value(QStringLiteral("date")).toDate()
                                                                          : QDate::currentDate();
        r.first = r.last = d;
        r.year1 = QString::number(d.year());
        r.month1 = QString::number(d.month());
        r.day1 = QString::number(d.day());
        r.words = QStringLiteral("%1年%2月%3日").arg(r.year1, r.month1, r.day1);
        r.csvFirst = d.toString(QStringLiteral("yyyy-MM-dd"));
        return r;
    }
    const int y = yearOf(text(p, QStringLiteral("year")));
    r.year1 = QString::number(y);
    if (span == Span::Year) {
        r.first = QDate(y, 1, 1);
        r.last = QDate(y, 12, 31);
        // For a year the shown words and the first CSV column are the same text, e.g. "2026年".
        r.words = r.csvFirst = r.year1 + QStringLiteral("年");
        return r;
    }
    const int m = monthOf(text(p, QStringLiteral("month")));
    r.month1 = QString::number(m);
    r.first = QDate(y, m, 1);
    // daysInMonth gives the last day of that month, 28 to 31.
    r.last = QDate(y, m, r.first.daysInMonth());
    r.words = r.csvFirst = QStringLiteral("%1年%2月").arg(r.year1, r.month1);
    return r;
}

// The lines of a side in the period as (wz_code, date1, wz_num, list, net), returns negated as numbers.
// No index serves a condition on a line's date: each line table is scanned whole, whatever the planner
// would make of the grouping by book.
QString lines(Db& db, Side side, bool withReturns, const QString& cond) {
    // The two table groups store list and net money in opposite columns; the aliases list and net
    // make every branch read alike, so the grouping in statQuery and statTrend needs no side test.
    if (side == Side::StockIn) // stock-in lines keep 码洋 in wz_money and 实洋 in all_money
        return QStringLiteral("SELECT l.wz_code, l.date1, coalesce(l.wz_num, 0) AS num, coalesce(l.wz_money, 0) AS list, "
                              "coalesce(l.all_money, 0) AS net FROM %1 WHERE %2")
            .arg(db.wholeTable(QStringLiteral("in_all"), QStringLiteral("l")), cond);
    // Sales and sales-return lines keep 码洋 in all_money and 实洋 in wz_money.
    QString sql = QStringLiteral("SELECT l.wz_code, l.date1, coalesce(l.wz_num, 0) AS num, coalesce(l.all_money, 0) AS list, "
                                 "coalesce(l.wz_money, 0) AS net FROM %1 WHERE %2")
                      .arg(db.wholeTable(QStringLiteral("show_all"), QStringLiteral("l")), cond);
    // The return branch repeats cond with its own placeholders, so its values must be bound twice;
    // gather doubles the list for this.
    if (withReturns)
        sql += QStringLiteral(" UNION ALL SELECT l.wz_code, l.date1, -coalesce(l.wz_num, 0), -coalesce(l.all_money, 0), "
                              "-coalesce(l.wz_money, 0) FROM %1 WHERE %2")
                   .arg(db.wholeTable(QStringLiteral("toxf_all"), QStringLiteral("l")), cond);
    return sql;
}

// The lines of a run: their statement, its values, the period and the warehouse chosen.
struct Gathered {
    Period period;
    QString sql;
    QVariantList params;
    QString store;
};

// The placeholders are added as dates first, then the warehouse, and params follows that order
// exactly; inserting a condition means inserting its value at the same position.
Gathered gather(Db& db, Span span, Side side, const Params& p) {
    Gathered g;
    g.period = periodOf(span, p);
    QStringList where{QStringLiteral("l.date1 >= ?"), QStringLiteral("l.date1 <= ?")};
    QVariantList params{g.period.first, g.period.last};
    g.store = text(p, QStringLiteral("store"));
    if (g.store != kAllStores) {
        where << QStringLiteral("l.store = ?");
        params << g.store;
    }
    // Stock-in never takes returns, whatever the radio holds, because lines() adds the toxf_all
    // branch only for sales.
    const bool withReturns = side == Side::Sales && text(p, QStringLiteral("returns")) != kWithoutReturns;
    // Example: a chosen warehouse gives [first, last, store], and with returns the UNION needs
    // [first, last, store, first, last, store].
    g.params = withReturns ? params + params : params;
    g.sql = lines(db, side, withReturns, where.join(QStringLiteral(" AND ")));
    return g;
}

// The lines are summed per book (num to wz_num, list to my_money, net to wz_money) and joined to
// wzdm. A book missing from wzdm still appears, with empty name, format, unit and category.
Result statQuery(Db& db, Span span, Side side, const Params& p, const Progress& progress) {
    const Gathered g = gather(db, span, side, p);
    progress(1, 2);
    Result r;
    r.rows = readRows(db,
                      QStringLiteral("SELECT g.wz_code, coalesce(w.name, '') AS wz_name, coalesce(w.shape, '') AS wz_type, "
                                     "coalesce(w.units, '') AS wz_unit, coalesce(w.type, '') AS category, g.wz_num, "
                                     "g.my_money, g.wz_money FROM (SELECT wz_code, sum(num) AS wz_num, sum(list) AS my_money, "
                                     "sum(net) AS wz_money FROM (%1) x GROUP BY wz_code) g LEFT JOIN wzdm w ON w.code = g.wz_code "
                                     "ORDER BY %2")
                          .arg(g.sql, db.binary(QStringLiteral("g.wz_code"))),
                      g.params);
    // The columns added below go after the statement's own, so these indices stay valid while they
    // are added.
    const int numAt = r.rows.indexOf(QStringLiteral("wz_num")), moneyAt = r.rows.indexOf(QStringLiteral("wz_money"));
    const int priceAt = r.rows.addColumn(QStringLiteral("wz_price"));
    // The period and the warehouse, the same on every row.
    const QList<QPair<int, QVariant>> same{{r.rows.addColumn(QStringLiteral("year1")), g.period.year1},
                                           {r.rows.addColumn(QStringLiteral("month1")), g.period.month1},
                                           {r.rows.addColumn(QStringLiteral("day1")), g.period.day1},
                                           {r.rows.addColumn(QStringLiteral("period")), g.period.csvFirst},
                                           {r.rows.addColumn(QStringLiteral("store")), g.store}};
    for (qsizetype i = 0; i < r.rows.size(); ++i) {
        const double num = r.rows.at(i, numAt).toDouble();
        const long double money = r.rows.at(i, moneyAt).toDouble();
        // Stock-in averages stand unrounded; sales averages are rounded to thousandths.
        long double price = num != 0 ? money / num : 0;
        if (side == Side::Sales)
            price = roundHalfEven(price, 3);
        r.rows.set(i, priceAt, double(price));
        for (const auto& [at, value] : same)
            r.rows.set(i, at, value);
    }
    // The period words such as "2026年3月" are handed back beside the rows, outside any column.
    r.values.insert(QStringLiteral("period"), g.period.words);
    // The two progress calls match d.steps = 2 in statReport.
    progress(2, 2);
    return r;
}

// The trend of a month by day or of a year by month, up to today: days and months still to come are
// not drawn as zeros.
QList<ChartPoint> statTrend(Db& db, Span span, Side side, const Params& p) {
    // Only the net money is needed here. The += merges every grouped date1 that maps to the same
    // QDate.
    const Gathered g = gather(db, span, side, p);
    QMap<QDate, long double> byDay;
    for (const auto& d : readRows(db, QStringLiteral("SELECT date1, sum(net) AS net FROM (%1) x GROUP BY date1").arg(g.sql),
                                         g.params))
        byDay[d.value(QStringLiteral("date1")).toDate()] += d.value(QStringLiteral("net")).toDouble();
    const QDate today = QDate::currentDate();
    QList<ChartPoint> trend;
    // A day with no lines reads 0 from byDay. Example: March 2026 viewed on 2026-03-10 gives ten
    // points, "1" to "10".
    if (span == Span::Month) {
        for (QDate day = g.period.first; day <= g.period.last && day <= today; day = day.addDays(1))
            trend << ChartPoint(QString::number(day.day()), roundMoney(byDay.value(day)));
        return trend;
    }
    // The day sums are folded into twelve buckets, skipping rows whose date did not convert.
    QList<long double> months(12, 0);
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it)
        if (it.key().isValid())
            months[it.key().month() - 1] += it.value();
    // The loop stops at the first month whose first day is after today: a past year gives 12
    // points, the current year one point per month begun, and a future year none.
    for (int m = 0; m < 12 && QDate(g.period.first.year(), m + 1, 1) <= today; ++m)
        trend << ChartPoint(QString::number(m + 1) + QStringLiteral("月"), roundMoney(months[m]));
    return trend;
}

// Only the first problem found is returned; an empty list means the parameters pass. For a Month
// an empty year gets "请输入正确的年份", because yearOf("") is 0. A Day checks only the warehouse.
QStringList statCheck(Span span, const Params& p) {
    const bool year = span == Span::Year;
    if (span != Span::Day) {
        const QString y = text(p, QStringLiteral("year"));
        if (year && y.isEmpty())
            return {QStringLiteral("年不能为空")};
        if (!yearOf(y))
            return {QStringLiteral("请输入正确的年份")};
    }
    if (span == Span::Month && !monthOf(text(p, QStringLiteral("month"))))
        return {QStringLiteral("请输入正确的月份")};
    if (text(p, QStringLiteral("store")).isEmpty())
        return {span == Span::Month ? QStringLiteral("请选择仓库名") : QStringLiteral("请选择仓库")};
    return {};
}

// Builds one of the six statistics reports. Example: Sales and Month give word "tj_show_month",
// window class "Ttj_show_monthForm" and caption "销售按月统计".
ReportDescription statReport(Side side, Span span) {
    const bool in = side == Side::StockIn;
    const QString spanWord = span == Span::Day ? QStringLiteral("day") : span == Span::Month ? QStringLiteral("month")
                                                                                             : QStringLiteral("year");
    const QString spanName = span == Span::Day ? QStringLiteral("日") : span == Span::Month ? QStringLiteral("月")
                                                                                          : QStringLiteral("年");
    ReportDescription d;
    d.word = (in ? QStringLiteral("tj_in_") : QStringLiteral("tj_show_")) + spanWord;
    d.windowClass = QStringLiteral("T") + d.word + QStringLiteral("Form");
    d.caption = (in ? QStringLiteral("进仓按") : QStringLiteral("销售按")) + spanName + QStringLiteral("统计");

    if (span == Span::Day) {
        d.filters << Filter{Filter::Kind::Date, QStringLiteral("date"), QStringLiteral("日期"), QStringLiteral("DateTimePicker1")};
    } else {
        // The year is typed as text, starting at the current year; statCheck and yearOf validate
        // it.
        Filter year{Filter::Kind::Search, QStringLiteral("year"), QStringLiteral("年"), QStringLiteral("yearEdit")};
        year.initial = [] { return QString::number(QDate::currentDate().year()); };
        d.filters << year;
    }
    if (span == Span::Month) {
        QStringList months;
        for (int m = 1; m <= 12; ++m)
            months << QString::number(m);
        // The items "1" to "12" are exactly the texts monthOf accepts.
        Filter month{Filter::Kind::Choice, QStringLiteral("month"), QStringLiteral("月"), QStringLiteral("monthBox"), months};
        month.initial = [] { return QString::number(QDate::currentDate().month()); };
        d.filters << month;
    }
    d.filters << Filter{Filter::Kind::Store, QStringLiteral("store"), QStringLiteral("仓库名"), QStringLiteral("storeBox"),
                        {kAllStores}};
    if (!in)
        d.filters << radioFilter(QStringLiteral("returns"), {kWithoutReturns, kWithReturns},
                                 {QStringLiteral("RadioButton1"), QStringLiteral("RadioButton2")},
                                 {QStringLiteral("without"), QStringLiteral("with")}, 1);
    // Captures span, so each of the six descriptions checks its own filters.
    d.check = [span](const Params& p) { return statCheck(span, p); };

    d.columns = {{QStringLiteral("wz_code"), QStringLiteral("图书代码"), NumberFormat::text(), Qt::AlignLeft, 100},
                 {QStringLiteral("wz_name"), QStringLiteral("图书名称"), NumberFormat::text(), Qt::AlignLeft, 170},
                 {QStringLiteral("wz_unit"), QStringLiteral("计量单位"), NumberFormat::text(), Qt::AlignLeft, 60},
                 {QStringLiteral("wz_price"), QStringLiteral("均价"), NumberFormat::price(), kRight, 70},
                 {QStringLiteral("wz_num"), QStringLiteral("数量"), kQty, kRight, 60},
                 {QStringLiteral("my_money"), QStringLiteral("码洋"), kMoney, kRight, 90},
                 {QStringLiteral("wz_money"), QStringLiteral("实洋"), kMoney, kRight, 90},
                 {QStringLiteral("year1"), QStringLiteral("年"), NumberFormat::text(), Qt::AlignLeft, 50}};
    // The month column is shown for a day or a month and the day column only for a day, matching
    // the empty fields periodOf leaves.
    if (span != Span::Year)
        d.columns << ResultColumn{QStringLiteral("month1"), QStringLiteral("月"), NumberFormat::text(), Qt::AlignLeft, 36};
    if (span == Span::Day)
        d.columns << ResultColumn{QStringLiteral("day1"), QStringLiteral("日"), NumberFormat::text(), Qt::AlignLeft, 36};
    // These columns have no title, but wz_type, period and store feed csvColumns and category
    // feeds the chart.
    d.columns << ResultColumn{QStringLiteral("wz_type"), {}} << ResultColumn{QStringLiteral("category"), {}}
              << ResultColumn{QStringLiteral("period"), {}} << ResultColumn{QStringLiteral("store"), {}};
    d.totals = {{QStringLiteral("合计实洋"), QStringLiteral("all_moneyEdit"), QStringLiteral("wz_money")},
                {QStringLiteral("合计码洋"), QStringLiteral("all_money1Edit"), QStringLiteral("my_money")}};
    // Captures span and side by value, so each registered description keeps its own kind after
    // statReport returns.
    d.query = [span, side](Db& db, const Params& p, const Progress& progress) { return statQuery(db, span, side, p, progress); };
    d.steps = 2;
    d.busyMessage = QStringLiteral("正在统计，请稍候...");
    d.doneMessage = QStringLiteral("统计完成");
    d.emptyMessage = QStringLiteral("统计结果，无业务数据");
    d.runCaption = QStringLiteral("统计");

    const QString what = in ? QStringLiteral("进仓") : QStringLiteral("销售");
    // Example for sales by month: "统计月份,图书代码,图书名称,图书规格,计量单位,销售数量,销售码洋,销售实洋,仓库". These nine titles
    // pair in order with the nine csvColumns.
    d.csvHeader = (span == Span::Day ? QStringLiteral("统计日期") : span == Span::Month ? QStringLiteral("统计月份")
                                                                                       : QStringLiteral("统计年份")) +
                  QStringLiteral(",图书代码,图书名称,图书规格,计量单位,%1数量,%1码洋,%1实洋,仓库").arg(what);
    d.csvColumns = {QStringLiteral("period"),  QStringLiteral("wz_code"), QStringLiteral("wz_name"),
                    QStringLiteral("wz_type"), QStringLiteral("wz_unit"), QStringLiteral("wz_num"),
                    QStringLiteral("my_money"), QStringLiteral("wz_money"), QStringLiteral("store")};

    d.print.title = in ? (span == Span::Year ? QStringLiteral("年进仓统计单") : QStringLiteral("进仓") + spanName + QStringLiteral("统计单"))
                       : (span == Span::Day ? QStringLiteral("销售日统计单") : spanName + QStringLiteral("销售统计单"));
    d.print.header = {{QStringLiteral("本单位地址："), QStringLiteral("mycompany.address")},
                      {QStringLiteral("本单位电话："), QStringLiteral("mycompany.tel")},
                      {QStringLiteral("e-mail："), QStringLiteral("mycompany.email")},
                      {QStringLiteral("传真："), QStringLiteral("mycompany.fax")}};
    // Only the stock-in day report prints without a warehouse line.
    if (!in || span != Span::Day)
        d.print.header << qMakePair(QStringLiteral("仓库："), QStringLiteral("store"));
    d.print.header << qMakePair(QStringLiteral("日期："), QStringLiteral("period"));
    d.print.columns = {{QStringLiteral("图书代码"), QStringLiteral("wz_code"), 26},
                       {QStringLiteral("图书名称"), QStringLiteral("wz_name"), 56},
                       {QStringLiteral("单位"), QStringLiteral("wz_unit"), 12},
                       {in ? QStringLiteral("进仓数量") : QStringLiteral("数量"), QStringLiteral("wz_num"), 18, kQty, Qt::AlignRight},
                       {what + QStringLiteral("码洋"), QStringLiteral("my_money"), 24, kMoney, Qt::AlignRight},
                       {what + QStringLiteral("实洋"), QStringLiteral("wz_money"), 24, kMoney, Qt::AlignRight}};
    using K = SummaryLine::Kind;
    // Each money total is printed twice, once as a number and once in capitals.
    d.print.summary = {{K::Money, what + QStringLiteral("码洋合计："), QStringLiteral("my_money")},
                       {K::Capitals, what + QStringLiteral("码洋合计(大写)："), QStringLiteral("my_money")},
                       {K::Money, what + QStringLiteral("实洋合计："), QStringLiteral("wz_money")},
                       {K::Capitals, what + QStringLiteral("实洋合计(大写)："), QStringLiteral("wz_money")},
                       {K::Signer, {}, {}}};
    // Only stock-in reports get a signature line.
    if (in)
        d.print.signatures = {QStringLiteral("打印：")};

    // The slices come from the result rows, keyed by the category column taken from wzdm and
    // valued by wz_money.
    d.chart.title = QStringLiteral("按图书类别");
    d.chart.labelColumn = QStringLiteral("category");
    d.chart.valueColumn = QStringLiteral("wz_money");
    d.chart.valueTitle = what + QStringLiteral("实洋");
    // A Day has no trend; month and year trends call statTrend, which runs the lines again grouped
    // by date.
    if (span != Span::Day) {
        d.chart.trendTitle = (span == Span::Month ? QStringLiteral("每日") : QStringLiteral("每月")) + what + QStringLiteral("实洋");
        d.chart.trend = [span, side](Db& db, const Params& p) { return statTrend(db, span, side, p); };
    }
    return d;
}
} // namespace

// Registers six reports: each side with each span.
void registerStatReports() {
    for (const Side side : {Side::StockIn, Side::Sales})
        for (const Span span : {Span::Day, Span::Month, Span::Year})
            registerReport(statReport(side, span));
}

} // namespace kolva::reports
