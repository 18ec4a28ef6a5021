// kolvactl saving and printing purchase orders and purchase returns through the windows' service.
#include "db.h"
#include "gbk.h"
#include "seed.h"
#include "testdb.h"

#include <QFile>
#include <QTest>

using namespace kolva;

// Drives the kolvactl binary as its own process on a fresh database for purchase orders (buy1) and
// purchase returns (togf), then reads the tables directly to see what was stored.
class TestKolvactlBuy : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    Db& db() { return t->db(); }

    // Each call starts the program anew on this test's database; here exit 0 means saved, 1 a
    // refusal by the checks, 2 wrong usage.
    test::Run kolvactl(const QStringList& args) { return test::runProgram(KOLVACTL_BIN, args, *t); }
    QString writeLines(const QString& body) {
        // Every call writes this same path, so a path returned earlier reads whatever body was
        // written last.
        const QString path = t->dir() + "/lines.csv";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // The ten-column header row always comes first, GBK-encoded with CRLF line ends.
        f.write(gbk::encode("书号,图书名称,图书规格,计量单位,单价,数量,码洋,税率(％),实洋,备注\r\n" + body));
        return path;
    }
    void seed() {
        test::seedBasicLists(db());
        db().exec("INSERT INTO base (jh_status) VALUES ('已完成')");
        // The --operator used below must exist with empowers '是' and hold entry rights on each
        // kind imported, granted on the next line.
        db().exec("INSERT INTO name (code, name, department, empowers) VALUES ('900', '脚本', '采购部', '是')");
        test::grant(db(), "脚本", "录入", {"buy1", "in", "togf"});
        // Fills address, telephone and contact on every supplier row, which the printed return
        // shows; the supplier added next owns no stock-in.
        db().exec("UPDATE gfdm SET address = '朝内大街166号', tel = '010-65252000', name = '陈编辑'");
        db().exec("INSERT INTO gfdm (code, unitname) VALUES ('C00002', '商务印书馆')");
    }
    int count(const char* table) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(); }

private slots:
    // Global data rows make every test function run once per engine, with init reading that row's
    // engine.
    void initTestCase_data() { test::addEngines(); }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
    }
    void cleanup() { t.reset(); }

    void ordersSavedReplacedAndPrinted() {
        seed();
        const QString file = writeLines("A-00001,围城,,本,29.8,10,,80,,首批\r\n");
        const QStringList header{"--department", "采购部", "--purchaser", "李建国", "--supplier", "C00001",
                                 "--date", "2026-12-14", "--delivery-date", "2026-12-24", "--operator", "脚本"};
        const QStringList number{"--number", "CG-2612140001"};
        // Without --status the order is refused with exit 1, and an unknown status word is refused
        // the same way; neither writes a header row.
        test::Run r = kolvactl(QStringList{"import-document", "buy1", file} + number + header);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 订单状况空，不能存盘\n"));
        r = kolvactl(QStringList{"import-document", "buy1", file, "--status", "在途"} + number + header);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 订单状况不存在: 在途\n"));
        QCOMPARE(count("buy1_name"), 0);

        r = kolvactl(QStringList{"import-document", "buy1", file, "--status", "未交货"} + number + header);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QString("saved: CG-2612140001\n"));
        // 10 copies at 29.8 give 298.0 in wz_money; at a rate of 80 percent all_money is 298 × 0.8
        // = 238.4.
        QCOMPARE(db().number("SELECT all_money FROM buy1_name"), 238.4);
        QCOMPARE(db().number("SELECT wz_money FROM buy1_name"), 298.0);
        QCOMPARE(toDate(db().scalar("SELECT jh_date FROM buy1_name")), QDate(2026, 12, 24));
        // An order moves no stock.
        QCOMPARE(db().scalar("SELECT count(*) FROM kc_name_all").toInt(), 0);
        // Saved again, now delivered: replaced. Once delivered it is not replaced any more.
        const QString six = writeLines("A-00002,边城,,册,18,6,,75,,\r\n");
        // Same number while undelivered: the old lines are replaced, so buy1_all holds only the
        // new book.
        r = kolvactl(QStringList{"import-document", "buy1", six, "--status", "已交货"} + number + header);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(db().scalar("SELECT wz_code FROM buy1_all").toString(), QString("A-00002"));
        r = kolvactl(QStringList{"import-document", "buy1", file, "--status", "未交货"} + number + header);
        QCOMPARE(r.code, 1);
        // Once the stored order is delivered the save is refused and its status stays.
        QCOMPARE(r.err, QString("kolvactl: 此采购订货单已完成或已交货，不能存盘\n"));
        QCOMPARE(db().scalar("SELECT status FROM buy1_name").toString(), QString("已交货"));

        // Both formats by their page word or their menu entry.
        for (const QString& format : {QStringLiteral("a4"), QStringLiteral("打印(24x14)")}) {
            const QString pdf = t->dir() + "/order.pdf";
            r = kolvactl({"print-document", "buy1", "CG-2612140001", "--format", format, "--pdf", pdf});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            const QString text = test::pdfText(pdf);
            QVERIFY2(text.contains("新华路书店采购订货单"), qPrintable(text));
            QVERIFY(text.contains("边城"));
        }

        // Wrong usage: exit 2, nothing stored.
        QCOMPARE(kolvactl(QStringList{"import-document", "buy1", file, "--store", "总仓"} + number + header).code, 2);
        // --store and --refund belong to other kinds, and a date in another form is wrong usage;
        // each exits 2.
        QCOMPARE(kolvactl(QStringList{"import-document", "buy1", file, "--refund", "yes"} + number + header).code, 2);
        QCOMPARE(kolvactl(QStringList{"import-document", "buy1", file, "--delivery-date", "24.12.2026", "--number", "CG-2612140002"}).code, 2);
        // 24x9 is not among the order's formats, though returns print with it.
        QCOMPARE(kolvactl({"print-document", "buy1", "CG-2612140001", "--format", "24x9", "--pdf", t->dir() + "/x.pdf"}).code, 2);
        QCOMPARE(count("buy1_name"), 1);
    }

    void returnsFromAStockInWithTheirRefund() {
        seed();
        // A stock-in of 3 copies at 20 with a 70 percent rate, for the returns to draw on.
        const QString in = writeLines("A-00001,围城,,本,20,3,,70,,\r\n");
        test::Run r = kolvactl({"import-document", "in", in, "--number", "CG-2612010001", "--department", "采购部",
                                "--purchaser", "李建国", "--supplier", "C00001", "--store", "总仓", "--date", "2026-12-01"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList header{"--department", "采购部", "--handler", "李建国", "--supplier", "C00001",
                                 "--store", "总仓", "--date", "2026-12-14", "--operator", "脚本"};
        // '-' in place of a lines file, with --from-document, takes the lines of the named
        // stock-in.
        const QStringList first{"import-document", "togf", "-", "--from-document", "CG-2612010001", "--number", "gfdmCG-2612140001"};

        // The refund answer is required, as the window always asks it.
        r = kolvactl(first + header);
        // Without --refund the call is wrong usage, and the message carries the window's refund
        // question.
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("确定要退全部货款吗?"), qPrintable(r.err));
        QCOMPARE(kolvactl(first + header + QStringList{"--refund", "maybe"}).code, 2);
        // Only the supplier's own stock-ins.
        r = kolvactl(QStringList{"import-document", "togf", "-", "--from-document", "CG-2612010001", "--number",
                                 "gfdmCG-2612140001", "--supplier", "C00002", "--refund", "yes", "--department", "采购部",
                                 "--handler", "李建国", "--store", "总仓"});
        // The stock-in belongs to C00001, so a return for the second supplier cannot use it and
        // stores neither a return nor a refund row.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 单号不在可导入的单据中: CG-2612010001\n"));
        QCOMPARE(count("togf_name"), 0);
        QCOMPARE(count("in_fk"), 0);

        r = kolvactl(first + header + QStringList{"--refund", "yes"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00001'"), 0.0);
        QCOMPARE(db().scalar("SELECT in_code FROM togf_name").toString(), QString("CG-2612010001"));
        // 3 × 20 = 60 and 70 percent of it is 42; with --refund yes the refund row pays back 42 as
        // negative fk_money and all_money.
        QCOMPARE(db().number("SELECT wz_money FROM togf_all"), 42.0);
        QCOMPARE(db().number("SELECT all_money FROM togf_all"), 60.0);
        QCOMPARE(db().number("SELECT fk_money FROM in_fk WHERE code = 'gfdmCG-2612140001'"), -42.0);
        QCOMPARE(db().number("SELECT all_money FROM in_fk WHERE code = 'gfdmCG-2612140001'"), -42.0);

        // The same number again is refused; the refund row stays alone.
        r = kolvactl(first + header + QStringList{"--refund", "no"});
        // A stored return number is refused whatever the refund answer, so in_fk keeps one row.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 此退货退款单号已经存在，不能存盘\n"));
        QCOMPARE(count("in_fk"), 1);

        // Not refunded: the row still comes, paying nothing back.
        const QString one = writeLines("A-00002,边城,,册,18,1,,75,,\r\n");
        r = kolvactl(QStringList{"import-document", "togf", one, "--number", "gfdmCG-2612140002", "--refund", "no"} + header);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(db().number("SELECT fk_money FROM in_fk WHERE code = 'gfdmCG-2612140002'"), 0.0);
        // 1 × 18 at 75 percent is 13.5, stored as a negative all_money, while fk_money stays 0
        // since no refund was asked.
        QCOMPARE(db().number("SELECT all_money FROM in_fk WHERE code = 'gfdmCG-2612140002'"), -13.5);
        // The book was never stocked in, so returning one copy takes its stock to -1.
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00002'"), -1.0);

        // A stored return prints as stored: nothing more is written.
        const QString pdf = t->dir() + "/return.pdf";
        r = kolvactl({"print-document", "togf", "gfdmCG-2612140001", "--format", "24x9", "--pdf", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString text = test::pdfText(pdf);
        QVERIFY2(text.contains("地址:朝内大街166号"), qPrintable(text));
        QVERIFY(text.contains("联系人:陈编辑"));
        QCOMPARE(count("in_fk"), 2);
        QCOMPARE(count("togf_name"), 2);

        // Deleted with the maintenance tool: the stock comes back and the refund row goes with it.
        r = kolvactl({"delete-document", "togf", "gfdmCG-2612140002", "--reason", "录错", "--operator", "超级用户"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Deleting the return undoes its stock move, taking A-00002 from -1 back to 0, and removes
        // only its own refund row.
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00002'"), 0.0);
        QCOMPARE(db().scalar("SELECT count(*) FROM in_fk WHERE code = 'gfdmCG-2612140002'").toInt(), 0);
        QCOMPARE(count("in_fk"), 1);
    }

    void demoDataHasOrdersAndReturns() {
        // Demo data fills the empty database built by init: 40 books over 22 days, one document a
        // day.
        const test::Run r = kolvactl({"demo-data", "--books", "40", "--days", "22", "--documents-per-day", "1"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Orders every fifth day, the older ones delivered; a return every eleventh with its refund row.
        QCOMPARE(count("buy1_name"), 4);
        QCOMPARE(db().scalar("SELECT count(*) FROM buy1_name WHERE status = '未交货'").toInt(), 4);
        QCOMPARE(count("togf_name"), 2);
        // Each of the two returns has a refund row, and exactly one of them pays money back.
        QCOMPARE(db().scalar("SELECT count(*) FROM in_fk WHERE code IN (SELECT code FROM togf_name)").toInt(), 2);
        QCOMPARE(db().scalar("SELECT count(*) FROM in_fk WHERE fk_money < 0").toInt(), 1);
    }
};

QTEST_MAIN(TestKolvactlBuy)
#include "tst_kolvactl_buy.moc"
