// The stock reports on one small shop with known numbers: result rows, CSV bytes, printed text, the
// window's checks and captured runs, and kolvactl report; on both engines.
#include "document.h"
#include "gbk.h"
#include "inkind.h"
#include "saleskinds.h"
#include "operatortexts.h"
#include "reportdesc.h"
#include "reportrun.h"
#include "reportwindow.h"
#include "rounding.h"
#include "widgets.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTest>

using namespace kolva;
using namespace kolva::reports;
using test::child;

namespace {
// Runs the stock reports, document lists and journals against one small shop whose figures are
// known, once for each database engine the global test data adds. The tests check result rows,
// exported CSV bytes, text read back from printed PDFs, report-window behaviour, and the
// command-line tool's output and exit codes. Before every test, init builds a new fixture for the
// current engine and inserts the same balances, alarm points, January receipts and one movement of
// each kind; cleanup then drops that fixture. Tests of document lists and journals add the March
// documents through insertDocuments, and the two long-journal tests add a generated May journal
// whose expected totals are worked out in whole cents. The helpers at the top flatten rows into
// slash-joined strings, so a whole result can be checked in one comparison.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // A file that is absent or cannot be opened gives empty bytes, so a CSV that was never written
    // fails the byte comparison instead of stopping the run.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// code/store/num of each row, for comparing results in a line.
QStringList brief(const Result& r, const QString& extra = {}) {
    QStringList out;
    for (const auto& row : r.rows) {
        QString s = row.value("code1").toString() + "/" + row.value("store").toString() + "/" +
                    QString::number(row.value("num").toDouble());
        if (!extra.isEmpty())
            s += "/" + QString::number(row.value(extra).toDouble());
        out << s;
    }
    return out;
}

void choose(QWidget& w, const QString& box, const QString& text) {
    auto* c = child<QComboBox>(w, box);
    // findText gives -1 for a text the box does not hold, which clears the box; the comparison
    // below then fails at once instead of letting a later step run on the wrong choice.
    c->setCurrentIndex(c->findText(text));
    QCOMPARE(c->currentText(), text);
}

// Stock-in documents of March 2026: three on the 1st and 2nd, one on the 3rd, a purchase return on
// the 2nd; sales and a sales return on the 2nd. Amounts as the document windows store them.
void insertDocuments(Db& db) {
    // C00002 becomes a second supplier and a second customer; C00001 must already exist in both
    // tables, because the expected lists print its names.
    db.exec("INSERT INTO gfdm (code, unitname) VALUES ('C00002', '三联书店')");
    db.exec("INSERT INTO xfdm (code, unitname) VALUES ('C00002', '河西书社')");
    // Header totals keep 实洋 in all_money and 码洋 in my_money; CG-2603020002 has a header but no
    // lines, so it appears in the document list but never in the stock-in journal.
    db.exec("INSERT INTO in_name (code, date1, store, gfdm, name1, department, all_money, my_money) VALUES "
            "('CG-2603010001', '2026-03-01', '总仓', 'C00001', '李建国', '采购部', 160, 200), "
            "('CG-2603020001', '2026-03-02', '门市仓', 'C00001', '周敏', '门市部', 50.4, 72), "
            "('CG-2603020002', '2026-03-02', '总仓', 'C00002', '李建国', '采购部', 30, 36), "
            "('CG-2603030001', '2026-03-03', '总仓', 'C00001', '李建国', '采购部', 10, 10)");
    // Stock-in lines: 码洋 in wz_money, 实洋 in all_money.
    db.exec("INSERT INTO in_all (code, date1, wz_code, wz_num, wz_price, tax_rate, store, wz_money, all_money, remark) VALUES "
            "('CG-2603010001', '2026-03-01', 'A-00001', 10, 20, 80, '总仓', 200, 160, '首批'), "
            "('CG-2603020001', '2026-03-02', 'A-00002', 4, 18, 70, '门市仓', 72, 50.4, ''), "
            "('CG-2603030001', '2026-03-03', 'A-00001', 1, 10, 100, '总仓', 10, 10, '')");
    // A purchase return: 码洋 in all_money, 实洋 in wz_money.
    db.exec("INSERT INTO togf_name (code, date1, store, gfdm, name1, department, all_money, my_money) VALUES "
            "('TH-2603020001', '2026-03-02', '总仓', 'C00001', '李建国', '采购部', 32, 40)");
    // The return line is 2 copies at 20.00 and discount 80: list 40, net 32, which the journal
    // shows as -2, -40 and -32.
    db.exec("INSERT INTO togf_all (code, date1, wz_code, wz_num, wz_price, tax_rate, store, all_money, wz_money) VALUES "
            "('TH-2603020001', '2026-03-02', 'A-00001', 2, 20, 80, '总仓', 40, 32)");
    // Sales: 码洋 in all_money, 实洋 in wz_money, in headers and lines alike.
    db.exec("INSERT INTO show_name (code, date1, store, xfdm, name1, department, wz_money, all_money, type1, explain) VALUES "
            "('MS-2603020001', '2026-03-02', '门市仓', 'C00001', '周敏', '门市部', 44.7, 59.6, '销售', '开学'), "
            "('MS-2603020002', '2026-03-02', '门市仓', 'C00002', '李建国', '采购部', 18, 18, '销售', ''), "
            "('MS-2603030001', '2026-03-03', '门市仓', 'C00001', '周敏', '门市部', 18, 18, '销售', '')");
    // MS-2603020001 sells 2 at 29.80 at 75%, giving list 59.60 and net 44.70; the other two lines
    // are single copies at full price, so list equals net at 18.
    db.exec("INSERT INTO show_all (code, date1, wz_code, wz_num, wz_price, rate, store, all_money, wz_money, remark) VALUES "
            "('MS-2603020001', '2026-03-02', 'A-00001', 2, 29.8, 75, '门市仓', 59.6, 44.7, ''), "
            "('MS-2603020002', '2026-03-02', 'A-00002', 1, 18, 100, '门市仓', 18, 18, '赠阅'), "
            "('MS-2603030001', '2026-03-03', 'A-00002', 1, 18, 100, '门市仓', 18, 18, '')");
    // A customer return of one copy of A-00001 at the same 75%: list 29.80, net 22.35. The sales
    // journal subtracts it from the sale of the same day.
    db.exec("INSERT INTO toxf_name (code, date1, store, xfdm, name1, department, all_money, my_money) VALUES "
            "('XT-2603020001', '2026-03-02', '门市仓', 'C00001', '周敏', '门市部', 22.35, 29.8)");
    db.exec("INSERT INTO toxf_all (code, date1, wz_code, wz_num, wz_price, rate, store, all_money, wz_money) VALUES "
            "('XT-2603020001', '2026-03-02', 'A-00001', 1, 29.8, 75, '门市仓', 29.8, 22.35)");
    // Sales orders: 实洋 in wz_money, 码洋 in my_money.
    db.exec("INSERT INTO reshow_name (code, date1, xfdm, name1, department, status, wz_money, my_money) VALUES "
            "('XD-2603020001', '2026-03-02', 'C00001', '周敏', '门市部', '未交货', 90, 100), "
            "('XD-2603020002', '2026-03-02', 'C00002', '李建国', '采购部', '已交货', 45, 50), "
            "('XD-2603040001', '2026-03-04', 'C00001', '周敏', '门市部', '未交货', 10, 10)");
}

// The period of March 1st to 3rd, or of one day of it.
Params period(int from, int to) { return {{"from", QDate(2026, 3, from)}, {"to", QDate(2026, 3, to)}}; }
// Takes p by value and inserts every key of more into it, so a key in both ends with the value
// from more, and the caller's Params stays as it was.
Params with(Params p, const Params& more) {
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// The values of some columns of each row, joined by "/".
QStringList pick(const Rows& rows, const QStringList& columns) {
    QStringList out;
    for (const auto& row : rows) {
        QStringList v;
        for (const QString& c : columns) {
            const QVariant x = row.value(c);
            // A double goes through QString::number, so 50.4 stays 50.4 and 72.0 prints as 72; any
            // other type uses toString, which gives ISO text such as 2026-03-02 for a date.
            v << (x.metaType().id() == QMetaType::Double ? QString::number(x.toDouble()) : x.toString());
        }
        out << v.join("/");
    }
    return out;
}
QStringList pick(const Result& r, const QStringList& columns) { return pick(r.rows, columns); }

// A month of stock-in lines, many more than the grid reads at once, and a few purchase returns: each line's
// figures worked out here in whole cents, so that the sums the tests expect come from neither the database
// nor the program.
struct LongJournal {
    // The paging and streaming tests compare row counts against kLines + kReturns, so changing
    // either count changes every expected count and total.
    static constexpr int kLines = 20000, kReturns = 100;
    qint64 net = 0, list = 0;               // cents: 实洋 and 码洋 over the journal, returns taken off
    QMap<QString, int> rows;                // "单号/图书代码/数量" of every row, counted
    static QString money(qint64 cents) {
        // Formats whole cents with two decimals: 1108 gives 11.08 and -325 gives -3.25. Both sides
        // of each total comparison pass through it, so they are compared as the same text.
        return QString::number(double(cents) / 100, 'f', 2);
    }
    void fill(Db& db) {
        const QString goods[] = {"A-00001", "A-00002", "B-00003", "B-00004", "C-00005"};
        // Writes rows in batches. per is how many whole rows fit within the engine's limit on
        // bound values per statement, and never less than one; with a limit of 999 and the nine
        // line columns, that is 111 rows to an INSERT, and the last statement takes what is left.
        auto insert = [&db](const QString& table, const QStringList& columns, const QList<QVariantList>& rows) {
            const QString one = "(" + marks(columns.size()) + ")";
            const qsizetype per = std::max<qsizetype>(1, db.valuesPerStatement() / columns.size());
            for (qsizetype i = 0; i < rows.size(); i += per) {
                const QList<QVariantList> part = rows.mid(i, per);
                QVariantList values;
                // Every row's values are appended in column order into one flat list, which
                // matches the parenthesised groups repeated part.size() times in the statement.
                for (const QVariantList& r : part)
                    values << r;
                db.write("INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES " + QStringList(part.size(), one).join(", "),
                         values);
            }
        };
        QList<QVariantList> heads, lines, returnHeads, returns;
        // A document a line, so that the journal's order (date, book, number) is the same on every run.
        for (int d = 0; d < kLines; ++d)
            heads << QVariantList{QString("CG-2605%1").arg(d, 6, 10, QChar('0')), QDate(2026, 5, 1 + d % 28), "总仓"};
        // Indices below kLines become stock-in lines and the next kReturns become purchase
        // returns. A return's number restarts at 0 under the TH prefix, so its code never clashes
        // with a stock-in code.
        for (int i = 0; i < kLines + kReturns; ++i) {
            const bool isReturn = i >= kLines;
            const int doc = isReturn ? i - kLines : i;
            const QString code = QString(isReturn ? "TH-2605%1" : "CG-2605%1").arg(doc, 6, 10, QChar('0'));
            // Days cycle through 1 to 28, so every row stays inside May and the period from May
            // 1st to 31st covers them all.
            const QDate day(2026, 5, 1 + doc % 28);
            // Quantity runs 1 to 9, price 10.00 to 12.52 in 7-cent steps, and discount 50% to 75%
            // in 5-point steps; for example i = 1 gives 2 copies at 10.07 at 55%.
            const qint64 num = i % 9 + 1, price = 1000 + (i % 37) * 7, rate = 50 + (i % 6) * 5;
            // gross is the list amount in cents, and after rounds the discounted amount half up by
            // adding 50 before the integer division. For i = 1: 2 × 1007 = 2014, 2014 × 55 =
            // 110770, plus 50 is 110820, and over 100 that is 1108, or 11.08.
            const qint64 gross = num * price, after = (gross * rate + 50) / 100;
            const QString book = goods[i % 5];
            // A stock-in line keeps its list amount in wz_money and its net in all_money, a return the other way.
            const QVariantList row{code, day, book, double(num), double(price) / 100, double(rate), "总仓",
                                   double(isReturn ? after : gross) / 100, double(isReturn ? gross : after) / 100};
            (isReturn ? returns : lines) << row;
            // Returns are taken off both running totals, because the journal lists them with
            // negative quantities and amounts.
            net += isReturn ? -after : after;
            list += isReturn ? -gross : gross;
            // The key carries the signed quantity, as the CSV's 数量 shows it for a return; since
            // every document code is unique, each key is counted exactly once.
            rows[QString("%1/%2/%3").arg(code, book).arg(isReturn ? -num : num)] += 1;
        }
        for (int d = 0; d < kReturns; ++d)
            returnHeads << QVariantList{QString("TH-2605%1").arg(d, 6, 10, QChar('0')), QDate(2026, 5, 1 + d % 28), "总仓"};
        const QStringList head{"code", "date1", "store"};
        // Both line tables take the same column order; the row built above has already swapped
        // which amount goes into wz_money and which into all_money for a return.
        const QStringList line{"code", "date1", "wz_code", "wz_num", "wz_price", "tax_rate", "store", "wz_money", "all_money"};
        // Stock-in headers and lines are written first, then the return headers and return lines,
        // each through the batching lambda.
        insert("in_name", head, heads);
        insert("in_all", line, lines);
        insert("togf_name", head, returnHeads);
        insert("togf_all", line, returns);
    }
};
} // namespace

// Because initTestCase_data adds rows, Qt Test repeats the whole set of private slots once for
// each engine; init and cleanup wrap every single test.
class TestReports : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> f;
    // Valid only between init and cleanup, while f holds a fixture.
    Db& db() { return f->db(); }

    // Runs a report named by its word on the current fixture's database, through the shared test
    // helper.
    Result runReport(const QString& word, const Params& p) { return test::runReport(db(), word, p); }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() { registerWindows(); }
    // Reads the engine of the current global row and builds a new fixture on it, so each test
    // starts from the fixture's own data plus what init inserts below.
    void init() {
        QFETCH_GLOBAL(QString, engine);
        f = std::make_unique<test::WindowFixture>(engine);
        // Balances: 围城 15 + 5, 边城 3 + 8, and a balance row of a book the goods table no longer has.
        db().exec("INSERT INTO kc_name_all (code1, wz_name, store, num) VALUES ('A-00001', '围城', '总仓', 15), "
                  "('A-00001', '围城', '门市仓', 5), ('A-00002', '边城', '总仓', 3), ('A-00002', '边城', '门市仓', 8), "
                  "('Z-99999', NULL, '门市仓', 2)");
        // An alarm point of 20 makes A-00001's summed 20 a lower alarm, while A-00002's point of 5
        // keeps its summed 11 out of the list.
        db().exec("UPDATE wzdm SET alarm_point = 20 WHERE code = 'A-00001'");
        db().exec("UPDATE wzdm SET alarm_point = 5 WHERE code = 'A-00002'");
        // 围城 received 10 at 20.00 discount 60 and 10 at 20.00 discount 70: average 13.
        db().exec("INSERT INTO in_all (code, date1, wz_code, wz_num, wz_price, tax_rate, store) VALUES "
                  "('CG-2601010001', '2026-01-01', 'A-00001', 10, 20, 60, '总仓'), "
                  "('CG-2601020001', '2026-01-02', 'A-00001', 10, 20, 70, '门市仓')");
        // Movements in 总仓 of 围城: sold 3, returned by a customer 1, scrapped 2, lent out 2, stocktake gain 1;
        // a transfer of 5 边城 from 总仓 to 门市仓; a loan and a stocktake of the other kinds elsewhere.
        db().exec("INSERT INTO show_all (code, wz_code, wz_num, store) VALUES ('MS-1', 'A-00001', 3, '总仓')");
        // This toxf_all row is a customer return, so it adds 1 to 总仓 and shows under 销售退货 in the
        // detail CSV.
        db().exec("INSERT INTO toxf_all (code, wz_code, wz_num, store) VALUES ('TH-1', 'A-00001', 1, '总仓')");
        // Scrapping takes 2 from 总仓 and shows under 报废.
        db().exec("INSERT INTO bad_all (code, wz_code, wz_num, store) VALUES ('BF-1', 'A-00001', 2, '总仓')");
        // The 借入 row is in 门市仓, so 总仓 sees only the 2 lent out; 门市仓 gets 10 received + 4 borrowed
        // - 1 lost, which is 13.
        db().exec("INSERT INTO loan_all (code, wz_code, wz_num, store, type1) VALUES ('JC-1', 'A-00001', 2, '总仓', '借出'), "
                  "('JR-1', 'A-00001', 4, '门市仓', '借入')");
        // 盘赢 adds 1 in 总仓 and 盘亏 takes 1 in 门市仓, so each warehouse sees one kind of stocktake.
        db().exec("INSERT INTO check_all (code, wz_code, wz_num, store, type1) VALUES ('PD-1', 'A-00001', 1, '总仓', '盘赢'), "
                  "('PD-2', 'A-00001', 1, '门市仓', '盘亏')");
        // One transfer moves 5 of A-00002 out of 总仓 and into 门市仓: -5 in the first, +5 in the
        // second, and 0 across all warehouses.
        db().exec("INSERT INTO chg_all (code, wz_code, wz_num, out_store, in_store) VALUES ('ZC-1', 'A-00002', 5, '总仓', '门市仓')");
    }
    // Destroys the fixture after each test; the next init builds a new one.
    void cleanup() { f.reset(); }

    void valueReportAveragesAndSums_data() {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("rows"); // code/store/num/money
        // Summed over warehouses: A-00001 holds 20 at an average of 13, so 260. A-00002 has no
        // receipts, so its price and money are 0. Z-99999 has no goods row and also values at 0.
        QTest::newRow("summed") << "全部仓库汇总" << "按图书代码排序"
                                << QStringList{"A-00001/全部仓库/20/260", "A-00002/全部仓库/11/0", "Z-99999/全部仓库/2/0"};
        // Per warehouse by quantity ascending: 2, 3, 5, 8, 15. 门市仓's 5 of A-00001 at 13 is 65, and
        // 总仓's 15 is 195.
        QTest::newRow("per warehouse by quantity")
            << "全部仓库明细" << "按库存量排序"
            << QStringList{"Z-99999/门市仓/2/0", "A-00002/总仓/3/0", "A-00001/门市仓/5/65", "A-00002/门市仓/8/0", "A-00001/总仓/15/195"};
        // Only 总仓 rows appear; Z-99999 is held only in 门市仓, so it is absent here and no warning
        // names it.
        QTest::newRow("one warehouse") << "总仓" << "按图书代码排序" << QStringList{"A-00001/总仓/15/195", "A-00002/总仓/3/0"};
    }
    void valueReportAveragesAndSums() {
        QFETCH(QString, store);
        QFETCH(QString, sort);
        QFETCH(QStringList, rows);
        const Result r = runReport("kc_money", {{"store", store}, {"sort", sort}});
        QCOMPARE(brief(r, "money1"), rows);
        // price1 is checked on the first row only: it is 13 when A-00001 leads, and 0 when Z-99999
        // leads the quantity order.
        QCOMPARE(r.rows.first().value("price1").toDouble(), rows.first().startsWith("A-00001") ? 13.0 : 0.0);
        // The book the goods table lacks is listed with its code and named in a warning.
        QCOMPARE(r.warnings.join("").contains("Z-99999"), store != "总仓");
        // The live balance is read, never rewritten.
        QCOMPARE(db().scalar("SELECT count(*) FROM kc_name_all").toInt(), 5);
        QCOMPARE(f->stock("A-00001"), 15.0);
    }

    void detailReportSumsEveryMovement_data() {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("rows"); // code/store/num/chg_in, chg_out as extra rows
        QTest::addColumn<QString>("a2transfers"); // chg_in/chg_out of 边城
        // 总仓 for A-00001: 10 in - 3 sold + 1 returned - 2 scrapped - 2 lent + 1 gained = 5.
        // A-00002 was only transferred out, so it shows -5 with chg_in 0 and chg_out 5.
        QTest::newRow("总仓") << "总仓" << "" << QStringList{"A-00001/总仓/5", "A-00002/总仓/-5"} << "0/5";
        // 门市仓: A-00001 has 10 received + 4 borrowed - 1 lost = 13, and A-00002 has the 5
        // transferred in.
        QTest::newRow("门市仓") << "门市仓" << "" << QStringList{"A-00001/门市仓/13", "A-00002/门市仓/5"} << "5/0";
        // All warehouses: 5 + 13 = 18 for A-00001. The transfer nets A-00002 to 0, while both its
        // transfer columns still show 5.
        QTest::newRow("all") << "全部仓库" << "" << QStringList{"A-00001/全部仓库/18", "A-00002/全部仓库/0"} << "5/5";
        // A lower-case part of the code still finds A-00002, so the search ignores case and
        // matches inside the code.
        QTest::newRow("search a code part") << "全部仓库" << "a-00002" << QStringList{"A-00002/全部仓库/0"} << "5/5";
    }
    void detailReportSumsEveryMovement() {
        QFETCH(QString, store);
        QFETCH(QString, search);
        QFETCH(QStringList, rows);
        QFETCH(QString, a2transfers);
        const Result r = runReport("kc_mx", {{"store", store}, {"search", search}});
        QCOMPARE(brief(r), rows);
        // For A-00002 the transfer columns are checked as text; for A-00001 in 总仓, 10 received, 2
        // lent out and 1 gained must each land in its own column to add up to 13.
        for (const auto& row : r.rows)
            if (row.value("code1") == "A-00002")
                QCOMPARE(row.value("chg_in").toString() + "/" + row.value("chg_out").toString(), a2transfers);
            else if (store == "总仓") // 10 in, 3 sold, 1 back, 2 scrapped, 2 lent out, 1 found
                QCOMPARE(row.value("in1").toDouble() + row.value("loan_out").toDouble() + row.value("check_in").toDouble(), 13.0);
    }

    void alarmReport_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("rows"); // code/store/num/alarm point
        // The lower alarm lists a stock at or below its point: 15 and 5 are under 20, and 3 is
        // under 5. 门市仓's 8 of A-00002 is above 5, and the zero row in 二号库 is not listed.
        QTest::newRow("lower, per warehouse")
            << "下限告警" << "全部仓库明细" << "数量包含0"
            << QStringList{"A-00001/总仓/15/20", "A-00002/总仓/3/5", "A-00001/门市仓/5/20"};
        // Summed before the test: 边城's 3 + 8 = 11 is above its point 5.
        QTest::newRow("lower, summed") << "下限告警" << "全部仓库汇总" << "数量包含0" << QStringList{"A-00001/全部仓库/20/20"};
        // Only zero quantities are asked for in 总仓, which has none, so nothing is listed.
        QTest::newRow("lower never lists zero stock") << "下限告警" << "总仓" << "数量为0" << QStringList{};
        // init set only lower points, so under 上限告警 every point reads 0 and each nonzero quantity
        // in 门市仓 is above it, Z-99999 included.
        QTest::newRow("upper, unset points list all") << "上限告警" << "门市仓" << "数量不包含0"
                                                      << QStringList{"A-00001/门市仓/5/0", "A-00002/门市仓/8/0", "Z-99999/门市仓/2/0"};
    }
    void alarmReport() {
        QFETCH(QString, mode);
        QFETCH(QString, store);
        QFETCH(QString, status);
        QFETCH(QStringList, rows);
        // Adds a zero balance of A-00002 in a third warehouse, giving the status filters a zero
        // row to keep or drop; it leaves A-00002's summed 11 unchanged.
        db().exec("INSERT INTO kc_name_all (code1, wz_name, store, num) VALUES ('A-00002', '边城', '二号库', 0)");
        const Result r = runReport("kc_alarm", {{"mode", mode}, {"store", store}, {"status", status}});
        QStringList got = brief(r, "alarm_num"), want = rows;
        if (store == "全部仓库明细") { // warehouses in the engine's order of their names
            got.sort();
            want.sort();
        }
        QCOMPARE(got, want);
    }

    // By quantity ascending the summed totals 2, 11 and 20 put Z-99999 first. The search 城 matches
    // book names, so Z-99999, whose name is NULL, drops out of 门市仓's list.
    void quantityReportSortsAndSearches() {
        QCOMPARE(brief(runReport("kc_name", {{"store", "全部仓库汇总"}, {"sort", "按库存量排序"}})),
                 (QStringList{"Z-99999/全部仓库/2", "A-00002/全部仓库/11", "A-00001/全部仓库/20"}));
        QCOMPARE(brief(runReport("kc_name", {{"store", "门市仓"}, {"sort", "按商品代码排序"}, {"search", "城"}})),
                 (QStringList{"A-00001/门市仓/5", "A-00002/门市仓/8"}));
    }

    // Per report: the CSV bytes and the printed text of one run (the document lists and journals on the
    // documents of March); negative totals in capitals with 负.
    void csvAndPrint_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<Params>("params");
        QTest::addColumn<QStringList>("csv");
        QTest::addColumn<QStringList>("printed");
        // Totals are 20 + 11 + 2 = 33 copies and 260 + 0 + 0 = 260.00; a row with no goods entry
        // prints empty name, size and unit cells.
        QTest::newRow("value") << "kc_money" << Params{{"store", "全部仓库汇总"}, {"sort", "按图书代码排序"}}
                               << QStringList{"图书代码,书名,规格/型号,计量单位,数量,单价,金额,仓库",
                                              "A-00001,围城,32开,本,20,13.000,260.00,全部仓库",
                                              "A-00002,边城,16开,册,11,0.000,0.00,全部仓库", "Z-99999,,,,2,0.000,0.00,全部仓库"}
                               << QStringList{"新华路书店库存数量金额表", "仓库名称:全部仓库汇总", "图书均价", "13.000", "数量合计：33",
                                              "实洋合计：￥260.00元", "实洋合计(大写)：贰百陆拾零元零角零分", "仓管：", "页码 1"};
        // The CSV puts receipts before issues: for A-00001, 10 in, 1 customer return and 1 gain,
        // then 3 sold, 2 lent and 2 scrapped. The printed total stock is 5 + -5 = 0.
        QTest::newRow("detail") << "kc_mx" << Params{{"store", "总仓"}}
                                << QStringList{"商品代码,商品名称,商品规格,计量单位,库存量,进仓,借入,退料,转仓转入,销售退货,盘赢,"
                                               "销售,领料,借出,进货退货,报废,转仓转出,盘亏",
                                               "A-00001,围城,32开,本,5,10,0,0,0,1,1,3,0,2,0,2,0,0",
                                               "A-00002,边城,16开,册,-5,0,0,0,0,0,0,0,0,0,0,0,5,0"}
                                << QStringList{"新华路书店库存明细表", "仓库名：总仓", "转仓转出", "累计库存数量：0", "打印："};
        // 15 + 3 = 18 copies in 总仓.
        QTest::newRow("quantity") << "kc_name" << Params{{"store", "总仓"}, {"sort", "按商品代码排序"}}
                                  << QStringList{"图书代码,书名,规格/型号,计量单位,数量,仓库", "A-00001,围城,32开,本,15,总仓",
                                                 "A-00002,边城,16开,册,3,总仓"}
                                  << QStringList{"新华路书店库存数量表", "仓库名称:总仓", "数量合计：18", "会计："};
        // The 数量不包含0 filter drops nothing here, because 总仓 has no zero row.
        QTest::newRow("alarm") << "kc_alarm" << Params{{"mode", "下限告警"}, {"store", "总仓"}, {"status", "数量不包含0"}}
                               << QStringList{"图书代码,书名,规格/型号,计量单位,数量,告警点,仓库", "A-00001,围城,32开,本,15,20,总仓",
                                              "A-00002,边城,16开,册,3,5,总仓"}
                               << QStringList{"新华路书店库存告警表", "告警点", "仓管："};
        // 1st–2nd in 总仓 finds two documents: 码洋 200 + 36 = 236 and 实洋 160 + 30 = 190. The supplier
        // column shows names, not codes.
        QTest::newRow("in_cx") << "in_cx" << with(period(1, 2), {{"store", "总仓"}})
                               << QStringList{"单号,日期,仓库,供货单位,码洋,实洋,部门,经手人",
                                              "CG-2603010001,2026-03-01,总仓,人民文学出版社,200.00,160.00,采购部,李建国",
                                              "CG-2603020002,2026-03-02,总仓,三联书店,36.00,30.00,采购部,李建国"}
                               << QStringList{"新华路书店进仓单据查询列表", "查询日期：从2026-03-01", "到2026-03-02", "储存仓库:总仓",
                                              "进货码洋合计 :￥236.00元", "进货码洋合计(大写) :贰百叁拾陆元零角零分",
                                              "进货实洋合计 :￥190.00元", "三联书店", "页码 1"};
        // On the 2nd in 总仓 only the purchase return has lines: 2 at 20.00, discount 80, is 码洋 40
        // and 实洋 32. Both print negative, and the capitals start with 负.
        QTest::newRow("in_lsz, a return alone") << "in_lsz" << with(period(2, 2), {{"sort", "图书代码"}, {"store", "总仓"}})
                                                << QStringList{"进仓日期,备注,图书代码,商品名称,规格/型号,计量单位,数量,单价,折扣(%),实洋,进仓仓库,供应商,进仓单号",
                                                               "2026-03-02,,A-00001,围城,32开,本,-2,20.00,80,-32.00,总仓,人民文学出版社,TH-2603020001"}
                                                << QStringList{"新华路书店进仓流水账", "进仓仓库:总仓", "进仓码洋合计 :￥-40.00元",
                                                               "进仓码洋合计(大写) :负肆拾零元零角零分", "进仓实洋合计(大写) :负叁拾贰元零角零分"};
        // Customer C00001 over the 1st–3rd: 实洋 44.70 + 18.00 = 62.70 and 码洋 59.60 + 18.00 = 77.60;
        // in this list 实洋 comes before 码洋.
        QTest::newRow("show_cx") << "show_cx" << with(period(1, 3), {{"customer", "城南中学"}})
                                 << QStringList{"单号,日期,仓库,客户,经手人,实洋,码洋,销售类别,部门",
                                                "MS-2603020001,2026-03-02,门市仓,城南中学,周敏,44.70,59.60,销售,门市部",
                                                "MS-2603030001,2026-03-03,门市仓,城南中学,周敏,18.00,18.00,销售,门市部"}
                                 << QStringList{"新华路书店销售单据查询列表", "客户：城南中学", "销售实洋合计 :￥62.70元",
                                                "销售实洋合计(大写) :陆拾贰元柒角零分", "销售码洋合计 :￥77.60元", "业务员"};
        // Only XD-2603020001 is undelivered on the 2nd: 90.00 net and 100.00 list, so the capitals
        // read one hundred.
        QTest::newRow("reshow_cx") << "reshow_cx" << with(period(2, 2), {{"status", "未交货"}})
                                   << QStringList{"单号,日期,订单状况,客户,经手人,实洋,码洋",
                                                  "XD-2603020001,2026-03-02,未交货,城南中学,周敏,90.00,100.00"}
                                   << QStringList{"新华路书店销售订单单据查询列表", "订单状况:未交货", "订单状况", "销售实洋合计 :￥90.00元",
                                                  "销售码洋合计(大写) :壹百零拾零元零角零分"};
        // The sale and the customer return of the 2nd net to 44.70 - 22.35 = 22.35 and 59.60 -
        // 29.80 = 29.80. The return row's 说明 stays empty because its header has no explain column.
        QTest::newRow("show_lsz") << "show_lsz" << with(period(2, 2), {{"sort", "备注"}, {"customer", "城南中学"}})
                                  << QStringList{"销售日期,备注,商品代码,商品名称,规格/型号,计量单位,数量,单价,码洋,折扣(%),实洋,出仓仓库,客户,销售单号,部门,经手人,说明",
                                                 "2026-03-02,,A-00001,围城,32开,本,2,29.80,59.60,75,44.70,门市仓,城南中学,MS-2603020001,门市部,周敏,开学",
                                                 "2026-03-02,,A-00001,围城,32开,本,-1,29.80,-29.80,75,-22.35,门市仓,城南中学,XT-2603020001,门市部,周敏,"}
                                  << QStringList{"新华路书店销售流水账", "客户名称：城南中学", "销售实洋合计 :￥22.35元",
                                                 "销售实洋合计(大写) :贰拾贰元叁角伍分", "销售码洋合计 :￥29.80元"};
    }
    void csvAndPrint() {
        QFETCH(QString, word);
        QFETCH(Params, params);
        QFETCH(QStringList, csv);
        QFETCH(QStringList, printed);
        // Only the document reports carry a period, and only they need the March documents; the
        // balance reports run on init's data alone.
        if (params.contains("from"))
            insertDocuments(db());
        // One description drives the run, the export and the print, so all three share its
        // columns.
        const ReportDescription& d = *reportByWord(word);
        const Result r = runReport(word, params);
        const QString path = f->t->dir() + "/" + word;
        exportCsv(db(), d, r, path);
        // The whole file is compared as bytes against the expected lines, GBK-encoded by the same
        // helper, so separators, encoding and line ends all have to match.
        QCOMPARE(fileBytes(path + ".csv"), gbk::encodeLines(csv));
        printToPdf(db(), d, r, path + ".pdf");
        // Spaces are removed from both the extracted text and each expected piece, so PDF layout
        // spacing cannot break a match; each piece only has to appear somewhere.
        const QString text = test::pdfText(path + ".pdf").remove(' ');
        for (const QString& t : printed)
            QVERIFY2(text.contains(QString(t).remove(' ')), qPrintable(t + "\n" + text));
    }

    void negativeTotalsPrintInCapitals() {
        // 总仓 at -30 makes A-00001 worth -30 × 13 = -390 there, against 5 × 13 = 65 in 门市仓.
        db().exec("UPDATE kc_name_all SET num = -30 WHERE code1 = 'A-00001' AND store = '总仓'");
        const ReportDescription& d = *reportByWord("kc_money");
        const Result r = runReport("kc_money", {{"store", "全部仓库汇总"}, {"sort", "按图书代码排序"}});
        QCOMPARE(columnSum(r, "money1"), -325.0); // -390.00 + 65.00
        printToPdf(db(), d, r, f->t->dir() + "/neg.pdf");
        const QString text = test::pdfText(f->t->dir() + "/neg.pdf");
        // The capital amount carries 负 in front, while the figure keeps its minus sign.
        QVERIFY2(text.contains("负叁百贰拾伍元零角零分"), qPrintable(text));
        QVERIFY(text.contains("￥-325.00元"));
    }

    void windowsRefuseEmptyFilters_data() {
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("detail") << "Tkc_mxForm" << QStringList{"仓库名不能为空"};
        QTest::newRow("quantity") << "Tkc_nameForm" << QStringList{"仓库名不能为空", "请选择排序方式"};
        QTest::newRow("value") << "Tkc_moneyForm" << QStringList{"仓库名不能为空", "请选择排序方式"};
        QTest::newRow("alarm") << "Tkc_alarmForm" << QStringList{"查询方式不能为空", "仓库名不能为空", "数量形式不能为空"};
    }
    void windowsRefuseEmptyFilters() {
        QFETCH(QString, windowClass);
        QFETCH(QStringList, messages);
        // createWindow builds a window by its class name, so that name must have been registered
        // by registerWindows in initTestCase.
        QVERIFY(isRegistered(windowClass));
        std::unique_ptr<QDialog> w(createWindow(windowClass, nullptr));
        // dynamic_cast on a reference throws std::bad_cast if the window is not a ReportWindow,
        // which ends the test.
        auto& rw = dynamic_cast<ReportWindow&>(*w);
        // The choices open on their first entries; emptied by the clerk, they are refused.
        for (QComboBox* c : rw.findChildren<QComboBox*>()) {
            // Editable boxes, where a value is typed, are left alone; only the fixed choices are
            // checked and cleared.
            if (c->isEditable())
                continue;
            QVERIFY2(c->currentIndex() == 0, qPrintable(c->objectName()));
            // Index -1 leaves the box with no selection, which the window treats as an empty
            // filter.
            c->setCurrentIndex(-1);
        }
        test::click(rw, "findBitBtn");
        // Every empty choice is reported in one run, in the order listed in the data, and the grid
        // stays empty.
        QCOMPARE(f->rec->said(), messages);
        QCOMPARE(rw.model()->rowCount(), 0);
        f->rec->clear();
        test::click(rw, "printBitBtn");
        // With no run shown, printing is refused with the nothing-to-print text alone.
        QCOMPARE(f->rec->said(), QStringList{texts::kNothingToPrint});
    }

    // Every report window fits a 1366 × 768 screen: wide filter bars wrap.
    void windowsFitTheScreen() {
        // Each report gets its own window, which is never shown; minimumSizeHint is the smallest
        // size its layout accepts.
        for (const QString& word : reportWords()) {
            ReportWindow w(*reportByWord(word));
            // Height is held to 700 of the screen's 768, and width to the full 1366.
            QVERIFY2(w.minimumSizeHint().width() <= 1366 && w.minimumSizeHint().height() <= 700,
                     qPrintable(word + QString(" %1x%2").arg(w.minimumSizeHint().width()).arg(w.minimumSizeHint().height())));
        }
    }

    // The window shows a run; export and print use that run's values, not what the boxes hold later.
    // The grid sorts as every list does: numbers by value, Chinese text in pinyin order (李 before 张,
    // though 张 comes first by code point), empty cells first.
    void gridSortsByValueAndPinyin() {
        // A model with one text column and one money column, which needs no report or database.
        ResultModel m({textColumn("name", "名称"), moneyColumn("money", "金额")});
        Rows rows(QStringList{"name", "money"});
        // The empty name carries the largest amount, so it comes first in both sorts: as empty
        // text ascending and as 100 descending.
        for (const auto& [n, v] : {std::pair{"张三", 9.5}, {"李四", 10.0}, {"", 100.0}, {"王五", 2.0}})
            rows.append(QVariantList{QString::fromUtf8(n), v});
        m.setRows(rows);
        auto column = [&m](int c) {
            QStringList out;
            for (int r = 0; r < m.rowCount(); ++r)
                out << m.data(m.index(r, c), Qt::DisplayRole).toString();
            return out;
        };
        m.sort(0, Qt::AscendingOrder);
        // Ascending by name puts the empty cell first, then pinyin order li, wang, zhang.
        QCOMPARE(column(0), (QStringList{"", "李四", "王五", "张三"}));
        m.sort(1, Qt::DescendingOrder);
        // Descending by amount is 100, 10, 9.5, 2, so the names follow in that order.
        QCOMPARE(column(0), (QStringList{"", "李四", "张三", "王五"}));
    }

    void valueWindowRunsExportsAndPrintsTheRunShown() {
        ReportWindow w(*reportByWord("kc_money"));
        QCOMPARE(w.windowTitle(), QString("库存金额表-Orvik图书进销存"));
        choose(w, "storeBox", "总仓");
        choose(w, "sortComboBox", "按图书代码排序");
        test::click(w, "findBitBtn");
        QCOMPARE(f->rec->said(), QStringList()); // said in the window's label, not in a box to close
        QCOMPARE(child<QLabel>(w, "tjLabel")->text(), QString("统计完毕"));
        // 195.00 is 15 × 13 for A-00001 in 总仓, plus 0.00 for A-00002.
        QCOMPARE(test::edit(w, "all_moneyEdit")->text(), QString("195.00"));
        QCOMPARE(w.model()->rowCount(), 2);
        // Sorting the grid by 金额 descending reorders the view only.
        w.model()->sort(6, Qt::DescendingOrder);
        QCOMPARE(w.model()->data(w.model()->index(0, 6), Qt::DisplayRole).toString(), QString("195.00"));

        // The box changes after the run; the export and print below must still carry 总仓.
        choose(w, "storeBox", "门市仓");
        f->rec->clear();
        // The queued path is the answer the export's file prompt gets; the export adds .csv to it,
        // which is the file read below.
        f->rec->fileAnswers << f->t->dir() + "/shown";
        test::click(w, "exportBitBtn");
        QCOMPARE(f->rec->said(), QStringList{texts::kExported});
        QCOMPARE(fileBytes(f->t->dir() + "/shown.csv"),
                 gbk::encodeLines({"图书代码,书名,规格/型号,计量单位,数量,单价,金额,仓库", "A-00001,围城,32开,本,15,13.000,195.00,总仓",
                                   "A-00002,边城,16开,册,3,0.000,0.00,总仓"}));
        w.print(f->t->dir() + "/shown.pdf");
        const QString text = test::pdfText(f->t->dir() + "/shown.pdf");
        QVERIFY(text.contains("仓库名称:总仓"));
        // 门市仓 must not appear anywhere in the printed text, not even as the box's new choice.
        QVERIFY(!text.contains("门市仓"));

        // kolvactl gives the same bytes.
        f->t->exportConnection();
        // The tool's --sort code stands for 按图书代码排序; with the same store, it must write the same
        // bytes as the window's export.
        const test::Run run = test::runProgram(KOLVACTL_BIN, {"report", "kc_money", "--store", "总仓", "--sort", "code", "--csv",
                                                              f->t->dir() + "/cli.csv"}, *f->t);
        QCOMPARE(run.code, 0);
        QCOMPARE(fileBytes(f->t->dir() + "/cli.csv"), fileBytes(f->t->dir() + "/shown.csv"));
    }

    void aFailedRunSaysSoAndNothingElse() {
        ReportWindow w(*reportByWord("kc_money"));
        choose(w, "storeBox", "总仓");
        choose(w, "sortComboBox", "按图书代码排序");
        test::click(w, "findBitBtn");
        QCOMPARE(w.model()->rowCount(), 2);
        f->rec->clear();
        // Dropping in_all, the table the average price is worked from, makes the next value run
        // fail inside the database.
        f->dm->db().exec("DROP TABLE in_all");
        test::click(w, "findBitBtn");
        // Exactly one message appears: the database fault text.
        QCOMPARE(f->rec->said(), QStringList{texts::kDbFault});
        // The status label is cleared instead of keeping its last success text.
        QCOMPARE(child<QLabel>(w, "tjLabel")->text(), QString());
        // The two rows of the earlier run are removed from the grid.
        QCOMPARE(w.model()->rowCount(), 0);
        f->rec->clear();
        test::click(w, "exportBitBtn"); // nothing shown, nothing to export
        // With no run shown, the export shows or asks nothing.
        QCOMPARE(f->rec->texts(), QStringList());
    }


    // ------------------------------------------------------------ document queries and journals
    void stockInQueryCriteria_data() {
        QTest::addColumn<Params>("params");
        QTest::addColumn<QStringList>("codes");
        // Only the 2nd: both stock-in documents of that day, across both warehouses.
        QTest::newRow("one day") << period(2, 2) << QStringList{"CG-2603020001", "CG-2603020002"};
        // Supplier C00001 in 总仓 gives the documents of the 1st and 3rd. No supplierOn or storeOn
        // key is given, yet both still filter, as the last data row also shows.
        QTest::newRow("supplier, warehouse and person") << with(period(1, 3), {{"supplier", "人民文学出版社"}, {"store", "总仓"},
                                                                               {"departmentOn", true}, {"person", "李建国"}})
                                                        << QStringList{"CG-2603010001", "CG-2603030001"};
        // departmentOn false drops the person filter, so all three of C00001's documents appear,
        // though the person named handles only one of them.
        QTest::newRow("person counts only with 部门 ticked")
            << with(period(1, 3), {{"supplier", "人民文学出版社"}, {"supplierOn", true}, {"departmentOn", false}, {"person", "周敏"}})
            << QStringList{"CG-2603010001", "CG-2603020001", "CG-2603030001"};
        // supplierOn false ignores a supplier no one has, while storeOn true keeps only 门市仓.
        QTest::newRow("unticked supplier is no criterion")
            << with(period(1, 3), {{"supplier", "无此单位"}, {"supplierOn", false}, {"store", "门市仓"}, {"storeOn", true}})
            << QStringList{"CG-2603020001"};
        // The supplier must match whole: a name no supplier has lists no document, not all of
        // them.
        QTest::newRow("a name no supplier has lists nothing") << with(period(1, 3), {{"supplier", "无此单位"}}) << QStringList{};
        // The clerk may type the supplier's code or pinyin initials (any case) instead of its name.
        for (const char* typed : {"C00002", "slsd"})
            QTest::addRow("supplier typed as %s", typed) << with(period(1, 3), {{"supplier", QString::fromUtf8(typed)}})
                                                         << QStringList{"CG-2603020002"};
    }
    void stockInQueryCriteria() {
        QFETCH(Params, params);
        QFETCH(QStringList, codes);
        insertDocuments(db());
        // Gives C00002 the upper-case initials SLSD, so the lower-case slsd row proves the match
        // ignores case.
        db().exec("UPDATE gfdm SET short = 'SLSD' WHERE code = 'C00002'");
        const Result r = runReport("in_cx", params);
        QCOMPARE(pick(r, {"code"}), codes);
        // For the one-day row the columns are checked too: gfmc is the supplier's name, my_money
        // the header's list total and money1 its net total.
        if (QTest::currentDataTag() == QByteArray("one day")) {
            QCOMPARE(pick(r, {"code", "date1", "store", "gfmc", "my_money", "money1", "name1"}),
                     (QStringList{"CG-2603020001/2026-03-02/门市仓/人民文学出版社/72/50.4/周敏",
                                  "CG-2603020002/2026-03-02/总仓/三联书店/36/30/李建国"}));
        }
    }

    // Stock-in lines and returns merged by date and book, whatever the sort choice.
    void stockInJournal_data() {
        QTest::addColumn<Params>("params");
        QTest::addColumn<QStringList>("rows"); // date/code/book/num/list/net
        // Rows sort by date, then book, whatever sort is chosen: on the 2nd the return of A-00001
        // comes before the receipt of A-00002, and CG-2603020002, having no lines, never shows.
        const QStringList all{"2026-03-01/CG-2603010001/A-00001/10/200/160", "2026-03-02/TH-2603020001/A-00001/-2/-40/-32",
                              "2026-03-02/CG-2603020001/A-00002/4/72/50.4"};
        QTest::newRow("by remark") << with(period(1, 2), {{"sort", "备注"}}) << all;
        QTest::newRow("by supplier") << with(period(1, 2), {{"sort", "供应商"}}) << all;
        // The 3rd's single line is added; the lower-case search matches part of the code.
        QTest::newRow("warehouse, goods code part")
            << with(period(1, 3), {{"sort", "图书代码"}, {"store", "总仓"}, {"search", "a-00001"}})
            << QStringList{"2026-03-01/CG-2603010001/A-00001/10/200/160", "2026-03-02/TH-2603020001/A-00001/-2/-40/-32",
                           "2026-03-03/CG-2603030001/A-00001/1/10/10"};
        // C00002's only stock-in has no lines, so the journal is empty.
        QTest::newRow("supplier") << with(period(1, 3), {{"sort", "图书代码"}, {"supplier", "三联书店"}}) << QStringList{};
    }
    void stockInJournal() {
        QFETCH(Params, params);
        QFETCH(QStringList, rows);
        insertDocuments(db());
        // A supplier code entered twice: its lines are still listed once, under the first of its names.
        db().exec("INSERT INTO gfdm (code, unitname) VALUES ('C00001', '人民文学出版社（旧）')");
        const Result r = runReport("in_lsz", params);
        QCOMPARE(pick(r, {"date1", "code", "wz_code", "wz_num", "my_money", "all_money"}), rows);
        // Only the two rows covering the 1st–2nd end on A-00002. Their sums are 160 - 32 + 50.4 =
        // 178.4 net and 200 - 40 + 72 = 232 list, rounded to cents before the comparison.
        if (rows.size() == 3 && rows.last().contains("A-00002")) {
            QCOMPARE(roundMoney(columnSum(r, "all_money")), 178.4);
            QCOMPARE(roundMoney(columnSum(r, "my_money")), 232.0);
            // The first row carries the book's name, the supplier's name in place of its code, and
            // the line remark.
            QCOMPARE(pick(r, {"wz_name", "gfdm", "remark"}).first(), QString("围城/人民文学出版社/首批"));
        }
    }

    void salesJournal_data() {
        QTest::addColumn<Params>("params");
        QTest::addColumn<QStringList>("rows"); // code/book/num/list/net
        // Every row is on the 2nd and sorted by goods code, so the sale and the return of A-00001
        // come before A-00002.
        const Params day = with(period(2, 2), {{"sort", "商品代码"}});
        QTest::newRow("one day, return nets the sale")
            << day << QStringList{"MS-2603020001/A-00001/2/59.6/44.7", "XT-2603020001/A-00001/-1/-29.8/-22.35", "MS-2603020002/A-00002/1/18/18"};
        QTest::newRow("customer") << with(day, {{"customer", "城南中学"}})
                                  << QStringList{"MS-2603020001/A-00001/2/59.6/44.7", "XT-2603020001/A-00001/-1/-29.8/-22.35"};
        // 城南 is only part of the customer's name, and a partial name matches nothing.
        QTest::newRow("a name no customer has lists nothing") << with(day, {{"customer", "城南"}}) << QStringList{};
        // The barcode search keeps only A-00002's line.
        QTest::newRow("barcode") << with(day, {{"field", "条形码"}, {"search", "020000002"}})
                                 << QStringList{"MS-2603020002/A-00002/1/18/18"};
        // With 部门 ticked both department and person apply; no 门市部 line is handled by that person,
        // so nothing is listed.
        QTest::newRow("department and salesperson") << with(day, {{"departmentOn", true}, {"department", "门市部"}, {"person", "李建国"}})
                                                     << QStringList{};
        // With 部门 unticked, the department and the person are both ignored, and every line of the
        // day is listed.
        QTest::newRow("unticked department") << with(day, {{"departmentOn", false}, {"department", "门市部"}, {"person", "李建国"}})
                                             << QStringList{"MS-2603020001/A-00001/2/59.6/44.7", "XT-2603020001/A-00001/-1/-29.8/-22.35",
                                                            "MS-2603020002/A-00002/1/18/18"};
    }
    void salesJournal() {
        QFETCH(Params, params);
        QFETCH(QStringList, rows);
        insertDocuments(db());
        const Result r = runReport("show_lsz", params);
        QCOMPARE(pick(r, {"code", "wz_code", "wz_num", "all_money", "wz_money"}), rows);
        // 2 - 1 + 1 = 2 copies; net 44.70 - 22.35 + 18 = 40.35; list 59.60 - 29.80 + 18 = 47.80.
        if (rows.size() == 3) {
            QCOMPARE(columnSum(r, "wz_num"), 2.0);
            QCOMPARE(roundMoney(columnSum(r, "wz_money")), 40.35);
            QCOMPARE(roundMoney(columnSum(r, "all_money")), 47.8);
            // xfdm holds the customer's name in the result, not the code C00001.
            QCOMPARE(pick(r, {"xfdm", "department", "name1", "explain"}).first(), QString("城南中学/门市部/周敏/开学"));
        }
    }


    void salesListsCriteria_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<Params>("params");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("sales, one day") << "show_cx" << period(2, 2) << QStringList{"MS-2603020001", "MS-2603020002"};
        // In the sales list, a person given with 部门 ticked replaces the department, so
        // MS-2603020002 of 采购部 is found.
        QTest::newRow("sales, 部门 with a salesperson filters on the salesperson only")
            << "show_cx" << with(period(1, 3), {{"departmentOn", true}, {"department", "门市部"}, {"person", "李建国"}})
            << QStringList{"MS-2603020002"};
        // Here a department alone, with no departmentOn key, filters the sales list to 门市部's two
        // documents.
        QTest::newRow("sales, 部门 without a salesperson") << "show_cx" << with(period(1, 3), {{"department", "门市部"}})
                                                         << QStringList{"MS-2603020001", "MS-2603030001"};
        QTest::newRow("sales, customer and warehouse")
            << "show_cx" << with(period(1, 3), {{"customer", "城南中学"}, {"store", "门市仓"}})
            << QStringList{"MS-2603020001", "MS-2603030001"};
        QTest::newRow("sales, a name typed by hand") << "show_cx" << with(period(1, 3), {{"customer", "城南"}}) << QStringList{};
        // The undelivered orders over the 1st–4th are those of the 2nd and the 4th.
        QTest::newRow("orders, status") << "reshow_cx" << with(period(1, 4), {{"status", "未交货"}})
                                        << QStringList{"XD-2603020001", "XD-2603040001"};
        // statusOn false ignores the status, and customer C00002 keeps its delivered order.
        QTest::newRow("orders, status unticked, customer")
            << "reshow_cx" << with(period(1, 4), {{"status", "未交货"}, {"statusOn", false}, {"customer", "河西书社"}})
            << QStringList{"XD-2603020002"};
        // For orders the department filters no document; all three are listed.
        QTest::newRow("orders, department only narrows the person list")
            << "reshow_cx" << with(period(1, 4), {{"department", "采购部"}}) << QStringList{"XD-2603020001", "XD-2603020002", "XD-2603040001"};
    }
    void salesListsCriteria() {
        QFETCH(QString, word);
        QFETCH(Params, params);
        QFETCH(QStringList, codes);
        insertDocuments(db());
        QCOMPARE(pick(runReport(word, params), {"code"}), codes);
    }

    // The sales list shows the lines of the document chosen in it, and their quantity.
    void salesQueryWindowShowsTheChosenDocumentsLines() {
        insertDocuments(db());
        QVERIFY(isRegistered("Tshow_cxForm") && isRegistered("Treshow_cxForm"));
        ReportWindow w(*reportByWord("show_cx"));
        child<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2026, 3, 2));
        child<QDateEdit>(w, "DateTimePicker2")->setDate(QDate(2026, 3, 2));
        test::click(w, "findBitBtn");
        // xfmc is the customer's name, money1 the net total and my_money the list total.
        QCOMPARE(pick(w.model()->rows(), {"code", "xfmc", "money1", "my_money", "type1"}),
                 (QStringList{"MS-2603020001/城南中学/44.7/59.6/销售", "MS-2603020002/河西书社/18/18/销售"}));
        // 44.70 + 18.00 = 62.70 net.
        QCOMPARE(test::edit(w, "all_moneyEdit")->text(), QString("62.70"));
        // 59.60 + 18.00 = 77.60 list.
        QCOMPARE(test::edit(w, "my_moneyEdit")->text(), QString("77.60"));
        auto lines = [&] {
            QStringList out;
            for (int r = 0; r < w.lineModel()->rowCount(); ++r)
                out << w.lineModel()->row(r).value("wz_name").toString() + "/" + w.lineModel()->data(w.lineModel()->index(r, 4), Qt::DisplayRole).toString();
            return out;
        };
        // The grid opens on its first document, whose one line is 2 of A-00001; column 4 of the
        // line grid is the quantity.
        QCOMPARE(lines(), QStringList{"围城/2"});
        QCOMPARE(test::edit(w, "all_numEdit")->text(), QString("2"));
        // Sorted by customer descending the chosen document moves down and stays chosen; the first row
        // is the other document.
        auto* grid = child<QTableView>(w, "DBGrid1");
        // Column 3 is the customer. Sorting it descending puts C00002's document first, and the
        // chosen document keeps its selection, now at row 1.
        w.model()->sort(3, Qt::DescendingOrder);
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(lines(), QStringList{"围城/2"});
        // Choosing row 0 reloads the line grid and its quantity total for MS-2603020002.
        grid->setCurrentIndex(w.model()->index(0, 0));
        QCOMPARE(w.model()->row(0).value("code").toString(), QString("MS-2603020002"));
        QCOMPARE(lines(), QStringList{"边城/1"});
        QCOMPARE(test::edit(w, "all_numEdit")->text(), QString("1"));
        // A new run with nothing found empties both grids.
        child<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2026, 2, 1));
        child<QDateEdit>(w, "DateTimePicker2")->setDate(QDate(2026, 2, 1));
        test::click(w, "findBitBtn");
        QCOMPARE(w.lineModel()->rowCount(), 0);
        QCOMPARE(test::edit(w, "all_numEdit")->text(), QString());
        QCOMPARE(f->rec->said(), QStringList()); // only the return list says there is nothing
    }


    // Documents saved as their windows save them show in the lists and journals with their amounts.
    void savedDocumentsShowInTheListsAndJournals() {
        const QDate day(2026, 3, 5);
        // Builds one header and a one-line document; the party and the discount are stored under
        // the column names each kind uses.
        auto doc = [&](const QString& code, const QString& party, const QString& partyColumn, const QString& rateColumn, double rate) {
            QVariantMap h{{"code", code}, {"date1", day}, {"input_date", day}, {"name1", "周敏"}, {"input_name", "超级用户"},
                          {"store", "门市仓"}, {"department", "门市部"}, {partyColumn, party}, {"explain", ""}};
            DocLine l;
            l.values = {{"wz_code", "A-00001"}, {"wz_name", "围城"}, {"wz_num", 3.0}, {"wz_price", 29.8}, {rateColumn, rate}, {"remark", ""}};
            return std::pair{h, QList<DocLine>{l}};
        };
        const auto [inHeader, inLines] = doc("CG-2603050001", "C00001", "gfdm", "tax_rate", 60);
        // An empty list of messages means the store accepted the document.
        QCOMPARE(DocumentStore(db(), inKind()).save(inHeader, inLines), QStringList());
        const auto [saleHeader, saleLines] = doc("MS-2603050001", "C00001", "xfdm", "rate", 85);
        QCOMPARE(DocumentStore(db(), showKind()).save(saleHeader, saleLines), QStringList());

        // The 5th holds only these two documents.
        const Params p = with(period(5, 5), {{"sort", "图书代码"}});
        // 3 × 29.80 = 89.40 list, and at 60% the net is 53.64; the list reads both from the saved
        // header.
        QCOMPARE(pick(runReport("in_cx", p), {"code", "gfmc", "my_money", "money1"}), QStringList{"CG-2603050001/人民文学出版社/89.4/53.64"});
        QCOMPARE(pick(runReport("in_lsz", p), {"code", "wz_num", "my_money", "all_money"}), QStringList{"CG-2603050001/3/89.4/53.64"});
        // At 85%, 89.40 × 0.85 = 75.99 net.
        QCOMPARE(pick(runReport("show_cx", p), {"code", "xfmc", "my_money", "money1"}), QStringList{"MS-2603050001/城南中学/89.4/75.99"});
        QCOMPARE(pick(runReport("show_lsz", p), {"code", "wz_num", "all_money", "wz_money"}), QStringList{"MS-2603050001/3/89.4/75.99"});
    }

    void journalsAndQueriesRefuse() {
        // A journal without a sort choice is refused with 请选择排序方式, though the period is valid.
        QCOMPARE(refusals(*reportByWord("in_lsz"), period(1, 2)), QStringList{"请选择排序方式"});
        QCOMPARE(refusals(*reportByWord("show_lsz"), period(1, 2)), QStringList{"请选择排序方式"});
        insertDocuments(db());
        ReportWindow w(*reportByWord("in_cx"));
        test::click(w, "findBitBtn"); // today: no stock-in
        QCOMPARE(f->rec->said(), QStringList{"没有符合条件的数据"});
        // With nothing found, the totals still show 0.00.
        QCOMPARE(test::edit(w, "all_moneyEdit")->text(), QString("0.00"));
    }

    // The stock-in query window: ticked criteria, totals, export of the run shown; kolvactl the same bytes.
    void stockInQueryWindowAndKolvactl() {
        insertDocuments(db());
        QVERIFY(isRegistered("Tin_cxForm") && isRegistered("Tin_lszForm") && isRegistered("Tshow_lszForm"));
        // The balance rows are counted first, to show that running and exporting the query writes
        // nothing to them.
        const int balances = db().scalar("SELECT count(*) FROM kc_name_all").toInt();
        ReportWindow w(*reportByWord("in_cx"));
        child<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2026, 3, 1));
        child<QDateEdit>(w, "DateTimePicker2")->setDate(QDate(2026, 3, 3));
        choose(w, "storeBox", "总仓");
        // The supplier name is typed but its box is not ticked yet, so the first run ignores it.
        child<QComboBox>(w, "gfmcEdit")->setEditText("人民文学出版社");
        // Entering the person box with a department chosen lists that department's employees only.
        auto* people = child<QComboBox>(w, "name1Box");
        auto entries = [people] {
            QStringList out;
            for (int i = 0; i < people->count(); ++i)
                out << people->itemText(i);
            return out;
        };
        auto enter = [people] {
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(people, &in);
        };
        // Before a department is chosen, the person box lists every employee.
        QCOMPARE(entries(), (QStringList{"李建国", "周敏"}));
        people->setEditText("李建国");
        child<QComboBox>(w, "departmentBox")->setEditText("门市部");
        enter();
        // Entering the box with 门市部 chosen leaves one employee, and the person typed earlier, who
        // is not in it, is cleared.
        QCOMPARE(entries(), QStringList{"周敏"});
        QCOMPARE(people->currentText(), QString());
        child<QComboBox>(w, "departmentBox")->setEditText("");
        enter();
        // An empty department brings back every employee.
        QCOMPARE(entries(), (QStringList{"李建国", "周敏"}));
        // 选择 shows the picked supplier's name; a cancelled pick changes nothing.
        test::registerPicker("TgfdmselForm");
        test::picks() = {"C00002"};
        test::click(w, "selegfdmBitBtn");
        QCOMPARE(child<QComboBox>(w, "gfmcEdit")->currentText(), QString("三联书店"));
        test::picks() = {};
        child<QComboBox>(w, "gfmcEdit")->setEditText("人民文学出版社");
        test::click(w, "selegfdmBitBtn");
        QCOMPARE(child<QComboBox>(w, "gfmcEdit")->currentText(), QString("人民文学出版社"));
        test::click(w, "findBitBtn"); // nothing ticked: every stock-in of the period
        // With nothing ticked, all four stock-in documents of the 1st–3rd are listed.
        QCOMPARE(w.model()->rowCount(), 4);
        child<QCheckBox>(w, "gfmcCheckBox")->setChecked(true);
        child<QCheckBox>(w, "ckCheckBox")->setChecked(true);
        test::click(w, "findBitBtn");
        QCOMPARE(pick(w.model()->rows(), {"code"}), (QStringList{"CG-2603010001", "CG-2603030001"}));
        // With supplier and warehouse ticked: 160 + 10 = 170.00 net.
        QCOMPARE(test::edit(w, "all_moneyEdit")->text(), QString("170.00"));
        // And 200 + 10 = 210.00 list.
        QCOMPARE(test::edit(w, "my_moneyEdit")->text(), QString("210.00"));
        QCOMPARE(f->rec->said(), QStringList());
        f->rec->fileAnswers << f->t->dir() + "/window";
        test::click(w, "exportBitBtn");
        QCOMPARE(f->rec->said(), QStringList{texts::kExported});
        QCOMPARE(db().scalar("SELECT count(*) FROM kc_name_all").toInt(), balances);

        f->t->exportConnection();
        // Passing supplier and store on the command line gives the same bytes as the ticked window
        // run.
        const test::Run run = test::runProgram(KOLVACTL_BIN, {"report", "in_cx", "--from", "2026-03-01", "--to", "2026-03-03", "--supplier",
                                                              "人民文学出版社", "--store", "总仓", "--csv", f->t->dir() + "/cli.csv"}, *f->t);
        QCOMPARE(run.code, 0);
        QCOMPARE(fileBytes(f->t->dir() + "/cli.csv"), fileBytes(f->t->dir() + "/window.csv"));
        // --field barcode with the same search picks the one sale the barcode journal row found.
        const test::Run journal = test::runProgram(KOLVACTL_BIN, {"report", "show_lsz", "--from", "2026-03-02", "--to", "2026-03-02",
                                                                  "--sort", "code", "--field", "barcode", "--search", "020000002"}, *f->t);
        QCOMPARE(journal.code, 0);
        QVERIFY2(journal.out.contains("MS-2603020002") && !journal.out.contains("MS-2603020001"), qPrintable(journal.out));
        // Exit 1: the run is refused for a missing choice, here the sort.
        QCOMPARE(test::runProgram(KOLVACTL_BIN, {"report", "in_lsz", "--from", "2026-03-01"}, *f->t).code, 1);
        // Exit 2: an argument the tool cannot read, here a date that is not one.
        QCOMPARE(test::runProgram(KOLVACTL_BIN, {"report", "in_lsz", "--from", "March", "--sort", "code"}, *f->t).code, 2);
    }

    // A journal of many rows written by kolvactl as they come: the same bytes as the window's export and
    // as the rows held whole, every line of the month there once, in date and book order, 实洋 adding up
    // to what the lines were made of.
    void longJournalCsvStreams() {
        LongJournal j;
        j.fill(db());
        const Params p{{"from", QDate(2026, 5, 1)}, {"to", QDate(2026, 5, 31)}, {"sort", "图书代码"}};
        const ReportDescription& d = *reportByWord("in_lsz");
        // held is the whole result run in memory, made into CSV lines and GBK bytes; the streamed
        // outputs below must equal it.
        const QByteArray held = gbk::encodeLines(csvLines(d, runReport("in_lsz", p)));

        f->t->exportConnection();
        const QString path = f->t->dir() + "/long.csv";
        // --sort code stands for 图书代码, the sort the held run used.
        const test::Run run = test::runProgram(KOLVACTL_BIN, {"report", "in_lsz", "--from", "2026-05-01", "--to", "2026-05-31",
                                                              "--sort", "code", "--csv", path}, *f->t);
        QCOMPARE(run.code, 0);
        const QByteArray bytes = fileBytes(path);
        QCOMPARE(bytes, held);

        ReportWindow w(d);
        child<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2026, 5, 1));
        child<QDateEdit>(w, "DateTimePicker2")->setDate(QDate(2026, 5, 31));
        test::click(w, "findBitBtn");
        f->rec->fileAnswers << f->t->dir() + "/window";
        test::click(w, "exportBitBtn");
        QCOMPARE(fileBytes(f->t->dir() + "/window.csv"), bytes);

        const QStringList lines = gbk::decodeLines(bytes);
        // One header line plus one line for each stock-in line and each return.
        QCOMPARE(lines.size(), 1 + LongJournal::kLines + LongJournal::kReturns);
        QMap<QString, int> seen;
        qint64 net = 0;
        QString last;
        // Fields split on commas: index 0 is the date, 2 the book, 6 the quantity, 9 the net and
        // 12 the document code.
        for (const QString& l : lines.mid(1)) {
            const QStringList v = l.split(',');
            // 进仓日期,备注,图书代码,…,数量,单价,折扣(%),实洋,进仓仓库,供应商,进仓单号
            seen[QString("%1/%2/%3").arg(v[12], v[2], v[6])] += 1;
            // Net amounts are added back in cents, rounded line by line, so they compare exactly
            // with the generated total.
            net += qRound64(v[9].toDouble() * 100);
            const QString key = v[0] + "/" + v[2];
            // ISO dates followed by codes compare as text, so keys that never decrease mean
            // date-then-book order; the first key compares against an empty string.
            QVERIFY2(last <= key, qPrintable(last + " before " + key));
            last = key;
        }
        // Every generated line appears exactly once with its signed quantity, and no other line
        // appears.
        QCOMPARE(seen, j.rows);
        QCOMPARE(LongJournal::money(net), LongJournal::money(j.net));
        // The totals summed as the rows pass.
        const Written written = exportCsv(db(), d, runStreamed(db(), d, p, nullptr), f->t->dir() + "/again");
        // rows counts what passed through the stream: all 20100.
        QCOMPARE(written.rows, qsizetype(LongJournal::kLines + LongJournal::kReturns));
        // totals[0] is 实洋 and totals[1] is 码洋, each checked to the cent against the generated
        // sums.
        QCOMPARE(LongJournal::money(qRound64(written.totals.value(0) * 100)), LongJournal::money(j.net));
        QCOMPARE(LongJournal::money(qRound64(written.totals.value(1) * 100)), LongJournal::money(j.list));
        QCOMPARE(fileBytes(f->t->dir() + "/again.csv"), bytes);
    }

    // The window reads a long list a page at a time, while its totals are those of every row; sorting by a
    // column reads the rest and orders all of them.
    void longJournalGridFetchesInPages() {
        LongJournal j;
        j.fill(db());
        ReportWindow w(*reportByWord("in_lsz"));
        child<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2026, 5, 1));
        child<QDateEdit>(w, "DateTimePicker2")->setDate(QDate(2026, 5, 31));
        test::click(w, "findBitBtn");
        QCOMPARE(f->rec->said(), QStringList());
        ResultModel* m = w.model();
        // Only the first page is read after a run.
        QCOMPARE(m->rowCount(), ResultModel::kPage);
        // An empty parent index asks about the top level: more rows are waiting.
        QVERIFY(m->canFetchMore({}));
        // The totals cover the whole journal, though only one page is loaded.
        QCOMPARE(test::edit(w, "All_MoneyEdit")->text(), LongJournal::money(j.net));
        QCOMPARE(test::edit(w, "all_money1Edit")->text(), LongJournal::money(j.list));
        // A run while the grid has read only part of the last one: that one is let go of.
        test::click(w, "findBitBtn");
        QCOMPARE(f->rec->said(), QStringList());
        QCOMPARE(m->rowCount(), ResultModel::kPage);
        // The new run starts again from the first row of the journal, in order.
        QCOMPARE(m->rows().first().value("code").toString(), QString("CG-2605000000"));
        QCOMPARE(test::edit(w, "All_MoneyEdit")->text(), LongJournal::money(j.net));
        // Scrolling to the foot of the grid asks for the next page.
        auto* grid = child<QTableView>(w, "DBGrid1");
        // Showing the window lets scrolling ask the model for rows as it would in use.
        w.show();
        grid->scrollToBottom();
        // Lets the view handle the scroll and request more rows.
        QApplication::processEvents();
        QVERIFY2(m->rowCount() > ResultModel::kPage, qPrintable(QString::number(m->rowCount())));
        // One scroll reads at least one more page, but not the whole journal.
        QVERIFY(m->rowCount() < LongJournal::kLines);

        // Finds the quantity column by its key, not by a fixed position.
        int numColumn = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->key(c) == "wz_num")
                numColumn = c;
        // Sorting first reads every remaining row, then orders all of them.
        grid->sortByColumn(numColumn, Qt::AscendingOrder);
        QCOMPARE(m->rowCount(), LongJournal::kLines + LongJournal::kReturns);
        QVERIFY(!m->canFetchMore({}));
        QCOMPARE(m->data(m->index(0, numColumn), Qt::DisplayRole).toString(), QString("-9"));
        QCOMPARE(m->data(m->index(m->rowCount() - 1, numColumn), Qt::DisplayRole).toString(), QString("9"));
        // A run again starts from its first page.
        test::click(w, "findBitBtn");
        // The paged state resets: only the first page is read again.
        QCOMPARE(m->rowCount(), ResultModel::kPage);
        QCOMPARE(test::edit(w, "All_MoneyEdit")->text(), LongJournal::money(j.net));
    }

    void kolvactlReport() {
        f->t->exportConnection();
        auto kolvactl = [&](const QStringList& args) { return test::runProgram(KOLVACTL_BIN, args, *f->t); };
        // The search 00001 matches part of A-00001's code, so A-00002 must not appear in the
        // printed output.
        const test::Run table = kolvactl({"report", "kc_mx", "--store", "全部仓库", "--search", "00001"});
        QCOMPARE(table.code, 0);
        QVERIFY2(table.out.contains("A-00001") && table.out.contains("围城") && !table.out.contains("A-00002"), qPrintable(table.out));
        // Mode and status are missing: exit 1, with both messages on stderr.
        const test::Run refused = kolvactl({"report", "kc_alarm", "--store", "总仓"});
        QCOMPARE(refused.code, 1);
        QVERIFY(refused.err.contains("查询方式不能为空"));
        QVERIFY(refused.err.contains("数量形式不能为空"));
        // An unknown --mode value exits 2, as does an unknown report word.
        QCOMPARE(kolvactl({"report", "kc_alarm", "--mode", "sideways"}).code, 2);
        QCOMPARE(kolvactl({"report", "kc_nothing"}).code, 2);
        // The English values lower and all select the alarm choices, and --pdf prints instead of
        // writing CSV.
        const test::Run pdf = kolvactl({"report", "kc_alarm", "--mode", "lower", "--store", "总仓", "--status", "all", "--pdf",
                                        f->t->dir() + "/alarm.pdf"});
        QCOMPARE(pdf.code, 0);
        QVERIFY(test::pdfText(f->t->dir() + "/alarm.pdf").contains("新华路书店库存告警表"));
        // A CSV path in a directory that does not exist gives exit 3.
        QCOMPARE(kolvactl({"report", "kc_name", "--store", "总仓", "--sort", "code", "--csv", "/nonexistent/dir/x.csv"}).code, 3);
    }
};

// With widgets in use, QTEST_MAIN creates a QApplication before running the tests.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
