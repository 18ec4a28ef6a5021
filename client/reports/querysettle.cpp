// The supplier payment list and the customer receipt list: one row per payment or receipt row of a
// period, refunds of returns with their negative amounts, printed in landscape.
#include "db.h"
#include "reportdesc.h"

namespace kolva::reports {

using printing::NumberFormat;

namespace {

// What tells the two lists apart: the payment side (in_fk, supplier) or the receipt side (show_sk, customer).
struct Side {
    // payment selects the first string of every pair passed to t, which gives the payment list;
    // false selects the second, which gives the receipt list.
    bool payment;
    // Both arguments are UTF-8 literals. The string that is not chosen is never converted.
    QString t(const char* pay, const char* receive) const { return QString::fromUtf8(payment ? pay : receive); }
};

// Builds one complete description whose tables, columns and labels all come from the side. The two
// descriptions differ only in those names and in the order of the first two print columns.
ReportDescription settlementQuery(const Side s) {
    const QString table = s.t("in_fk", "show_sk");
    const QString doc = s.t("in_code", "show_code");       // the document paid or received for
    const QString docDate = s.t("in_date", "show_date");
    const QString paid = s.t("fk_money", "sk_money");
    const QString paidDate = s.t("fk_date", "sk_date");
    const QString party = s.t("gfmc", "xfmc");
    const QString partyTable = s.t("gfdm", "xfdm");
    const QString partyKey = s.t("supplier", "customer");

    ReportDescription d;
    // The word is the registry key, so the two lists are in_fk_cx and show_sk_cx. Registering
    // another description with the same word would replace this one.
    d.word = table + QStringLiteral("_cx");
    d.windowClass = QStringLiteral("T%1_cxForm").arg(table);
    d.caption = s.t("进仓付款单据查询", "销售收款单据查询");
    d.filters = periodFilters() << (s.payment ? supplierFilter() : customerFilter(QStringLiteral("销售单位"))) << departmentFilter()
                                << personFilter();
    d.columns = {textColumn(QStringLiteral("code"), s.t("单号", "收款单号"), 150),
                 textColumn(doc, s.t("进仓单号", "销售单"), 150),
                 textColumn(docDate, s.t("进仓日期", "销售日期")),
                 moneyColumn(QStringLiteral("all_money"), QStringLiteral("总金额")),
                 moneyColumn(paid, s.t("付款金额", "已收金额")),
                 textColumn(paidDate, s.t("付款日期", "收款日期")),
                 textColumn(party, s.t("供货单位", "客户"), 170),
                 textColumn(QStringLiteral("department"), QStringLiteral("部门"), 80),
                 textColumn(QStringLiteral("name1"), QStringLiteral("经手人"), 80)};
    // Each total names its label, its edit box and the result column it sums. The second total
    // sums the side's paid column, such as fk_money.
    d.totals = {{s.t("应付金额", "应收金额"), QStringLiteral("all_moneyEdit"), QStringLiteral("all_money")},
                {s.t("已付金额", "已收金额"), paid + QStringLiteral("Edit"), paid}};
    d.blankTotalsWhenEmpty = true;
    // The lambda captures the derived names by value, so it stays usable after settlementQuery has
    // returned.
    d.query = [=](Db& db, const Params& p, const Progress& progress) {
        QStringList where;
        QVariantList params;
        // The period filters on the paid date, not on the document date. A missing or invalid from
        // or to date becomes today inside addPeriod.
        addPeriod(where, params, p, QStringLiteral("h.") + paidDate);
        // The typed party name is turned into a code by codeByName before it is compared with
        // h.gfdm or h.xfdm. An unticked or empty party adds no condition.
        addParty(db, where, params, p, partyKey, partyTable, QStringLiteral("h.") + partyTable);
        // The department only narrows the person list; the person counts while 部门 is ticked.
        if (departmentTicked(p))
            addEqual(where, params, p, QStringLiteral("person"), QStringLiteral("h.name1"));
        Result r;
        // Null amounts become 0, so the sums and CSV never meet a null. partyName adds a
        // correlated subquery that gives the smallest unitname for the code, or '' when there is
        // none. headerRows orders the rows by code.
        r.source = headerRows(db,
                            QStringLiteral("h.code, h.%1, h.%2, coalesce(h.all_money, 0) AS all_money, coalesce(h.%3, 0) AS %3, "
                                           "h.%4, %5 AS %6, h.department, h.name1")
                                .arg(doc, docDate, paid, paidDate,
                                     partyName(partyTable, QStringLiteral("h.") + partyTable), party),
                            table, where, params);
        // The whole query is one step.
        progress(1, 1);
        return r;
    };
    // The header names and csvColumns line up by position, nine each, so a change to one needs the
    // same change to the other.
    d.csvHeader = s.t("付款单号,进仓单号,进仓日期,总金额,付款金额,付款日期,供应商,部门,经手人",
                      "收款单号,销售单号,销售日期,总金额,收款金额,收款日期,客户,部门,经手人");
    d.csvColumns = {QStringLiteral("code"), doc,   docDate, QStringLiteral("all_money"), paid, paidDate, party, QStringLiteral("department"),
                    QStringLiteral("name1")};
    d.print.title = s.t("进货付款单据查询列表", "销售收款单据查询列表");
    d.print.landscape = true;
    d.print.header = {{QStringLiteral("查询日期： 从"), QStringLiteral("from")},
                      {QStringLiteral("到"), QStringLiteral("to")},
                      {s.t("付款单位：", "收款单位："), partyKey},
                      {QStringLiteral("部门："), QStringLiteral("department")},
                      {QStringLiteral("经手人："), QStringLiteral("person")},
                      {QStringLiteral("打印日期："), QStringLiteral("today")}};
    // These two columns are kept apart because their order depends on the side.
    const printing::Column partyColumn{s.t("进货单位", "客户名称"), party, 50};
    const printing::Column codeColumn{s.t("付款单号", "收款单号"), QStringLiteral("code"), 32};
    d.print.columns = {{s.t("进货单号", "销售单号"), doc, 32},
                       {s.t("总金额", "总实洋"), QStringLiteral("all_money"), 24, kMoney, Qt::AlignRight},
                       {s.t("本次付款", "本次收款"), paid, 24, kMoney, Qt::AlignRight},
                       {s.t("付款日期", "收款日期"), paidDate, 22, NumberFormat::text(), Qt::AlignHCenter},
                       {QStringLiteral("部门"), QStringLiteral("department"), 20},
                       {QStringLiteral("经手人"), QStringLiteral("name1"), 20}};
    // The payment list starts with its own number, the receipt list with the customer.
    if (s.payment)
        d.print.columns = QList<printing::Column>{codeColumn, partyColumn} + d.print.columns;
    else
        d.print.columns = QList<printing::Column>{partyColumn, codeColumn} + d.print.columns;
    // Only the signer line is printed under the table; no sum lines are printed.
    d.print.summary = {{SummaryLine::Kind::Signer, {}, {}}};
    return d;
}
} // namespace

// Payments are registered first, then receipts. Their words differ, so neither replaces the other.
void registerSettlementQueries() {
    registerReport(settlementQuery({true}));
    registerReport(settlementQuery({false}));
}

} // namespace kolva::reports
