// kolvactl saving and printing the warehouse documents through the windows' service.
#include "db.h"
#include "gbk.h"
#include "seed.h"
#include "testdb.h"

#include <QFile>
#include <QTest>

using namespace kolva;

// Runs the kolvactl program against a fresh database per engine row, importing warehouse documents
// from GBK CSV files and printing them to PDF.
class TestKolvactlWarehouse : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;

    // KOLVACTL_BIN is run against the test database t; the Run carries exit code and error text.
    test::Run kolvactl(const QStringList& args) { return test::runProgram(KOLVACTL_BIN, args, *t); }
    // Writes the text GBK-encoded into the test folder under the given name, replacing any earlier
    // file, and returns its path.
    QString file(const QString& name, const QString& text) {
        const QString path = t->dir() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(gbk::encode(text));
        return path;
    }
    // The balance of goods in a warehouse from kc_name_all; the warehouse defaults to 总仓.
    double stock(const QString& goods, const QString& store = "总仓") {
        return t->db().number("SELECT num FROM kc_name_all WHERE code1 = ? AND store = ?", {goods, store});
    }
    // Options every import needs; the operator 脚本 is the name row that init inserts and grants
    // rights to.
    const QStringList header{"--department", "采购部", "--handler", "李建国", "--date", "2026-12-14", "--operator", "脚本"};

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        test::seedBasicLists(t->db());
        t->db().exec("INSERT INTO name (code, name, department, empowers) VALUES ('900', '脚本', '门市部', '是')"); // the scripts' operator
        // Grants 脚本 录入 on the five kinds that saveAndPrintEveryKind imports.
        test::grant(t->db(), "脚本", "录入", {"out", "bad", "chg", "loan", "check"});
        // A-00001 starts at a balance of 5 in 总仓.
        t->db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00001', '总仓', 5)");
        // What was paid for it: the requisition's average price.
        t->db().exec("INSERT INTO in_all (code, wz_code, wz_num, wz_price, tax_rate) VALUES ('CG-2611010001', 'A-00001', 5, 20, 100)");
    }
    void cleanup() { t.reset(); }

    // Every kind saved from a file and printed; modes, the transfer's two warehouses and its copy of a
    // stock-in; refusals exit 1 with the window's texts, wrong usage 2.
    void saveAndPrintEveryKind() {
        // books.csv serves the scrap and both loan cases; the other kinds get files with their own
        // column headings.
        const QString books = file("books.csv", "书号,图书名称,规格,单位,数量,备注\r\nA-00001,围城,32开,本,2,封面破损\r\n");
        struct Case {
            QString word, number;
            QStringList extra;
            double after;
            QStringList printed; // title and people as the layout shows them
        };
        // The balance carries from case to case: 5, then out −2 is 3, bad −2 is 1, 借出 −2 is −1, 借入
        // +2 is 1, 盘亏 −2 is −1, and the transfer moves 2 out of 总仓 for −3.
        const QList<Case> cases{
            {"out", "CG-2612140001", {"--store", "总仓"}, 3, {"新华路书店领料单", "开单人：脚本", "领料人：李建国", "金额合计：40.00元"}},
            {"bad", "CG-2612140001", {"--store", "总仓"}, 1, {"新华路书店报废单", "开单人：脚本", "证明人："}},
            {"loan", "JCCG-2612140001", {"--store", "总仓", "--mode", "借出"}, -1, {"新华路书店仓库借出单", "借出单号：JCCG-2612140001", "经手人：李建国"}},
            {"loan", "JRCG-2612140001", {"--store", "总仓", "--mode", "借入"}, 1, {"新华路书店仓库借入单", "归还单号：JRCG-2612140001", "经手人：李建国"}},
            {"check", "CG-2612140001", {"--store", "总仓", "--mode", "盘亏", "--price-source", "成本价"}, -1, {"新华路书店盘点盘亏单", "盘亏单号：", "证明人：李建国", "￥40元"}},
            {"chg", "CG-2612140001", {"--from-store", "总仓", "--to-store", "门市仓"}, -3, {"新华路书店转仓单", "转出仓库:总仓", "转入仓库:门市仓", "开单人：脚本", "经手人：李建国"}},
        };
        for (const Case& c : cases) {
            const QString csv = c.word == "out" ? file("out.csv", "商品代码,商品名称,规格/型号,计量单位,数量,备注\r\nA-00001,围城,32开,本,2,\r\n")
                                : c.word == "check" ? file("check.csv", "图书代码,书名,计量单位,价格,数量,实洋,备注\r\nA-00001,围城,本,,2,,\r\n")
                                : c.word == "chg" ? file("chg.csv", "图书代码,图书名称,计量单位,数量,备注\r\nA-00001,围城,本,2,\r\n")
                                                  : books;
            // Command line: kind, file, number, then the kind's own options and the common header.
            test::Run r = kolvactl(QStringList{"import-document", c.word, csv, "--number", c.number} + c.extra + header);
            QVERIFY2(r.code == 0, qPrintable(c.word + ": " + r.err));
            QCOMPARE(stock("A-00001"), c.after);
            const QString pdf = t->dir() + "/" + c.word + ".pdf";
            r = kolvactl({"print-document", c.word, c.number, "--pdf", pdf});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            const QString text = test::pdfText(pdf);
            for (const QString& shown : c.printed)
                QVERIFY2(text.contains(shown), qPrintable(c.word + ": " + shown + " in " + text));
        }
        // The stocktake used --price-source 成本价 and stored 20, the in_all price, so 2 at 20 prints
        // as ￥40.
        QCOMPARE(t->db().number("SELECT wz_price FROM check_all"), 20.0); // the cost price of the goods
        QCOMPARE(stock("A-00001", "门市仓"), 2.0);

        // The requisition refuses more than the balance; the scrap without handler; nothing stored.
        const QString many = file("many.csv", "商品代码,商品名称,规格/型号,计量单位,数量,备注\r\nA-00001,围城,32开,本,9,\r\n");
        // 9 against a balance of −3 is refused with exit code 1; the message is the window's text
        // after "kolvactl: ".
        test::Run r = kolvactl(QStringList{"import-document", "out", many, "--number", "CG-2612140002", "--store", "总仓"} + header);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 代码A-00001数量超出库存,不能存盘\n"));
        // The common header is left off, so no --handler is given and the scrap is refused for the
        // empty handler.
        r = kolvactl({"import-document", "bad", books, "--number", "CG-2612140002", "--store", "总仓", "--department", "采购部"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 经手人空，不能存盘\n"));
        // The stocktake's number space is shared by both modes.
        r = kolvactl(QStringList{"import-document", "check", file("c2.csv", "图书代码,书名,计量单位,价格,数量,实洋,备注\r\nA-00001,围城,本,3,1,,\r\n"),
                                 "--number", "CG-2612140001", "--store", "总仓", "--mode", "盘赢"} + header);
        // CG-2612140001 was taken by the 盘亏 case, so a 盘赢 with that number is refused.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 此盘点单号已经存在，不能存盘\n"));
        // Still −3: none of the refused imports changed the balance.
        QCOMPARE(stock("A-00001"), -3.0);

        // Wrong usage: a mode of another kind, a mode where there are none, --from-document off transfers.
        QCOMPARE(kolvactl(QStringList{"import-document", "loan", books, "--mode", "盘赢"} + header).code, 2);
        QCOMPARE(kolvactl(QStringList{"import-document", "bad", books, "--mode", "借出"} + header).code, 2);
        QCOMPARE(kolvactl(QStringList{"import-document", "bad", books, "--from-document", "X"} + header).code, 2);
        QCOMPARE(kolvactl(QStringList{"import-document", "bad", books, "--from-store", "总仓"} + header).code, 2);
    }

    // A transfer copying a stock-in: its lines of positive quantity, out of one warehouse into the other.
    void transferFromStockIn() {
        // A stock-in of 6 A-00001 and −2 A-00002 into 总仓; only the positive line should reach the
        // transfer.
        test::Run r = kolvactl({"import-document", "in", file("in.csv", "书号,图书名称,图书规格,计量单位,单价,数量,码洋,税率(％),实洋,备注\r\n"
                                                                 "A-00001,围城,,本,20,6,,100,,\r\nA-00002,边城,,册,12,-2,,100,,\r\n"),
                                "--number", "CG-2612010001", "--department", "采购部", "--purchaser", "李建国",
                                "--supplier", "C00001", "--store", "总仓"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // "-" stands in the file's place because the lines come from --from-document.
        r = kolvactl(QStringList{"import-document", "chg", "-", "--from-document", "CG-2612010001", "--number", "CG-2612140001",
                                 "--from-store", "总仓", "--to-store", "门市仓"} + header);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // 5 + 6 taken in − 6 moved on = 5 in 总仓 and 6 in 门市仓; the one chg_all row is the A-00001
        // line.
        QCOMPARE(stock("A-00001"), 5.0);
        QCOMPARE(stock("A-00001", "门市仓"), 6.0);
        QCOMPARE(t->db().scalar("SELECT count(*) FROM chg_all").toInt(), 1);
        // An unknown stock-in number exits 1 and adds no transfer header.
        r = kolvactl(QStringList{"import-document", "chg", "-", "--from-document", "CG-2699999999", "--number", "CG-2612140002",
                                 "--from-store", "总仓", "--to-store", "门市仓"} + header);
        QCOMPARE(r.code, 1);
        QCOMPARE(t->db().scalar("SELECT count(*) FROM chg_name").toInt(), 1);
    }
};

// No window is opened; the test only runs the program and reads the database and PDFs.
QTEST_GUILESS_MAIN(TestKolvactlWarehouse)
#include "tst_kolvactl_warehouse.moc"
