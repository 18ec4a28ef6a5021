// kolvactl's maintenance commands on both engines: the same services, texts and exit statuses as the
// windows.
#include "db.h"
#include "gbk.h"
#include "seed.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <tuple>

using namespace kolva;

class TestKolvactlMaintenance : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    Db& db() { return t->db(); }
    test::Run kolvactl(const QStringList& args) { return test::runProgram(KOLVACTL_BIN, args, *t); }

    // kolvactl in another program directory holding its own SQLite database.
    test::Run kolvactlIn(const QString& dir, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KOLVA_CONFIG", dir + "/kolva.conf");
        env.insert("KOLVA_DB_DRIVER", "sqlite");
        QProcess p;
        p.setWorkingDirectory(dir);
        p.setProcessEnvironment(env);
        p.start(KOLVACTL_BIN, args);
        p.waitForFinished(300000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        test::seedBasicLists(db());
        db().exec("INSERT INTO in_name (code, date1, gfdm, store, department, name1, all_money) VALUES "
                  "('CG-2612140001', '2026-12-14', 'C00001', '总仓', '采购部', '李建国', 99)");
        db().exec("INSERT INTO in_all (code, date1, wz_code, wz_num, wz_price, tax_rate, all_money, store) VALUES "
                  "('CG-2612140001', '2026-12-14', 'A-00001', 10, 29.8, 80, 238.4, '总仓')");
        db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00001', '总仓', 10)");
    }
    void cleanup() { t.reset(); }

    // Deleting a document: the tool is the super user's; refusals exit 1 with the window's texts, wrong
    // usage 2, a deletion 0. Payments, receipts, other income and expense entries and legacy 退料 rows
    // are deleted the same way (entries without a word or a log row).
    void deleteDocument() {
        test::Run r = kolvactl({"delete-document", "in", "CG-2612140001", "--reason", "重复", "--operator", "李建国"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 对不起,你无权使用\n"));
        r = kolvactl({"delete-document", "in", "CG-2612140001", "--operator", "超级用户"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("删除原因不能为空"));
        QCOMPARE(kolvactl({"delete-document", "nothing", "X", "--reason", "r"}).code, 2);
        QCOMPARE(kolvactl({"delete-document", "in"}).code, 2);
        r = kolvactl({"delete-document", "show", "CG-2612140001", "--reason", "重复", "--operator", "超级用户"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("无此单据,无法删除"));
        r = kolvactl({"delete-document", "in", "CG-2612140001", "--reason", "重复"}); // name.txt: the super user
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), QString("已经删除此单"));
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00001'"), 0.0);
        QCOMPARE(db().number("SELECT count(*) FROM delete_mx WHERE function1 = '进仓单' AND name1 = '超级用户'"), 1.0);

        db().exec("INSERT INTO in_fk (code, fk_date, in_code, fk_money, gfdm) VALUES ('FK-2612140001', '2026-12-14', 'CG-0001', 50, 'C00001')");
        db().exec("INSERT INTO show_sk (code, sk_date, show_code, sk_money, xfdm) VALUES ('SK-2612140001', '2026-12-14', 'MS-0001', 9, 'C00001')");
        db().exec("INSERT INTO zj2_in_all (date1, brief, code1, in_money) VALUES ('2026-12-14', '房租', '2612140001', 100)");
        db().exec("INSERT INTO turn_name (code, store) VALUES ('TL-2612140001', '总仓')");
        db().exec("INSERT INTO turn_all (code, wz_code, wz_num, store) VALUES ('TL-2612140001', 'A-00001', 3, '总仓')");
        const QList<std::tuple<QString, QString, int, QString>> cases{
            {"in_fk", "FK-2612140001", 0, "已经删除此单\n"},   {"show_sk", "SK-2612140001", 0, "已经删除此单\n"},
            {"turn", "TL-2612140001", 0, "已经删除此单\n"},    {"zj2_in", "2612140001", 0, ""},
            {"zj2_in", "2612140001", 1, ""},                  {"in_fk", "FK-2612140001", 1, ""}};
        for (const auto& [kind, number, code, said] : cases) {
            r = kolvactl({"delete-document", kind, number, "--reason", "重复"});
            QVERIFY2(r.code == code, qPrintable(kind + ": " + r.err));
            QCOMPARE(r.out, said);
        }
        QCOMPARE(r.err, QString("kolvactl: 无此单据,无法删除\n"));
        QCOMPARE(kolvactl({"delete-document", "zj2_out", "2612140001", "--reason", "重复"}).err,
                 QString("kolvactl: 此单不存在，不能删除\n"));
        QCOMPARE(db().number("SELECT count(*) FROM in_fk") + db().number("SELECT count(*) FROM show_sk") +
                     db().number("SELECT count(*) FROM zj2_in_all") + db().number("SELECT count(*) FROM turn_all"),
                 0.0);
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00001'"), -3.0);
        QCOMPARE(db().number("SELECT count(*) FROM delete_mx"), 4.0);
    }

    // Every command that writes acts for an operator who may log on and holds its window's right.
    void writingCommandsNeedTheWindowsRights() {
        QFile name(t->dir() + "/name.txt");
        QVERIFY(name.open(QIODevice::WriteOnly));
        name.write(gbk::encodeLines({"周敏"}));
        name.close();
        test::grant(db(), "周敏", "查询", {"backup", "in_fk", "units"});
        const QString csv = t->dir() + "/units.csv";
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(gbk::encodeLines({"计量单位", "套"}));
        f.close();
        const QList<QStringList> refused{
            {"backup", t->dir() + "/b"},
            {"rebuild-stock"},
            {"check-amounts"},
            {"clear", "--all", "--yes"},
            {"import", "units", csv},
            {"pay", "--supplier", "C00001", "--number", "FK-2612140001", "--department", "采购部", "--handler", "李建国",
             "CG-2612140001=1"},
        };
        for (const QStringList& args : refused) {
            const test::Run r = kolvactl(args);
            QVERIFY2(r.code == 1 && r.err == "kolvactl: 对不起,你无权使用\n", qPrintable(args.first() + ": " + r.err));
        }
        test::Run r = kolvactl({"backup", t->dir() + "/b", "--operator", "不存在的人"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 操作员不存在: 不存在的人\n"));
        QCOMPARE(db().number("SELECT count(*) FROM in_fk") + db().number("SELECT count(*) FROM units WHERE units = '套'"), 0.0);
        QVERIFY(!QFile::exists(t->dir() + "/b"));
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00001'"), 10.0);
        // The right to enter: the same commands pass.
        test::grant(db(), "周敏", "录入", {"backup", "units"});
        test::grant(db(), "周敏", "查询", {"kc_name_all"});
        QCOMPARE(kolvactl({"backup", t->dir() + "/b"}).code, 0);
        QCOMPARE(kolvactl({"import", "units", csv}).code, 0);
        QCOMPARE(kolvactl({"rebuild-stock"}).code, 0);
        QCOMPARE(kolvactl({"check-amounts"}).code, 1); // the data check is the super user's
    }

    // The rebuild, its export, the data check and the price history.
    void rebuildCheckAndPrices() {
        db().exec("UPDATE kc_name_all SET num = 1");
        test::Run r = kolvactl({"rebuild-stock", "--csv", t->dir() + "/kc.csv"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("统计完成"));
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00001'"), 10.0);
        QFile csv(t->dir() + "/kc.csv");
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QVERIFY(gbk::decode(csv.readAll()).contains("A-00001,围城,32开,本,10\r\n"));

        r = kolvactl({"check-amounts"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), QString("数据校验完毕"));
        QCOMPARE(db().number("SELECT all_money FROM in_name"), 238.4);

        r = kolvactl({"price-history", "A-00001", "--from", "2026-12-14", "--to", "2026-12-14"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("2026-12-14\t围城\t32开\t本\t29.8\t23.84\t人民文学出版社\t采购部\t李建国\tCG-2612140001"));
        QVERIFY(r.out.contains("平均价\t23.84"));
        r = kolvactl({"price-history", "A-00001", "--from", "2026-12-15"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.err.contains("没有符合条件的记录"));
        QCOMPARE(kolvactl({"price-history", "A-00001", "--from", "15.12.2026"}).code, 2);
        // The book by its barcode (ISBN), pinyin initials or name as well; a text that names no book, or
        // more than one, is refused.
        db().exec("UPDATE wzdm SET short = 'WC' WHERE code = 'A-00001'");
        db().exec("UPDATE wzdm SET short = 'BC' WHERE code = 'A-00002'");
        for (const char* book : {"9787020024759", "wc", "围城"}) {
            r = kolvactl({"price-history", QString::fromUtf8(book), "--from", "2026-12-14", "--to", "2026-12-14"});
            QCOMPARE(r.code, 0);
            QVERIFY2(r.out.contains("2026-12-14\t围城\t32开") && r.out.contains("平均价\t23.84"), book);
        }
        const QList<QPair<QString, QString>> refused{{"城", "不止一种图书符合"}, {"猫城记", "没有此商品"}};
        for (const auto& [book, said] : refused) {
            r = kolvactl({"price-history", book, "--from", "2026-12-14"});
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(said), qPrintable(r.err));
        }
    }

    // Files written to a full disk: the command fails naming the reason (exit 3), and the file that was
    // there stays as it was, never replaced by an empty or cut one. The disk is a small tmpfs filled up,
    // mounted in a namespace of the command's own.
    void exportsToAFullDisk() {
        if (QProcess::execute("unshare", {"-rm", "true"}) != 0)
            QSKIP("no mount namespace here for a full disk of the test's own");
        const QString full = t->dir() + "/full";
        QDir().mkpath(full);
        const QProcessEnvironment env = test::programEnvironment(*t);
        const QList<QStringList> commands{
            {"report", "kc_money", "--store", "总仓", "--sort", "code", "--csv"}, {"rebuild-stock", "--csv"}, {"export", "goods"}};
        for (const QStringList& command : commands) {
            const QString script = "d=$1; shift; mount -t tmpfs -o size=64k tmpfs \"$d\" && printf good > \"$d/out.csv\" && "
                                   "dd if=/dev/zero of=\"$d/fill\" bs=4k 2>/dev/null; \"$@\" \"$d/out.csv\"; echo \"exit=$?\"; "
                                   "cat \"$d/out.csv\"";
            const QStringList args = QStringList{"-rm", "sh", "-c", script, "sh", full, KOLVACTL_BIN} + command;
            QProcess p;
            p.setWorkingDirectory(t->dir());
            p.setProcessEnvironment(env);
            p.start("unshare", args);
            QVERIFY(p.waitForFinished(120000));
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            const QString err = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(out.endsWith("exit=3\ngood"), qPrintable(command.first() + ": " + out + err));
            QVERIFY2(err.contains("磁盘空间不足"), qPrintable(command.first() + ": " + err));
            QVERIFY2(!out.contains("written") && !out.contains("数据导出完毕"), qPrintable(out));
        }
    }

    // Backup and restore; a restore is refused while another client holds the database; clearing needs
    // its mode and --yes.
    void backupRestoreAndClear() {
        const QString file = t->dir() + "/full";
        test::Run r = kolvactl({"backup", file});
        QCOMPARE(r.code, 0);
        QVERIFY(QFile::exists(file));
        QCOMPARE(kolvactl({"restore", t->dir() + "/missing"}).code, 1);

        // This test's own connection is another client.
        db().exec("DELETE FROM in_all");
        r = kolvactl({"restore", file});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("其他"));
        QCOMPARE(db().number("SELECT count(*) FROM in_all"), 0.0);
        if (t->isPostgres()) {
            r = kolvactl({"restore", file, "--cut-off"});
            QCOMPARE(r.code, 0);
            QVERIFY(r.out.contains("数据库已还原成功"));
            t->reconnect();
            QCOMPARE(db().number("SELECT count(*) FROM in_all"), 1.0);
        } else {
            // A shop of its own that nothing else holds.
            const QString shop = t->dir() + "/shop2";
            QDir().mkpath(shop);
            QVERIFY(QFile::copy(file, shop + "/kolva_shu.db"));
            QCOMPARE(kolvactlIn(shop, {"clear", "--keep-master", "--yes", "--operator", "超级用户"}).code, 0);
            r = kolvactlIn(shop, {"restore", file, "--operator", "超级用户"});
            QCOMPARE(r.code, 0);
            QVERIFY(r.out.contains("数据库已还原成功"));
            DbParams p;
            p.database = shop + "/kolva_shu.db";
            Db restored(p);
            QCOMPARE(restored.number("SELECT count(*) FROM in_all"), 1.0);
            // The cleared database was kept before the restore, and the full one before the clear.
            QCOMPARE(QDir(shop + "/backup").entryList(QDir::Files).size(), 2);
        }

        QCOMPARE(kolvactl({"clear", "--all"}).code, 2);
        QCOMPARE(kolvactl({"clear", "--all", "--keep-master", "--yes"}).code, 2);
    }
};

QTEST_MAIN(TestKolvactlMaintenance)
#include "tst_kolvactl_maintenance.moc"
