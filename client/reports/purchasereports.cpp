// The stock-in document query (one row per stored stock-in) and the stock-in journal (every stock-in
// line and every purchase-return line of a period, returns as negative rows).
#include "db.h"
#include "reportdesc.h"

namespace kolva::reports {

using printing::NumberFormat;

namespace {

// The supplier's name of the header's code.
const QString kSupplierName = partyName(QStringLiteral("gfdm"), QStringLiteral("h.gfdm"));

void addSupplier(Db& db, QStringList& where, QVariantList& params, const Params& p) {
    addParty(db, where, params, p, QStringLiteral("supplier"), QStringLiteral("gfdm"), QStringLiteral("h.gfdm"));
}

// ---------------------------------------------------------------- 进仓单据查询
ReportDescription stockInQuery() {
    ReportDescription d;
    d.word = QStringLiteral("in_cx");
    d.windowClass = QStringLiteral("Tin_cxForm");
    d.caption = QStringLiteral("进仓单据查询");
    // The store filter is the ticked kind, and the person filter only takes effect while the
    // department is ticked (see the query below).
    d.filters = periodFilters() << supplierFilter() << tickedStoreFilter() << departmentFilter() << personFilter();
    d.columns = {{QStringLiteral("code"), QStringLiteral("单号"), NumberFormat::text(), Qt::AlignLeft, 130},
                 {QStringLiteral("date1"), QStringLiteral("日期"), NumberFormat::text(), Qt::AlignLeft, 90},
                 {QStringLiteral("store"), QStringLiteral("仓库"), NumberFormat::text(), Qt::AlignLeft, 80},
                 {QStringLiteral("gfmc"), QStringLiteral("供货单位"), NumberFormat::text(), Qt::AlignLeft, 180},
                 {QStringLiteral("my_money"), QStringLiteral("码洋"), kMoney, kRight, 100},
                 {QStringLiteral("money1"), QStringLiteral("实洋"), kMoney, kRight, 100},
                 {QStringLiteral("department"), QStringLiteral("部门"), NumberFormat::text(), Qt::AlignLeft, 80},
                 {QStringLiteral("name1"), QStringLiteral("经手人"), NumberFormat::text(), Qt::AlignLeft, 80}};
    // Each total gives a label, the widget that shows it, and the result column it sums: 合计实洋 adds
    // up money1 and 合计码洋 adds up my_money.
    d.totals = {{QStringLiteral("合计实洋"), QStringLiteral("all_moneyEdit"), QStringLiteral("money1")},
                {QStringLiteral("合计码洋"), QStringLiteral("my_moneyEdit"), QStringLiteral("my_money")}};
    // Captures nothing. It collects filter clauses against the header alias h (period on h.date1,
    // supplier, store), then reads one row per in_name header.
    d.query = [](Db& db, const Params& p, const Progress& progress) {
        QStringList where;
        QVariantList params;
        addPeriod(where, params, p, QStringLiteral("h.date1"));
        addSupplier(db, where, params, p);
        addEqual(where, params, p, QStringLiteral("store"), QStringLiteral("h.store"));
        // The department only narrows the person list; the person counts while 部门 is ticked.
        if (departmentTicked(p))
            addEqual(where, params, p, QStringLiteral("person"), QStringLiteral("h.name1"));
        Result r;
        // The header's all_money is exposed as money1, and my_money keeps its name. coalesce turns
        // a null amount into 0, so such a header still adds 0 to the totals and summaries.
        r.source = headerRows(db,
                              QStringLiteral("h.code, h.date1, h.store, %1 AS gfmc, h.name1, h.department, "
                                             "coalesce(h.all_money, 0) AS money1, coalesce(h.my_money, 0) AS my_money")
                                  .arg(kSupplierName),
                              QStringLiteral("in_name"), where, params);
        // There is a single query, so progress goes straight from nothing to 1 of 1.
        progress(1, 1);
        return r;
    };
    d.emptyMessage = QStringLiteral("没有符合条件的数据");
    // csvHeader and csvColumns pair up by position (8 labels, 8 columns). Adding or moving one
    // without the other shifts every label after it.
    d.csvHeader = QStringLiteral("单号,日期,仓库,供货单位,码洋,实洋,部门,经手人");
    d.csvColumns = {QStringLiteral("code"),     QStringLiteral("date1"),  QStringLiteral("store"),      QStringLiteral("gfmc"),
                    QStringLiteral("my_money"), QStringLiteral("money1"), QStringLiteral("department"), QStringLiteral("name1")};
    d.print.title = QStringLiteral("进仓单据查询列表");
    // Each pair is a printed label and the parameter key whose value follows it. from, to and
    // today fill the period and the print date.
    d.print.header = {{QStringLiteral("查询日期： 从"), QStringLiteral("from")}, {QStringLiteral("到"), QStringLiteral("to")},
                      {QStringLiteral("储存仓库:"), QStringLiteral("store")},    {QStringLiteral("进货单位："), QStringLiteral("supplier")},
                      {QStringLiteral("业务员："), QStringLiteral("person")},    {QStringLiteral("打印日期："), QStringLiteral("today")}};
    // The printed layout has its own order and widths. It leaves out the department column that
    // the screen shows.
    d.print.columns = {{QStringLiteral("单据号"), QStringLiteral("code"), 30},
                       {QStringLiteral("进货单位"), QStringLiteral("gfmc"), 44},
                       {QStringLiteral("进货码洋"), QStringLiteral("my_money"), 22, kMoney, Qt::AlignRight},
                       {QStringLiteral("进货实洋"), QStringLiteral("money1"), 22, kMoney, Qt::AlignRight},
                       {QStringLiteral("日期"), QStringLiteral("date1"), 20, NumberFormat::text(), Qt::AlignHCenter},
                       {QStringLiteral("仓库"), QStringLiteral("store"), 16},
                       {QStringLiteral("经手人"), QStringLiteral("name1"), 16}};
    // Each amount is printed twice: once as a number and once in capitals.
    d.print.summary = {{SummaryLine::Kind::Money, QStringLiteral("进货码洋合计 :"), QStringLiteral("my_money")},
                       {SummaryLine::Kind::Capitals, QStringLiteral("进货码洋合计(大写) :"), QStringLiteral("my_money")},
                       {SummaryLine::Kind::Money, QStringLiteral("进货实洋合计 :"), QStringLiteral("money1")},
                       {SummaryLine::Kind::Capitals, QStringLiteral("进货实洋合计(大写) :"), QStringLiteral("money1")}};
    return d;
}

// ---------------------------------------------------------------- 进货流水账
// One branch of the journal: the lines of a line table joined with their header. sign -1 turns a
// purchase return into a negative row; a return line keeps its list amount in all_money and its net
// amount in wz_money, a stock-in line the other way round.
QString journalBranch(const QString& lines, const QString& header, bool isReturn) {
    // Only the quantity, the list amount and the net amount change sign. wz_price and tax_rate
    // stay positive, so a return row shows a positive price next to a negative quantity and
    // negative amounts.
    const QString num = isReturn ? QStringLiteral("-l.wz_num") : QStringLiteral("l.wz_num");
    // Example: a return line with all_money 50 and wz_money 40 yields my_money -50 and all_money
    // -40. A stock-in line with wz_money 50 and all_money 40 yields +50 and +40.
    const QString list = isReturn ? QStringLiteral("-coalesce(l.all_money, 0)") : QStringLiteral("coalesce(l.wz_money, 0)");
    const QString net = isReturn ? QStringLiteral("-coalesce(l.wz_money, 0)") : QStringLiteral("coalesce(l.all_money, 0)");
    // Both branches come from this one template, so their column count, order and aliases always
    // match, which is what lets them be merged into one row set. The LEFT JOIN on wzdm keeps lines
    // whose goods code has no wzdm row, and coalesce leaves their name, type and unit empty. %6
    // adds the supplier join under alias p keyed on h.gfdm, and that gives the gfdm column its
    // unitname.
    return QStringLiteral("SELECT l.date1, l.wz_code, coalesce(w.name, '') AS wz_name, coalesce(w.shape, '') AS wz_type, "
                          "coalesce(w.units, '') AS wz_unit, %1 AS wz_num, l.wz_price, %2 AS my_money, l.tax_rate, "
                          "%3 AS all_money, coalesce(p.unitname, '') AS gfdm, l.store, l.code, coalesce(l.remark, '') AS remark "
                          "FROM %4 l JOIN %5 h ON h.code = l.code LEFT JOIN wzdm w ON w.code = l.wz_code%6")
        .arg(num, list, net, lines, header, partyJoin(QStringLiteral("gfdm"), QStringLiteral("p"), QStringLiteral("h.gfdm")));
}

ReportDescription stockInJournal() {
    ReportDescription d;
    d.word = QStringLiteral("in_lsz");
    d.windowClass = QStringLiteral("Tin_lszForm");
    d.caption = QStringLiteral("进货流水账");
    // The captions and values are parallel lists. The third caption, 供应商, selects the value
    // supplier.
    Filter sort{Filter::Kind::Choice, QStringLiteral("sort"), QStringLiteral("排序方式"), QStringLiteral("sortBox"),
                {QStringLiteral("图书代码"), QStringLiteral("备注"), QStringLiteral("供应商")},
                {QStringLiteral("code"), QStringLiteral("remark"), QStringLiteral("supplier")}, QStringLiteral("请选择排序方式")};
    d.filters = periodFilters() << sort << goodsCodeFilter() << supplierFilter(QStringLiteral("供应商")) << tickedStoreFilter();
    // wz_type and wz_unit have no caption, but they are selected by both branches and listed in
    // csvColumns.
    d.columns = {{QStringLiteral("date1"), QStringLiteral("日期"), NumberFormat::text(), Qt::AlignLeft, 86},
                 {QStringLiteral("wz_code"), QStringLiteral("图书代码"), NumberFormat::text(), Qt::AlignLeft, 90},
                 {QStringLiteral("wz_name"), QStringLiteral("图书名称"), NumberFormat::text(), Qt::AlignLeft, 160},
                 {QStringLiteral("wz_num"), QStringLiteral("数量"), kQty, kRight, 56},
                 {QStringLiteral("wz_price"), QStringLiteral("单价"), kMoney, kRight, 64},
                 {QStringLiteral("my_money"), QStringLiteral("码洋"), kMoney, kRight, 80},
                 {QStringLiteral("tax_rate"), QStringLiteral("折扣(%)"), kQty, kRight, 60},
                 {QStringLiteral("all_money"), QStringLiteral("实洋"), kMoney, kRight, 80},
                 {QStringLiteral("gfdm"), QStringLiteral("供应商"), NumberFormat::text(), Qt::AlignLeft, 150},
                 {QStringLiteral("store"), QStringLiteral("仓库"), NumberFormat::text(), Qt::AlignLeft, 70},
                 {QStringLiteral("code"), QStringLiteral("单号"), NumberFormat::text(), Qt::AlignLeft, 120},
                 {QStringLiteral("remark"), QStringLiteral("备注"), NumberFormat::text(), Qt::AlignLeft, 90},
                 {QStringLiteral("wz_type"), {}},
                 {QStringLiteral("wz_unit"), {}}};
    // 合计实洋 sums the net column all_money and 合计码洋 sums the list column my_money. Both are signed
    // sums, so returns reduce them.
    d.totals = {{QStringLiteral("合计实洋"), QStringLiteral("All_MoneyEdit"), QStringLiteral("all_money")},
                {QStringLiteral("合计码洋"), QStringLiteral("all_money1Edit"), QStringLiteral("my_money")}};
    // d is captured by value at this point. The copy already holds the filters that chosen looks
    // the sort choice up in, but it does not see the asJournal and CSV settings made after this
    // lambda.
    d.query = [d](Db& db, const Params& p, const Progress& progress) {
        QStringList where;
        QVariantList params;
        addJournalLines(db, where, params, p);
        addSupplier(db, where, params, p);
        // The store filter tests the header's store.
        addEqual(where, params, p, QStringLiteral("store"), QStringLiteral("h.store"));
        // Progress reports step 1 of 2 once the clauses are built, and step 2 after the rows are
        // read.
        progress(1, 2);
        // Stock-in and return rows merged by date and goods code; the sort choice orders the rows of
        // one book on one day.
        Result r;
        // Both branches name their header h, so the same where clauses and params fit stock-in
        // lines (in_all/in_name) and return lines (togf_all/togf_name) alike.
        r.source = journalRows(db, journalBranch(QStringLiteral("in_all"), QStringLiteral("in_name"), false),
                             journalBranch(QStringLiteral("togf_all"), QStringLiteral("togf_name"), true), where, params,
                             chosen(d, p, QStringLiteral("sort"),
                                    {QStringLiteral("wz_code"), QStringLiteral("remark"), QStringLiteral("gfdm")}));
        progress(2, 2);
        return r;
    };
    // The note tells the reader that negative rows are purchase returns.
    asJournal(d, QStringLiteral("注:数量或金额为负数表示进货退货退款"));
    // The CSV has 13 labels and 13 columns, matched by position. It exports the net amount
    // all_money but not the list amount my_money.
    d.csvHeader = QStringLiteral("进仓日期,备注,图书代码,商品名称,规格/型号,计量单位,数量,单价,折扣(%),实洋,进仓仓库,供应商,进仓单号");
    d.csvColumns = {QStringLiteral("date1"),  QStringLiteral("remark"),   QStringLiteral("wz_code"),  QStringLiteral("wz_name"),
                    QStringLiteral("wz_type"), QStringLiteral("wz_unit"), QStringLiteral("wz_num"),   QStringLiteral("wz_price"),
                    QStringLiteral("tax_rate"), QStringLiteral("all_money"), QStringLiteral("store"), QStringLiteral("gfdm"),
                    QStringLiteral("code")};
    d.print.title = QStringLiteral("进仓流水账");
    d.print.header = {{QStringLiteral("查询日期： 从"), QStringLiteral("from")}, {QStringLiteral("到"), QStringLiteral("to")},
                      {QStringLiteral("进仓仓库:"), QStringLiteral("store")},    {QStringLiteral("供应商："), QStringLiteral("supplier")},
                      {QStringLiteral("打印日期："), QStringLiteral("today")}};
    d.print.columns = {{QStringLiteral("进仓日期"), QStringLiteral("date1"), 20, NumberFormat::text(), Qt::AlignHCenter},
                       {QStringLiteral("图书名称"), QStringLiteral("wz_name"), 50},
                       {QStringLiteral("单价"), QStringLiteral("wz_price"), 14, kMoney, Qt::AlignRight},
                       {QStringLiteral("数量"), QStringLiteral("wz_num"), 12, kQty, Qt::AlignRight},
                       {QStringLiteral("码洋"), QStringLiteral("my_money"), 18, kMoney, Qt::AlignRight},
                       {QStringLiteral("折扣(%)"), QStringLiteral("tax_rate"), 13, kQty, Qt::AlignRight},
                       {QStringLiteral("实洋"), QStringLiteral("all_money"), 18, kMoney, Qt::AlignRight},
                       {QStringLiteral("备注"), QStringLiteral("remark"), 22}};
    // After the four amount lines, a signer line closes the printout.
    d.print.summary = {{SummaryLine::Kind::Money, QStringLiteral("进仓码洋合计 :"), QStringLiteral("my_money")},
                       {SummaryLine::Kind::Capitals, QStringLiteral("进仓码洋合计(大写) :"), QStringLiteral("my_money")},
                       {SummaryLine::Kind::Money, QStringLiteral("进仓实洋合计 :"), QStringLiteral("all_money")},
                       {SummaryLine::Kind::Capitals, QStringLiteral("进仓实洋合计(大写) :"), QStringLiteral("all_money")},
                       {SummaryLine::Kind::Signer, {}, {}}};
    return d;
}
} // namespace

// Builds each description once and hands it to registerReport.
void registerPurchaseReports() {
    registerReport(stockInQuery());
    registerReport(stockInJournal());
}

} // namespace kolva::reports
