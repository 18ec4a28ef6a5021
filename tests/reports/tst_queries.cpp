// The payment, receipt, order, return and warehouse document lists and the transfer journal, on
// documents saved as their windows save them: what each list finds by its criteria, its totals, CSV
// and printed text, its refusals, and kolvactl; on both engines.
#include "buykinds.h"
#include "inkind.h"
#include "paykind.h"
#include "receiptkind.h"
#include "saleskinds.h"
#include "settlement.h"
#include "document.h"
#include "gbk.h"
#include "operatortexts.h"
#include "reportdesc.h"
#include "reportrun.h"
#include "reportwindow.h"
#include "returnkinds.h"
#include "rounding.h"
#include "warehousekinds.h"
#include "widgets.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace kolva;
using namespace kolva::reports;
using test::child;

namespace {
// Reads the whole file as raw bytes so exports can be compared byte for byte; gives an empty array
// when the file cannot be opened.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// March 1st to 3rd 2026, or one day of it, with more values.
Params period(int from, int to, const Params& more = {}) {
    // The fixed days keep every run inside the documents saved in init(). Keys in more are
    // inserted afterwards, so a "from" or "to" given there replaces the default.
    Params p{{"from", QDate(2026, 3, from)}, {"to", QDate(2026, 3, to)}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// Builds one document line from a goods code, quantity and unit price. Extra keys such as wz_name,
// tax_rate or remark are added afterwards and replace any same-named default.
DocLine line(const QString& goods, double num, double price, const QVariantMap& more = {}) {
    DocLine l;
    l.values = {{"wz_code", goods}, {"wz_num", num}, {"wz_price", price}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        l.values.insert(it.key(), it.value());
    return l;
}
} // namespace

// Each test slot runs once per database engine (see initTestCase_data) against a fresh
// WindowFixture. Its data is seeded by init() and dropped by cleanup().
class TestQueries : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> f;
    // Valid only between init() and cleanup(), while f holds a fixture.
    Db& db() { return f->db(); }

    // Saves the way a document window does: the mode ("借出", "盘亏" and so on) is set first, because
    // it decides how the store files the document. A failed setMode or any refusal from save()
    // fails the test; under Qt Test that check returns only from this helper, and the test is
    // marked failed.
    void save(const DocumentKind& kind, const QString& mode, const QVariantMap& header, const QList<DocLine>& lines) {
        DocumentStore s(db(), kind);
        if (!mode.isEmpty())
            QVERIFY2(s.setMode(mode), qPrintable(mode));
        const QStringList refused = s.save(header, lines);
        QVERIFY2(refused.isEmpty(), qPrintable(header.value("code").toString() + ": " + refused.join(' ')));
    }
    // The department comes from the person: 李建国 gets 采购部 and anyone else gets 门市部. That pairing is
    // what the department and person criteria below rely on. Values in more are inserted last, so
    // they can replace code, date or department.
    static QVariantMap doc(const QString& code, int day, const QString& person, const QVariantMap& more) {
        QVariantMap h{{"code", code}, {"date1", QDate(2026, 3, day)}, {"name1", person},
                      {"department", person == "李建国" ? "采购部" : "门市部"}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            h.insert(it.key(), it.value());
        return h;
    }
    // Runs with this fixture's database. With no refused list, a refusal is only logged and an
    // empty Result comes back.
    Result runReport(const QString& word, const Params& p, QStringList* refused = nullptr) {
        return test::runReport(db(), word, p, refused);
    }

private slots:
    // addEngines supplies the global "engine" column, so every slot runs once per engine.
    void initTestCase_data() { test::addEngines(); }
    // Registers the window classes that isRegistered, createWindow and reportByClass look up
    // later.
    void initTestCase() { registerWindows(); }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        // A new fixture per test and engine keeps documents saved by one test out of the next.
        f = std::make_unique<test::WindowFixture>(engine);
        // Adds the second supplier, C00002. The payments below refer to both C00001 and C00002.
        db().exec("INSERT INTO gfdm (code, unitname) VALUES ('C00002', '三联书店')");
        // Stock of both books in 总仓, and of 围城 in 门市仓, so the requisitions, transfers and loans
        // below have goods to move.
        db().exec("INSERT INTO kc_name_all (code1, wz_name, store, num) VALUES ('A-00001', '围城', '总仓', 50), "
                  "('A-00002', '边城', '总仓', 50), ('A-00001', '围城', '门市仓', 50)");
        // Payments of two stock-ins, the second of 三联书店 on the 3rd, and a receipt for a sale.
        db().exec("INSERT INTO in_fk (code, in_code, in_date, all_money, fk_money, fk_date, gfdm, name1, department) VALUES "
                  "('FK-2603020001', 'CG-2603010001', '2026-03-01', 160, 100, '2026-03-02', 'C00001', '李建国', '采购部'), "
                  "('FK-2603030001', 'CG-2603020002', '2026-03-02', 36, 36, '2026-03-03', 'C00002', '周敏', '门市部'), "
                  "('FK-2603040001', 'CG-2603020002', '2026-03-02', 36, 0, '2026-03-04', 'C00002', '周敏', '门市部')");
        // A receipt of 50 against 59.6. Together with the -22.35 sales-return row it gives the
        // receipt totals 37.25 and 27.65.
        db().exec("INSERT INTO show_sk (code, show_code, show_date, all_money, sk_money, sk_date, xfdm, name1, department) VALUES "
                  "('SK-2603020001', 'MS-2603010001', '2026-03-01', 59.6, 50, '2026-03-02', 'C00001', '周敏', '门市部')");
        // A purchase return of 2 围城 at 20.00 and 80% refunded in full: a payment row of -32.00.
        save(buy1Kind(), {}, doc("CD-2603020001", 2, "李建国", {{"gfdm", "C00001"}, {"status", "未交货"}}),
             {line("A-00002", 5, 18, {{"tax_rate", 75}, {"wz_name", "边城"}})});
        // Saved with refund "是" so the return also appears in the payment list. It is dated the
        // 2nd, the same day as FK-2603020001's payment.
        save(togfKind(), {}, doc("TH-2603020001", 2, "李建国", {{"gfdm", "C00001"}, {"store", "总仓"}, {"refund", "是"}}),
             {line("A-00001", 2, 20, {{"tax_rate", 80}, {"wz_name", "围城"}})});
        // A sales return of one 围城 at 29.80 and 75% refunded: a receipt row of -22.35.
        save(toxfKind(), {}, doc("XT-2603030001", 3, "周敏", {{"xfdm", "C00001"}, {"store", "门市仓"}, {"yes_tk", "是"}}),
             {line("A-00001", 1, 29.8, {{"rate", 75}, {"wz_name", "围城"}})});
        // Every warehouse document below is saved against 总仓.
        const QVariantMap store{{"store", "总仓"}};
        save(outKind(), {}, doc("LL-2603010001", 1, "李建国", store), {line("A-00001", 1, 20, {{"wz_name", "围城"}})});
        save(outKind(), {}, doc("LL-2603020001", 2, "周敏", store), {line("A-00002", 1, 12, {{"wz_name", "边城"}})});
        // A scrap document by the 门市部 person, found only by the matching department criterion.
        save(badKind(), {}, doc("BF-2603020001", 2, "周敏", store), {line("A-00002", 1, 12, {{"wz_name", "边城"}})});
        // A transfer of 4 边城 (reference purchase price 12) and of a book the goods table will lose.
        save(chgKind(), {}, doc("ZC-2603020001", 2, "李建国", {{"out_store", "总仓"}, {"in_store", "门市仓"}}),
             {line("A-00002", 4, 0, {{"wz_name", "边城"}, {"remark", "补货"}}), line("A-00001", 3, 0, {{"wz_name", "围城"}})});
        // Saved in mode 借出 on the 2nd. The loan list's 借出 way finds it.
        save(loanKind(), "借出", doc("JC-2603020001", 2, "周敏", store), {line("A-00001", 2, 20, {{"wz_name", "围城"}})});
        // Saved in mode 借入 on the 3rd. The loan list's 归还 way, and its second radio button, find
        // it.
        save(loanKind(), "借入", doc("JR-2603030001", 3, "周敏", store), {line("A-00001", 1, 20, {{"wz_name", "围城"}})});
        // One stocktake gain and one loss by different people and departments. This lets the mode
        // criterion and the person criterion each single out one document.
        save(checkKind(), "盘赢", doc("PY-2603020001", 2, "李建国", store), {line("A-00002", 1, 12, {{"wz_name", "边城"}})});
        save(checkKind(), "盘亏", doc("PK-2603020001", 2, "周敏", store), {line("A-00002", 1, 12, {{"wz_name", "边城"}})});
    }
    // Drops the fixture, and its database with it, before the next test or engine.
    void cleanup() { f.reset(); }

    // Each list finds the documents its criteria name, with its totals (column sums, as the boxes show).
    void listsFindByTheirCriteria_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<Params>("params");
        QTest::addColumn<QStringList>("codes");
        // Each entry is "column=sum", split at '=' and compared after money rounding.
        QTest::addColumn<QStringList>("totals"); // column=sum
        // Unused here; the rows spell their flags out.
        const Params dept{{"departmentOn", true}};
        // Payments are chosen by payment day: FK-2603040001 pays on the 4th and is left out.
        // Totals: all_money 160 + 36 − 32 = 164 and fk_money 100 + 36 − 32 = 104.
        QTest::newRow("payments, refund included") << "in_fk_cx" << period(1, 3)
            << QStringList{"FK-2603020001", "FK-2603030001", "TH-2603020001"} << QStringList{"all_money=164", "fk_money=104"};
        // A supplier given with no supplierOn flag still narrows the list. Its two C00001 rows sum
        // to fk_money 100 − 32 = 68.
        QTest::newRow("payments of a supplier") << "in_fk_cx" << period(1, 3, {{"supplier", "人民文学出版社"}})
            << QStringList{"FK-2603020001", "TH-2603020001"} << QStringList{"fk_money=68"};
        // FK-2603030001's stock-in is dated the 2nd but it was paid on the 3rd, so the paying day
        // is what decides.
        QTest::newRow("payments by paying day") << "in_fk_cx" << period(3, 3) << QStringList{"FK-2603030001"} << QStringList{};
        // The period runs to the 4th so that both 周敏 payments fall in it: 36 + 0 = 36.
        QTest::newRow("payments of a person") << "in_fk_cx" << period(1, 4, {{"departmentOn", true}, {"person", "周敏"}})
            << QStringList{"FK-2603030001", "FK-2603040001"} << QStringList{"fk_money=36"};
        // With supplierOn false the supplier name is ignored. On the 2nd only the two rows paid
        // that day remain.
        QTest::newRow("payments, supplier unticked") << "in_fk_cx"
            << period(2, 2, {{"supplier", "三联书店"}, {"supplierOn", false}})
            << QStringList{"FK-2603020001", "TH-2603020001"} << QStringList{};
        // The sales return adds a negative row: 59.6 − 22.35 = 37.25 and 50 − 22.35 = 27.65.
        QTest::newRow("receipts, refund included") << "show_sk_cx" << period(1, 3)
            << QStringList{"SK-2603020001", "XT-2603030001"} << QStringList{"all_money=37.25", "sk_money=27.65"};
        QTest::newRow("receipts of an unknown customer") << "show_sk_cx" << period(1, 3, {{"customer", "无此客户"}})
            << QStringList{} << QStringList{};
        // money1 = 90 × 75% = 67.5.
        QTest::newRow("purchase orders") << "buy1_cx" << period(2, 2, {{"supplier", "人民文学出版社"}})
            << QStringList{"CD-2603020001"} << QStringList{"my_money=90", "money1=67.5"};
        // 2 × 20 = 40 list value; at 80% that is 32 refunded.
        QTest::newRow("purchase returns") << "togf_cx" << period(1, 3, {{"store", "总仓"}, {"departmentOn", true}, {"person", "李建国"}})
            << QStringList{"TH-2603020001"} << QStringList{"my_money=40", "all_money=32"};
        QTest::newRow("purchase returns, other warehouse") << "togf_cx" << period(1, 3, {{"store", "门市仓"}})
            << QStringList{} << QStringList{};
        // 29.8 × 75% = 22.35.
        QTest::newRow("sales returns") << "toxf_cx" << period(3, 3, {{"customer", "城南中学"}})
            << QStringList{"XT-2603030001"} << QStringList{"my_money=29.8", "all_money=22.35"};
        // department alone, without departmentOn, already filters: only the 采购部 requisition is
        // left.
        QTest::newRow("requisitions of a department") << "out_cx" << period(1, 3, {{"department", "采购部"}})
            << QStringList{"LL-2603010001"} << QStringList{};
        // Unticking the department lists both requisitions in the period.
        QTest::newRow("requisitions, department unticked") << "out_cx"
            << period(1, 3, {{"department", "采购部"}, {"departmentOn", false}})
            << QStringList{"LL-2603010001", "LL-2603020001"} << QStringList{};
        QTest::newRow("scrap of a department and person") << "bad_cx" << period(1, 3, {{"department", "门市部"}, {"person", "周敏"},
                                                                                         {"personOn", false}})
            << QStringList{"BF-2603020001"} << QStringList{};
        QTest::newRow("scrap of another person") << "bad_cx" << period(1, 3, {{"department", "门市部"}, {"person", "李建国"},
                                                                                {"personOn", false}})
            << QStringList{} << QStringList{};
        // The transfer left 总仓 for 门市仓, so the out-store criterion finds it. The in-store
        // criterion on the next row does not.
        QTest::newRow("transfers out of 总仓") << "chg_cx" << period(2, 2, {{"out-store", "总仓"}})
            << QStringList{"ZC-2603020001"} << QStringList{};
        QTest::newRow("transfers into 总仓") << "chg_cx" << period(2, 2, {{"in-store", "总仓"}}) << QStringList{} << QStringList{};
        // mode applies only when modeOn is true. Each way matches one of the two loans.
        QTest::newRow("loans lent out") << "loan_cx" << period(1, 3, {{"mode", "借出"}, {"modeOn", true}})
            << QStringList{"JC-2603020001"} << QStringList{};
        // 归还 finds the document that was saved in mode 借入.
        QTest::newRow("loans given back") << "loan_cx" << period(1, 3, {{"mode", "归还"}, {"modeOn", true}})
            << QStringList{"JR-2603030001"} << QStringList{};
        // The person still narrows the list with departmentOn false, but both loans are 周敏's, so
        // both remain.
        QTest::newRow("loans, way unticked, person without department") << "loan_cx"
            << period(1, 3, {{"mode", "借出"}, {"modeOn", false}, {"departmentOn", false}, {"person", "周敏"}})
            << QStringList{"JC-2603020001", "JR-2603030001"} << QStringList{};
        QTest::newRow("stocktake losses") << "check_cx" << period(2, 2, {{"mode", "盘亏"}, {"modeOn", true}})
            << QStringList{"PK-2603020001"} << QStringList{};
        QTest::newRow("stocktakes of a person") << "check_cx" << period(2, 2, {{"person", "李建国"}})
            << QStringList{"PY-2603020001"} << QStringList{};
    }
    // Compares codes in order, so a row's position matters as well as its presence. Each total is
    // a column sum rounded to money, so 37.25 is not upset by floating error.
    void listsFindByTheirCriteria() {
        QFETCH(QString, word);
        QFETCH(Params, params);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, totals);
        const Result r = runReport(word, params);
        QStringList got;
        for (const auto& row : r.rows)
            got << row.value("code").toString();
        QCOMPARE(got, codes);
        for (const QString& t : totals) {
            const QStringList kv = t.split('=');
            QCOMPARE(roundMoney(columnSum(r, kv[0])), kv[1].toDouble());
        }
    }

    // The transfer journal values each line at the book's reference purchase price; a book the goods
    // table no longer has is listed at 0; the list is in date and goods order whatever the sort.
    void transferJournal() {
        // Removes 围城 from the goods table so that its transfer line has no name, size, unit or
        // reference price.
        db().exec("DELETE FROM wzdm WHERE code = 'A-00001'");
        QStringList refused;
        // With no sort the journal refuses and returns no rows. The refusal text is checked on the
        // next line.
        runReport("chg_lsz", period(1, 3), &refused);
        QCOMPARE(refused, QStringList{"请选择排序方式"});
        // Sorted by 备注, yet the lines stay in date-then-goods order: A-00001, with an empty
        // remark, still comes first.
        const Result r = runReport("chg_lsz", period(1, 3, {{"sort", "备注"}}));
        const QStringList csv = csvLines(*reportByWord("chg_lsz"), r);
        // The lost book is valued at 0.00. 边城 is valued at its reference price, 4 × 12.00 = 48.00.
        QCOMPARE(csv, (QStringList{"转仓日期,备注,图书代码,商品名称,规格/型号,计量单位,数量,单价,码洋,出仓仓库,进仓仓库,转仓单号",
                                   "2026-03-02,,A-00001,,,,3,0.00,0.00,总仓,门市仓,ZC-2603020001",
                                   "2026-03-02,补货,A-00002,边城,16开,册,4,12.00,48.00,总仓,门市仓,ZC-2603020001"}));
        // The quantity total counts the lost book as well: 3 + 4 = 7.
        QCOMPARE(columnSum(r, "wz_num"), 7.0);
        // The search "a-00002" is written in lower case and still finds the A-00002 line.
        QCOMPARE(runReport("chg_lsz", period(1, 3, {{"sort", "图书代码"}, {"search", "a-00002"}})).rows.size(), 1);
        // Nothing was transferred into 总仓.
        QCOMPARE(runReport("chg_lsz", period(1, 3, {{"sort", "图书代码"}, {"in-store", "总仓"}})).rows.size(), 0);
        printToPdf(db(), *reportByWord("chg_lsz"), r, f->t->dir() + "/chg.pdf");
        const QString text = test::pdfText(f->t->dir() + "/chg.pdf");
        // The printed footer repeats the quantity 7 and the 48.00 value, in figures and in words.
        for (const char* seen : {"新华路书店转仓流水账", "转出仓库：", "数量：7", "码洋合计：￥48.00元", "码洋合计(大写)：肆拾捌元零角零分"})
            QVERIFY2(text.contains(QString::fromUtf8(seen)), qPrintable(seen + QString("\n") + text));
    }

    // The payment list in its window: ticked criteria, totals, the export and the landscape print of
    // the run shown; kolvactl gives the same bytes.
    void paymentWindowExportsAndPrints() {
        // The window class must have been registered by registerWindows() in initTestCase.
        QVERIFY(isRegistered("Tin_fk_cxForm"));
        ReportWindow w(*reportByWord("in_fk_cx"));
        QCOMPARE(w.windowTitle(), QString("进仓付款单据查询-Orvik图书进销存"));
        child<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2026, 3, 1));
        child<QDateEdit>(w, "DateTimePicker2")->setDate(QDate(2026, 3, 3));
        child<QComboBox>(w, "gfmcEdit")->setEditText("人民文学出版社");
        test::click(w, "findBitBtn");
        // Text in the supplier box counts only once its checkbox is ticked. Here it is not, so all
        // three payments of the 1st–3rd appear.
        QCOMPARE(w.model()->rowCount(), 3); // not ticked: every supplier
        child<QCheckBox>(w, "gfmcCheckBox")->setChecked(true);
        test::click(w, "findBitBtn");
        QCOMPARE(w.model()->rowCount(), 2);
        // 160 − 32 = 128 and 100 − 32 = 68, shown with two decimals.
        QCOMPARE(test::edit(w, "all_moneyEdit")->text(), QString("128.00"));
        QCOMPARE(test::edit(w, "fk_moneyEdit")->text(), QString("68.00"));
        child<QComboBox>(w, "gfmcEdit")->setEditText("三联书店"); // later boxes do not change the run shown
        // The recorder is cleared so that only the export's message is checked. The queued answer
        // is the save path; the written file gets ".csv" added.
        f->rec->clear();
        f->rec->fileAnswers << f->t->dir() + "/pay";
        test::click(w, "exportBitBtn");
        QCOMPARE(f->rec->said(), QStringList{texts::kExported});
        // The export is GBK-encoded. It holds only the two C00001 rows from the run shown, not the
        // supplier typed into the box afterwards.
        QCOMPARE(fileBytes(f->t->dir() + "/pay.csv"),
                 gbk::encodeLines({"付款单号,进仓单号,进仓日期,总金额,付款金额,付款日期,供应商,部门,经手人",
                                   "FK-2603020001,CG-2603010001,2026-03-01,160.00,100.00,2026-03-02,人民文学出版社,采购部,李建国",
                                   "TH-2603020001,TH-2603020001,2026-03-02,-32.00,-32.00,2026-03-02,人民文学出版社,采购部,李建国"}));
        w.print(f->t->dir() + "/pay.pdf");
        const QString text = test::pdfText(f->t->dir() + "/pay.pdf");
        for (const char* seen : {"新华路书店进货付款单据查询列表", "付款单位：人民文学出版社", "本次付款", "-32.00", "页码 1"})
            QVERIFY2(text.contains(QString::fromUtf8(seen)), qPrintable(seen + QString("\n") + text));
        // The print also comes from the run shown, so the later supplier text never reaches it.
        QVERIFY(!text.contains("三联书店"));

        f->t->exportConnection();
        // kolvactl runs on the fixture's database with the same period and supplier. A named
        // supplier counts as ticked there.
        const test::Run run = test::runProgram(KOLVACTL_BIN, {"report", "in_fk_cx", "--from", "2026-03-01", "--to", "2026-03-03",
                                                              "--supplier", "人民文学出版社", "--csv", f->t->dir() + "/cli.csv"}, *f->t);
        QCOMPARE(run.code, 0);
        // The command line must write exactly the bytes the window exported.
        QCOMPARE(fileBytes(f->t->dir() + "/cli.csv"), fileBytes(f->t->dir() + "/pay.csv"));
        // A way not given is not ticked: both loans listed.
        const test::Run loans = test::runProgram(KOLVACTL_BIN, {"report", "loan_cx", "--from", "2026-03-01", "--to", "2026-03-03"}, *f->t);
        QVERIFY2(loans.out.contains("JC-2603020001") && loans.out.contains("JR-2603030001"), qPrintable(loans.out));
        // "--mode back" selects the 归还 way, so only the loan saved as 借入 is listed.
        const test::Run back = test::runProgram(KOLVACTL_BIN, {"report", "loan_cx", "--from", "2026-03-01", "--to", "2026-03-03",
                                                               "--mode", "back"}, *f->t);
        QVERIFY2(!back.out.contains("JC-2603020001") && back.out.contains("JR-2603030001"), qPrintable(back.out));
    }

    // The 查找单据 button of every document window opens a query window that is built.
    void everyDocumentFindsItsQuery() {
        // Collects, for each document kind and both settlement kinds, its table and its list of
        // window links.
        QList<QPair<QString, QList<DocumentKind::Link>>> links;
        for (const DocumentKind* k : {&inKind(), &buy1Kind(), &togfKind(), &showKind(), &reshowKind(), &toxfKind(), &showXkKind(),
                                      &outKind(), &badKind(), &chgKind(), &loanKind(), &checkKind()})
            links.append({k->headerTable, k->links});
        for (const SettlementKind* k : {&supplierPaymentKind(), &customerReceiptKind()})
            links.append({k->table, k->header.links});
        for (const auto& [table, list] : links) {
            // The first link of each must be the 查找单据 button, seek_cxBitBtn.
            QVERIFY2(!list.isEmpty() && list.first().objectName == "seek_cxBitBtn", qPrintable(table));
            // That button's command must resolve to a registered window class. The class must also
            // have a report description, so that its query window can be built.
            const Command* c = commandByItem(list.first().commandItem);
            QVERIFY2(c && isRegistered(c->windowClass), qPrintable(table + " " + list.first().commandItem));
            QVERIFY2(reportByClass(c->windowClass), qPrintable(c->windowClass));
        }
    }

    // Windows without a match: the return and order lists say so, the others show the empty list.
    void emptyRuns_data() {
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QStringList>("messages");
        // The order and return lists report an empty run. The other lists just show no rows.
        QTest::newRow("purchase orders") << "Tbuy1_cxForm" << QStringList{"没有符合条件的数据"};
        QTest::newRow("purchase returns") << "Ttogf_cxForm" << QStringList{"没有符合条件的数据"};
        QTest::newRow("sales returns") << "Ttoxf_cxForm" << QStringList{"没有符合条件的数据"};
        QTest::newRow("receipts") << "Tshow_sk_cxForm" << QStringList{};
        QTest::newRow("stocktakes") << "Tcheck_cxForm" << QStringList{};
        // With a sort already chosen, the journal does not refuse as chg_lsz does without one.
        QTest::newRow("transfer journal") << "Tchg_lszForm" << QStringList{}; // opens sorted by its first order
    }
    void emptyRuns() {
        QFETCH(QString, windowClass);
        QFETCH(QStringList, messages);
        QVERIFY(isRegistered(windowClass));
        // createWindow builds the window by class name, as a document's button would. It is kept
        // in a unique_ptr so it is deleted when the test ends.
        std::unique_ptr<QDialog> w(createWindow(windowClass, nullptr));
        auto& rw = dynamic_cast<ReportWindow&>(*w);
        // The date pickers start at today, and no document is dated today.
        test::click(rw, "findBitBtn"); // today: no document
        QCOMPARE(f->rec->said(), messages);
        QCOMPARE(rw.model()->rowCount(), 0);
        f->rec->clear();
        // Printing an empty list only warns and produces nothing.
        test::click(rw, "printBitBtn");
        QCOMPARE(f->rec->said(), QStringList{texts::kNothingToPrint});
    }

    // The loan list's 方式 is a ticked pair of radio buttons, 借出 at first; 归还 lists what came back.
    void loanWindowWay() {
        ReportWindow w(*reportByWord("loan_cx"));
        child<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2026, 3, 1));
        child<QDateEdit>(w, "DateTimePicker2")->setDate(QDate(2026, 3, 3));
        // 借出, the first button, is checked when the window opens.
        QVERIFY(child<QRadioButton>(w, "loan1Button")->isChecked());
        child<QCheckBox>(w, "modeCheckBox")->setChecked(true);
        child<QRadioButton>(w, "loan2Button")->setChecked(true);
        test::click(w, "findBitBtn");
        QCOMPARE(w.model()->rowCount(), 1);
        // The second radio button stands for 归还 and lists the document saved as 借入.
        QCOMPARE(w.model()->rows().first().value("type1").toString(), QString("借入"));
        w.print(f->t->dir() + "/loan.pdf");
        // While the way is ticked, the printed criteria name it.
        QVERIFY(test::pdfText(f->t->dir() + "/loan.pdf").contains("方式：借入"));
        child<QCheckBox>(w, "modeCheckBox")->setChecked(false);
        test::click(w, "findBitBtn");
        QCOMPARE(w.model()->rowCount(), 2);
        w.print(f->t->dir() + "/loans.pdf");
        const QString all = test::pdfText(f->t->dir() + "/loans.pdf");
        // Once the way is unticked, neither way appears among the printed criteria.
        QVERIFY2(!all.contains("方式：借") && !all.contains("方式：归还"), qPrintable(all));
    }
};

QTEST_MAIN(TestQueries)
#include "tst_queries.moc"
