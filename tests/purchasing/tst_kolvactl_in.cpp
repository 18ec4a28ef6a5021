/*
 * Runs the kolvactl program against each engine's test database to check three things: demo data,
 * a stock-in imported from a GBK CSV of book lines, and each refusal's exact message. Refusals
 * must leave rows and total stock as they were. The stored stock-in is then printed to PDF.
 * writeLines() rewrites one CSV in the test directory, so the steps depend on the order in which
 * they write and import it.
 */
#include "db.h"
#include "gbk.h"
#include "seed.h"
#include "testdb.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace kolva;

class TestKolvactlIn : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;

    // Runs the program on this test's database; exit 0 is saved, 1 refused by the checks, 2 wrong
    // usage.
    test::Run kolvactl(const QStringList& args) { return test::runProgram(KOLVACTL_BIN, args, *t); }
    QString writeLines(const QString& body) {
        // One fixed path: each call overwrites the file that every earlier caller holds.
        const QString path = t->dir() + "/lines.csv";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(gbk::encode("书号,图书名称,图书规格,计量单位,单价,数量,码洋,税率(％),实洋,备注\r\n" + body));
        return path;
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
    }
    void cleanup() { t.reset(); }

    void importAndPrint() {
        // Sizes that are not whole numbers are refused before anything is written.
        for (const QString& bad : QStringList{"nan", "inf", "1e309", "2.5", "-1", "abc"}) {
            const test::Run refused = kolvactl({"demo-data", "--books", "40", "--days", bad});
            QCOMPARE(refused.code, 2);
            // The message repeats the option and the value exactly as given.
            QCOMPARE(refused.err, "kolvactl: bad number: --days " + bad + "\n");
        }
        test::Run r = kolvactl({"demo-data", "--books", "40", "--days", "2", "--documents-per-day", "1"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Two days at one document a day give two stock-ins.
        QCOMPARE(t->db().scalar("SELECT count(*) FROM in_name").toInt(), 2);
        QVERIFY(kolvactl({"demo-data"}).code != 0); // only into an empty database

        // The book, buyer and seller are taken from the demo data.
        const QString goods = t->db().scalar("SELECT min(code) FROM wzdm").toString();
        const QString file = writeLines(goods + ",x,,本,20,6,,75,,到货\r\n");
        const QString buyer = t->db().scalar("SELECT min(name) FROM name WHERE department = '采购部'").toString();
        const QString seller = t->db().scalar("SELECT min(name) FROM name WHERE department = '门市部'").toString();
        // The operator may log on and has entry rights on stock-ins only; belonging to another
        // department does not stop it.
        t->db().exec("INSERT INTO name (code, name, department, empowers) VALUES ('900', '脚本', '财务部', '是')");
        test::grant(t->db(), "脚本", "录入", {"in"});
        const QStringList header{"--department", "采购部", "--purchaser", buyer, "--supplier", "C00002",
                                 "--store", "总仓", "--date", "2026-12-01", "--operator", "脚本"};
        r = kolvactl(QStringList{"import-document", "in", file, "--number", "CG-2612010009"} + header);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QString("saved: CG-2612010009\n"));
        // 6 copies at 20 are 120, and at 75 percent the stored all_money is 90.
        QCOMPARE(t->db().number("SELECT all_money FROM in_name WHERE code = 'CG-2612010009'"), 90.0);
        QCOMPARE(t->db().scalar("SELECT input_name FROM in_name WHERE code = 'CG-2612010009'").toString(), QString("脚本"));

        // Refusals carry the window's texts and leave the database as it was.
        const double stock = t->db().number("SELECT sum(num) FROM kc_name_all");
        r = kolvactl(QStringList{"import-document", "in", file, "--number", "CG-2612010009"} + header);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 此进仓单号已经存在，不能存盘\n"));
        r = kolvactl({"import-document", "in", file, "--number", "123", "--purchaser", buyer, "--supplier", "C00002",
                      "--store", "总仓"});
        QCOMPARE(r.code, 1);
        // Both refusals are reported, one per line: a missing department and a number of only 3
        // characters.
        QCOMPARE(r.err, QString("kolvactl: 采购部门空，不能存盘\nkolvactl: 进仓单号长度必须大于4位\n"));
        // mid(6) keeps only store, date and operator from the header.
        r = kolvactl(QStringList{"import-document", "in", file, "--number", "CG-2612010010", "--supplier", "C99999"} +
                     header.mid(6));
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("供应商代码不存在: C99999"));
        r = kolvactl(QStringList{"import-document", "in", writeLines("Z-404,x,,,1,1\r\n"), "--number", "CG-2612010011"} + header);
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("图书代码不存在: Z-404"));
        // Header values come from their lists, as the window's boxes offer them; the operator is one who
        // may log on.
        const QList<QPair<QStringList, QString>> unknown{
            {{"--store", "后院"}, "进仓仓库不存在: 后院"},
            {{"--department", "外联部"}, "采购部门不存在: 外联部"},
            {{"--purchaser", "无名氏"}, "采购人不存在: 无名氏"},
            {{"--purchaser", seller}, "采购人不是采购部的员工: " + seller},
            {{"--operator", "无名氏"}, "操作员不存在: 无名氏"},
            {{"--operator", "李建国"}, "操作员不存在: 李建国"}, // an employee who may not log on
        };
        // A purchasing employee with empowers '否', for the operator check.
        t->db().exec("INSERT INTO name (code, name, department, empowers) VALUES ('901', '李建国', '采购部', '否')");
        // Writes the valid line back into the shared file, which the Z-404 import overwrote.
        writeLines(goods + ",x,,本,20,6,,75,,到货\r\n");
        for (const auto& [change, message] : unknown) {
            QStringList args = header;
            // Puts the new value after its option and leaves the rest of the header as it was.
            args[args.indexOf(change[0]) + 1] = change[1];
            r = kolvactl(QStringList{"import-document", "in", file, "--number", "CG-2612010011"} + args);
            QCOMPARE(r.code, 1);
            QCOMPARE(r.err, "kolvactl: " + message + "\n");
        }
        for (const QString& quantity : QStringList{"十八", "nan", "-inf"}) {
            r = kolvactl(QStringList{"import-document", "in", writeLines(goods + ",x,,本,20," + quantity + ",,75,,\r\n"),
                                     "--number", "CG-2612010012"} + header);
            QCOMPARE(r.code, 1);
            // The message names row 2, counting the CSV header as row 1, and says nothing was
            // imported.
            QCOMPARE(r.err, "kolvactl: 第2行的数量不是数字: " + quantity + "\n请改正后再导入,没有导入任何数据\n");
        }
        QCOMPARE(t->db().scalar("SELECT count(*) FROM in_name WHERE code = 'CG-2612010012'").toInt(), 0);
        // Total stock is unchanged from before the refusals.
        QCOMPARE(t->db().number("SELECT sum(num) FROM kc_name_all"), stock);

        const QString pdf = t->dir() + "/doc.pdf";
        r = kolvactl({"print-document", "in", "CG-2612010009", "--format", "24x9", "--pdf", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString pages = test::pdfText(pdf);
        QVERIFY(pages.contains("CG-2612010009"));
        // The total of 90 is also printed in capital Chinese numerals.
        QVERIFY(pages.contains("玖拾零元零角零分"));
        QVERIFY(pages.contains("页码 1"));
        // An unknown number fails to print.
        QVERIFY(kolvactl({"print-document", "in", "NOPE-0001", "--pdf", pdf}).code != 0);
    }
};

QTEST_GUILESS_MAIN(TestKolvactlIn)
#include "tst_kolvactl_in.moc"
