// The purchase order list, the purchase return list and the sales return list: one row per stored
// document of a period with its list and net totals.
#include "db.h"
#include "reportdesc.h"

namespace kolva::reports {

using printing::NumberFormat;

namespace {
// The empty-result message shared by all three lists in this file.
const QString kNone = QStringLiteral("没有符合条件的数据");

// Returns four lines in a fixed order: the list amount as a number, then in capitals, then the net
// amount the same two ways.
QList<SummaryLine> moneyAndCapitals(const QString& listLabel, const QString& listCapitals, const QString& listColumn,
                                    const QString& netLabel, const QString& netCapitals, const QString& netColumn) {
    return {{SummaryLine::Kind::Money, listLabel, listColumn},
            {SummaryLine::Kind::Capitals, listCapitals, listColumn},
            {SummaryLine::Kind::Money, netLabel, netColumn},
            {SummaryLine::Kind::Capitals, netCapitals, netColumn}};
}

// Always six label/key pairs. Only the third (the party) and the fourth (department or store) vary
// between callers.
QList<QPair<QString, QString>> printHeader(const QString& party, const QString& partyKey, const QString& second,
                                           const QString& secondKey) {
    return {{QStringLiteral("查询日期： 从"), QStringLiteral("from")}, {QStringLiteral("到"), QStringLiteral("to")},
            {party, partyKey},                                      {second, secondKey},
            {QStringLiteral("业务员："), QStringLiteral("person")},   {QStringLiteral("打印日期："), QStringLiteral("today")}};
}

// ---------------------------------------------------------------- 采购订货单据查询
ReportDescription purchaseOrderQuery() {
    ReportDescription d;
    d.word = QStringLiteral("buy1_cx");
    d.windowClass = QStringLiteral("Tbuy1_cxForm");
    d.caption = QStringLiteral("采购订货单据查询");
    // This report has no store filter and no store column.
    d.filters = periodFilters() << supplierFilter() << departmentFilter() << personFilter();
    d.columns = {textColumn(QStringLiteral("code"), QStringLiteral("单号"), 130),
                 textColumn(QStringLiteral("date1"), QStringLiteral("日期")),
                 textColumn(QStringLiteral("gfmc"), QStringLiteral("供货单位"), 180),
                 textColumn(QStringLiteral("department"), QStringLiteral("部门"), 80),
                 textColumn(QStringLiteral("name1"), QStringLiteral("经手人"), 80),
                 moneyColumn(QStringLiteral("my_money"), QStringLiteral("码洋")),
                 moneyColumn(QStringLiteral("money1"), QStringLiteral("实洋"))};
    d.query = [](Db& db, const Params& p, const Progress& progress) {
        QStringList where;
        QVariantList params;
        addPeriod(where, params, p, QStringLiteral("h.date1"));
        // Calls addParty directly with the supplier key and h.gfdm. This is the same clause that
        // purchasereports builds through its own addSupplier.
        addParty(db, where, params, p, QStringLiteral("supplier"), QStringLiteral("gfdm"), QStringLiteral("h.gfdm"));
        if (departmentTicked(p))
            addEqual(where, params, p, QStringLiteral("person"), QStringLiteral("h.name1"));
        // An order keeps its list total in wz_money and its net total in all_money.
        Result r;
        // wz_money is exposed as my_money and all_money as money1. coalesce turns a null amount
        // into 0.
        r.source = headerRows(db,
                            QStringLiteral("h.code, h.date1, %1 AS gfmc, h.department, h.name1, coalesce(h.wz_money, 0) AS my_money, "
                                           "coalesce(h.all_money, 0) AS money1")
                                .arg(partyName(QStringLiteral("gfdm"), QStringLiteral("h.gfdm"))),
                            QStringLiteral("buy1_name"), where, params);
        progress(1, 1);
        return r;
    };
    d.emptyMessage = kNone;
    // The 7 labels and 7 columns match by position.
    d.csvHeader = QStringLiteral("单号,日期,供货单位,部门,经手人,码洋,实洋");
    d.csvColumns = {QStringLiteral("code"),  QStringLiteral("date1"),    QStringLiteral("gfmc"),  QStringLiteral("department"),
                    QStringLiteral("name1"), QStringLiteral("my_money"), QStringLiteral("money1")};
    d.print.title = QStringLiteral("采购订货单据查询列表");
    // For orders, the second header slot is the department rather than a store.
    d.print.header = printHeader(QStringLiteral("进货单位："), QStringLiteral("supplier"), QStringLiteral("部门:"),
                                 QStringLiteral("department"));
    d.print.columns = {{QStringLiteral("单据号"), QStringLiteral("code"), 30},
                       {QStringLiteral("订货单位"), QStringLiteral("gfmc"), 44},
                       {QStringLiteral("订货码洋"), QStringLiteral("my_money"), 22, kMoney, Qt::AlignRight},
                       {QStringLiteral("订货实洋"), QStringLiteral("money1"), 22, kMoney, Qt::AlignRight},
                       {QStringLiteral("日期"), QStringLiteral("date1"), 20, NumberFormat::text(), Qt::AlignHCenter},
                       {QStringLiteral("部门"), QStringLiteral("department"), 16},
                       {QStringLiteral("经手人"), QStringLiteral("name1"), 16}};
    // Unlike the return lists, the order list ends its summary with a signer line.
    d.print.summary = moneyAndCapitals(QStringLiteral("订货码洋合计 :"), QStringLiteral("订货码洋合计(大写) :"), QStringLiteral("my_money"),
                                       QStringLiteral("订货实洋合计 :"), QStringLiteral("订货实洋合计(大写) :"), QStringLiteral("money1"))
                      << SummaryLine{SummaryLine::Kind::Signer, {}, {}};
    return d;
}

// ---------------------------------------------------------------- the two return lists
// A purchase return (togf_name, supplier) or a sales return (toxf_name, customer); both headers keep
// the net total in all_money and the list total in my_money.
ReportDescription returnQuery(bool purchase) {
    // These five values are picked together from purchase. The party's table, column alias,
    // parameter key and title must all describe the same party, either supplier or customer.
    const QString table = purchase ? QStringLiteral("togf_name") : QStringLiteral("toxf_name");
    const QString partyTable = purchase ? QStringLiteral("gfdm") : QStringLiteral("xfdm");
    const QString party = purchase ? QStringLiteral("gfmc") : QStringLiteral("xfmc");
    const QString partyKey = purchase ? QStringLiteral("supplier") : QStringLiteral("customer");
    const QString partyTitle = purchase ? QStringLiteral("供货单位") : QStringLiteral("客户");
    ReportDescription d;
    d.word = purchase ? QStringLiteral("togf_cx") : QStringLiteral("toxf_cx");
    d.windowClass = purchase ? QStringLiteral("Ttogf_cxForm") : QStringLiteral("Ttoxf_cxForm");
    d.caption = purchase ? QStringLiteral("进货退款单据查询") : QStringLiteral("销售退款单据查询");
    d.filters = periodFilters() << (purchase ? supplierFilter() : customerFilter()) << tickedStoreFilter() << departmentFilter()
                                << personFilter();
    d.columns = {textColumn(QStringLiteral("code"), QStringLiteral("单号"), 130),
                 textColumn(QStringLiteral("date1"), QStringLiteral("日期")),
                 textColumn(QStringLiteral("store"), QStringLiteral("仓库"), 80),
                 textColumn(party, partyTitle, 180),
                 moneyColumn(QStringLiteral("my_money"), QStringLiteral("码洋")),
                 moneyColumn(QStringLiteral("all_money"), QStringLiteral("实洋")),
                 textColumn(QStringLiteral("name1"), QStringLiteral("经手人"), 80),
                 textColumn(QStringLiteral("department"), QStringLiteral("部门"), 80)};
    d.totals = {{QStringLiteral("合计实洋"), QStringLiteral("all_moneyEdit"), QStringLiteral("all_money")},
                {QStringLiteral("合计码洋"), QStringLiteral("my_moneyEdit"), QStringLiteral("my_money")}};
    // Captures table, partyTable, party and partyKey by value, so the query still has them after
    // returnQuery has returned.
    d.query = [=](Db& db, const Params& p, const Progress& progress) {
        QStringList where;
        QVariantList params;
        addPeriod(where, params, p, QStringLiteral("h.date1"));
        // The header column is built by prefixing the party table name, giving h.gfdm for purchase
        // returns or h.xfdm for sales returns.
        addParty(db, where, params, p, partyKey, partyTable, QStringLiteral("h.") + partyTable);
        addEqual(where, params, p, QStringLiteral("store"), QStringLiteral("h.store"));
        // The department only narrows the person list; the person counts while 部门 is ticked.
        if (departmentTicked(p))
            addEqual(where, params, p, QStringLiteral("person"), QStringLiteral("h.name1"));
        Result r;
        // The party name is selected under the alias gfmc or xfmc. That is the same name the
        // screen column, the CSV column and the print column read.
        r.source = headerRows(db,
                            QStringLiteral("h.code, h.date1, h.store, %1 AS %2, coalesce(h.my_money, 0) AS my_money, "
                                           "coalesce(h.all_money, 0) AS all_money, h.name1, h.department")
                                .arg(partyName(partyTable, QStringLiteral("h.") + partyTable), party),
                            table, where, params);
        progress(1, 1);
        return r;
    };
    d.emptyMessage = kNone;
    // The party title fills the fourth CSV label, which lines up with party in csvColumns.
    d.csvHeader = QStringLiteral("单号,日期,仓库,%1,码洋,实洋,经手人,部门").arg(partyTitle);
    d.csvColumns = {QStringLiteral("code"),      QStringLiteral("date1"), QStringLiteral("store"),     party,
                    QStringLiteral("my_money"), QStringLiteral("all_money"), QStringLiteral("name1"), QStringLiteral("department")};
    d.print.title = purchase ? QStringLiteral("进货退货退款单据查询") : QStringLiteral("销售退货退款单据查询列表");
    d.print.header = printHeader(purchase ? QStringLiteral("客户：") : QStringLiteral("客户名称："), partyKey,
                                 QStringLiteral("储存仓库:"), QStringLiteral("store"));
    d.print.columns = {{QStringLiteral("日期"), QStringLiteral("date1"), 20, NumberFormat::text(), Qt::AlignHCenter},
                       {QStringLiteral("单据号"), QStringLiteral("code"), 30},
                       {QStringLiteral("仓库"), QStringLiteral("store"), 16},
                       {purchase ? QStringLiteral("进货单位") : QStringLiteral("客户名称"), party, 44},
                       {QStringLiteral("码洋"), QStringLiteral("my_money"), 22, kMoney, Qt::AlignRight},
                       {QStringLiteral("实洋"), QStringLiteral("all_money"), 22, kMoney, Qt::AlignRight},
                       {QStringLiteral("经手人"), QStringLiteral("name1"), 16}};
    // QList::move takes the 经手人 entry from index 6 to index 4. The order 日期, 单据号, 仓库, party, 码洋,
    // 实洋, 经手人 becomes 日期, 单据号, 仓库, party, 经手人, 码洋, 实洋.
    if (!purchase) // the sales return list shows 经手人 before the amounts
        d.print.columns.move(6, 4);
    // The return lists have no signer line in their summary.
    d.print.summary = moneyAndCapitals(QStringLiteral("码洋合计："), QStringLiteral("码洋大写："), QStringLiteral("my_money"),
                                       QStringLiteral("实洋合计："), QStringLiteral("实洋大写："), QStringLiteral("all_money"));
    return d;
}
} // namespace

// Registers three reports: the order list, the purchase return list (true) and the sales return
// list (false).
void registerOrderReturnQueries() {
    registerReport(purchaseOrderQuery());
    registerReport(returnQuery(true));
    registerReport(returnQuery(false));
}

} // namespace kolva::reports
