// kolvactl saving and printing sales documents and orders through the windows' service.
#include "db.h"
#include "gbk.h"
#include "testdb.h"
#include "seed.h"

#include <QFile>
#include <QTest>

using namespace kolva;

// Each slot runs once per engine row from initTestCase_data on a fresh TestDb that init builds and
// cleanup drops, so counts and stock start from the same seeded state in every slot.
class TestKolvactlSales : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;

    // Runs the program binary against the current test database; t must already be set by init,
    // and the returned Run carries the exit code, standard output and standard error.
    test::Run kolvactl(const QStringList& args) { return test::runProgram(KOLVACTL_BIN, args, *t); }
    // Every call rewrites the same lines.csv, so a path returned earlier now holds the newest
    // body; the body needs its own CRLF endings after the fixed header row.
    QString writeLines(const QString& body) {
        const QString path = t->dir() + "/lines.csv";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // The file is written in GBK, so the program under test has to read that encoding for
        // names and remarks to match.
        f.write(gbk::encode("图书代码,图书名称,计量单位,单价,数量,码洋,折扣(％),实洋,备注\r\n" + body));
        return path;
    }
    // Only the 总仓 store is read, the store every header in these tests names.
    double stock(const QString& goods) { return t->db().number("SELECT num FROM kc_name_all WHERE code1 = ? AND store = '总仓'", {goods}); }

private slots:
    // Adds the global engine column that init fetches, so each slot repeats per database engine.
    void initTestCase_data() { test::addEngines(); }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        test::seedBasicLists(t->db());
        // The headers pass --operator 脚本, so this name must exist and hold the rights granted
        // next.
        t->db().exec("INSERT INTO name (code, name, department, empowers) VALUES ('900', '脚本', '门市部', '是')"); // the scripts' operator
        test::grant(t->db(), "脚本", "录入", {"show", "reshow", "show_xk", "show_ls", "toxf"});
        // With 5 on hand, the six-copy import below is refused and the five-copy import leaves
        // exactly 0.
        t->db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00001', '总仓', 5)");
    }
    void cleanup() { t.reset(); }

    void saleRefusalsAndPrint() {
        const QStringList header{"--department", "门市部", "--salesperson", "周敏", "--customer", "C00001",
                                 "--store", "总仓", "--date", "2026-12-14", "--operator", "脚本"};
        const QString six = writeLines("A-00001,围城,本,29.8,6,,90,,\r\n");
        // Refusals on standard error in the window's order; exit 1; nothing stored.
        test::Run r = kolvactl(QStringList{"import-document", "show", six, "--number", "MS-2612140001"} + header);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 代码A-00001数量超出库存,不能存盘\n"));
        // This call has an empty number and no header; all three number rules are reported
        // together, so checking goes on past the first failing rule.
        r = kolvactl({"import-document", "show", six, "--number", "", "--store", "总仓", "--customer", "C00001"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 销售单号不能为空\nkolvactl: 销售单号长度必须大于4位\nkolvactl: 销售单号最后4位必须为数字\n"));
        r = kolvactl(QStringList{"import-document", "show", six, "--number", "MS-2612140001", "--customer", "C09999"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 客户代码不存在: C09999\n"));
        // After three refusals nothing was saved and the stock is still 5.
        QCOMPARE(t->db().scalar("SELECT count(*) FROM show_name").toInt(), 0);
        QCOMPARE(stock("A-00001"), 5.0);

        // Saved with the prices of a price source: the list price at the book's sales discount.
        const QString five = writeLines("A-00001,围城,本,,5,,,,送货上门\r\n");
        // Price and discount are left empty in the lines and filled from the price source.
        r = kolvactl(QStringList{"import-document", "show", five, "--number", "MS-2612140001", "--price-source", "定价转入"} + header);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QString("saved: MS-2612140001\n"));
        QCOMPARE(stock("A-00001"), 0.0);
        QCOMPARE(t->db().number("SELECT wz_money FROM show_name"), 134.1); // 5 x 29.80 x 90%
        QCOMPARE(t->db().scalar("SELECT input_name FROM show_name").toString(), QString("脚本"));

        const QString pdf = t->dir() + "/sale.pdf";
        r = kolvactl({"print-document", "show", "MS-2612140001", "--format", "打印5", "--pdf", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString text = test::pdfText(pdf);
        QVERIFY2(text.contains("新华路书店销售单"), qPrintable(text));
        QVERIFY(text.contains("城南中学"));
        QVERIFY(text.contains("送货上门") == false); // 打印5 has no remark column
        // A number that was never saved is refused with exit 1.
        QCOMPARE(kolvactl({"print-document", "show", "MS-2612149999", "--pdf", pdf}).code, 1);

        // Wrong usage: exit 2.
        QCOMPARE(kolvactl({"import-document", "nothing", five}).code, 2);
        // --from-store is not an option for a sale, so this is wrong usage.
        QCOMPARE(kolvactl({"import-document", "show", five, "--from-store", "总仓"}).code, 2);
        // A3 is not one of the print formats.
        QCOMPARE(kolvactl({"print-document", "show", "MS-2612140001", "--format", "A3", "--pdf", pdf}).code, 2);
        // A file that cannot be read: exit 3.
        QCOMPARE(kolvactl(QStringList{"import-document", "show", t->dir() + "/missing.csv", "--number", "MS-2612140002"} + header).code, 3);
    }

    // Saving the same order number twice keeps one header and only the second file's lines; the
    // first order asks for 50 against 5 on hand and is still saved.
    void ordersAreReplaced() {
        const QStringList header{"--number", "DD-2612140001", "--department", "门市部", "--salesperson", "周敏",
                                 "--customer", "C00001"};
        test::Run r = kolvactl(QStringList{"import-document", "reshow", writeLines("A-00001,围城,本,29.8,50,,80,,\r\n")} + header);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = kolvactl(QStringList{"import-document", "reshow", writeLines("A-00002,边城,册,18,2,,100,,\r\n")} + header);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(t->db().scalar("SELECT count(*) FROM reshow_name").toInt(), 1);
        QCOMPARE(t->db().scalar("SELECT wz_code FROM reshow_all").toString(), QString("A-00002"));
        QCOMPARE(stock("A-00001"), 5.0); // orders move no stock
        const QString pdf = t->dir() + "/order.pdf";
        // 24x14 is accepted as a format for orders.
        r = kolvactl({"print-document", "reshow", "DD-2612140001", "--format", "24x14", "--pdf", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(test::pdfText(pdf).contains("新华路书店销售订单"));
    }

    // With the goods list and stock emptied, demo-data builds its own books and documents; no
    // stock row going below zero shows that sales never exceed what is on hand.
    void demoDataSellsWhatIsOnHand() {
        t->db().exec("DELETE FROM wzdm");
        t->db().exec("DELETE FROM kc_name_all");
        const test::Run r = kolvactl({"demo-data", "--books", "60", "--days", "20", "--documents-per-day", "2"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(t->db().scalar("SELECT count(*) FROM show_name").toInt() > 20);
        QVERIFY(t->db().scalar("SELECT count(*) FROM reshow_name").toInt() >= 2);
        QCOMPARE(t->db().number("SELECT count(*) FROM kc_name_all WHERE num < 0"), 0.0);
    }
};

// Runs without a GUI application object, unlike the till tests.
QTEST_GUILESS_MAIN(TestKolvactlSales)
#include "tst_kolvactl_sales.moc"
