// Purchases and sales by supplier and customer: the supply and sales detail of one party, the summary
// of every party with returns subtracted, and what each party owes or is owed (summary and detail by
// document, from documents, returns and payments, never stored).
#include "db.h"
#include "reportdesc.h"
#include "rounding.h"

#include <QSet>

namespace kolva::reports {

using printing::NumberFormat;

namespace {
// Busy, done and empty messages shared by every report built in this file.
const QString kDone = QStringLiteral("统计完成");
const QString kEmpty = QStringLiteral("统计结果，无业务数据");
const QString kBusy = QStringLiteral("正在统计，请稍候...");
using K = SummaryLine::Kind;

// The two sides: purchases from suppliers and sales to customers, with where each keeps its amounts.
struct Side {
    // Picks the purchase or sales words, captions, filters and print order in each builder; the
    // table and column names come from the other fields.
    bool purchase;
    QString party;      // gfdm or xfdm
    QString header;     // in_name, show_name
    QString lines;      // in_all, show_all
    QString lineList;   // the list amount (码洋) of a line
    QString lineNet;    // the net amount (实洋) of a line
    QString headerNet;  // the net total of a document
    QString retHeader;  // togf_name, toxf_name
    QString retLines;   // togf_all, toxf_all
    // The list and net amount columns of a return line, negated in the party summary's second
    // UNION branch.
    QString retList, retNet;
    QString retHeaderNet; // the net total of a return
    QString retDoc;       // the document a return refers to (in_code, show_code)
    QString pay;          // in_fk, show_sk
    // The payment table's amount, date, document and own-number columns; payDoc ties a payment to
    // the document it settles.
    QString payMoney, payDate, payDoc, payCode;
};

// Positional initialization, so values must follow the field order of Side. Purchase lines keep
// the list amount in wz_money and the net in all_money.
const Side kPurchase{true,
                     QStringLiteral("gfdm"),
                     QStringLiteral("in_name"),
                     QStringLiteral("in_all"),
                     QStringLiteral("wz_money"),
                     QStringLiteral("all_money"),
                     QStringLiteral("all_money"),
                     QStringLiteral("togf_name"),
                     QStringLiteral("togf_all"),
                     QStringLiteral("all_money"),
                     QStringLiteral("wz_money"),
                     QStringLiteral("all_money"),
                     QStringLiteral("in_code"),
                     QStringLiteral("in_fk"),
                     QStringLiteral("fk_money"),
                     QStringLiteral("fk_date"),
                     QStringLiteral("in_code"),
                     QStringLiteral("code")};
// For sales the line columns are the other way round: all_money is the list amount and wz_money
// the net, which is also the document net total.
const Side kSales{false,
                  QStringLiteral("xfdm"),
                  QStringLiteral("show_name"),
                  QStringLiteral("show_all"),
                  QStringLiteral("all_money"),
                  QStringLiteral("wz_money"),
                  QStringLiteral("wz_money"),
                  QStringLiteral("toxf_name"),
                  QStringLiteral("toxf_all"),
                  QStringLiteral("all_money"),
                  QStringLiteral("wz_money"),
                  QStringLiteral("all_money"),
                  QStringLiteral("show_code"),
                  QStringLiteral("show_sk"),
                  QStringLiteral("sk_money"),
                  QStringLiteral("sk_date"),
                  QStringLiteral("show_code"),
                  QStringLiteral("code")};

// The parameter key under which the chosen party's name arrives.
QString partyKey(const Side& s) { return s.purchase ? QStringLiteral("supplier") : QStringLiteral("customer"); }

// Rounds to whole cents half to even, with the product taken in long double; used to test money
// for zero or equality. Example: 12.34 gives 1234, and 0.003 gives 0, so a residue under half a
// cent counts as zero.
long long cents(double v) { return static_cast<long long>(roundHalfEven(static_cast<long double>(v) * 100, 0)); }

// The shared period filters with the second one relabelled 至.
QList<Filter> fromTo() {
    QList<Filter> f = periodFilters();
    f[1].label = QStringLiteral("至");
    return f;
}

// The one party a detail is about, required.
Filter partyFilter(const Side& s) {
    // Starts from the shared supplier or customer filter; clearing checkObjectName and setting
    // emptyMessage are what make it the required single party.
    Filter f = s.purchase ? supplierFilter(QStringLiteral("供应商")) : customerFilter(QStringLiteral("客户"));
    f.checkObjectName.clear();
    f.emptyMessage = s.purchase ? QStringLiteral("供应商不能为空，请选择供应商") : QStringLiteral("客户不能为空，请选择客户");
    return f;
}

// Company address, telephone, e-mail and fax fields printed at the top of the detail and
// open-summary reports.
QList<QPair<QString, QString>> companyHeader() {
    return {{QStringLiteral("本单位地址："), QStringLiteral("mycompany.address")},
            {QStringLiteral("本单位电话："), QStringLiteral("mycompany.tel")},
            {QStringLiteral("e-mail："), QStringLiteral("mycompany.email")},
            {QStringLiteral("传真："), QStringLiteral("mycompany.fax")}};
}

// ---------------------------------------------------------------- 购货明细汇总表, 客户销售明细表
ReportDescription partyDetail(const Side& s) {
    // Builds one party's per-goods detail for a period: quantity, list and net sums per goods
    // code, with average prices added after reading.
    ReportDescription d;
    d.word = s.purchase ? QStringLiteral("gfdm_mx") : QStringLiteral("xfdm_mx");
    d.windowClass = s.purchase ? QStringLiteral("Tgfdm_mxForm") : QStringLiteral("Txfdm_mxForm");
    d.caption = s.purchase ? QStringLiteral("购货明细汇总表") : QStringLiteral("客户销售明细表");
    // The party filter is appended last, so filters.last() below is that filter; only the purchase
    // side relabels it.
    d.filters = fromTo() << partyFilter(s);
    if (s.purchase)
        d.filters.last().label = QStringLiteral("供应商名称");
    d.check = periodRefusal;
    d.columns = {{QStringLiteral("wz_code"), QStringLiteral("图书代码"), NumberFormat::text(), Qt::AlignLeft, 100},
                 {QStringLiteral("wz_name"), QStringLiteral("图书名称"), NumberFormat::text(), Qt::AlignLeft, 180},
                 {QStringLiteral("wz_unit"), QStringLiteral("计量单位"), NumberFormat::text(), Qt::AlignLeft, 60},
                 {QStringLiteral("wz_num"), QStringLiteral("数量"), kQty, kRight, 60},
                 {QStringLiteral("my_price"), QStringLiteral("定价"), NumberFormat::price(), kRight, 70},
                 {QStringLiteral("wz_price"), QStringLiteral("价格"), NumberFormat::price(), kRight, 70},
                 {QStringLiteral("my_money"), QStringLiteral("码洋"), kMoney, kRight, 90},
                 {QStringLiteral("wz_money"), QStringLiteral("实洋"), kMoney, kRight, 90},
                 {QStringLiteral("wz_type"), {}}};
    d.totals = {{QStringLiteral("合计实洋"), QStringLiteral("all_moneyEdit"), QStringLiteral("wz_money")},
                {QStringLiteral("合计码洋"), QStringLiteral("all_money1Edit"), QStringLiteral("my_money")}};
    d.query = [s](Db& db, const Params& p, const Progress& progress) {
        // The party's documents dated in the period, and of them the lines dated in the period.
        QStringList where;
        QVariantList params;
        // Both the line date and the document date must fall in the period; each call appends its
        // placeholders and values in the same order.
        addPeriod(where, params, p, QStringLiteral("l.date1"));
        addPeriod(where, params, p, QStringLiteral("h.date1"));
        where << QStringLiteral("h.%1 = ?").arg(s.party);
        // The party arrives by name and is resolved to a code, appended last to match the h.party
        // placeholder added last to where.
        const QString code = codeByName(db, s.party, text(p, partyKey(s)));
        params << code;
        progress(1, 2);
        Result r;
        if (code.isEmpty()) // a name no party has: no documents
            return r;
        // The inner query sums lines per goods code, using the side's list and net columns; the
        // LEFT JOIN to wzdm adds name, shape and units, and coalesce keeps goods missing from wzdm
        // listed with empty text.
        r.rows = readRows(db,
                          QStringLiteral("SELECT g.wz_code, coalesce(w.name, '') AS wz_name, coalesce(w.shape, '') AS wz_type, "
                                         "coalesce(w.units, '') AS wz_unit, g.wz_num, g.my_money, g.wz_money FROM "
                                         "(SELECT l.wz_code, sum(coalesce(l.wz_num, 0)) AS wz_num, sum(coalesce(l.%1, 0)) AS my_money, "
                                         "sum(coalesce(l.%2, 0)) AS wz_money FROM %3 l JOIN %4 h ON h.code = l.code WHERE %5 "
                                         "GROUP BY l.wz_code) g LEFT JOIN wzdm w ON w.code = g.wz_code ORDER BY %6")
                              .arg(s.lineList, s.lineNet, s.lines, s.header, where.join(QStringLiteral(" AND ")),
                                   db.binary(QStringLiteral("g.wz_code"))),
                          params);
        // Column positions are looked up by name once, before the two price columns are added.
        const int numAt = r.rows.indexOf(QStringLiteral("wz_num")), listAt = r.rows.indexOf(QStringLiteral("my_money")),
                  netAt = r.rows.indexOf(QStringLiteral("wz_money"));
        // Average prices are computed after the query: summed money divided by summed quantity,
        // rounded half-even to three decimals, and 0 when the quantity is 0. Example: 10 copies
        // with list 255.00 and net 178.50 give 25.5 and 17.85.
        const int listPrice = r.rows.addColumn(QStringLiteral("my_price")), netPrice = r.rows.addColumn(QStringLiteral("wz_price"));
        for (qsizetype i = 0; i < r.rows.size(); ++i) {
            const double num = r.rows.at(i, numAt).toDouble();
            auto average = [num](const QVariant& money) {
                return num != 0 ? double(roundHalfEven(money.toDouble() / static_cast<long double>(num), 3)) : 0.0;
            };
            r.rows.set(i, listPrice, average(r.rows.at(i, listAt)));
            r.rows.set(i, netPrice, average(r.rows.at(i, netAt)));
        }
        progress(2, 2);
        return r;
    };
    d.steps = 2;
    d.busyMessage = kBusy;
    d.doneMessage = kDone;
    d.emptyMessage = kEmpty;
    d.csvHeader = QStringLiteral("图书代码,图书名称,计量单位,数量,定价,价格,码洋,实洋");
    d.csvColumns = {QStringLiteral("wz_code"),  QStringLiteral("wz_name"),  QStringLiteral("wz_unit"),  QStringLiteral("wz_num"),
                    QStringLiteral("my_price"), QStringLiteral("wz_price"), QStringLiteral("my_money"), QStringLiteral("wz_money")};
    d.print.title = s.purchase ? QStringLiteral("购货明细表") : QStringLiteral("销售明细表");
    d.print.header = companyHeader();
    d.print.header << qMakePair(s.purchase ? QStringLiteral("供应商:") : QStringLiteral("客户:"),
                                s.purchase ? QStringLiteral("supplier") : QStringLiteral("customer"))
                   << qMakePair(QStringLiteral("统计日期：从"), QStringLiteral("from")) << qMakePair(QStringLiteral("到"), QStringLiteral("to"))
                   << qMakePair(QStringLiteral("打印日期："), QStringLiteral("today"));
    // price and other swap between sides: purchase prints 定价 from my_price then 单价 from wz_price;
    // sales prints 单价 from wz_price then 定价 from my_price.
    const printing::Column price{s.purchase ? QStringLiteral("定价") : QStringLiteral("单价"),
                                 s.purchase ? QStringLiteral("my_price") : QStringLiteral("wz_price"), 16, NumberFormat::price(),
                                 Qt::AlignRight};
    const printing::Column net{QStringLiteral("实洋"), QStringLiteral("wz_money"), 22, kMoney, Qt::AlignRight};
    const printing::Column list{QStringLiteral("码洋"), QStringLiteral("my_money"), 22, kMoney, Qt::AlignRight};
    const printing::Column other{s.purchase ? QStringLiteral("单价") : QStringLiteral("定价"),
                                 s.purchase ? QStringLiteral("wz_price") : QStringLiteral("my_price"), 16, NumberFormat::price(),
                                 Qt::AlignRight};
    d.print.columns = {{QStringLiteral("图书名称"), QStringLiteral("wz_name"), 60},
                       {QStringLiteral("单位"), QStringLiteral("wz_unit"), 12},
                       {QStringLiteral("数量"), QStringLiteral("wz_num"), 14, kQty, Qt::AlignRight}};
    // Purchase prints both prices, then list, then net; sales prints price, net, the other price,
    // then list.
    if (s.purchase)
        d.print.columns << price << other << list << net;
    else
        d.print.columns << price << net << other << list;
    const SummaryLine lists[] = {{K::Money, QStringLiteral("码洋合计："), QStringLiteral("my_money")},
                                 {K::Capitals, QStringLiteral("码洋合计(大写)："), QStringLiteral("my_money")}};
    const SummaryLine nets[] = {{K::Money, QStringLiteral("实洋合计："), QStringLiteral("wz_money")},
                                {K::Capitals, QStringLiteral("实洋合计(大写)："), QStringLiteral("wz_money")}};
    // Summary order follows the same side rule: purchase puts list totals first, sales net totals
    // first, each money line followed by its capitals line, and the signer line ends both.
    if (s.purchase)
        d.print.summary = {lists[0], lists[1], nets[0], nets[1]};
    else
        d.print.summary = {nets[0], nets[1], lists[0], lists[1]};
    d.print.summary << SummaryLine{K::Signer, {}, {}};
    return d;
}

// ---------------------------------------------------------------- 进仓汇总表, 销售汇总表
ReportDescription partySummary(const Side& s) {
    // Builds the totals per party for a period, with return lines netted in.
    ReportDescription d;
    d.word = s.purchase ? QStringLiteral("gfdm_total") : QStringLiteral("xfdm_total");
    d.windowClass = s.purchase ? QStringLiteral("Tgfdm_totalForm") : QStringLiteral("Txfdm_totalForm");
    d.caption = s.purchase ? QStringLiteral("进仓汇总表") : QStringLiteral("销售汇总表");
    d.filters = fromTo();
    d.check = periodRefusal;
    const QString who = s.purchase ? QStringLiteral("供应商名称") : QStringLiteral("客户");
    // date1 and date2 have no title; after the query they are filled with the period bounds for
    // the CSV.
    d.columns = {{QStringLiteral("party"), who, NumberFormat::text(), Qt::AlignLeft, 220},
                 {QStringLiteral("wz_num"), QStringLiteral("数量"), kQty, kRight, 80},
                 {QStringLiteral("my_money"), QStringLiteral("码洋"), kMoney, kRight, 110},
                 {QStringLiteral("wz_money"), QStringLiteral("实洋"), kMoney, kRight, 110},
                 {QStringLiteral("date1"), {}},
                 {QStringLiteral("date2"), {}}};
    d.totals = {{QStringLiteral("合计实洋"), QStringLiteral("all_moneyEdit"), QStringLiteral("wz_money")},
                {QStringLiteral("合计码洋"), QStringLiteral("all_money1Edit"), QStringLiteral("my_money")},
                {QStringLiteral("合计数量"), QStringLiteral("all_numEdit"), QStringLiteral("wz_num"), kQty}};
    d.query = [s](Db& db, const Params& p, const Progress& progress) {
        // Each line belongs to the party of its own document: a sale or stock-in to its header, a
        // return to the return's header. Returns count as negative numbers.
        QStringList where;
        QVariantList params;
        // Only line dates are filtered, and the one condition text is used in both UNION branches.
        addPeriod(where, params, p, QStringLiteral("l.date1"));
        const QString cond = where.join(QStringLiteral(" AND "));
        // A LEFT JOIN keeps lines with no header under the empty party, and return lines are
        // negated so summing per party nets them; the second arg call fills %10 with the return
        // header table. Example: 100 copies bought and 10 returned for one supplier give wz_num
        // 90.
        const QString lines =
            QStringLiteral("SELECT coalesce(h.%1, '') AS party, coalesce(l.wz_num, 0) AS num, coalesce(l.%2, 0) AS list, "
                           "coalesce(l.%3, 0) AS net FROM %4 l LEFT JOIN %5 h ON h.code = l.code WHERE %6 "
                           "UNION ALL SELECT coalesce(h.%1, ''), -coalesce(l.wz_num, 0), -coalesce(l.%7, 0), -coalesce(l.%8, 0) "
                           "FROM %9 l LEFT JOIN %10 h ON h.code = l.code WHERE %6")
                .arg(s.party, s.lineList, s.lineNet, s.lines, s.header, cond, s.retList, s.retNet, s.retLines)
                .arg(s.retHeader);
        progress(1, 2);
        Result r;
        // The outer query groups by party code and shows the smallest unitname found for that
        // code, or the code itself when none is; the code also stays in the code column.
        r.rows = readRows(db,
                          QStringLiteral("SELECT g.party AS code, coalesce((SELECT min(x.unitname) FROM %1 x WHERE x.code = g.party), "
                                         "g.party) AS party, g.wz_num, g.my_money, g.wz_money FROM (SELECT party, sum(num) AS wz_num, "
                                         "sum(list) AS my_money, sum(net) AS wz_money FROM (%2) x GROUP BY party) g ORDER BY %3")
                              .arg(s.party, lines, db.binary(QStringLiteral("g.party"))),
                          params + params);
        // The period bounds are the first two bound values, written into every row as yyyy-MM-dd
        // text.
        const QString from = params[0].toDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString to = params[1].toDate().toString(QStringLiteral("yyyy-MM-dd"));
        const int fromAt = r.rows.addColumn(QStringLiteral("date1")), toAt = r.rows.addColumn(QStringLiteral("date2"));
        for (qsizetype i = 0; i < r.rows.size(); ++i) {
            r.rows.set(i, fromAt, from);
            r.rows.set(i, toAt, to);
        }
        progress(2, 2);
        return r;
    };
    d.steps = 2;
    d.busyMessage = kBusy;
    d.doneMessage = kDone;
    d.emptyMessage = kEmpty;
    const QString what = s.purchase ? QStringLiteral("进仓") : QStringLiteral("销售");
    d.csvHeader = (s.purchase ? QStringLiteral("供应商名称") : QStringLiteral("客户名称")) +
                  QStringLiteral(",%1数量,%1码洋,%1实洋,日期1,日期2").arg(what);
    d.csvColumns = {QStringLiteral("party"), QStringLiteral("wz_num"), QStringLiteral("my_money"),
                    QStringLiteral("wz_money"), QStringLiteral("date1"), QStringLiteral("date2")};
    d.print.title = d.caption;
    d.print.header = {{QStringLiteral("日期："), QStringLiteral("from")}, {QStringLiteral("至"), QStringLiteral("to")}};
    const printing::Column list{what + QStringLiteral("码洋"), QStringLiteral("my_money"), 30, kMoney, Qt::AlignRight};
    const printing::Column net{what + QStringLiteral("实洋"), QStringLiteral("wz_money"), 30, kMoney, Qt::AlignRight};
    d.print.columns = {{s.purchase ? QStringLiteral("供应商名称") : QStringLiteral("客户名称"), QStringLiteral("party"), 70},
                       {QStringLiteral("数量"), QStringLiteral("wz_num"), 20, kQty, Qt::AlignRight}};
    // As in the detail, purchase prints list before net and sales net before list.
    if (s.purchase)
        d.print.columns << list << net;
    else
        d.print.columns << net << list;
    d.print.summary = {{K::Sum, QStringLiteral("小计：数量 "), QStringLiteral("wz_num"), kQty},
                       {K::Money, QStringLiteral("小计：码洋 "), QStringLiteral("my_money")},
                       {K::Money, QStringLiteral("小计：实洋 "), QStringLiteral("wz_money")},
                       {K::Capitals, QStringLiteral("码洋合计(大写)："), QStringLiteral("my_money")},
                       {K::Capitals, QStringLiteral("实洋合计(大写)："), QStringLiteral("wz_money")},
                       {K::Signer, {}, {}}};
    // Only the purchase side gets a printed-by signature.
    if (s.purchase)
        d.print.signatures = {QStringLiteral("打印：")};
    return d;
}

// ---------------------------------------------------------------- 应付帐汇总, 应收帐汇总
// Per party: net sum of documents less net sum of returns (each rounded to cents), and paid.
QMap<QString, double> sumsBy(Db& db, const QString& table, const QString& party, const QString& column) {
    // Groups by the party column with null made empty, sums the amount column and rounds each
    // party's sum to money; the whole table is read, with no period.
    QMap<QString, double> m;
    for (const auto& row : readRows(
             db, QStringLiteral("SELECT coalesce(%1, '') AS party, sum(coalesce(%2, 0)) AS s FROM %3 GROUP BY coalesce(%1, '')")
                     .arg(party, column, table),
             {}))
        m.insert(row.value(QStringLiteral("party")).toString(), roundMoney(row.value(QStringLiteral("s")).toDouble()));
    return m;
}

ReportDescription openSummary(const Side& s) {
    // Builds what each party owes, has paid and still owes, from whole-table sums with no period.
    ReportDescription d;
    d.word = s.purchase ? QStringLiteral("un_fk") : QStringLiteral("un_sk");
    d.windowClass = s.purchase ? QStringLiteral("Tun_fkForm") : QStringLiteral("Tun_skForm");
    d.caption = s.purchase ? QStringLiteral("应付帐汇总") : QStringLiteral("应收帐汇总");
    const QString withoutZero = s.purchase ? QStringLiteral("不包括未收实洋为0") : QStringLiteral("不包括未实洋为0");
    // The chosen radio text is compared in the query with withoutZero, so the first label here and
    // that comparison use the same string.
    d.filters = {radioFilter(QStringLiteral("zero"), {withoutZero, QStringLiteral("包括未收实洋为0")},
                             {QStringLiteral("not_allButton"), QStringLiteral("allButton")},
                             {QStringLiteral("without"), QStringLiteral("with")}, 1)};
    const QString owe = s.purchase ? QStringLiteral("应付实洋") : QStringLiteral("应收实洋");
    const QString paid = s.purchase ? QStringLiteral("已付实洋") : QStringLiteral("已收实洋");
    const QString open = s.purchase ? QStringLiteral("未付实洋") : QStringLiteral("未收实洋");
    d.columns = {{QStringLiteral("party"), s.purchase ? QStringLiteral("供货单位") : QStringLiteral("客户"), NumberFormat::text(),
                  Qt::AlignLeft, 240},
                 {QStringLiteral("all_money"), owe, kMoney, kRight, 120},
                 {QStringLiteral("moneyed"), paid, kMoney, kRight, 120},
                 {QStringLiteral("unmoney"), open, kMoney, kRight, 120},
                 {QStringLiteral("code"), {}}};
    d.totals = {{s.purchase ? QStringLiteral("应实洋合计") : QStringLiteral("应收实洋合计"), QStringLiteral("all_moneyEdit"),
                 QStringLiteral("all_money")},
                {s.purchase ? QStringLiteral("未实洋合计") : QStringLiteral("未收实洋合计"), QStringLiteral("all_unmoneyEdit"),
                 QStringLiteral("unmoney")},
                {paid + QStringLiteral("合计"), QStringLiteral("all_moneyedEdit"), QStringLiteral("moneyed")}};
    d.query = [s, withoutZero](Db& db, const Params& p, const Progress& progress) {
        // Three whole-table sums per party, for documents, returns and payments, each already
        // rounded; progress advances one step after each.
        const QMap<QString, double> docs = sumsBy(db, s.header, s.party, s.headerNet);
        progress(1, 4);
        const QMap<QString, double> returns = sumsBy(db, s.retHeader, s.party, s.retHeaderNet);
        progress(2, 4);
        const QMap<QString, double> paid = sumsBy(db, s.pay, s.party, s.payMoney);
        progress(3, 4);
        // Parties come from documents and returns only, so a party with payments but neither is
        // never listed.
        QSet<QString> parties;
        for (const QString& k : docs.keys() + returns.keys())
            parties.insert(k);
        const bool dropSettled = text(p, QStringLiteral("zero")) == withoutZero;
        QMap<QString, QString> names;
        // When a code appears more than once in the party table, the first row read keeps the
        // name.
        for (const auto& row :
             readRows(db, QStringLiteral("SELECT code, unitname FROM %1 WHERE code IS NOT NULL").arg(s.party), {}))
            if (!names.contains(row.value(QStringLiteral("code")).toString()))
                names.insert(row.value(QStringLiteral("code")).toString(), row.value(QStringLiteral("unitname")).toString());
        QList<QVariantMap> rows;
        for (const QString& party : parties) {
            // Owed is document net less return net, taken in long double and rounded. Example:
            // documents 1000.00 and returns 150.50 give 849.50; with 800.00 paid, unmoney is
            // 49.50.
            const double owed = roundMoney(static_cast<long double>(docs.value(party)) - returns.value(party));
            if (cents(owed) == 0) // nothing bought or sold on balance: not listed, whatever was paid
                continue;
            const double moneyed = paid.value(party);
            const double unmoney = roundMoney(static_cast<long double>(owed) - moneyed);
            // With the without-zero choice, a party whose open amount is under half a cent is
            // dropped.
            if (dropSettled && cents(unmoney) == 0)
                continue;
            rows << QVariantMap{{QStringLiteral("code"), party},
                                {QStringLiteral("party"), names.value(party, party)},
                                {QStringLiteral("all_money"), owed},
                                {QStringLiteral("moneyed"), moneyed},
                                {QStringLiteral("unmoney"), unmoney}};
        }
        // Rows are sorted by party name with a locale-aware comparison, not by code.
        std::sort(rows.begin(), rows.end(), [](const QVariantMap& a, const QVariantMap& b) {
            return a.value(QStringLiteral("party")).toString().localeAwareCompare(b.value(QStringLiteral("party")).toString()) < 0;
        });
        Result r;
        r.rows = Rows::fromMaps(rows);
        progress(4, 4);
        return r;
    };
    d.steps = 4;
    d.busyMessage = kBusy;
    d.doneMessage = kDone;
    d.emptyMessage = kEmpty;
    // The CSV puts the open amount before owed and paid, the same order as the printed columns,
    // unlike the screen columns.
    d.csvHeader = (s.purchase ? QStringLiteral("供应商,") : QStringLiteral("客户名称,")) + open + QLatin1Char(',') + owe +
                  QLatin1Char(',') + paid;
    d.csvColumns = {QStringLiteral("party"), QStringLiteral("unmoney"), QStringLiteral("all_money"), QStringLiteral("moneyed")};
    d.print.title = s.purchase ? QStringLiteral("未付款金额汇总表") : QStringLiteral("未收款金额汇总表");
    d.print.header = companyHeader();
    d.print.header << qMakePair(QStringLiteral("打印日期："), QStringLiteral("today"));
    d.print.columns = {{s.purchase ? QStringLiteral("供应商") : QStringLiteral("客户名称"), QStringLiteral("party"), 70},
                       {open, QStringLiteral("unmoney"), 30, kMoney, Qt::AlignRight},
                       {owe, QStringLiteral("all_money"), 30, kMoney, Qt::AlignRight},
                       {paid, QStringLiteral("moneyed"), 30, kMoney, Qt::AlignRight}};
    // Every total gets a money line; the purchase side also adds a capitals line after each.
    for (const auto& [label, column] : {qMakePair(open, QStringLiteral("unmoney")), qMakePair(owe, QStringLiteral("all_money")),
                                        qMakePair(paid, QStringLiteral("moneyed"))}) {
        d.print.summary << SummaryLine{K::Money, label + QStringLiteral("合计："), column};
        if (s.purchase)
            d.print.summary << SummaryLine{K::Capitals, label + QStringLiteral("合计(大写)："), column};
    }
    d.print.summary << SummaryLine{K::Signer, {}, {}};
    if (s.purchase)
        d.print.signatures = {QStringLiteral("打印：")};
    return d;
}

// ---------------------------------------------------------------- 应付帐明细表, 应收帐明细表
// The payments of the period, each with what its document owes (its net total less its returns) and
// whether the document is settled (everything paid on it, all dates, equals what it owes, in cents);
// and every unsettled document of the party that had no payment in the period. What is owed is
// counted once per listed document, so that over all dates the detail agrees with the summary.
Result openDetail(Db& db, const Side& s, const Params& p, const Progress& progress) {
    // The party name from the parameters is resolved to a code once, and every query below binds
    // that code.
    const QString party = codeByName(db, s.party, text(p, partyKey(s)));
    if (party.isEmpty()) // a name no party has: no documents
        return {};
    // What each document of the party owes: documents less their returns (a return without a document
    // number stands for itself).
    QMap<QString, double> owed;
    QMap<QString, QDate> dated;
    // The union lists each document's net and each return's negated net under the document it
    // refers to, or under its own number when it refers to none; grouping by code gives what each
    // document owes. max(date1) keeps the document's date, since return rows carry NULL. Example:
    // stock-in A of 500 with a return of 80 against A gives owed[A] = 420.
    for (const auto& row :
         readRows(db,
                  QStringLiteral("SELECT code, max(date1) AS date1, sum(net) AS net FROM (SELECT code, date1, coalesce(%1, 0) AS net "
                                 "FROM %2 WHERE %3 = ? UNION ALL SELECT CASE WHEN coalesce(%4, '') = '' THEN code ELSE %4 END, "
                                 "NULL, -coalesce(%5, 0) FROM %6 WHERE %3 = ?) x GROUP BY code")
                      .arg(s.headerNet, s.header, s.party, s.retDoc, s.retHeaderNet, s.retHeader),
                  {party, party})) {
        owed.insert(row.value(QStringLiteral("code")).toString(), roundMoney(row.value(QStringLiteral("net")).toDouble()));
        dated.insert(row.value(QStringLiteral("code")).toString(), row.value(QStringLiteral("date1")).toDate());
    }
    progress(1, 3);
    // A return's refund is a payment row under the return's own number; a return taken from a document
    // is counted with that document above, and so is its refund.
    QHash<QString, QString> settles;
    // Maps each return number to the document it refers to, so a refund recorded under the
    // return's number is credited to that document.
    for (const auto& row :
         readRows(db,
                  QStringLiteral("SELECT code, %1 AS doc FROM %2 WHERE %3 = ? AND coalesce(%1, '') <> ''")
                      .arg(s.retDoc, s.retHeader, s.party),
                  {party}))
        settles.insert(row.value(QStringLiteral("code")).toString(), row.value(QStringLiteral("doc")).toString());
    // Any number not in settles maps to itself.
    auto documentOf = [&](const QVariant& doc) { return settles.value(doc.toString(), doc.toString()); };
    // Everything paid on each document, all dates.
    QMap<QString, long double> paidSum;
    // Payments are summed per document over all dates and re-keyed through documentOf, so a refund
    // and the payments on its document add into one long double total.
    for (const auto& row :
         readRows(db,
                  QStringLiteral("SELECT coalesce(%1, '') AS doc, sum(coalesce(%2, 0)) AS s FROM %3 WHERE %4 = ? "
                                 "GROUP BY coalesce(%1, '')")
                      .arg(s.payDoc, s.payMoney, s.pay, s.party),
                  {party}))
        paidSum[documentOf(row.value(QStringLiteral("doc")))] += row.value(QStringLiteral("s")).toDouble();
    QMap<QString, double> paidAll;
    // Each document's total is rounded once, after every contribution is added.
    for (auto it = paidSum.cbegin(); it != paidSum.cend(); ++it)
        paidAll.insert(it.key(), roundMoney(it.value()));
    // Only the listed payment rows are limited to the period; paidAll above covers every date.
    QStringList where{QStringLiteral("%1 = ?").arg(s.party)};
    QVariantList params{party};
    addPeriod(where, params, p, s.payDate);
    // recorded is the payment row's own all_money, used as the amount owed when the row's document
    // is not in owed.
    const Rows payments =
        readRows(db,
                 QStringLiteral("SELECT coalesce(%1, '') AS doc, %2 AS paid_date, %3 AS paid_code, coalesce(%4, 0) AS paid, "
                                "coalesce(all_money, 0) AS recorded FROM %5 WHERE %6 ORDER BY %2, %7")
                     .arg(s.payDoc, s.payDate, s.payCode, s.payMoney, s.pay, where.join(QStringLiteral(" AND ")),
                          db.binary(s.payCode)),
                 params);
    progress(2, 3);
    const QString partyName = text(p, partyKey(s));
    // A document is settled when everything paid on it equals what it owes in whole cents.
    // Example: owed 420.00 with payments 300.00 and 120.00 gives 42000 cents on both sides, so
    // 已结帐.
    auto status = [&](const QString& doc, double due) {
        return cents(paidAll.value(doc)) == cents(due) ? QStringLiteral("已结帐") : QStringLiteral("未结帐");
    };
    Result r;
    QSet<QString> counted;
    // The first row for a document carries its owed amount in owed_once and later rows for it get
    // 0, so summing owed_once counts each document once; open is owed_once less the row's payment.
    // Example: payments of 300 and 120 on A (owed 420) give open 120 then -120, summing to 0.
    auto add = [&](const QString& doc, double due, const QVariant& date, const QString& code, double paid) {
        const double once = counted.contains(doc) ? 0.0 : due;
        counted.insert(doc);
        r.rows.append(QVariantMap{{QStringLiteral("doc"), doc},
                                  {QStringLiteral("all_money"), due},
                                  {QStringLiteral("paid"), paid},
                                  {QStringLiteral("paid_date"), date},
                                  {QStringLiteral("paid_code"), code},
                                  {QStringLiteral("party"), partyName},
                                  {QStringLiteral("status"), status(doc, due)},
                                  {QStringLiteral("owed_once"), once},
                                  {QStringLiteral("open"), roundMoney(static_cast<long double>(once) - paid)}});
    };
    // Period payments are added first, in date then number order, so they take each document's
    // owed amount before any unpaid document is listed.
    for (const auto& pay : payments) {
        const QString doc = documentOf(pay.value(QStringLiteral("doc")));
        // A payment on no known document owes what its own row recorded.
        const double due = owed.contains(doc) ? owed.value(doc) : pay.value(QStringLiteral("recorded")).toDouble();
        add(doc, due, pay.value(QStringLiteral("paid_date")), pay.value(QStringLiteral("paid_code")).toString(),
            pay.value(QStringLiteral("paid")).toDouble());
    }
    QStringList open;
    // Then each document with no payment in the period that is still unsettled is added once, with
    // no payment.
    for (auto it = owed.cbegin(); it != owed.cend(); ++it)
        if (!counted.contains(it.key()) && status(it.key(), it.value()) == QStringLiteral("未结帐"))
            open << it.key();
    // These documents are ordered by their date, ties broken by number.
    std::sort(open.begin(), open.end(), [&](const QString& a, const QString& b) {
        return dated.value(a) != dated.value(b) ? dated.value(a) < dated.value(b) : a < b;
    });
    for (const QString& doc : open)
        add(doc, owed.value(doc), QVariant(), QString(), 0);
    // The status filter runs after owed_once was assigned over all rows, so filtering only drops
    // rows and never moves a document's owed amount to another row.
    const QString chosenStatus = text(p, QStringLiteral("status"));
    if (chosenStatus != QStringLiteral("全部"))
        r.rows.keepIf([&, statusAt = r.rows.indexOf(QStringLiteral("status"))](qsizetype row) {
            return r.rows.at(row, statusAt).toString() == chosenStatus;
        });
    progress(3, 3);
    return r;
}

ReportDescription openDetailReport(const Side& s) {
    // Builds the payments-by-document detail for one party, its query being openDetail.
    ReportDescription d;
    d.word = s.purchase ? QStringLiteral("in_fk_mx") : QStringLiteral("show_sk_mx");
    d.windowClass = s.purchase ? QStringLiteral("Tin_fk_mxForm") : QStringLiteral("Tshow_sk_mxForm");
    d.caption = s.purchase ? QStringLiteral("应付帐明细表") : QStringLiteral("应收帐明细表");
    // Its texts are the ones openDetail compares: 全部 keeps every row, and the others keep rows
    // whose status text matches.
    Filter status{Filter::Kind::Choice, QStringLiteral("status"),
                  s.purchase ? QStringLiteral("单据状况") : QStringLiteral("单据状况"), QStringLiteral("statusBox"),
                  {QStringLiteral("全部"), QStringLiteral("已结帐"), QStringLiteral("未结帐")},
                  {QStringLiteral("all"), QStringLiteral("settled"), QStringLiteral("open")},
                  QStringLiteral("单据状态不能为空,，请选择单据状态")};
    d.filters = fromTo() << partyFilter(s) << status;
    d.check = periodRefusal;
    const QString docTitle = s.purchase ? QStringLiteral("进仓单号") : QStringLiteral("销售单号");
    const QString owe = s.purchase ? QStringLiteral("应付实洋") : QStringLiteral("应收实洋");
    const QString paid = s.purchase ? QStringLiteral("付款实洋") : QStringLiteral("收款实洋");
    const QString paidDate = s.purchase ? QStringLiteral("付款日期") : QStringLiteral("收款日期");
    const QString paidCode = s.purchase ? QStringLiteral("付款单号") : QStringLiteral("收款单号");
    d.columns = {{QStringLiteral("doc"), docTitle, NumberFormat::text(), Qt::AlignLeft, 140},
                 {QStringLiteral("all_money"), owe, kMoney, kRight, 100},
                 {QStringLiteral("paid"), paid, kMoney, kRight, 100},
                 {QStringLiteral("paid_date"), paidDate, NumberFormat::text(), Qt::AlignLeft, 90},
                 {QStringLiteral("paid_code"), paidCode, NumberFormat::text(), Qt::AlignLeft, 140}};
    // Only the sales side shows the customer column.
    if (!s.purchase)
        d.columns << ResultColumn{QStringLiteral("party"), QStringLiteral("客户"), NumberFormat::text(), Qt::AlignLeft, 140};
    d.columns << ResultColumn{QStringLiteral("status"), s.purchase ? QStringLiteral("单据状况") : QStringLiteral("单据状态"),
                              NumberFormat::text(), Qt::AlignLeft, 70}
              << ResultColumn{QStringLiteral("owed_once"), {}, kMoney} << ResultColumn{QStringLiteral("open"), {}, kMoney};
    const QString paidSum = s.purchase ? QStringLiteral("已付实洋合计") : QStringLiteral("已收实洋合计");
    const QString oweSum = owe + QStringLiteral("合计");
    // The owed total sums owed_once, not all_money, so a document with several payments is counted
    // once.
    d.totals = {{oweSum, QStringLiteral("all_moneyEdit"), QStringLiteral("owed_once")},
                {paidSum, s.purchase ? QStringLiteral("fk_moneyEdit") : QStringLiteral("sk_moneyEdit"), QStringLiteral("paid")},
                {s.purchase ? QStringLiteral("未付实洋合计") : QStringLiteral("未收实洋合计"), QStringLiteral("un_moneyEdit"),
                 QStringLiteral("open")}};
    d.query = [s](Db& db, const Params& p, const Progress& progress) { return openDetail(db, s, p, progress); };
    d.steps = 3;
    d.busyMessage = kBusy;
    d.doneMessage = kDone;
    d.emptyMessage = kEmpty;
    d.csvHeader = docTitle + QLatin1Char(',') + owe + QLatin1Char(',') + paid + QLatin1Char(',') + paidDate + QLatin1Char(',') +
                  paidCode + QStringLiteral(",单据状况");
    d.csvColumns = {QStringLiteral("doc"), QStringLiteral("all_money"), QStringLiteral("paid"),
                    QStringLiteral("paid_date"), QStringLiteral("paid_code"), QStringLiteral("status")};
    d.print.title = s.purchase ? QStringLiteral("应付款明细帐") : QStringLiteral("应收款明细帐");
    d.print.header = {{s.purchase ? QStringLiteral("供应商：") : QStringLiteral("客户："),
                       s.purchase ? QStringLiteral("supplier") : QStringLiteral("customer")},
                      {QStringLiteral("单据状态:"), QStringLiteral("status")},
                      {paidDate + QStringLiteral("：从"), QStringLiteral("from")},
                      {QStringLiteral("至"), QStringLiteral("to")},
                      {QStringLiteral("打印日期："), QStringLiteral("today")}};
    const QList<printing::Column> docFirst{{docTitle, QStringLiteral("doc"), 34},
                                           {owe, QStringLiteral("all_money"), 24, kMoney, Qt::AlignRight},
                                           {paid, QStringLiteral("paid"), 24, kMoney, Qt::AlignRight},
                                           {paidDate, QStringLiteral("paid_date"), 22, NumberFormat::text(), Qt::AlignHCenter},
                                           {paidCode, QStringLiteral("paid_code"), 34}};
    // Sales print the payment date and number before the document columns.
    if (s.purchase)
        d.print.columns = docFirst;
    else
        d.print.columns = {docFirst[3], docFirst[4], docFirst[0], docFirst[1], docFirst[2]};
    // The purchase side uses one capitals label for both lines; sales gets a label per total.
    const QString capitals = s.purchase ? QStringLiteral("大写实洋：") : QString();
    d.print.summary = {{K::Money, oweSum + QStringLiteral("："), QStringLiteral("owed_once")},
                       {K::Capitals, s.purchase ? capitals : oweSum + QStringLiteral("(大写)："), QStringLiteral("owed_once")},
                       {K::Money, paidSum + QStringLiteral("："), QStringLiteral("paid")},
                       {K::Capitals, s.purchase ? capitals : paidSum + QStringLiteral("(大写)："), QStringLiteral("paid")},
                       {K::Signer, {}, {}}};
    return d;
}
} // namespace

void registerLedgerReports() {
    // Each of the four report kinds is registered for purchase, then for sales.
    for (const Side* s : {&kPurchase, &kSales}) {
        registerReport(partyDetail(*s));
        registerReport(partySummary(*s));
        registerReport(openSummary(*s));
        registerReport(openDetailReport(*s));
    }
}

} // namespace kolva::reports
