// Statistics, supplier and customer reports, payables, receivables, gross margin and the other income
// and expense lists on one small shop with known numbers (a purchase return with its refund, a sales
// return with its refund, a cash sale and a sale below cost); on both engines.
#include "fundwindow.h"
#include "gbk.h"
#include "handoff.h"
#include "operatortexts.h"
#include "reportchart.h"
#include "reportdesc.h"
#include "reportrun.h"
#include "reportwindow.h"
#include "widgets.h"
#include "windowfixture.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kolva;
using namespace kolva::reports;
using test::child;

namespace {
// Builds a small bookshop with known numbers, then runs each report family on it through one path:
// a description looked up by its word, parameters combined with it by withInitials, and a run that
// returns either rows or the messages it refused with. The test checks those rows, the refusals,
// the GBK CSV bytes and the PDF text, and also drives the report and fund-entry windows through
// their named child widgets. Each test runs once per engine named in the global data, on a fresh
// WindowFixture that init fills with insertShop and cleanup discards, so no test sees another's
// rows. Window messages are read from f->rec, which must be cleared between expectations because
// it keeps everything said. The last test runs the kolvactl program on the same database after
// exporting the connection, and checks its exit codes.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// March 2026 with a line on its last day, April, and January 2027.
void insertShop(Db& db) {
    // Categories and a region go onto rows the fixture already holds, for the category and region
    // margins. C00002 is added both as a supplier and as a customer, so each side has a second
    // party.
    db.exec("UPDATE wzdm SET type = '文学' WHERE code = 'A-00001'");
    db.exec("UPDATE wzdm SET type = '散文' WHERE code = 'A-00002'");
    db.exec("UPDATE xfdm SET region = '华东' WHERE code = 'C00001'");
    db.exec("INSERT INTO gfdm (code, unitname) VALUES ('C00002', '三联书店')");
    db.exec("INSERT INTO xfdm (code, unitname, region) VALUES ('C00002', '河西书社', '西北')");
    // Stock-in: 码洋 in wz_money, 实洋 in all_money, in headers the net total in all_money.
    db.exec("INSERT INTO in_name (code, date1, store, gfdm, all_money, my_money) VALUES "
            "('CG-2603010001', '2026-03-01', '总仓', 'C00001', 160, 200), "
            "('CG-2603150001', '2026-03-15', '总仓', 'C00001', 120, 120), "
            "('CG-2603310001', '2026-03-31', '门市仓', 'C00002', 50.4, 72), "
            "('CG-2604010001', '2026-04-01', '总仓', 'C00001', 36, 36), "
            "('CG-2701010001', '2027-01-01', '总仓', 'C00001', 10, 10)");
    // tax_rate is the discount in percent: 10 copies at 20 give 码洋 200, and at 80 give 实洋 160.
    // A-00001's stock-in net over all dates is 160 + 120 + 10 = 290 for 16 copies, which is the
    // average the gross margin uses.
    db.exec("INSERT INTO in_all (code, date1, wz_code, wz_num, wz_price, tax_rate, store, wz_money, all_money) VALUES "
            "('CG-2603010001', '2026-03-01', 'A-00001', 10, 20, 80, '总仓', 200, 160), "
            "('CG-2603150001', '2026-03-15', 'A-00001', 5, 24, 100, '总仓', 120, 120), "
            "('CG-2603310001', '2026-03-31', 'A-00002', 4, 18, 70, '门市仓', 72, 50.4), "
            "('CG-2604010001', '2026-04-01', 'A-00002', 2, 18, 100, '总仓', 36, 36), "
            "('CG-2701010001', '2027-01-01', 'A-00001', 1, 10, 100, '总仓', 10, 10)");
    // A purchase return of 3 copies of the first stock-in: 码洋 in all_money, 实洋 in wz_money.
    db.exec("INSERT INTO togf_name (code, date1, store, gfdm, all_money, my_money, in_code) VALUES "
            "('TH-2603200001', '2026-03-20', '总仓', 'C00001', 48, 60, 'CG-2603010001')");
    // 3 copies at 20 give 60, and at 80 give 48. This 48 is what the summaries and payables
    // subtract from the first stock-in, leaving 112 owed.
    db.exec("INSERT INTO togf_all (code, date1, wz_code, wz_num, wz_price, tax_rate, store, all_money, wz_money) VALUES "
            "('TH-2603200001', '2026-03-20', 'A-00001', 3, 20, 80, '总仓', 60, 48)");
    // Payments: the first stock-in (owing 112 after its return) paid 100 and 60, then 48 refunded by
    // the return, whose refund row is filed under the return's own number as its save writes it; the
    // second paid 50 of 120; the supplier C00002 paid in full.
    db.exec("INSERT INTO in_fk (code, fk_date, gfdm, in_code, all_money, fk_money) VALUES "
            "('FK-2603050001', '2026-03-05', 'C00001', 'CG-2603010001', 160, 100), "
            "('FK-2603100001', '2026-03-10', 'C00001', 'CG-2603010001', 60, 60), "
            "('TH-2603200001', '2026-03-20', 'C00001', 'TH-2603200001', -48, -48), "
            "('FK-2603250001', '2026-03-25', 'C00001', 'CG-2603150001', 120, 50), "
            "('FK-2603310001', '2026-03-31', 'C00002', 'CG-2603310001', 50.4, 50.4)");
    // Sales: 码洋 in all_money, 实洋 in wz_money. A-00002 is sold below its cost of 14.40.
    db.exec("INSERT INTO show_name (code, date1, store, xfdm, name1, wz_money, all_money, type1) VALUES "
            "('MS-2603020001', '2026-03-02', '门市仓', 'C00001', '周敏', 200, 250, '销售'), "
            "('MS-2603100001', '2026-03-10', '总仓', 'C00002', '李建国', 27, 54, '销售'), "
            "('xk-2603100001', '2026-03-10', '门市仓', 'C00001', '周敏', 25, 25, '现款'), "
            "('MS-2603120001', '2026-03-12', '门市仓', 'C00001', '周敏', 0, 18, '销售')");
    // rate is the discount in percent: 3 copies at 18 and 50 give 54 and 27. The last line has
    // rate 0, so its net is 0, and the margin reports leave that line out. A-00002's cost of 14.40
    // comes from (50.4 + 36) / 6.
    db.exec("INSERT INTO show_all (code, date1, wz_code, wz_num, wz_price, rate, store, all_money, wz_money) VALUES "
            "('MS-2603020001', '2026-03-02', 'A-00001', 10, 25, 80, '门市仓', 250, 200), "
            "('MS-2603100001', '2026-03-10', 'A-00002', 3, 18, 50, '总仓', 54, 27), "
            "('xk-2603100001', '2026-03-10', 'A-00001', 1, 25, 100, '门市仓', 25, 25), "
            "('MS-2603120001', '2026-03-12', 'A-00002', 1, 18, 0, '门市仓', 18, 0)");
    // A return of 2 copies of the first sale, refunded (the refund filed under the return's number).
    db.exec("INSERT INTO toxf_name (code, date1, store, xfdm, all_money, my_money, show_code) VALUES "
            "('XT-2603150001', '2026-03-15', '门市仓', 'C00001', 40, 50, 'MS-2603020001')");
    // 2 copies at 25 give 50, and at 80 give 40. The sales reports subtract this 40 from sales.
    db.exec("INSERT INTO toxf_all (code, date1, wz_code, wz_num, wz_price, rate, store, all_money, wz_money) VALUES "
            "('XT-2603150001', '2026-03-15', 'A-00001', 2, 25, 80, '门市仓', 50, 40)");
    // The sale at C00001 is paid 100 of its 200. The cash sale is paid its whole 25 on its own
    // day. The refund is filed as −40 under the return's number, which the receivables count as a
    // negative receipt.
    db.exec("INSERT INTO show_sk (code, sk_date, xfdm, show_code, all_money, sk_money) VALUES "
            "('SK-2603050001', '2026-03-05', 'C00001', 'MS-2603020001', 200, 100), "
            "('SK-2603100001', '2026-03-10', 'C00001', 'xk-2603100001', 25, 25), "
            "('XT-2603150001', '2026-03-15', 'C00001', 'XT-2603150001', -40, -40)");
    // Two entries on 15 March are numbered …0001 and …0002. The income entry window test relies on
    // these to propose …0003. The entry of 16 March is the one the keyword 260315 must not match.
    db.exec("INSERT INTO zj2_in_all (date1, department, brief, code1, in_money, name1) VALUES "
            "('2026-03-15', '门市部', '房租收入', '2603150001', 1000, '周敏'), "
            "('2026-03-15', '门市部', '废纸', '2603150002', 35.5, '周敏'), "
            "('2026-03-16', '采购部', '代收书款', '2603160001', 200, '李建国')");
    // This is the only expense, and the window without the entry right browses to it on 15 March.
    db.exec("INSERT INTO zj2_out_all (date1, department, brief, code1, out_money, name1) VALUES "
            "('2026-03-15', '门市部', '水电', '2603150001', 80, '周敏')");
}

// The range covers the whole of March, both ends included; the stock-in on 31 March falls inside
// it.
Params march() { return {{"from", QDate(2026, 3, 1)}, {"to", QDate(2026, 3, 31)}}; }
// Params is taken by value, so the caller's copy stays as it was. Keys in more replace the same
// keys in p, so a row can add a supplier or a mode to march().
Params with(Params p, const Params& more) {
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// The values of some columns of each row, joined by "/"; numbers plainly, to at most four decimals.
QStringList pick(const Result& r, const QStringList& columns) {
    // Each result row becomes one string, and the string list keeps the rows in the order the run
    // returned them.
    QStringList out;
    for (const auto& row : r.rows) {
        QStringList v;
        for (const QString& c : columns) {
            const QVariant x = row.value(c);
            // Numbers are rounded to four decimals and then printed by QString::number's default
            // of six significant digits, so 280 / 15 shows as 18.6667. Values of any other type,
            // such as text, pass through toString unchanged, which is how an unformatted rate such
            // as 11.4133333333333 can appear.
            v << (x.metaType().id() == QMetaType::Double || x.metaType().id() == QMetaType::LongLong ||
                          x.metaType().id() == QMetaType::Int
                      ? QString::number(std::round(x.toDouble() * 10000) / 10000)
                      : x.toString());
        }
        // The chosen columns are joined in the order they were asked for. A missing column gives
        // an empty part, so "CG-2604010001/36/0//未结帐/36" keeps its slot.
        out << v.join("/");
    }
    return out;
}
} // namespace

// One test class, whose fixture member f is rebuilt before each test function and each data row,
// so every row starts from insertShop's shop alone.
class TestStatReports : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> f;
    Db& db() { return f->db(); }

    // The report named by word is combined with p through withInitials and run on the fixture's
    // database. When refused is given, it collects any messages the run refused with instead of
    // returning rows.
    Result runReport(const QString& word, const Params& p, QStringList* refused = nullptr) {
        return test::runReport(db(), word, withInitials(*reportByWord(word), p), refused);
    }

private slots:
    // Engines come in as global data, so every test function and data row below runs once per
    // engine.
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() { registerWindows(); }
    // The engine of the current global row picks the fixture's database. The shop is written
    // before the test body runs.
    void init() {
        QFETCH_GLOBAL(QString, engine);
        f = std::make_unique<test::WindowFixture>(engine);
        insertShop(db());
    }
    void cleanup() { f.reset(); }

    // Each family's result rows on the shop's numbers.
    void resultRows_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<Params>("params");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("rows");
        // The five statistics columns. For all stores, A-00001 in March is 10 + 5 = 15 copies, 200
        // + 120 = 320 码洋 and 160 + 120 = 280 实洋, averaging 280 / 15 = 18.6667. The return of 3
        // copies does not lower these figures.
        const QStringList stat{"wz_code", "wz_num", "my_money", "wz_money", "wz_price"};
        // Stock-in: returns are not subtracted; the last day of the month counts; averages unrounded.
        QTest::newRow("in month, all stores") << "tj_in_month" << Params{{"year", "2026"}, {"month", "3"}, {"store", "全部仓库"}}
                                              << stat << QStringList{"A-00001/15/320/280/18.6667", "A-00002/4/72/50.4/12.6"};
        // Only the 门市仓 stock-in of 31 March belongs to that store, so A-00001 drops out.
        QTest::newRow("in month, one store") << "tj_in_month" << Params{{"year", "2026"}, {"month", "3"}, {"store", "门市仓"}}
                                             << stat << QStringList{"A-00002/4/72/50.4/12.6"};
        // The year adds April's 2 copies of A-00002: 4 + 2 = 6, 72 + 36 = 108, 50.4 + 36 = 86.4,
        // and 86.4 / 6 = 14.4. The stock-in of January 2027 stays out.
        QTest::newRow("in year") << "tj_in_year" << Params{{"year", "2026"}, {"store", "全部仓库"}} << stat
                                 << QStringList{"A-00001/15/320/280/18.6667", "A-00002/6/108/86.4/14.4"};
        // Only the line of 31 March matches the day, and its date comes back split into year,
        // month and day columns.
        QTest::newRow("in day") << "tj_in_day" << Params{{"date", QDate(2026, 3, 31)}, {"store", "全部仓库"}}
                                << QStringList{"wz_code", "wz_num", "year1", "month1", "day1"}
                                << QStringList{"A-00002/4/2026/3/31"};
        // Sales of every kind less returns; averages to thousandths.
        QTest::newRow("show month") << "tj_show_month" << Params{{"year", "2026"}, {"month", "3"}, {"store", "全部仓库"}} << stat
                                    << QStringList{"A-00001/9/225/185/20.556", "A-00002/4/72/27/6.75"};
        // With returns (the row above), A-00001 is 10 + 1 − 2 = 9 copies, 250 + 25 − 50 = 225 and
        // 200 + 25 − 40 = 185, with 185 / 9 = 20.556. Without them it is 11 copies, 275 and 225,
        // with 225 / 11 = 20.455. A-00002 is the same both ways.
        QTest::newRow("show month without returns")
            << "tj_show_month" << Params{{"year", "2026"}, {"month", "3"}, {"store", "全部仓库"}, {"returns", "不包括退货退款"}}
            << stat << QStringList{"A-00001/11/275/225/20.455", "A-00002/4/72/27/6.75"};
        // On 15 March, 门市仓 holds only the sale return, so its lone row is negative. The average
        // stays positive: −40 / −2 = 20.
        QTest::newRow("show day, a return alone") << "tj_show_day" << Params{{"date", QDate(2026, 3, 15)}, {"store", "门市仓"}}
                                                  << stat << QStringList{"A-00001/-2/-50/-40/20"};
        // Supplier detail: returns not subtracted; summary: subtracted.
        QTest::newRow("supply detail") << "gfdm_mx" << with(march(), {{"supplier", "人民文学出版社"}})
                                       << QStringList{"wz_code", "wz_num", "my_money", "wz_money", "my_price", "wz_price"}
                                       << QStringList{"A-00001/15/320/280/21.333/18.667"};
        // The detail above keeps C00001's full 15 copies, with 码洋 per copy 320 / 15 = 21.333. The
        // summary subtracts the return: 15 − 3 = 12, 320 − 60 = 260 and 280 − 48 = 232.
        QTest::newRow("supply summary") << "gfdm_total" << march() << QStringList{"party", "wz_num", "my_money", "wz_money"}
                                        << QStringList{"三联书店/4/72/50.4", "人民文学出版社/12/260/232"};
        // Returns are not subtracted here: 11 copies of A-00001 (10 sold and 1 for cash). The
        // net-0 line of A-00002 still shows, as 1 copy worth 0. C00002's sale belongs to another
        // customer, so it is absent.
        QTest::newRow("customer detail") << "xfdm_mx" << with(march(), {{"customer", "城南中学"}})
                                         << QStringList{"wz_code", "wz_num", "my_money", "wz_money", "my_price", "wz_price"}
                                         << QStringList{"A-00001/11/275/225/25/20.455", "A-00002/1/18/0/18/0"};
        // C00001 is 10 + 1 + 1 − 2 = 10 copies, 250 + 25 + 18 − 50 = 243 and 200 + 25 + 0 − 40 =
        // 185.
        QTest::newRow("sales summary") << "xfdm_total" << march() << QStringList{"party", "wz_num", "my_money", "wz_money"}
                                       << QStringList{"城南中学/10/243/185", "河西书社/3/54/27"};
        // Payables and receivables: documents less returns, payments with refunds negative.
        QTest::newRow("payables") << "un_fk" << Params{} << QStringList{"party", "all_money", "moneyed", "unmoney"}
                                  << QStringList{"三联书店/50.4/50.4/0", "人民文学出版社/278/162/116"};
        // Payables take no dates. C00001 owes 160 + 120 + 36 + 10 − 48 = 278 and has paid 100 + 60
        // − 48 + 50 = 162, leaving 116. The open-only row drops C00002, whose unpaid amount is 0.
        QTest::newRow("payables, open only") << "un_fk" << Params{{"zero", "不包括未收实洋为0"}}
                                             << QStringList{"party", "unmoney"} << QStringList{"人民文学出版社/116"};
        // C00001 is owed 200 + 25 + 0 − 40 = 185 and has received 100 + 25 − 40 = 85. C00002's 27
        // has no receipt.
        QTest::newRow("receivables") << "un_sk" << Params{} << QStringList{"party", "all_money", "moneyed", "unmoney"}
                                     << QStringList{"城南中学/185/85/100", "河西书社/27/0/27"};
        // There is one row per payment. all_money is the stock-in less its return (160 − 48 =
        // 112), and owed_once carries that amount only on the document's first row, so the column
        // can be summed. The first stock-in is settled once 100 + 60 − 48 reaches 112. The April
        // and January stock-ins have no payment and come back with an empty payment number and
        // their whole amount owed.
        QTest::newRow("payables detail")
            << "in_fk_mx" << with(march(), {{"supplier", "人民文学出版社"}, {"status", "全部"}})
            << QStringList{"doc", "all_money", "paid", "paid_code", "status", "owed_once"}
            << QStringList{"CG-2603010001/112/100/FK-2603050001/已结帐/112", "CG-2603010001/112/60/FK-2603100001/已结帐/0",
                           "CG-2603010001/112/-48/TH-2603200001/已结帐/0", "CG-2603150001/120/50/FK-2603250001/未结帐/120",
                           "CG-2604010001/36/0//未结帐/36", "CG-2701010001/10/0//未结帐/10"};
        // Only the settled stock-in remains, with its three payment rows, the return's refund
        // included.
        QTest::newRow("payables detail, settled") << "in_fk_mx" << with(march(), {{"supplier", "人民文学出版社"}, {"status", "已结帐"}})
                                                  << QStringList{"paid_code"}
                                                  << QStringList{"FK-2603050001", "FK-2603100001", "TH-2603200001"};
        // The first sale is owed 200 − 40 = 160, and its refund row shows −40 with owed_once 0.
        // The cash sale is settled by its 25. The sale of net 0 has no row at all.
        QTest::newRow("receivables detail")
            << "show_sk_mx" << with(march(), {{"customer", "城南中学"}, {"status", "全部"}})
            << QStringList{"doc", "all_money", "paid", "status", "owed_once"}
            << QStringList{"MS-2603020001/160/100/未结帐/160", "xk-2603100001/25/25/已结帐/25", "MS-2603020001/160/-40/未结帐/0"};
        // Gross margin: cost per copy is the stock-in net average to cents (A-00001: 290 / 16 = 18.125
        // -> 18.12, halves to even); returns and lines of net 0 stay out.
        const QStringList margin{"wz_num", "wz_show", "wz_in", "margin", "margin_rate"};
        // A-00001 sells 10 + 1 = 11 copies for 225, at cost 11 × 18.12 = 199.32, giving a margin
        // of 25.68 and a rate of 25.68 / 225 = 11.41%. A-00002 sells only the 3 copies with a
        // nonzero net, for 27 at 3 × 14.4 = 43.2, giving −16.2 and −60%.
        QTest::newRow("margin by book") << "margin_xf2" << with(march(), {{"mode", "按商品名称查询"}}) << QStringList{"wz_code"} + margin
                                        << QStringList{"A-00001/11/225/199.32/25.68/11.41%", "A-00002/3/27/43.2/-16.2/-60%"};
        // The search matches A-00002's title, which the CSV rows below show as 边城.
        QTest::newRow("margin by book, searched") << "margin_xf2" << with(march(), {{"mode", "按商品名称查询"}, {"search", "边城"}})
                                                  << QStringList{"wz_code"} << QStringList{"A-00002"};
        // Each sale document is costed on its own: 10 × 18.12 = 181.2, and 1 × 18.12 for the cash
        // sale. The document of net 0 is absent.
        QTest::newRow("margin by document") << "margin_xf2" << with(march(), {{"mode", "按每笔销售单查询"}})
                                            << QStringList{"code", "xfmc", "wz_show", "wz_in"}
                                            << QStringList{"MS-2603020001/城南中学/200/181.2", "MS-2603100001/河西书社/27/43.2",
                                                           "xk-2603100001/城南中学/25/18.12"};
        // Both A-00001 documents belong to one salesperson: 200 + 25 = 225, at 181.2 + 18.12 =
        // 199.32.
        QTest::newRow("margin by salesperson") << "margin_xf2" << with(march(), {{"mode", "按业务员查询"}})
                                               << QStringList{"name1", "wz_show", "wz_in"}
                                               << QStringList{"周敏/225/199.32", "李建国/27/43.2"};
        QTest::newRow("margin by customer") << "margin_xf2" << with(march(), {{"mode", "按客户名称查询"}})
                                            << QStringList{"xfdm", "xfmc", "margin"}
                                            << QStringList{"C00001/城南中学/25.68", "C00002/河西书社/-16.2"};
        // Categories come from the wzdm types set in insertShop, one book each.
        QTest::newRow("margin by category") << "margin_xf2" << with(march(), {{"mode", "按商品类别查询"}})
                                            << QStringList{"type", "margin", "margin_rate"}
                                            << QStringList{"散文/-16.2/-60%", "文学/25.68/11.41%"};
        // Region groups by the customer's region. Its rate comes back as unformatted text, so pick
        // shows it unrounded.
        QTest::newRow("margin by region") << "margin_xf2" << with(march(), {{"mode", "按区域查询"}})
                                          << QStringList{"region", "margin", "margin_rate"}
                                          << QStringList{"华东/25.68/11.4133333333333", "西北/-16.2/-60"};
        // With this cost choice, A-00001 costs 220 / 11 = 20 per copy and A-00002 costs 36 / 3 =
        // 12, not the stock-in averages.
        QTest::newRow("margin at reference cost")
            << "margin_xf2" << with(march(), {{"mode", "按商品名称查询"}, {"cost", "按商品资料计算成本"}})
            << QStringList{"wz_code", "wz_in"} << QStringList{"A-00001/220", "A-00002/36"};
        // The customer margin: stored net amounts; cost per copy from price and discount to thousandths
        // (290 / 16 = 18.125), the rate as a whole percent.
        QTest::newRow("customer margin") << "margin_xf1" << with(march(), {{"customer", "城南中学"}})
                                         << QStringList{"wz_code"} + margin
                                         << QStringList{"A-00001/11/225/199.375/25.625/11%", "A-00002/1/0/14.4/-14.4/0%"};
        // In the customer margin above, 11 × 18.125 = 199.375 and 225 − 199.375 = 25.625.
        // A-00002's one line to C00001 has a net of 0, so its rate shows as 0%. Here the keyword 房
        // matches only one summary text.
        QTest::newRow("other income, keyword in the summary") << "zj2_in_cx" << with(march(), {{"search", "房"}})
                                                             << QStringList{"code1", "money"} << QStringList{"2603150001/1000"};
        // The keyword also matches inside the number: both entries of 15 March match it, and the
        // one of 16 March does not.
        QTest::newRow("other income, keyword in the number") << "zj2_in_cx" << with(march(), {{"search", "260315"}})
                                                            << QStringList{"code1", "money"}
                                                            << QStringList{"2603150001/1000", "2603150002/35.5"};
        // March holds the single expense of 80.
        QTest::newRow("other expense") << "zj2_out_cx" << march() << QStringList{"brief", "money"} << QStringList{"水电/80"};
    }
    void resultRows() {
        QFETCH(QString, word);
        QFETCH(Params, params);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, rows);
        QStringList refused;
        const Result r = runReport(word, params, &refused);
        // Every row above must run without any refusal; a refusal list here would mean the params
        // were incomplete.
        QCOMPARE(refused, QStringList());
        QStringList got = pick(r, columns);
        // Names sort by the collation of the machine; the payables and summaries are compared as sets.
        if (word == "un_fk" || word == "un_sk" || word.endsWith("_total")) {
            got.sort();
            rows.sort();
        }
        // All other families are compared in the order the report returns.
        QCOMPARE(got, rows);
    }

    // Over all dates the payables and receivables details agree with their summaries.
    void detailsAgreeWithSummaries() {
        // The range spans every document, the 2027 stock-in included, so the details can match the
        // undated summaries.
        const Params always{{"from", QDate(2000, 1, 1)}, {"to", QDate(2030, 12, 31)}, {"status", "全部"}};
        const Result fk = runReport("in_fk_mx", with(always, {{"supplier", "人民文学出版社"}}));
        // Each stock-in's amount is counted once: 112 + 120 + 36 + 10 = 278, which is the payables
        // total for C00001.
        QCOMPARE(columnSum(fk, "owed_once"), 278.0);
        QCOMPARE(columnSum(fk, "paid"), 162.0);
        QCOMPARE(columnSum(fk, "open"), 116.0);
        const Result sk = runReport("show_sk_mx", with(always, {{"customer", "城南中学"}}));
        // 160 + 25 = 185, the receivables total for C00001. The sale of net 0 adds nothing.
        QCOMPARE(columnSum(sk, "owed_once"), 185.0);
        QCOMPARE(columnSum(sk, "open"), 100.0);
    }

    void refusals_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<Params>("params");
        QTest::addColumn<QStringList>("messages");
        // Months must lie from 1 to 12, and both 13 and 0 fall outside. A year that is not a
        // number, zero or empty gives the messages below, the empty case with its own wording.
        QTest::newRow("month 13") << "tj_in_month" << Params{{"year", "2026"}, {"month", "13"}, {"store", "全部仓库"}}
                                  << QStringList{"请输入正确的月份"};
        QTest::newRow("month 0") << "tj_show_month" << Params{{"year", "2026"}, {"month", "0"}, {"store", "全部仓库"}}
                                 << QStringList{"请输入正确的月份"};
        QTest::newRow("year abc") << "tj_in_month" << Params{{"year", "abc"}, {"month", "3"}, {"store", "全部仓库"}}
                                  << QStringList{"请输入正确的年份"};
        QTest::newRow("year 0") << "tj_show_year" << Params{{"year", "0"}, {"store", "全部仓库"}} << QStringList{"请输入正确的年份"};
        QTest::newRow("year empty") << "tj_in_year" << Params{{"year", ""}, {"store", "全部仓库"}} << QStringList{"年不能为空"};
        // The missing-store message differs between the month and day reports, so each is checked
        // with its own text.
        QTest::newRow("no store, month") << "tj_in_month" << Params{{"year", "2026"}, {"month", "3"}} << QStringList{"请选择仓库名"};
        QTest::newRow("no store, day") << "tj_show_day" << Params{} << QStringList{"请选择仓库"};
        QTest::newRow("dates reversed") << "gfdm_total" << Params{{"from", QDate(2026, 3, 2)}, {"to", QDate(2026, 3, 1)}}
                                        << QStringList{"请重新选择日期"};
        // Missing supplier, status, mode or customer each refuse with their own message. The text
        // is compared exactly, punctuation included.
        QTest::newRow("no supplier") << "in_fk_mx" << Params{{"status", "全部"}} << QStringList{"供应商不能为空，请选择供应商"};
        QTest::newRow("no status") << "show_sk_mx" << Params{{"customer", "城南中学"}}
                                   << QStringList{"单据状态不能为空,，请选择单据状态"};
        QTest::newRow("no mode") << "margin_xf2" << march() << QStringList{"请选择查询方式"};
        QTest::newRow("margin dates reversed") << "margin_xf2" << Params{{"from", QDate(2026, 3, 2)}, {"to", QDate(2026, 3, 1)},
                                                                          {"mode", "按商品名称查询"}}
                                               << QStringList{"开始日期>截至日期,请重新选择日期"};
        QTest::newRow("no customer") << "margin_xf1" << march() << QStringList{"客户名称不能为空，请选择客户名称"};
    }
    void refusals() {
        QFETCH(QString, word);
        QFETCH(Params, params);
        QFETCH(QStringList, messages);
        QStringList refused;
        const Result r = runReport(word, params, &refused);
        QCOMPARE(refused, messages);
        // A refused run returns no rows, so nothing partial reaches a window or an export.
        QVERIFY(r.rows.isEmpty());
    }

    // One CSV byte for byte and one printed text per family.
    void csvAndPrint_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<Params>("params");
        QTest::addColumn<QStringList>("csv");
        QTest::addColumn<QStringList>("printed");
        // Money is written to two decimals, and the store column repeats the chosen store. The
        // printed totals are 320 + 72 = 392.00 and 280 + 50.4 = 330.40, the latter also in capital
        // numerals.
        QTest::newRow("in month") << "tj_in_month" << Params{{"year", "2026"}, {"month", "3"}, {"store", "全部仓库"}}
                                  << QStringList{"统计月份,图书代码,图书名称,图书规格,计量单位,进仓数量,进仓码洋,进仓实洋,仓库",
                                                 "2026年3月,A-00001,围城,32开,本,15,320.00,280.00,全部仓库",
                                                 "2026年3月,A-00002,边城,16开,册,4,72.00,50.40,全部仓库"}
                                  << QStringList{"新华路书店进仓月统计单", "本单位地址：新华路8号", "日期：2026年3月", "仓库：全部仓库",
                                                 "进仓码洋合计：￥392.00元", "进仓实洋合计(大写)：叁百叁拾零元肆角零分", "打印：",
                                                 "页码 1"};
        // A lone negative day keeps its sign in both the CSV and the print, and the capitals begin
        // with 负.
        QTest::newRow("show day, negative") << "tj_show_day" << Params{{"date", QDate(2026, 3, 15)}, {"store", "门市仓"}}
                                            << QStringList{"统计日期,图书代码,图书名称,图书规格,计量单位,销售数量,销售码洋,销售实洋,仓库",
                                                           "2026-03-15,A-00001,围城,32开,本,-2,-50.00,-40.00,门市仓"}
                                            << QStringList{"新华路书店销售日统计单", "日期：2026年3月15日",
                                                           "销售实洋合计：￥-40.00元", "销售实洋合计(大写)：负肆拾零元零角零分"};
        // The summary CSV adds the two dates of the range to each row. The capitals are 232 + 50.4
        // = 282.40.
        QTest::newRow("supply summary") << "gfdm_total" << march()
                                        << QStringList{"供应商名称,进仓数量,进仓码洋,进仓实洋,日期1,日期2",
                                                       "人民文学出版社,12,260.00,232.00,2026-03-01,2026-03-31",
                                                       "三联书店,4,72.00,50.40,2026-03-01,2026-03-31"}
                                        << QStringList{"新华路书店进仓汇总表", "日期：2026-03-01", "至2026-03-31",
                                                       "实洋合计(大写)：贰百捌拾贰元肆角零分"};
        // With open-only chosen, C00002 drops out of both the file and the totals.
        QTest::newRow("payables") << "un_fk" << Params{{"zero", "不包括未收实洋为0"}}
                                  << QStringList{"供应商,未付实洋,应付实洋,已付实洋", "人民文学出版社,116.00,278.00,162.00"}
                                  << QStringList{"新华路书店未付款金额汇总表", "未付实洋合计：￥116.00元",
                                                 "未付实洋合计(大写)：壹百壹拾陆元零角零分", "已付实洋合计：￥162.00元"};
        QTest::newRow("receivables detail") << "show_sk_mx" << with(march(), {{"customer", "城南中学"}, {"status", "已结帐"}})
                                            << QStringList{"销售单号,应收实洋,收款实洋,收款日期,收款单号,单据状况",
                                                           "xk-2603100001,25.00,25.00,2026-03-10,SK-2603100001,已结帐"}
                                            << QStringList{"新华路书店应收款明细帐", "客户：城南中学", "单据状态:已结帐",
                                                           "应收实洋合计：￥25.00元", "已收实洋合计(大写)：贰拾伍元零角零分"};
        // The totals are 25.68 − 16.2 = 9.48 for margin and 199.32 + 43.2 = 242.52 for cost.
        QTest::newRow("margin by customer") << "margin_xf2" << with(march(), {{"mode", "按客户名称查询"}})
                                            << QStringList{"客户代码,客户名称,数量,销售金额,销售成本,毛利,毛利率",
                                                           "C00001,城南中学,11,225.00,199.32,25.68,11.41%",
                                                           "C00002,河西书社,3,27.00,43.20,-16.20,-60%"}
                                            << QStringList{"新华路书店客户销售毛利表", "统计日期：从2026-03-01", "客户代码",
                                                           "合计毛利：￥9.48元", "合计成本(大写)：贰百肆拾贰元伍角贰分"};
        // 1000 + 35.5 = 1035.50. The empty last column of each row is the blank remark.
        QTest::newRow("other income") << "zj2_in_cx" << with(march(), {{"search", "260315"}})
                                      << QStringList{"日期,部门,摘要,单号,收入金额,经手人,备注",
                                                     "2026-03-15,门市部,房租收入,2603150001,1000.00,周敏,",
                                                     "2026-03-15,门市部,废纸,2603150002,35.50,周敏,"}
                                      << QStringList{"新华路书店其他收入单", "收入金额", "收入合计：￥1035.50元"};
    }
    void csvAndPrint() {
        QFETCH(QString, word);
        QFETCH(Params, params);
        QFETCH(QStringList, csv);
        QFETCH(QStringList, printed);
        const ReportDescription& d = *reportByWord(word);
        const Result r = runReport(word, params);
        // The path has no extension: the export adds .csv, and the print is given its own .pdf
        // name.
        const QString path = f->t->dir() + "/" + word;
        exportCsv(db(), d, r, path);
        // The file must equal the expected lines encoded in GBK, byte for byte.
        QCOMPARE(fileBytes(path + ".csv"), gbk::encodeLines(csv));
        printToPdf(db(), d, r, path + ".pdf");
        // Spaces are stripped from both the extracted text and each expected line, so only the
        // characters and their order are matched.
        const QString text = test::pdfText(path + ".pdf").remove(' ');
        for (const QString& t : printed)
            QVERIFY2(text.contains(QString(t).remove(' ')), qPrintable(t + "\n" + text));
    }

    // The chart of a year: a bar per category, twelve months of trend; drawn and saved as PNG.
    void yearWindowShowsAndSavesItsChart() {
        ReportWindow w(*reportByWord("tj_in_year"));
        // The year box opens on the current year.
        QCOMPARE(child<QLineEdit>(w, "yearEdit")->text(), QString::number(QDate::currentDate().year()));
        child<QLineEdit>(w, "yearEdit")->setText("2026");
        auto* store = child<QComboBox>(w, "storeBox");
        store->setCurrentIndex(store->findText("全部仓库"));
        test::click(w, "findBitBtn");
        QCOMPARE(f->rec->said(), QStringList()); // 统计完成 is a note in the window, not a box to close
        QCOMPARE(w.model()->rowCount(), 2);
        // The window's total is 280 + 86.4 = 366.40.
        QCOMPARE(child<QLineEdit>(w, "all_moneyEdit")->text(), QString("366.40"));
        const ChartData c = w.chart();
        // One bar per category, with 文学 carrying A-00001's 280 and 散文 carrying A-00002's 86.4.
        QCOMPARE(c.bars, (QList<ChartPoint>{{"文学", 280}, {"散文", 86.4}}));
        // The months still to come are not drawn.
        QCOMPARE(c.trend.size(), QDate::currentDate().year() > 2026 ? 12 : QDate::currentDate().month());
        // Index 2 is March: 280 + 50.4 = 330.4. April is the 36 of 1 April.
        QCOMPARE(c.trend[2], ChartPoint("3月", 330.4));
        QCOMPARE(c.trend[3], ChartPoint("4月", 36));
        // The views show what the run gave.
        auto* bars = qobject_cast<QBarSeries*>(w.barView()->chart()->series().value(0));
        // The views must carry the run's chart data, not an empty chart.
        QVERIFY(bars);
        QCOMPARE(bars->barSets().value(0)->count(), 2);
        auto* line = qobject_cast<QLineSeries*>(w.trendView()->chart()->series().value(0));
        QVERIFY(line);
        QCOMPARE(line->count(), c.trend.size());

        const QString png = f->t->dir() + "/year.png";
        w.saveChart(png);
        QImage image(png);
        QVERIFY(!image.isNull());
        // The image must be larger than 600 by 400.
        QVERIFY(image.width() > 600 && image.height() > 400);
        // Not a blank page: the bars' blue is on it.
        int blue = 0;
        // Every fourth pixel in each direction is sampled. An exact match with the bar colour is
        // counted, and more than 100 hits mean the bars were drawn.
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                if (image.pixelColor(x, y) == QColor(0x3a, 0x6e, 0xa5))
                    ++blue;
        QVERIFY2(blue > 100, qPrintable(QString::number(blue)));
        // A chart PDF of more than 1000 bytes is taken to hold the drawing.
        w.printChart(f->t->dir() + "/year-chart.pdf");
        QVERIFY(QFile(f->t->dir() + "/year-chart.pdf").size() > 1000);

        // A changed year box does not change what is exported: the run shown is.
        child<QLineEdit>(w, "yearEdit")->setText("2027");
        w.exportData(f->t->dir() + "/year.csv");
        // The exported file names 2026 even though the box now reads 2027.
        QVERIFY(fileBytes(f->t->dir() + "/year.csv").contains(gbk::encode("2026年")));
    }

    // More than fifteen bars: the largest fourteen and the rest as "其他".
    void manyBarsFoldIntoOther() {
        // The rows are built by hand here. Only the description is taken from the day report to
        // set up the chart.
        ReportDescription d = *reportByWord("tj_in_day");
        Result r;
        for (int i = 0; i < 20; ++i)
            r.rows.append(QVariantMap{{"category", QString("类%1").arg(i)}, {"wz_money", double(i + 1)}});
        const ChartData c = chartData(d, r);
        QCOMPARE(c.bars.size(), 15);
        // Bars run from largest to smallest, so the first is 类19 with 20.
        QCOMPARE(c.bars.first(), ChartPoint("类19", 20));
        QCOMPARE(c.bars.last(), ChartPoint("其他", 21)); // 1 + 2 + ... + 6
    }

    // The margin window's grid follows the chosen grouping; the chart shows margin by it.
    void marginWindowShapesItsGridByTheGrouping() {
        // The dates are set through the window's pickers to March.
        ReportWindow w(*reportByWord("margin_xf2"));
        child<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2026, 3, 1));
        child<QDateEdit>(w, "DateTimePicker2")->setDate(QDate(2026, 3, 31));
        // A choice that may not stay empty opens on its first entry, so the first query runs.
        auto* mode = child<QComboBox>(w, "queryComboBox");
        QCOMPARE(mode->currentText(), QString("按商品名称查询"));
        test::click(w, "findBitBtn");
        QCOMPARE(f->rec->said(), QStringList());
        QCOMPARE(w.model()->rowCount(), 2);
        // The same window switches its grouping and runs again.
        mode->setCurrentIndex(mode->findText("按业务员查询"));
        QVERIFY(child<QRadioButton>(w, "RadioButton1")->isChecked());
        test::click(w, "findBitBtn");
        QCOMPARE(w.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("业务员"));
        // Grouped by salesperson the grid has 6 columns, and by book it has 10 (checked at the
        // end).
        QCOMPARE(w.model()->columnCount(), 6);
        // The total margin is 25.68 − 16.2 = 9.48, the same as the CSV total.
        QCOMPARE(child<QLineEdit>(w, "all_marginEdit")->text(), QString("9.48"));
        QCOMPARE(w.chart().bars, (QList<ChartPoint>{{"周敏", 25.68}, {"李建国", -16.2}}));
        mode->setCurrentIndex(mode->findText("按商品名称查询"));
        test::click(w, "findBitBtn");
        QCOMPARE(w.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("书名"));
        QCOMPARE(w.model()->columnCount(), 10);
    }

    // 统计完成 is said in the window's label, never in a box to close; an empty list leaves its totals
    // empty.
    void messagesAfterARun() {
        ReportWindow year(*reportByWord("tj_show_year"));
        child<QLineEdit>(year, "yearEdit")->setText("1999");
        auto* store = child<QComboBox>(year, "storeBox");
        store->setCurrentIndex(store->findText("全部仓库"));
        test::click(year, "findBitBtn");
        // A year with no data says so in a message, while the label still reads 统计完成.
        QCOMPARE(f->rec->said(), QStringList{"统计结果，无业务数据"});
        QCOMPARE(child<QLabel>(year, "tjLabel")->text(), QString("统计完成"));
        // The recorder keeps everything said, so it is cleared before the next window's
        // expectation.
        f->rec->clear();
        ReportWindow day(*reportByWord("tj_in_day"));
        child<QComboBox>(day, "storeBox")->setCurrentIndex(child<QComboBox>(day, "storeBox")->findText("全部仓库"));
        child<QDateEdit>(day, "DateTimePicker1")->setDate(QDate(1999, 1, 1));
        test::click(day, "findBitBtn");
        QCOMPARE(f->rec->said(), QStringList{"统计结果，无业务数据"});
        ReportWindow funds(*reportByWord("zj2_in_cx"));
        test::click(funds, "findBitBtn");
        // With no rows, the income total box stays empty rather than showing 0.00.
        QCOMPARE(funds.model()->rowCount(), 0);
        QCOMPARE(child<QLineEdit>(funds, "all_inEdit")->text(), QString());
    }

    // The income entry window: a day's entries, the next free number, the save's checks, the voucher.
    void incomeEntryWindow() {
        // The income side of the entry window, whose money field is in_moneyEdit.
        funds::FundEntryWindow w(funds::Side{true});
        // Today has no entry: the first number of today is proposed, and stored without 增加.
        QCOMPARE(child<QLineEdit>(w, "codeEdit")->text(), QDate::currentDate().toString("yyMMdd") + "0001");
        child<QComboBox>(w, "departmentBox")->setEditText("门市部");
        child<QLineEdit>(w, "briefEdit")->setText("旧书架");
        child<QLineEdit>(w, "in_moneyEdit")->setText("120.5");
        test::click(w, "okBitBtn");
        QCOMPARE(f->rec->said(), QStringList());
        // The save stored the amount under the proposed number of today.
        QCOMPARE(db().number("SELECT in_money FROM zj2_in_all WHERE code1 = ?", {QDate::currentDate().toString("yyMMdd") + "0001"}),
                 120.5);
        QCOMPARE(w.rowCount(), 1);
        // The shown stored entry cannot be saved again; a missing department is said first.
        test::click(w, "okBitBtn");
        QCOMPARE(f->rec->said(), QStringList{"单号重复,请重新输入一个单号"});
        f->rec->clear();
        child<QComboBox>(w, "departmentBox")->setEditText("");
        test::click(w, "okBitBtn");
        // Both messages are given in this order: the department first, then the duplicate number.
        QCOMPARE(f->rec->said(), (QStringList{"部门不能为空", "单号重复,请重新输入一个单号"}));
        f->rec->clear();

        // 15 March holds 2603150001 and 2603150002: 增加 after the first proposes 2603150003.
        child<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2026, 3, 15));
        QCOMPARE(w.rowCount(), 2);
        QCOMPARE(child<QLineEdit>(w, "codeEdit")->text(), QString("2603150001"));
        // The second step lands past the last of the two entries and says so.
        test::click(w, "nextBitBtn");
        test::click(w, "nextBitBtn");
        QCOMPARE(f->rec->said(), QStringList{"这是最后一条记录"});
        f->rec->clear();
        test::click(w, "firstBitBtn");
        // Adding after the first entry proposes one past the day's highest number: 0002 + 1 =
        // 0003.
        test::click(w, "addBitBtn");
        QCOMPARE(child<QLineEdit>(w, "codeEdit")->text(), QString("2603150003"));
        QVERIFY(!child<QLineEdit>(w, "briefEdit")->isReadOnly());
        // The count already includes the new, unsaved entry.
        QCOMPARE(w.rowCount(), 3);
        // A number whose last four characters are not digits: 增加 proposes the day's first free
        // number, and the save refuses the form.
        child<QLineEdit>(w, "codeEdit")->setText("26031500ab");
        test::click(w, "addBitBtn");
        QCOMPARE(child<QLineEdit>(w, "codeEdit")->text(), QString("2603150003"));
        child<QLineEdit>(w, "codeEdit")->setText("26031500ab");
        child<QComboBox>(w, "departmentBox")->setEditText("门市部");
        child<QLineEdit>(w, "briefEdit")->setText("押金");
        child<QLineEdit>(w, "in_moneyEdit")->setText("十元");
        test::click(w, "okBitBtn");
        // Both refusals are said in this order, and nothing is stored.
        QCOMPARE(f->rec->said(), (QStringList{"单号须以四位数字结尾,请重新输入单号", "金额请输入数字"}));
        QCOMPARE(db().number("SELECT count(*) FROM zj2_in_all WHERE brief = '押金'"), 0.0);
        f->rec->clear();
        child<QLineEdit>(w, "codeEdit")->setText("2603150003");
        child<QLineEdit>(w, "in_moneyEdit")->setText("50");
        test::click(w, "okBitBtn");
        QCOMPARE(f->rec->said(), QStringList());
        // The count stays at 3: the saved entry takes the place of the proposed one, and it stays
        // shown.
        QCOMPARE(w.rowCount(), 3);
        QCOMPARE(child<QLineEdit>(w, "codeEdit")->text(), QString("2603150003"));
        // The voucher of the entry shown.
        w.print(f->t->dir() + "/voucher.pdf");
        const QString text = test::pdfText(f->t->dir() + "/voucher.pdf").remove(' ');
        // The voucher prints the amount of 50 without decimals.
        for (const char* t : {"新华路书店其它收入单", "单号：2603150003", "收入金额：￥50元", "摘要：押金", "页码1"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), qPrintable(text));
    }

    // An operator without the entry right browses the days but never saves.
    void expenseEntryWithoutTheRight() {
        // The operator's name is written before the window is built, so the window is built for an
        // operator without the entry right.
        handoff::writeLine("name.txt", "周敏");
        funds::FundEntryWindow w(funds::Side{false});
        QVERIFY(!child<QPushButton>(w, "addBitBtn")->isEnabled());
        QVERIFY(!child<QPushButton>(w, "okBitBtn")->isEnabled());
        QVERIFY(child<QLineEdit>(w, "out_moneyEdit")->isReadOnly());
        child<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2026, 3, 15));
        // 15 March holds the single expense from insertShop, shown read-only.
        QCOMPARE(w.rowCount(), 1);
        QCOMPARE(child<QLineEdit>(w, "briefEdit")->text(), QString("水电"));
        QCOMPARE(child<QLineEdit>(w, "out_moneyEdit")->text(), QString("80"));
        test::click(w, "priorSpeedButton");
        // Stepping back from the only entry says it is the first.
        QCOMPARE(f->rec->said(), QStringList{"这是第一条记录"});
    }

    void kolvactlChartAndReport() {
        // The connection is exported so that the program, run as a child, reaches this fixture's
        // database.
        f->t->exportConnection();
        auto kolvactl = [&](const QStringList& args) { return test::runProgram(KOLVACTL_BIN, args, *f->t); };
        const QString png = f->t->dir() + "/month.png";
        const test::Run chart = kolvactl({"chart", "tj_show_month", "--year", "2026", "--month", "3", "--store", "全部仓库",
                                          "--returns", "without", "--png", png});
        // Exit code 0 means the chart was written. On failure the program's error output is shown.
        QVERIFY2(chart.code == 0, qPrintable(chart.err));
        QVERIFY(!QImage(png).isNull());
        const test::Run month13 = kolvactl({"report", "tj_in_month", "--year", "2026", "--month", "13", "--store", "全部仓库"});
        // A refused report exits with 1 and gives the refusal text on its error output.
        QCOMPARE(month13.code, 1);
        QVERIFY(month13.err.contains("请输入正确的月份"));
        // The word category selects the category grouping, and the output carries its heading and
        // the 11.41% rate.
        const test::Run margin = kolvactl({"report", "margin_xf2", "--from", "2026-03-01", "--to", "2026-03-31", "--mode",
                                           "category"});
        QCOMPARE(margin.code, 0);
        QVERIFY2(margin.out.contains("图书类别") && margin.out.contains("11.41%"), qPrintable(margin.out));
        // A report without a chart exits with 2, and a PNG path that cannot be written exits with
        // 3.
        QCOMPARE(kolvactl({"chart", "un_fk", "--png", png}).code, 2); // no chart
        QCOMPARE(kolvactl({"chart", "tj_in_year", "--year", "2026", "--store", "全部仓库", "--png", "/nonexistent/x.png"}).code, 3);
    }
};

// QTEST_MAIN builds the application that the windows and charts need before running the tests.
QTEST_MAIN(TestStatReports)
#include "tst_statreports.moc"
