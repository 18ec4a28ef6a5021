/*
 * Runs the kolvactl program as a separate process against a fresh test database for each engine.
 * The checks cover units and goods exported and imported back, badly formatted or UTF-8 files
 * refused with the windows' message texts, and fill-short-codes writing initials into empty short
 * columns. init builds the schema before each row runs, and cleanup drops the database after it.
 */
#include "db.h"
#include "gbk.h"
#include "testdb.h"

#include <QFile>
#include <QTest>

using namespace kolva;

// kolvactl import / export / fill-short-codes: the windows' own exchange code behind a command line.
class TestKolvactlLists : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    // Runs the built binary on the current test database; the returned Run carries the exit code,
    // stdout and stderr that the checks compare.
    test::Run kolvactl(const QStringList& args) { return test::runProgram(KOLVACTL_BIN, args, *t); }
    // Writes the bytes unchanged into the test directory and returns the full path, so a test can
    // hand kolvactl a file in any encoding.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = t->dir() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private slots:
    // Every test runs once per engine row added here, and init reads that row through
    // QFETCH_GLOBAL.
    void initTestCase_data() { test::addEngines(); }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
    }
    void cleanup() { t.reset(); }

    void roundTripsAndRefusals() {
        // Two units, so the export reports 2 rows.
        t->db().exec("INSERT INTO units (units) VALUES ('本'), ('册')");
        t->db().exec("INSERT INTO wzdm (code, name) VALUES ('WX-00001', '红楼梦'), ('WX-00002', '围城')");
        t->db().exec("INSERT INTO gfdm (code, unitname, name) VALUES ('C00001', '人民文学出版社', '人民文学出版社')");

        const QString units = t->dir() + "/units.csv";
        test::Run r = kolvactl({"export", "units", units});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QString("exported 2 rows to %1\n").arg(units));
        t->db().exec("DELETE FROM units WHERE units = '册'");
        // The file still holds both units but one is stored, so import counts 1 imported and 1
        // skipped, and the table is back to 2.
        r = kolvactl({"import", "units", units});
        QCOMPARE(r.out, QString("imported 1, skipped 1\n"));
        QCOMPARE(t->db().scalar("SELECT count(*) FROM units").toInt(), 2);

        // A file without the header word, and a UTF-8 file, are refused with the windows' texts.
        r = kolvactl({"import", "units", file("bad.csv", gbk::encode("单位\r\n盒\r\n"))});
        // A refused import exits with 1 and leaves the table as it was, as the count of 2 below
        // confirms.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 你导入的文件的格式不正确\n"));
        r = kolvactl({"import", "units", file("utf8.csv", QString("计量单位\r\n盒\r\n").toUtf8())});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("UTF-8"));
        QCOMPARE(t->db().scalar("SELECT count(*) FROM units").toInt(), 2);
        // A list name kolvactl does not know is a failure.
        QVERIFY(kolvactl({"import", "nonsense", units}).code != 0);

        // Goods go out and come back whole.
        const QString goods = t->dir() + "/goods.csv";
        QCOMPARE(kolvactl({"export", "goods", goods}).code, 0);
        t->db().exec("DELETE FROM wzdm");
        r = kolvactl({"import", "goods", goods});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QString("imported 2, skipped 0\n"));
        QCOMPARE(t->db().scalar("SELECT name FROM wzdm WHERE code = 'WX-00002'").toString(), QString("围城"));

        // Short codes are the initials of the name: 红楼梦 gives HLM in wzdm, and 人民文学出版社 gives
        // RMWXCBS in gfdm, so both tables are filled by one run.
        r = kolvactl({"fill-short-codes"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(t->db().scalar("SELECT short FROM wzdm WHERE code = 'WX-00001'").toString(), QString("HLM"));
        QCOMPARE(t->db().scalar("SELECT short FROM gfdm").toString(), QString("RMWXCBS"));
    }
};

QTEST_GUILESS_MAIN(TestKolvactlLists)
#include "tst_kolvactl_lists.moc"
