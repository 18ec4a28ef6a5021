// kolvactl saving retail sales, cash sales and returns, writing till receipts and printing documents.
#include "db.h"
#include "gbk.h"
#include "seed.h"
#include "testdb.h"

#include <QFile>
#include <QTest>

using namespace kolva;

// Each slot runs once per engine row from initTestCase_data on a fresh seeded TestDb that init
// builds and cleanup drops.
class TestKolvactlTill : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;

    // Runs the program binary against the current test database; t must be set, and the Run holds
    // the exit code and both output streams.
    test::Run kolvactl(const QStringList& args) { return test::runProgram(KOLVACTL_BIN, args, *t); }
    // Rewrites the same lines.csv on every call, GBK-encoded under the fixed header; the body
    // supplies its own CRLF endings.
    QString writeLines(const QString& body) {
        const QString path = t->dir() + "/lines.csv";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(gbk::encode("图书代码,图书名称,计量单位,单价,数量,码洋,折扣(％),实洋,备注\r\n" + body));
        return path;
    }
    double stock(const QString& goods) { return t->db().number("SELECT num FROM kc_name_all WHERE code1 = ? AND store = '总仓'", {goods}); }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        test::seedBasicLists(t->db());
        // Every sfk row gets this bank name, which the retail sale stores as its sk_source.
        t->db().exec("UPDATE sfk SET bank_name = '现金—人民币'");
        t->db().exec("INSERT INTO base (sk_type, yes1) VALUES ('应收款', '是'), ('', '否')");
        t->db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00001', '总仓', 5)");
        // 周敏 gets entry rights for the four kinds used here, with no rights for orders.
        test::grant(t->db(), "周敏", "录入", {"show_ls", "show_xk", "show", "toxf"});
        // 周敏 is this till's clerk: the receipt names the machine's operator as its cashier.
        QFile name(t->dir() + "/name.txt");
        QVERIFY(name.open(QIODevice::WriteOnly));
        // The receipt's 收银 field comes from this file.
        name.write(gbk::encodeLines({"周敏"}));
    }
    void cleanup() { t.reset(); }

    // The Part's till example: 25 at 80 and 12.5 at full price; 50 paid gives 17.5 change.
    void retailSaleAndItsReceipt() {
        // 25 at 80% is 20 and 12.5 at 100% is 12.5, so the subtotal is 32.5; paying 50 leaves 17.5
        // change.
        const QString two = writeLines("A-00001,围城,本,25,1,,80,,\r\nA-00002,边城,册,12.5,1,,100,,\r\n");
        const QStringList header{"--department", "门市部", "--store", "总仓", "--customer", "C00001",
                                 "--date", "2006-03-15", "--operator", "周敏"};
        // No --number is given: the number is built from the till padded to 01, the date as 060315
        // and a four-digit sequence starting at 0001.
        test::Run r = kolvactl(QStringList{"import-document", "show_ls", two, "--till", "1", "--paid", "50"} + header);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QString("saved: MS-ls01-0603150001\n小计: 32.5  实收: 50  找零: 17.5\n"));
        QCOMPARE(t->db().scalar("SELECT name1 FROM show_name").toString(), QString("周敏"));
        QCOMPARE(t->db().scalar("SELECT sk_source FROM show_name").toString(), QString("现金—人民币"));
        // The recorded payment is the subtotal of 32.5, not the 50 handed over.
        QCOMPARE(t->db().number("SELECT sk_money FROM show_sk WHERE code = 'MS-ls01-0603150001'"), 32.5);
        // Of the 5 copies of A-00001 on hand, one is sold.
        QCOMPARE(stock("A-00001"), 4.0);
        QCOMPARE(stock("A-00002"), -1.0); // no stock test at the counter
        // The next sale of that till and day takes the next number.
        r = kolvactl(QStringList{"import-document", "show_ls", two, "--till", "1"} + header);
        QCOMPARE(r.out, QString("saved: MS-ls01-0603150002\n"));

        const QString text = t->dir() + "/receipt.txt";
        // --at fixes the printed time so the receipt can be compared byte for byte; --paid 50
        // brings back the paid and change lines.
        r = kolvactl({"print-receipt", "MS-ls01-0603150001", "--text", text, "--paid", "50", "--at", "2006-03-15 09:30:05"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QFile f(text);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Spacing and blank lines are part of the comparison, as is the GBK encoding.
        QCOMPARE(f.readAll(), gbk::encode("新华路书店小票\n"
                                          "\n"
                                          "台号:1 收银:周敏 核价:周敏\n"
                                          "2006-03-15 09:30:05 No:MS-ls01-0603150001\n"
                                          "===================\n"
                                          " 书名       数量   合计\n"
                                          "围城         1      20\n"
                                          "边城         1      12.5\n"
                                          "--------------------\n"
                                          " 总数量:2   总金额:32.5元\n"
                                          " 实收:50元   找款:17.5元\n"
                                          "\n"
                                          "小票是退货唯一凭证请保留\n"
                                          "\n"));
        // Refusals: the till's own checks, a number not stored, wrong usage.
        r = kolvactl(QStringList{"import-document", "show_ls", two, "--till", "1234"} + header);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 收款台编号必须为数字，不得超过3位\n"));
        // Three digits pass the till rule yet no sale number is made, so the number checks refuse
        // it; only the start of the error text is compared.
        r = kolvactl(QStringList{"import-document", "show_ls", two, "--till", "123"} + header);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("kolvactl: 销售单号不能为空\n"), qPrintable(r.err));
        // A receipt number that was never saved gives exit 1.
        QCOMPARE(kolvactl({"print-receipt", "MS-ls01-0603159999", "--text", text}).code, 1);
        // A paid amount that is not a number is wrong usage.
        QCOMPARE(kolvactl({"print-receipt", "MS-ls01-0603150001", "--paid", "abc"}).code, 2);
        // --paid is accepted only for till sales, so using it with show is wrong usage.
        QCOMPARE(kolvactl(QStringList{"import-document", "show", two, "--paid", "5"} + header).code, 2);
        // Only the two till sales were stored; every refused call saved nothing.
        QCOMPARE(t->db().scalar("SELECT count(*) FROM show_name").toInt(), 2);
    }

    // The cash sale records a payment of 3 × 25 × 80% = 60, found by show_code, and takes stock
    // from 5 to 2.
    void cashSaleAndReturnWithTheirPrints() {
        const QStringList header{"--department", "门市部", "--salesperson", "周敏", "--customer", "C00001",
                                 "--store", "总仓", "--date", "2026-12-14", "--operator", "周敏"};
        const QString three = writeLines("A-00001,围城,本,25,3,,80,,\r\n");
        test::Run r = kolvactl(QStringList{"import-document", "show_xk", three, "--number", "xkMS-2612140001"} + header);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(t->db().number("SELECT sk_money FROM show_sk WHERE show_code = 'xkMS-2612140001'"), 60.0);
        QCOMPARE(stock("A-00001"), 2.0);
        const QString pdf = t->dir() + "/doc.pdf";
        r = kolvactl({"print-document", "show_xk", "xkMS-2612140001", "--format", "打印(24x14)", "--pdf", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QString text = test::pdfText(pdf);
        QVERIFY2(text.contains("新华路书店销售单") && text.contains("xkMS-2612140001") && text.contains("60.00"), qPrintable(text));
        // 打印7 is not a format for cash sales, so this is wrong usage.
        QCOMPARE(kolvactl({"print-document", "show_xk", "xkMS-2612140001", "--format", "打印7", "--pdf", pdf}).code, 2);

        // Returns name a --handler where sales name a --salesperson.
        const QStringList returned{"--department", "门市部", "--handler", "周敏", "--customer", "C00001", "--store", "总仓",
                                   "--date", "2026-12-14", "--operator", "周敏"};
        const QString two = writeLines("A-00001,围城,本,30,2,,70,,\r\n");
        // Returning 2 at 30 × 70% gives 42, so the payment row is −42 and stock goes back from 2
        // to 4.
        r = kolvactl(QStringList{"import-document", "toxf", two, "--number", "toxfMS-2612140001", "--refund", "yes"} + returned);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(stock("A-00001"), 4.0);
        QCOMPARE(t->db().number("SELECT sk_money FROM show_sk WHERE code = 'toxfMS-2612140001'"), -42.0);
        r = kolvactl({"print-document", "toxf", "toxfMS-2612140001", "--format", "a4", "--pdf", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        text = test::pdfText(pdf);
        QVERIFY2(text.contains("新华路书店销售退货单") && text.contains("城南中学") && text.contains("42.00"), qPrintable(text));
        // Without the refund choice the return is refused by its check.
        r = kolvactl(QStringList{"import-document", "toxf", two, "--number", "toxfMS-2612140002"} + returned);
        QCOMPARE(r.code, 1);
        // This is the only error, and nothing else is stored for the refused number.
        QCOMPARE(r.err, QString("kolvactl: 是否退款不能为空\n"));
    }
};

// Unlike the sales tests, this runs with a full GUI application object.
QTEST_MAIN(TestKolvactlTill)
#include "tst_kolvactl_till.moc"
