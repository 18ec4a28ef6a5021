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

    // Deleting a document: refusals exit 1 with the window's texts, wrong usage 2, a deletion 0.
    void deleteDocument() {
        test::Run r = kolvactl({"delete-document", "in", "CG-2612140001", "--reason", "重复"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("你无权删除此单"));
        r = kolvactl({"delete-document", "in", "CG-2612140001", "--operator", "超级用户"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("删除原因不能为空"));
        QCOMPARE(kolvactl({"delete-document", "nothing", "X", "--reason", "r"}).code, 2);
        QCOMPARE(kolvactl({"delete-document", "in"}).code, 2);
        r = kolvactl({"delete-document", "show", "CG-2612140001", "--reason", "重复", "--operator", "超级用户"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("无此单据,无法删除"));
        r = kolvactl({"delete-document", "in", "CG-2612140001", "--reason", "重复", "--operator", "超级用户"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), QString("已经删除此单"));
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00001'"), 0.0);
        QCOMPARE(db().number("SELECT count(*) FROM delete_mx WHERE function1 = '进仓单' AND name1 = '超级用户'"), 1.0);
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
            QCOMPARE(kolvactlIn(shop, {"clear", "--keep-master", "--yes"}).code, 0);
            r = kolvactlIn(shop, {"restore", file});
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
