// Gross margin: the sales of a period against the purchase cost of the books sold, grouped by book,
// document, salesperson, customer, category or region (毛利分析表), and per book for one customer
// (客户销售明细汇总表). The two compute their costs differently on purpose: the first from the net
// amounts of all stock-in lines rounded to cents, the second from list price and discount rounded to
// thousandths.
#include "db.h"
#include "reportdesc.h"
#include "rounding.h"

#include <QRegularExpression>

#include <algorithm>

namespace kolva::reports {

using printing::NumberFormat;

namespace {
using K = SummaryLine::Kind;

// The six mode texts are matched against the mode parameter in marginQuery, listed as the 查询方式
// choices and used as the keys of the report's shapes, so editing one text changes all three uses
// at once.
const QString kByBook = QStringLiteral("按商品名称查询");
const QString kByDocument = QStringLiteral("按每笔销售单查询");
const QString kByPerson = QStringLiteral("按业务员查询");
const QString kByCustomer = QStringLiteral("按客户名称查询");
const QString kByCategory = QStringLiteral("按商品类别查询");
const QString kByRegion = QStringLiteral("按区域查询");
// unitCosts uses reference prices only when the cost parameter equals this text exactly; any other
// value, including the weighted-average option, selects the stock-in average.
const QString kReferenceCost = QStringLiteral("按商品资料计算成本");

// The rate of a margin: percent rounded to two decimals without trailing zeros, then "%".
QString rateText(long double sales, long double cost) {
    // A period with no sales would divide by zero, so the rate is fixed at "0%".
    if (sales == 0)
        return QStringLiteral("0%");
    // The regex strips a trailing run of zeros and a dot left bare by it. For example, sales 200
    // and cost 150 give 25.00, which becomes "25%"; 12.50 becomes "12.5%"; 100.00 becomes "100%".
    return QString::number(double(roundHalfEven((sales - cost) * 100 / sales, 2)), 'f', 2)
               .remove(QRegularExpression(QStringLiteral("\\.?0+$"))) +
           QLatin1Char('%');
}

// Per book, the cost of one copy: the weighted average of the net amounts of all its stock-in lines
// rounded to cents, or the goods' reference purchase price. A book never stocked in costs nothing.
QMap<QString, long double> unitCosts(Db& db, bool reference) {
    // Costs ignore the report's period and search: every stock-in line of every book is read,
    // whatever its date.
    QMap<QString, long double> cost;
    // In reference mode each goods row gives q as its reference price and n as 1, so q/n is that
    // price rounded to cents. Otherwise q and n are the sums per book, e.g. 10 copies for 55.00
    // plus 5 for 30.00 give 85/15 = 5.666… → 5.67.
    const QString sql = reference ? QStringLiteral("SELECT code AS wz_code, coalesce(ck_inprice, 0) AS q, 1 AS n FROM wzdm")
                                  : QStringLiteral("SELECT wz_code, sum(coalesce(all_money, 0)) AS q, sum(coalesce(wz_num, 0)) AS n "
                                                   "FROM %1 GROUP BY wz_code").arg(db.wholeTable(QStringLiteral("in_all")));
    // A code seen twice overwrites the earlier cost, because QMap::insert replaces an existing
    // key.
    for (const auto& row : readRows(db, sql, {})) {
        // Books whose stock-in copies sum to zero get a unit cost of 0 instead of a division by
        // zero.
        const long double n = row.value(QStringLiteral("n")).toDouble();
        cost.insert(row.value(QStringLiteral("wz_code")).toString(),
                    n != 0 ? roundHalfEven(row.value(QStringLiteral("q")).toDouble() / n, 2) : 0);
    }
    return cost;
}

// Per-group accumulators. Cost holds the unrounded sum of copies × unit cost and is rounded to
// cents only once the group is complete.
struct Sums {
    long double num = 0, sales = 0, cost = 0;
    // Only xfdm is stored here, taken from the first line of the group.
    QVariantMap row; // the key's descriptive columns
};

// Adds the five figure columns to a copy of the descriptive row. The margin is sales − cost as
// given, and percent chooses the rate format: region rows get e.g. sales 300 and cost 200 as
// "33.3333333333333", with 15 significant digits and no "%".
QVariantMap figures(QVariantMap row, long double num, long double sales, long double cost, bool percent = true) {
    row.insert(QStringLiteral("wz_num"), double(num));
    row.insert(QStringLiteral("wz_show"), double(sales));
    row.insert(QStringLiteral("wz_in"), double(cost));
    row.insert(QStringLiteral("margin"), double(sales - cost));
    if (percent)
        row.insert(QStringLiteral("margin_rate"), rateText(sales, cost));
    else // the region rate: unrounded, without "%"
        row.insert(QStringLiteral("margin_rate"),
                   sales == 0 ? QStringLiteral("0") : QString::number(double((sales - cost) * 100 / sales), 'g', 15));
    return row;
}

// The steps run in this order: sum sales per key and book, load unit costs, fold them into groups,
// look up names, then emit rows (rolled rows for category or region). Progress is reported as
// three steps, matching d.steps.
Result marginQuery(Db& db, const Params& p, const Progress& progress) {
    const QString mode = text(p, QStringLiteral("mode"));
    // Category mode groups by book first and rolls the book rows into categories later. Region
    // mode does the same with customers.
    const bool byBook = mode == kByBook || mode == kByCategory;
    // In both customer and region modes the SQL key is the header's customer code.
    const bool byCustomer = mode == kByCustomer || mode == kByRegion;
    // In book and category modes this key only shapes the GROUP BY; the grouping loop uses the
    // book code instead.
    QString key = QStringLiteral("l.wz_code");
    if (mode == kByDocument)
        key = QStringLiteral("l.code");
    else if (mode == kByPerson)
        key = QStringLiteral("coalesce(h.name1, '')");
    else if (byCustomer)
        key = QStringLiteral("coalesce(h.xfdm, '')");
    // The placeholders and params are built together, so their order must match: period first,
    // then the search text if present.
    QStringList where;
    QVariantList params;
    addPeriod(where, params, p, QStringLiteral("l.date1"));
    where << QStringLiteral("coalesce(l.wz_money, 0) <> 0");
    // The search text is applied only in book and category modes and is ignored in every other
    // mode. The book name comes from a correlated subquery because goods are not joined in the
    // main statement.
    if (const QString s = text(p, QStringLiteral("search")); !s.isEmpty() && byBook) {
        // 查询商品 narrows the books to those whose code or name holds the text.
        where << QStringLiteral("(%1 OR %2)")
                     .arg(db.containsExpr(QStringLiteral("upper(l.wz_code)"), QStringLiteral("?")),
                          db.containsExpr(QStringLiteral("upper(coalesce((SELECT min(w.name) FROM wzdm w WHERE w.code = l.wz_code), ''))"),
                                          QStringLiteral("?")));
        // One upper-cased copy of the text for each of the two placeholders, in the same order as
        // the two expressions.
        params << s.toUpper() << s.toUpper();
    }
    // Sales lines that belong to a sales document, summed per key and book. The lines are chosen by their
    // own date, which no index serves: they are scanned whole and their headers found by number.
    const Rows lines =
        readRows(db,
                 QStringLiteral("SELECT %1 AS k, max(coalesce(h.xfdm, '')) AS xfdm, l.wz_code, sum(coalesce(l.wz_num, 0)) AS num, "
                                "sum(l.wz_money) AS net FROM %3 JOIN show_name h ON h.code = l.code WHERE %2 "
                                "GROUP BY %1, l.wz_code")
                     .arg(key, where.join(QStringLiteral(" AND ")), db.wholeTable(QStringLiteral("show_all"), QStringLiteral("l"))),
                 params);
    // lines now holds one row per key and book. max(xfdm) picks a single customer per group, and
    // in book modes the key equals the book code.
    progress(1, 3);
    // Unit costs are loaded once for all books, after the sales query and before the grouping that
    // needs them.
    const QMap<QString, long double> unit = unitCosts(db, text(p, QStringLiteral("cost")) == kReferenceCost);
    progress(2, 3);

    // QMap keeps the groups sorted by key, which fixes the order of the output rows.
    QMap<QString, Sums> groups;
    for (const auto& l : lines) {
        const QString book = l.value(QStringLiteral("wz_code")).toString();
        // In book modes the group is the book itself; otherwise the SQL key is used, so one group
        // can collect several books.
        const QString k = byBook ? book : l.value(QStringLiteral("k")).toString();
        Sums& s = groups[k];
        const long double num = l.value(QStringLiteral("num")).toDouble();
        s.num += num;
        s.sales += l.value(QStringLiteral("net")).toDouble();
        // A book with no unit cost contributes 0, because QMap::value returns a default. For
        // example, 3 copies at 5.67 add 17.01.
        s.cost += unit.value(book) * num;
        // The customer of the first line seen is kept. Document and customer groups have a single
        // customer; person groups may have several, but the value is not used there.
        if (s.row.isEmpty())
            s.row.insert(QStringLiteral("xfdm"), l.value(QStringLiteral("xfdm")));
    }
    // Names of books and customers, from one statement each.
    QMap<QString, QVariantMap> books, customers;
    // Goods names are fetched only when rows are keyed by book. A duplicate code keeps the last
    // row read.
    if (byBook)
        for (const auto& w : readRows(db, QStringLiteral("SELECT code, name, shape, units, type FROM wzdm"), {}))
            books.insert(w.value(QStringLiteral("code")).toString(), w.toMap());
    // Customers are needed for document, customer and region rows. The contains check keeps the
    // first row for a duplicate code, the opposite of the goods lookup above.
    if (!byBook && mode != kByPerson)
        for (const auto& c : readRows(db, QStringLiteral("SELECT code, unitname, region FROM xfdm"), {}))
            if (!customers.contains(c.value(QStringLiteral("code")).toString()))
                customers.insert(c.value(QStringLiteral("code")).toString(), c.toMap());

    Result r;
    // Filled only in category and region modes. It is keyed by the category or region text, which
    // is empty when the book or customer is unknown.
    QMap<QString, Sums> rolled; // categories of books, regions of customers
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const Sums& s = it.value();
        // Each book or customer cost is rounded to cents here, so a category or region cost is a
        // sum of already-rounded costs.
        const long double cost = roundHalfEven(s.cost, 2);
        QVariantMap row;
        if (byBook) {
            // An unknown book yields an empty map, so its text columns are blank and its label
            // falls back to the code.
            const QVariantMap w = books.value(it.key());
            row = {{QStringLiteral("wz_code"), it.key()},
                   {QStringLiteral("wz_name"), w.value(QStringLiteral("name")).toString()},
                   {QStringLiteral("wz_type"), w.value(QStringLiteral("shape")).toString()},
                   {QStringLiteral("wz_unit"), w.value(QStringLiteral("units")).toString()},
                   {QStringLiteral("type"), w.value(QStringLiteral("type")).toString()}};
            row.insert(QStringLiteral("label"), row.value(QStringLiteral("wz_name")).toString().isEmpty() ? it.key()
                                                                                                        : row.value(QStringLiteral("wz_name")));
        } else if (mode == kByDocument) {
            // The document's customer code comes from the first line stored in Sums, and its name
            // from the customer lookup.
            const QString customer = s.row.value(QStringLiteral("xfdm")).toString();
            row = {{QStringLiteral("code"), it.key()},
                   {QStringLiteral("xfmc"), customers.value(customer).value(QStringLiteral("unitname")).toString()},
                   {QStringLiteral("label"), it.key()}};
        } else if (mode == kByPerson) {
            row = {{QStringLiteral("name1"), it.key()}, {QStringLiteral("label"), it.key()}};
        } else {
            // Customer and region modes share this branch; the key is the customer code, and it is
            // empty when the header has none.
            const QVariantMap c = customers.value(it.key());
            row = {{QStringLiteral("xfdm"), it.key()},
                   {QStringLiteral("xfmc"), c.value(QStringLiteral("unitname")).toString()},
                   {QStringLiteral("region"), c.value(QStringLiteral("region")).toString()}};
            row.insert(QStringLiteral("label"), row.value(QStringLiteral("xfmc")).toString().isEmpty() ? it.key()
                                                                                                     : row.value(QStringLiteral("xfmc")));
        }
        // Per-book and per-customer rows are not output in these modes; only their rolled totals
        // are.
        if (mode == kByCategory || mode == kByRegion) {
            const QString group = row.value(mode == kByCategory ? QStringLiteral("type") : QStringLiteral("region")).toString();
            Sums& g = rolled[group];
            g.num += s.num;
            g.sales += s.sales;
            g.cost += cost;
            continue;
        }
        r.rows.append(figures(row, s.num, s.sales, cost));
    }
    // Only category or region modes reach this loop with entries. Their rows follow the text order
    // of the group keys.
    for (auto it = rolled.cbegin(); it != rolled.cend(); ++it) {
        const Sums& g = it.value();
        if (mode == kByCategory) {
            // Category totals are rounded to cents again. Region totals keep the raw sums and the
            // unrounded rate.
            const long double sales = roundHalfEven(g.sales, 2), cost = roundHalfEven(g.cost, 2);
            r.rows.append(figures({{QStringLiteral("type"), it.key()}, {QStringLiteral("label"), it.key()}}, g.num, sales, cost));
        } else {
            r.rows.append(figures({{QStringLiteral("region"), it.key()}, {QStringLiteral("label"), it.key()}}, g.num, g.sales,
                                  g.cost, false));
        }
    }
    progress(3, 3);
    return r;
}

// The five figure columns shared by both reports. The untitled label column carries the text the
// chart reads through chart.labelColumn.
QList<ResultColumn> figureColumns(const QString& sales, const QString& cost) {
    return {{QStringLiteral("wz_num"), QStringLiteral("数量"), kQty, kRight, 60},
            {QStringLiteral("wz_show"), sales, kMoney, kRight, 100},
            {QStringLiteral("wz_in"), cost, kMoney, kRight, 100},
            {QStringLiteral("margin"), QStringLiteral("毛利"), kMoney, kRight, 100},
            {QStringLiteral("margin_rate"), QStringLiteral("毛利率"), NumberFormat::text(), kRight, 80},
            {QStringLiteral("label"), {}}};
}

// The same five figures for printing, without the label column. The sales and cost titles are
// passed in so each report can name them its own way.
QList<printing::Column> figurePrint(const QString& sales, const QString& cost) {
    return {{QStringLiteral("数量"), QStringLiteral("wz_num"), 14, kQty, Qt::AlignRight},
            {sales, QStringLiteral("wz_show"), 22, kMoney, Qt::AlignRight},
            {cost, QStringLiteral("wz_in"), 22, kMoney, Qt::AlignRight},
            {QStringLiteral("毛利"), QStringLiteral("margin"), 22, kMoney, Qt::AlignRight},
            {QStringLiteral("毛利率"), QStringLiteral("margin_rate"), 16, NumberFormat::text(), Qt::AlignRight}};
}

// Printed columns are the caller's key columns followed by the figures. The header starts with the
// customer only when withCustomer is set.
PrintLayout marginPrint(const QString& title, const QList<printing::Column>& keys, const QString& sales,
                        const QString& cost, bool withCustomer = false) {
    PrintLayout l;
    l.title = title;
    if (withCustomer)
        l.header << qMakePair(QStringLiteral("客户："), QStringLiteral("customer"));
    l.header << qMakePair(QStringLiteral("统计日期：从"), QStringLiteral("from")) << qMakePair(QStringLiteral("到"), QStringLiteral("to"))
             << qMakePair(QStringLiteral("本单位地址："), QStringLiteral("mycompany.address"))
             << qMakePair(QStringLiteral("本单位电话："), QStringLiteral("mycompany.tel"))
             << qMakePair(QStringLiteral("e-mail："), QStringLiteral("mycompany.email"))
             << qMakePair(QStringLiteral("传真："), QStringLiteral("mycompany.fax"));
    l.columns = keys + figurePrint(sales, cost);
    // This produces six summary lines, in pairs: an amount line and a capitals line each for
    // sales, cost and margin, all followed by the signer line. The sales label is built from the
    // caller's title, e.g. "合计销售金额".
    for (const auto& [label, column] : {qMakePair(QStringLiteral("合计") + sales, QStringLiteral("wz_show")),
                                        qMakePair(QStringLiteral("合计成本"), QStringLiteral("wz_in")),
                                        qMakePair(QStringLiteral("合计毛利"), QStringLiteral("margin"))}) {
        l.summary << SummaryLine{K::Money, label + QStringLiteral("："), column}
                  << SummaryLine{K::Capitals, label + QStringLiteral("(大写)："), column};
    }
    l.summary << SummaryLine{K::Signer, {}, {}};
    return l;
}

// Left-aligned text column for the descriptive fields.
ResultColumn textColumn(const QString& key, const QString& title, int width) {
    return {key, title, NumberFormat::text(), Qt::AlignLeft, width};
}

// ---------------------------------------------------------------- 毛利分析表
ReportDescription marginAnalysis() {
    ReportDescription d;
    d.word = QStringLiteral("margin_xf2");
    d.windowClass = QStringLiteral("Tmargin_xf2Form");
    d.caption = QStringLiteral("毛利分析表");
    QList<Filter> period = periodFilters();
    period[0].label = QStringLiteral("从");
    period[1].label = QStringLiteral("至");
    // The six labels and the six words after them in the choice are listed in the same order.
    const QStringList modes{kByBook, kByDocument, kByPerson, kByCustomer, kByCategory, kByRegion};
    Filter mode{Filter::Kind::Choice, QStringLiteral("mode"), QStringLiteral("查询方式"), QStringLiteral("queryComboBox"), modes,
                {QStringLiteral("book"), QStringLiteral("document"), QStringLiteral("person"), QStringLiteral("customer"),
                 QStringLiteral("category"), QStringLiteral("region")},
                QStringLiteral("请选择查询方式")};
    Filter search{Filter::Kind::Search, QStringLiteral("search"), QStringLiteral("查询商品"), QStringLiteral("findEdit")};
    d.filters = period << mode << search
                       << radioFilter(QStringLiteral("cost"), {QStringLiteral("按加权平均值计算成本"), kReferenceCost},
                                      {QStringLiteral("RadioButton1"), QStringLiteral("RadioButton2")},
                                      {QStringLiteral("average"), QStringLiteral("reference")});
    // periodRefusal reports a problem by returning a non-empty list. Any such list is replaced by
    // one fixed message, and an empty list lets the query run.
    d.check = [](const Params& p) {
        const QStringList no = periodRefusal(p);
        return no.isEmpty() ? no : QStringList{QStringLiteral("开始日期>截至日期,请重新选择日期")};
    };
    d.query = marginQuery;
    // Three steps, matching the progress(…, 3) calls in marginQuery.
    d.steps = 3;
    d.busyMessage = QStringLiteral("正在统计，请稍候...");
    d.doneMessage = QStringLiteral("统计完成");
    d.emptyMessage = QStringLiteral("统计结果，无业务数据");
    // Each total has a label, the name of its edit field, and the result column it sums.
    d.totals = {{QStringLiteral("合计销售金额"), QStringLiteral("all_moneyEdit"), QStringLiteral("wz_show")},
                {QStringLiteral("合计成本"), QStringLiteral("all_inEdit"), QStringLiteral("wz_in")},
                {QStringLiteral("合计毛利"), QStringLiteral("all_marginEdit"), QStringLiteral("margin")}};
    const QString sales = QStringLiteral("销售金额"), cost = QStringLiteral("销售成本");
    // Every shape appends these same figure columns and CSV keys after its own key columns.
    const QList<ResultColumn> figures = figureColumns(sales, cost);
    const QStringList figureCsv{QStringLiteral("wz_num"), QStringLiteral("wz_show"), QStringLiteral("wz_in"),
                                QStringLiteral("margin"), QStringLiteral("margin_rate")};
    // The lambda captures locals by reference and is called only inside this function, while they
    // still exist.
    auto shape = [&](const QList<ResultColumn>& keys, const QString& csvHeader, const QStringList& csvKeys,
                     const QString& title, const QList<printing::Column>& printKeys) {
        return ReportDescription::Shape{keys + figures, csvHeader, csvKeys + figureCsv, marginPrint(title, printKeys, sales, cost)};
    };
    // The displayed shape follows the chosen mode; the shapes below are keyed by the same mode
    // texts.
    d.shapedBy = QStringLiteral("mode");
    d.shapes.insert(kByBook, shape({textColumn(QStringLiteral("wz_code"), QStringLiteral("图书代码"), 100),
                                    textColumn(QStringLiteral("wz_name"), QStringLiteral("书名"), 170),
                                    textColumn(QStringLiteral("wz_unit"), QStringLiteral("计量单位"), 60),
                                    textColumn(QStringLiteral("wz_type"), QStringLiteral("规格/型号"), 80),
                                    textColumn(QStringLiteral("type"), QStringLiteral("商品类别"), 80)},
                                   QStringLiteral("商品代码,商品名称,规格/型号,计量单位,数量,销售金额,销售成本,毛利,毛利表"),
                                   {QStringLiteral("wz_code"), QStringLiteral("wz_name"), QStringLiteral("wz_type"), QStringLiteral("wz_unit")},
                                   QStringLiteral("商品销售毛利表"),
                                   {{QStringLiteral("图书代码"), QStringLiteral("wz_code"), 24},
                                    {QStringLiteral("书名"), QStringLiteral("wz_name"), 46},
                                    {QStringLiteral("单位"), QStringLiteral("wz_unit"), 10}}));
    d.shapes.insert(kByDocument, shape({textColumn(QStringLiteral("code"), QStringLiteral("销售单号"), 140),
                                        textColumn(QStringLiteral("xfmc"), QStringLiteral("客户"), 180)},
                                       QStringLiteral("单号,客户,数量,销售金额,销售成本,毛利,毛利率"),
                                       {QStringLiteral("code"), QStringLiteral("xfmc")}, QStringLiteral("每笔销售单毛利表"),
                                       {{QStringLiteral("销售单号"), QStringLiteral("code"), 32},
                                        {QStringLiteral("客户"), QStringLiteral("xfmc"), 48}}));
    d.shapes.insert(kByPerson, shape({textColumn(QStringLiteral("name1"), QStringLiteral("业务员"), 120)},
                                     QStringLiteral("业务员,数量,销售金额,销售成本,毛利,毛利率"), {QStringLiteral("name1")},
                                     QStringLiteral("业务员销售毛利表"), {{QStringLiteral("业务员"), QStringLiteral("name1"), 40}}));
    d.shapes.insert(kByCustomer, shape({textColumn(QStringLiteral("xfdm"), QStringLiteral("客户代码"), 90),
                                        textColumn(QStringLiteral("xfmc"), QStringLiteral("客户"), 200)},
                                       QStringLiteral("客户代码,客户名称,数量,销售金额,销售成本,毛利,毛利率"),
                                       {QStringLiteral("xfdm"), QStringLiteral("xfmc")}, QStringLiteral("客户销售毛利表"),
                                       {{QStringLiteral("客户代码"), QStringLiteral("xfdm"), 22},
                                        {QStringLiteral("客户"), QStringLiteral("xfmc"), 50}}));
    d.shapes.insert(kByCategory, shape({textColumn(QStringLiteral("type"), QStringLiteral("图书类别"), 160)},
                                       QStringLiteral("商品类别,数量,销售金额,销售成本,毛利,毛利率"), {QStringLiteral("type")},
                                       QStringLiteral("商品类别毛利表"), {{QStringLiteral("图书类别"), QStringLiteral("type"), 44}}));
    d.shapes.insert(kByRegion, shape({textColumn(QStringLiteral("region"), QStringLiteral("地区"), 160)},
                                     QStringLiteral("区域,客户名称,数量,销售金额,销售成本,毛利,毛利率"),
                                     {QStringLiteral("region"), QStringLiteral("xfmc")}, QStringLiteral("区域销售毛利表"),
                                     {{QStringLiteral("地区"), QStringLiteral("region"), 44}}));
    // Before a mode is applied, the description shows the book shape.
    d.columns = d.shapes.value(kByBook).columns;
    d.csvHeader = d.shapes.value(kByBook).csvHeader;
    d.csvColumns = d.shapes.value(kByBook).csvColumns;
    d.print = d.shapes.value(kByBook).print;
    // All modes chart the margin against each row's label.
    d.chart.title = QStringLiteral("毛利");
    d.chart.labelColumn = QStringLiteral("label");
    d.chart.valueColumn = QStringLiteral("margin");
    d.chart.valueTitle = QStringLiteral("毛利");
    return d;
}

// ---------------------------------------------------------------- 客户销售明细汇总表
Result customerMarginQuery(Db& db, const Params& p, const Progress& progress) {
    // A customer name that resolves to no code returns an empty result at once, without reporting
    // progress.
    Result r;
    const QString customer = codeByName(db, QStringLiteral("xfdm"), text(p, QStringLiteral("customer")));
    if (customer.isEmpty())
        return r;
    QStringList where;
    QVariantList params;
    // The period is applied to both the line date and its header date, so a line counts only when
    // both fall inside it.
    addPeriod(where, params, p, QStringLiteral("l.date1"));
    addPeriod(where, params, p, QStringLiteral("h.date1"));
    where << QStringLiteral("h.xfdm = ?");
    params << customer;
    // The stored net amount of each sales line, summed per book.
    const Rows books =
        readRows(db,
                 QStringLiteral("SELECT g.wz_code, coalesce(w.name, '') AS wz_name, coalesce(w.units, '') AS wz_unit, g.num, g.net "
                                "FROM (SELECT l.wz_code, sum(coalesce(l.wz_num, 0)) AS num, sum(coalesce(l.wz_money, 0)) AS net "
                                "FROM show_all l JOIN show_name h ON h.code = l.code WHERE %1 GROUP BY l.wz_code) g "
                                "LEFT JOIN wzdm w ON w.code = g.wz_code ORDER BY %2")
                     .arg(where.join(QStringLiteral(" AND ")), db.binary(QStringLiteral("g.wz_code"))),
                 params);
    // The books are summed and named; costs come next.
    progress(1, 2);
    // The cost of one copy: list price × discount of every stock-in line, over the copies, to thousandths.
    QMap<QString, long double> unit;
    // Unit cost is price × copies × tax_rate/100, summed over all stock-in lines and divided by
    // the copies, rounded to three decimals. For example, q = 100 over n = 3 gives 33.333.
    // Stock-in dates are not limited to the period.
    for (const auto& row :
         readRows(db,
                  QStringLiteral("SELECT wz_code, sum(coalesce(wz_price, 0) * coalesce(wz_num, 0) * coalesce(tax_rate, 0) / 100) AS q, "
                                 "sum(coalesce(wz_num, 0)) AS n FROM %1 GROUP BY wz_code")
                      .arg(db.wholeTable(QStringLiteral("in_all"))),
                  {})) {
        // Zero copies give a unit cost of 0 instead of a division by zero.
        const long double n = row.value(QStringLiteral("n")).toDouble();
        unit.insert(row.value(QStringLiteral("wz_code")).toString(),
                    n != 0 ? roundHalfEven(row.value(QStringLiteral("q")).toDouble() / n, 3) : 0);
    }
    for (const auto& b : books) {
        const long double num = b.value(QStringLiteral("num")).toDouble();
        // Sales and cost are rounded to four decimals. For example, 3 copies × 33.333 gives a cost
        // of 99.999.
        const long double sales = roundHalfEven(b.value(QStringLiteral("net")).toDouble(), 4);
        const long double cost = roundHalfEven(num * unit.value(b.value(QStringLiteral("wz_code")).toString()), 4);
        QVariantMap row{{QStringLiteral("wz_code"), b.value(QStringLiteral("wz_code"))},
                        {QStringLiteral("wz_name"), b.value(QStringLiteral("wz_name"))},
                        {QStringLiteral("wz_unit"), b.value(QStringLiteral("wz_unit"))},
                        {QStringLiteral("label"), b.value(QStringLiteral("wz_name")).toString().isEmpty() ? b.value(QStringLiteral("wz_code"))
                                                                                                          : b.value(QStringLiteral("wz_name"))}};
        // figures writes a two-decimal rate, which the next insert overwrites.
        row = figures(row, num, sales, cost);
        // This window shows the rate as a whole percent.
        row.insert(QStringLiteral("margin_rate"),
                   sales == 0 ? QStringLiteral("0%")
                              : QString::number(double(roundHalfEven((sales - cost) / sales * 100, 0)), 'f', 0) + QLatin1Char('%'));
        r.rows.append(row);
    }
    progress(2, 2);
    return r;
}

// Unlike the analysis report, this one has a single fixed shape: per-book rows for one customer.
ReportDescription customerMargin() {
    ReportDescription d;
    d.word = QStringLiteral("margin_xf1");
    d.windowClass = QStringLiteral("Tmargin_xf1Form");
    d.caption = QStringLiteral("客户销售明细汇总表");
    QList<Filter> period = periodFilters();
    period[0].label = QStringLiteral("从");
    period[1].label = QStringLiteral("至");
    Filter customer = customerFilter(QStringLiteral("客户名称"));
    customer.checkObjectName.clear();
    // Shown when no customer name is given.
    customer.emptyMessage = QStringLiteral("客户名称不能为空，请选择客户名称");
    d.filters = period << customer;
    // Period errors are shown with periodRefusal's own messages, not replaced by one fixed text as
    // in the analysis report.
    d.check = periodRefusal;
    d.query = customerMarginQuery;
    // Two steps, matching the progress(…, 2) calls in customerMarginQuery.
    d.steps = 2;
    d.busyMessage = QStringLiteral("正在统计，请稍候...");
    d.doneMessage = QStringLiteral("统计完成");
    d.emptyMessage = QStringLiteral("统计结果，无业务数据");
    // The screen titles the cost 进货成本, while the printout titles it 销售成本.
    const QString sales = QStringLiteral("销售实洋");
    d.columns = QList<ResultColumn>{textColumn(QStringLiteral("wz_code"), QStringLiteral("书号"), 100),
                                    textColumn(QStringLiteral("wz_name"), QStringLiteral("图书名称"), 180),
                                    textColumn(QStringLiteral("wz_unit"), QStringLiteral("计量单位"), 60)} +
                figureColumns(sales, QStringLiteral("进货成本"));
    d.totals = {{QStringLiteral("合计销售实洋"), QStringLiteral("all_moneyEdit"), QStringLiteral("wz_show")},
                {QStringLiteral("合计成本"), QStringLiteral("all_inEdit"), QStringLiteral("wz_in")},
                {QStringLiteral("合计毛利"), QStringLiteral("all_marginEdit"), QStringLiteral("margin")}};
    d.csvHeader = QStringLiteral("书号,图书名称,计量单位,数量,销售实洋,进货成本,毛利,毛利率");
    d.csvColumns = {QStringLiteral("wz_code"), QStringLiteral("wz_name"), QStringLiteral("wz_unit"), QStringLiteral("wz_num"),
                    QStringLiteral("wz_show"), QStringLiteral("wz_in"),   QStringLiteral("margin"),  QStringLiteral("margin_rate")};
    // withCustomer puts the customer line first in the printed header.
    d.print = marginPrint(QStringLiteral("各客户销售明细表"),
                          {{QStringLiteral("书号"), QStringLiteral("wz_code"), 24},
                           {QStringLiteral("图书名称"), QStringLiteral("wz_name"), 46},
                           {QStringLiteral("单位"), QStringLiteral("wz_unit"), 10}},
                          sales, QStringLiteral("销售成本"), true);
    d.chart.title = QStringLiteral("各书毛利");
    d.chart.labelColumn = QStringLiteral("label");
    d.chart.valueColumn = QStringLiteral("margin");
    d.chart.valueTitle = QStringLiteral("毛利");
    return d;
}
} // namespace

// Each call builds new descriptions and registers the two reports in this order.
void registerMarginReports() {
    registerReport(marginAnalysis());
    registerReport(customerMargin());
}

} // namespace kolva::reports
