// One kolvactl process doing many things: several documents in one import-document, and a batch of
// commands read from a file, on one connection.
#include "db.h"
#include "gbk.h"
#include "testdb.h"
#include "upgrade.h"

#include <QFile>
#include <QTest>

using namespace kolva;

class TestKolvactlBatch : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    QStringList header;
    QString goods;

    test::Run kolvactl(const QStringList& args) { return test::runProgram(KOLVACTL_BIN, args, *t); }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = t->dir() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QString lines(const QString& name, const QString& goodsCode, int quantity) {
        return write(name, gbk::encode(QStringLiteral("书号,图书名称,图书规格,计量单位,单价,数量,码洋,税率(％),实洋,备注\r\n%1,x,,本,20,%2,,75,,\r\n")
                                           .arg(goodsCode)
                                           .arg(quantity)));
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        const test::Run r = kolvactl({"demo-data", "--books", "20", "--days", "1", "--documents-per-day", "1"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        goods = t->db().scalar("SELECT min(code) FROM wzdm").toString();
        const QString buyer = t->db().scalar("SELECT min(name) FROM name WHERE department = '采购部'").toString();
        header = QStringList{"--department", "采购部", "--purchaser", buyer, "--supplier", "C00002", "--store", "总仓",
                             "--date", "2026-12-01", "--operator", "超级用户"};
    }
    void cleanup() { t.reset(); }

    // Several files: one document each, numbered by its file's name; a refused or unreadable file is
    // named and the others are saved.
    void severalDocuments() {
        const QStringList files{lines("CG-2612010021.csv", goods, 3), lines("CG-2612010022.csv", goods, 4),
                                lines("CG-2612010023.csv", "Z-404", 1), t->dir() + "/CG-2612010024.csv"};
        test::Run r = kolvactl(QStringList{"import-document", "in"} + files + header);
        QCOMPARE(r.code, 3);
        QCOMPARE(r.out, QString("saved: CG-2612010021\nsaved: CG-2612010022\n"));
        QVERIFY2(r.err.contains(files[2] + ": 图书代码不存在: Z-404"), qPrintable(r.err));
        QVERIFY2(r.err.contains(files[3] + ": "), qPrintable(r.err));
        QCOMPARE(t->db().scalar("SELECT count(*) FROM in_name WHERE code LIKE 'CG-261201002%'").toInt(), 2);
        QCOMPARE(t->db().number("SELECT sum(wz_num) FROM in_all WHERE code LIKE 'CG-261201002%'"), 7.0);

        // One number cannot name several documents.
        r = kolvactl(QStringList{"import-document", "in"} + files.mid(0, 2) + QStringList{"--number", "CG-2612010030"} + header);
        QCOMPARE(r.code, 2);
        QCOMPARE(t->db().scalar("SELECT count(*) FROM in_name WHERE code = 'CG-2612010030'").toInt(), 0);
    }

    // A batch runs every line, goes on after a refusal and exits with the highest status.
    void batchOfCommands() {
        const QString file = lines("lines.csv", goods, 5);
        QStringList batch{"# nightly import", ""};
        for (int i = 1; i <= 3; ++i)
            batch << QStringLiteral("import-document in \"%1\" --number CG-261201004%2 %3").arg(file).arg(i).arg(header.join(' '));
        batch << QStringLiteral("import-document in \"%1\" --number CG-2612010041 %2").arg(file, header.join(' ')); // stored already
        batch << QStringLiteral("export goods \"%1/goods out.csv\"").arg(t->dir());
        batch << "no-such-command";
        const test::Run r = kolvactl({"batch", write("nightly.txt", batch.join('\n').toUtf8())});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.out.startsWith("saved: CG-2612010041\nsaved: CG-2612010042\nsaved: CG-2612010043\nexported 20 rows"), qPrintable(r.out));
        QVERIFY2(r.err.contains("此进仓单号已经存在，不能存盘\nkolvactl: line 6 (import-document): exit status 1\n"), qPrintable(r.err));
        QVERIFY2(r.err.contains("line 8 (no-such-command): exit status 2"), qPrintable(r.err));
        QVERIFY(QFile::exists(t->dir() + "/goods out.csv"));
        QCOMPARE(t->db().number("SELECT sum(wz_num) FROM in_all WHERE code LIKE 'CG-261201004%'"), 15.0);
    }

    // A batch checks the schema of its connection once: a database of an older version is brought up to
    // date by its first command that needs it, and every line works on the upgraded database.
    void batchUpgradesAnOlderDatabase() {
        t->db().exec("ALTER TABLE wzdm DROP COLUMN auther");
        const QString file = lines("lines.csv", goods, 2);
        const QString import = QStringLiteral("import-document in \"%1\" --number %2 ") + header.join(' ');
        const QStringList batch{import.arg(file, "CG-2612010061"), import.arg(file, "CG-2612010062"),
                                import.arg(file, "CG-2612010063")};
        const test::Run r = kolvactl({"batch", write("upgrade.txt", batch.join('\n').toUtf8())});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QString("saved: CG-2612010061\nsaved: CG-2612010062\nsaved: CG-2612010063\n"));
        QCOMPARE(upgrade::missing(t->db()), QStringList());
        QCOMPARE(t->db().number("SELECT sum(wz_num) FROM in_all WHERE code LIKE 'CG-261201006%'"), 6.0);
    }

    // The maintenance commands of a batch share its connection; a restore replaces the database under it,
    // so the commands after a restore work on the restored database.
    void restoreInBatch() {
        const QString file = lines("lines.csv", goods, 2), backup = t->dir() + "/before restore";
        const QString import = QStringLiteral("import-document in \"%1\" --number %2 ") + header.join(' ');
        const QStringList batch{QStringLiteral("backup \"%1\"").arg(backup), import.arg(file, "CG-2612010051"), "check-amounts",
                                QStringLiteral("restore \"%1\"").arg(backup), import.arg(file, "CG-2612010052")};
        t->disconnect(); // the database to the batch alone, as a restore wants
        const test::Run r = kolvactl({"batch", write("restore.txt", batch.join('\n').toUtf8())});
        t->reconnect();
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("数据库已还原成功"), qPrintable(r.out));
        QCOMPARE(t->db().scalar("SELECT count(*) FROM in_name WHERE code = 'CG-2612010051'").toInt(), 0);
        QCOMPARE(t->db().number("SELECT sum(wz_num) FROM in_all WHERE code = 'CG-2612010052'"), 2.0);
    }
};

QTEST_GUILESS_MAIN(TestKolvactlBatch)
#include "tst_kolvactl_batch.moc"
