// The sales document list with the lines of the chosen document, the sales order list, and the sales
// journal: every sold line and every returned line of a period, returns as negative rows.
#include "db.h"
#include "reportdesc.h"

namespace kolva::reports {

using printing::NumberFormat;

namespace {

// One branch: the lines of a line table with their header and book. A sales or return line keeps its
// list amount in all_money and its net amount in wz_money; a return's amounts and quantity turn negative.
QString salesBranch(const QString& lines, const QString& header, bool isReturn) {
    // The one prefix goes before wz_num, all_money and wz_money, so a return line reads -l.wz_num
    // and -coalesce(...). wz_price and rate keep their sign. The sales branch gets an empty
    // prefix.
    const QString sign = isReturn ? QStringLiteral("-") : QString();
    // p is the alias handed to partyJoin, and p.unitname fills xfdm, so the journal's xfdm column
    // holds the customer's name. The LEFT JOIN on wzdm keeps lines whose item is missing, with
    // empty name, shape and unit.
    return QStringLiteral("SELECT l.date1, coalesce(l.remark, '') AS remark, l.wz_code, coalesce(w.name, '') AS wz_name, "
                          "coalesce(w.shape, '') AS wz_type, coalesce(w.units, '') AS wz_unit, %1l.wz_num AS wz_num, l.wz_price, "
                          "%1coalesce(l.all_money, 0) AS all_money, l.rate, %1coalesce(l.wz_money, 0) AS wz_money, l.store, "
                          "coalesce(p.unitname, '') AS xfdm, l.code, "
                          "h.department, h.name1, coalesce(h.explain, '') AS explain "
                          "FROM %2 l JOIN %3 h ON h.code = l.code LEFT JOIN wzdm w ON w.code = l.wz_code%4")
        .arg(sign, lines, header, partyJoin(QStringLiteral("xfdm"), QStringLiteral("p"), QStringLiteral("h.xfdm")));
}

// One searchable column for each 查询项目 choice, in the same order as that filter's values (code,
// name, shape, barcode). The l and w aliases are those of salesBranch.
const QStringList kSearchColumns{QStringLiteral("l.wz_code"), QStringLiteral("w.name"), QStringLiteral("w.shape"),
                                 QStringLiteral("w.txm_code")};

ReportDescription salesJournal() {
    ReportDescription d;
    d.word = QStringLiteral("show_lsz");
    d.windowClass = QStringLiteral("Tshow_lszForm");
    d.caption = QStringLiteral("销售流水账");
    // The three values pair by position with the sort columns wz_code, xfdm and remark handed to
    // journalRows below.
    Filter sort{Filter::Kind::Choice, QStringLiteral("sort"), QStringLiteral("排序方式"), QStringLiteral("sortBox"),
                {QStringLiteral("商品代码"), QStringLiteral("客户"), QStringLiteral("备注")},
                {QStringLiteral("code"), QStringLiteral("customer"), QStringLiteral("remark")}, QStringLiteral("请选择排序方式")};
    Filter field{Filter::Kind::Choice, QStringLiteral("field"), QStringLiteral("查询项目"), QStringLiteral("seleBox"),
                 {QStringLiteral("商品代码"), QStringLiteral("商品名称"), QStringLiteral("规格/型号"), QStringLiteral("条形码")},
                 {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("shape"), QStringLiteral("barcode")}};
    Filter search{Filter::Kind::Search, QStringLiteral("search"), QStringLiteral("查询商品"), QStringLiteral("nameEdit")};
    d.filters = periodFilters() << customerFilter() << tickedStoreFilter() << departmentFilter() << personFilter() << sort << field
                                << search;
    // The last two columns have no title, so the grid hides them. They are still read, because the
    // CSV export lists wz_type and wz_unit.
    d.columns = {{QStringLiteral("date1"), QStringLiteral("销售日期"), NumberFormat::text(), Qt::AlignLeft, 86},
                 {QStringLiteral("wz_code"), QStringLiteral("商品代码"), NumberFormat::text(), Qt::AlignLeft, 90},
                 {QStringLiteral("wz_name"), QStringLiteral("商品名称"), NumberFormat::text(), Qt::AlignLeft, 160},
                 {QStringLiteral("wz_num"), QStringLiteral("数量"), kQty, kRight, 56},
                 {QStringLiteral("wz_price"), QStringLiteral("单价"), kMoney, kRight, 64},
                 {QStringLiteral("all_money"), QStringLiteral("码洋"), kMoney, kRight, 80},
                 {QStringLiteral("rate"), QStringLiteral("折扣(%)"), kQty, kRight, 60},
                 {QStringLiteral("wz_money"), QStringLiteral("实洋"), kMoney, kRight, 80},
                 {QStringLiteral("xfdm"), QStringLiteral("客户"), NumberFormat::text(), Qt::AlignLeft, 140},
                 {QStringLiteral("store"), QStringLiteral("出仓仓库"), NumberFormat::text(), Qt::AlignLeft, 70},
                 {QStringLiteral("code"), QStringLiteral("销售单号"), NumberFormat::text(), Qt::AlignLeft, 120},
                 {QStringLiteral("department"), QStringLiteral("部门"), NumberFormat::text(), Qt::AlignLeft, 70},
                 {QStringLiteral("name1"), QStringLiteral("经手人"), NumberFormat::text(), Qt::AlignLeft, 70},
                 {QStringLiteral("remark"), QStringLiteral("备注"), NumberFormat::text(), Qt::AlignLeft, 90},
                 {QStringLiteral("explain"), QStringLiteral("说明"), NumberFormat::text(), Qt::AlignLeft, 90},
                 {QStringLiteral("wz_type"), {}},
                 {QStringLiteral("wz_unit"), {}}};
    // Returns come in as negative rows, so these totals are net of returns. For example, 10 sold
    // and 3 returned give a 合计数量 of 7.
    d.totals = {{QStringLiteral("合计数量"), QStringLiteral("all_numEdit"), QStringLiteral("wz_num"), kQty},
                {QStringLiteral("合计码洋"), QStringLiteral("all_moneyEdit"), QStringLiteral("all_money")},
                {QStringLiteral("合计实洋"), QStringLiteral("wz_moneyEdit"), QStringLiteral("wz_money")}};
    // d is captured by copy as it stands here, for chosen() to find the sort and field filters.
    // Fields set after this line are not part of the copy.
    d.query = [d](Db& db, const Params& p, const Progress& progress) {
        QStringList where;
        QVariantList params;
        // where and params grow together: each condition's ? matches the next value in params, so
        // the order of these calls is the order of the bound values.
        addPeriod(where, params, p, QStringLiteral("l.date1"));
        where << QStringLiteral("l.wz_num IS NOT NULL");
        addParty(db, where, params, p, QStringLiteral("customer"), QStringLiteral("xfdm"), QStringLiteral("h.xfdm"));
        addEqual(where, params, p, QStringLiteral("store"), QStringLiteral("h.store"));
        // Unlike the document list, both the department and the person narrow the journal while 部门
        // is ticked; with it unticked, neither does.
        if (departmentTicked(p)) {
            addEqual(where, params, p, QStringLiteral("department"), QStringLiteral("h.department"));
            addEqual(where, params, p, QStringLiteral("person"), QStringLiteral("h.name1"));
        }
        // Both sides are upper-cased, so the search ignores case. coalesce turns a NULL name,
        // shape or barcode into an empty string, so the containment test gets a string rather than
        // NULL.
        if (const QString s = text(p, QStringLiteral("search")); !s.isEmpty()) {
            where << db.containsExpr(QStringLiteral("upper(coalesce(%1, ''))").arg(chosen(d, p, QStringLiteral("field"), kSearchColumns)),
                                     QStringLiteral("?"));
            params << s.toUpper();
        }
        // Step 1 of 2 is reported before the statement runs and step 2 after journalRows returns.
        progress(1, 2);
        Result r;
        // Sales lines come from show_all with their headers in show_name. Return lines come from
        // toxf_all with toxf_name, negated. Both branches share one set of conditions, and the
        // sort choice picks the order column.
        r.source = journalRows(db, salesBranch(QStringLiteral("show_all"), QStringLiteral("show_name"), false),
                             salesBranch(QStringLiteral("toxf_all"), QStringLiteral("toxf_name"), true), where, params,
                             chosen(d, p, QStringLiteral("sort"),
                                    {QStringLiteral("wz_code"), QStringLiteral("xfdm"), QStringLiteral("remark")}));
        progress(2, 2);
        return r;
    };
    asJournal(d, QStringLiteral("注:数量或金额为负数表示销售退货退款"));
    // The 17 header names pair one to one with the 17 csvColumns below. The export order differs
    // from the grid: remark comes second, and the hidden wz_type and wz_unit are included.
    d.csvHeader = QStringLiteral("销售日期,备注,商品代码,商品名称,规格/型号,计量单位,数量,单价,码洋,折扣(%),"
                                 "实洋,出仓仓库,客户,销售单号,部门,经手人,说明");
    d.csvColumns = {QStringLiteral("date1"),  QStringLiteral("remark"),   QStringLiteral("wz_code"),  QStringLiteral("wz_name"),
                    QStringLiteral("wz_type"), QStringLiteral("wz_unit"), QStringLiteral("wz_num"),   QStringLiteral("wz_price"),
                    QStringLiteral("all_money"), QStringLiteral("rate"),  QStringLiteral("wz_money"), QStringLiteral("store"),
                    QStringLiteral("xfdm"),   QStringLiteral("code"),     QStringLiteral("department"), QStringLiteral("name1"),
                    QStringLiteral("explain")};
    d.print.title = QStringLiteral("销售流水账");
    d.print.header = {{QStringLiteral("查询日期： 从"), QStringLiteral("from")}, {QStringLiteral("到"), QStringLiteral("to")},
                      {QStringLiteral("客户名称："), QStringLiteral("customer")}, {QStringLiteral("仓库："), QStringLiteral("store")},
                      {QStringLiteral("打印日期："), QStringLiteral("today")}};
    // The printed page uses its own order and widths, and leaves out wz_code, the customer, the
    // store and the document number.
    d.print.columns = {{QStringLiteral("销售日期"), QStringLiteral("date1"), 20, NumberFormat::text(), Qt::AlignHCenter},
                       {QStringLiteral("备注"), QStringLiteral("remark"), 20},
                       {QStringLiteral("单价"), QStringLiteral("wz_price"), 14, kMoney, Qt::AlignRight},
                       {QStringLiteral("图书名称"), QStringLiteral("wz_name"), 48},
                       {QStringLiteral("数量"), QStringLiteral("wz_num"), 12, kQty, Qt::AlignRight},
                       {QStringLiteral("实洋"), QStringLiteral("wz_money"), 18, kMoney, Qt::AlignRight},
                       {QStringLiteral("折扣(%)"), QStringLiteral("rate"), 13, kQty, Qt::AlignRight},
                       {QStringLiteral("码洋"), QStringLiteral("all_money"), 18, kMoney, Qt::AlignRight}};
    // Each amount is printed twice, as a number and in capital figures: 实洋 first, then 码洋, then
    // the signer line.
    d.print.summary = {{SummaryLine::Kind::Money, QStringLiteral("销售实洋合计 :"), QStringLiteral("wz_money")},
                       {SummaryLine::Kind::Capitals, QStringLiteral("销售实洋合计(大写) :"), QStringLiteral("wz_money")},
                       {SummaryLine::Kind::Money, QStringLiteral("销售码洋合计 :"), QStringLiteral("all_money")},
                       {SummaryLine::Kind::Capitals, QStringLiteral("销售码洋合计(大写) :"), QStringLiteral("all_money")},
                       {SummaryLine::Kind::Signer, {}, {}}};
    return d;
}

// The header amounts of the sales lists: 实洋 in money1, 码洋 in my_money.
QList<ResultColumn> listColumns(const QString& third, const QString& thirdTitle) {
    // The third column is the slot that differs between the two lists: the store for sales
    // documents, the order status for sales orders.
    return {{QStringLiteral("code"), QStringLiteral("单号"), NumberFormat::text(), Qt::AlignLeft, 130},
            {QStringLiteral("date1"), QStringLiteral("日期"), NumberFormat::text(), Qt::AlignLeft, 90},
            {third, thirdTitle, NumberFormat::text(), Qt::AlignLeft, 80},
            {QStringLiteral("xfmc"), QStringLiteral("客户"), NumberFormat::text(), Qt::AlignLeft, 170},
            {QStringLiteral("name1"), QStringLiteral("经手人"), NumberFormat::text(), Qt::AlignLeft, 80},
            {QStringLiteral("money1"), QStringLiteral("实洋"), kMoney, kRight, 100},
            {QStringLiteral("my_money"), QStringLiteral("码洋"), kMoney, kRight, 100}};
}

// The list totals add up the header amounts money1 and my_money, not any line values.
QList<Total> listTotals() {
    return {{QStringLiteral("合计实洋"), QStringLiteral("all_moneyEdit"), QStringLiteral("money1")},
            {QStringLiteral("合计码洋"), QStringLiteral("my_moneyEdit"), QStringLiteral("my_money")}};
}

QList<SummaryLine> listSummary() {
    return {{SummaryLine::Kind::Money, QStringLiteral("销售实洋合计 :"), QStringLiteral("money1")},
            {SummaryLine::Kind::Capitals, QStringLiteral("销售实洋合计(大写) :"), QStringLiteral("money1")},
            {SummaryLine::Kind::Money, QStringLiteral("销售码洋合计 :"), QStringLiteral("my_money")},
            {SummaryLine::Kind::Capitals, QStringLiteral("销售码洋合计(大写) :"), QStringLiteral("my_money")}};
}

// The printed counterpart of listColumns, with the same third slot, set by the caller to store or
// status.
QList<printing::Column> listPrintColumns(const QString& third, const QString& thirdTitle) {
    return {{QStringLiteral("日期"), QStringLiteral("date1"), 20, NumberFormat::text(), Qt::AlignHCenter},
            {QStringLiteral("单据号"), QStringLiteral("code"), 30},
            {thirdTitle, third, 16},
            {QStringLiteral("客户名称"), QStringLiteral("xfmc"), 44},
            {QStringLiteral("业务员"), QStringLiteral("name1"), 16},
            {QStringLiteral("销售实洋"), QStringLiteral("money1"), 22, kMoney, Qt::AlignRight},
            {QStringLiteral("销售码洋"), QStringLiteral("my_money"), 22, kMoney, Qt::AlignRight}};
}

// ---------------------------------------------------------------- 销售单据查询
ReportDescription salesQuery() {
    ReportDescription d;
    d.word = QStringLiteral("show_cx");
    d.windowClass = QStringLiteral("Tshow_cxForm");
    d.caption = QStringLiteral("销售单据查询");
    d.filters = periodFilters() << customerFilter() << tickedStoreFilter() << departmentFilter() << personFilter();
    // The document list adds the sales type and department after the seven shared columns.
    // csvColumns below keeps the same nine in the same order.
    d.columns = listColumns(QStringLiteral("store"), QStringLiteral("仓库"))
                << ResultColumn{QStringLiteral("type1"), QStringLiteral("销售类别"), NumberFormat::text(), Qt::AlignLeft, 70}
                << ResultColumn{QStringLiteral("department"), QStringLiteral("部门"), NumberFormat::text(), Qt::AlignLeft, 80};
    d.totals = listTotals();
    d.query = [](Db& db, const Params& p, const Progress& progress) {
        QStringList where;
        QVariantList params;
        addPeriod(where, params, p, QStringLiteral("h.date1"));
        addParty(db, where, params, p, QStringLiteral("customer"), QStringLiteral("xfdm"), QStringLiteral("h.xfdm"));
        addEqual(where, params, p, QStringLiteral("store"), QStringLiteral("h.store"));
        // 部门: the salesperson when one is chosen, else the department.
        if (departmentTicked(p)) {
            if (!text(p, QStringLiteral("person")).isEmpty())
                addEqual(where, params, p, QStringLiteral("person"), QStringLiteral("h.name1"));
            else
                addEqual(where, params, p, QStringLiteral("department"), QStringLiteral("h.department"));
        }
        Result r;
        // money1 comes from the header's wz_money and my_money from its all_money, with NULL read
        // as 0. xfmc is the customer name built by partyName from h.xfdm.
        r.source = headerRows(db,
                              QStringLiteral("h.code, h.date1, h.store, %1 AS xfmc, h.name1, h.department, h.type1, "
                                             "coalesce(h.wz_money, 0) AS money1, coalesce(h.all_money, 0) AS my_money")
                                  .arg(partyName(QStringLiteral("xfdm"), QStringLiteral("h.xfdm"))),
                              QStringLiteral("show_name"), where, params);
        progress(1, 1);
        return r;
    };
    d.lineColumns = {{QStringLiteral("wz_code"), QStringLiteral("图书代码"), NumberFormat::text(), Qt::AlignLeft, 90},
                     {QStringLiteral("wz_name"), QStringLiteral("图书名称"), NumberFormat::text(), Qt::AlignLeft, 180},
                     {QStringLiteral("wz_unit"), QStringLiteral("计量单位"), NumberFormat::text(), Qt::AlignLeft, 64},
                     {QStringLiteral("wz_price"), QStringLiteral("价格"), kMoney, kRight, 70},
                     {QStringLiteral("wz_num"), QStringLiteral("数量"), kQty, kRight, 56},
                     {QStringLiteral("all_money"), QStringLiteral("码洋"), kMoney, kRight, 80},
                     {QStringLiteral("rate"), QStringLiteral("折扣(%)"), kQty, kRight, 60},
                     {QStringLiteral("wz_money"), QStringLiteral("实洋"), kMoney, kRight, 80},
                     {QStringLiteral("remark"), QStringLiteral("备注"), NumberFormat::text(), Qt::AlignLeft, 100}};
    // The lines of the chosen document: show_all lines whose code equals the row's code, ordered
    // by db.binary's form of l.wz_code. These are sales lines only, so their amounts keep their
    // stored sign.
    d.lines = [](Db& db, const QVariantMap& row) {
        return readRows(db,
                        QStringLiteral("SELECT l.wz_code, coalesce(w.name, '') AS wz_name, coalesce(w.units, '') AS wz_unit, l.wz_price, "
                                       "l.wz_num, coalesce(l.all_money, 0) AS all_money, l.rate, coalesce(l.wz_money, 0) AS wz_money, "
                                       "coalesce(l.remark, '') AS remark FROM show_all l LEFT JOIN wzdm w ON w.code = l.wz_code "
                                       "WHERE l.code = ? ORDER BY %1")
                            .arg(db.binary(QStringLiteral("l.wz_code"))),
                        {row.value(QStringLiteral("code"))});
    };
    // 小计数量 sums wz_num over the lines shown for the chosen document.
    d.lineTotals = {{QStringLiteral("小计数量"), QStringLiteral("all_numEdit"), QStringLiteral("wz_num"), kQty}};
    d.csvHeader = QStringLiteral("单号,日期,仓库,客户,经手人,实洋,码洋,销售类别,部门");
    d.csvColumns = {QStringLiteral("code"),   QStringLiteral("date1"),    QStringLiteral("store"), QStringLiteral("xfmc"),
                    QStringLiteral("name1"),  QStringLiteral("money1"),   QStringLiteral("my_money"), QStringLiteral("type1"),
                    QStringLiteral("department")};
    d.print.title = QStringLiteral("销售单据查询列表");
    d.print.header = {{QStringLiteral("查询日期： 从"), QStringLiteral("from")}, {QStringLiteral("到"), QStringLiteral("to")},
                      {QStringLiteral("业务员："), QStringLiteral("person")},    {QStringLiteral("储存仓库:"), QStringLiteral("store")},
                      {QStringLiteral("客户："), QStringLiteral("customer")},    {QStringLiteral("打印日期："), QStringLiteral("today")}};
    d.print.columns = listPrintColumns(QStringLiteral("store"), QStringLiteral("仓库"));
    d.print.summary = listSummary();
    return d;
}

// ---------------------------------------------------------------- 销售订单单据查询
ReportDescription salesOrderQuery() {
    ReportDescription d;
    d.word = QStringLiteral("reshow_cx");
    d.windowClass = QStringLiteral("Treshow_cxForm");
    d.caption = QStringLiteral("销售订单单据查询");
    // The status choices are every non-empty jh_status in base, in order. checkObjectName gives
    // this filter a tick box of its own.
    Filter status{Filter::Kind::List, QStringLiteral("status"), QStringLiteral("订货状况"), QStringLiteral("statusBox")};
    status.listSql = QStringLiteral("SELECT jh_status FROM base WHERE jh_status IS NOT NULL AND jh_status <> '' ORDER BY jh_status");
    status.checkObjectName = QStringLiteral("statusCheckBox");
    // The order list has no store filter; the status filter takes that place.
    d.filters = periodFilters() << customerFilter() << status << departmentFilter() << personFilter();
    d.columns = listColumns(QStringLiteral("status"), QStringLiteral("订单状况"));
    d.totals = listTotals();
    d.query = [](Db& db, const Params& p, const Progress& progress) {
        QStringList where;
        QVariantList params;
        addPeriod(where, params, p, QStringLiteral("h.date1"));
        addParty(db, where, params, p, QStringLiteral("customer"), QStringLiteral("xfdm"), QStringLiteral("h.xfdm"));
        // The status filter matches h.status exactly; its box is filled from base.jh_status.
        addEqual(where, params, p, QStringLiteral("status"), QStringLiteral("h.status"));
        // The department only narrows the person list; the person counts while 部门 is ticked.
        if (departmentTicked(p))
            addEqual(where, params, p, QStringLiteral("person"), QStringLiteral("h.name1"));
        Result r;
        // Order headers come from reshow_name. Unlike the document list, my_money here is the
        // header's own my_money column.
        r.source = headerRows(db,
                              QStringLiteral("h.code, h.date1, h.status, %1 AS xfmc, h.name1, coalesce(h.wz_money, 0) AS money1, "
                                             "coalesce(h.my_money, 0) AS my_money")
                                  .arg(partyName(QStringLiteral("xfdm"), QStringLiteral("h.xfdm"))),
                              QStringLiteral("reshow_name"), where, params);
        progress(1, 1);
        return r;
    };
    d.csvHeader = QStringLiteral("单号,日期,订单状况,客户,经手人,实洋,码洋");
    d.csvColumns = {QStringLiteral("code"),  QStringLiteral("date1"),  QStringLiteral("status"),  QStringLiteral("xfmc"),
                    QStringLiteral("name1"), QStringLiteral("money1"), QStringLiteral("my_money")};
    d.print.title = QStringLiteral("销售订单单据查询列表");
    d.print.header = {{QStringLiteral("查询日期： 从"), QStringLiteral("from")}, {QStringLiteral("到"), QStringLiteral("to")},
                      {QStringLiteral("客户："), QStringLiteral("customer")},    {QStringLiteral("订单状况:"), QStringLiteral("status")},
                      {QStringLiteral("业务员："), QStringLiteral("person")},    {QStringLiteral("打印日期："), QStringLiteral("today")}};
    d.print.columns = listPrintColumns(QStringLiteral("status"), QStringLiteral("订单状况"));
    // The order list prints the same four summary lines as the document list, then adds a signer
    // line.
    d.print.summary = listSummary() << SummaryLine{SummaryLine::Kind::Signer, {}, {}};
    return d;
}
} // namespace

// Registers the document list, the order list and the journal, in that order.
void registerSalesReports() {
    registerReport(salesQuery());
    registerReport(salesOrderQuery());
    registerReport(salesJournal());
}

} // namespace kolva::reports
