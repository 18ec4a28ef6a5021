// Bad input and failing machines: what the database engines say reaches the operator in the program's own
// words; hostile files are stored as they are or refused with nothing stored; a save killed at any moment
// leaves nothing partial.
#include "db.h"
#include "errors.h"
#include "gbk.h"
#include "seed.h"
#include "testdb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <csignal>
#include <functional>
#include <unistd.h>

using namespace kolva;

namespace {
const QString kSecret = QStringLiteral("秘密值-4711");

// Where an import stores what it reads, and how a line for it is written.
struct Target {
    QString name;
    QStringList command; // kolvactl arguments; "FILE" stands for the file
    QString header;
    int fields;          // fields of a line written (the rest are left out, as the readers allow)
    int keyAt, textAt, numberAt; // -1: none
    QString key;
    QString table, keyColumn, textColumn;

    QString line(const QString& text, const QString& number = QStringLiteral("1")) const {
        QStringList f(fields);
        f[keyAt] = key;
        f[textAt] = text;
        if (numberAt >= 0)
            f[numberAt] = number;
        return f.join(QLatin1Char(','));
    }
};

const QList<Target>& targets() {
    static const QList<Target> all{
        {"units", {"import", "units", "FILE"}, "计量单位", 1, 0, 0, -1, "", "units", "units", "units"},
        {"regions", {"import", "regions", "FILE"}, "地区", 1, 0, 0, -1, "", "region", "region", "region"},
        {"categories", {"import", "categories", "FILE"}, "商品类别代码,商品类别名称,简称,计量单位,备注", 2, 0, 1, -1, "Z9",
         "wzdml", "code", "name"},
        {"goods", {"import", "goods", "FILE"}, "图书代码,图书名称,图书类别,简称,开本/尺寸,计量单价,版别,定价", 8, 0, 1, 7,
         "B-00009", "wzdm", "code", "name"},
        {"suppliers", {"import", "suppliers", "FILE"}, "供应商代码,供应商名称", 2, 0, 1, -1, "C00009", "gfdm", "code", "unitname"},
        {"customers", {"import", "customers", "FILE"}, "客户代码,客户名称,简称,联系人,会员卡号,会员折扣", 6, 0, 1, 5, "C00009",
         "xfdm", "code", "unitname"},
        {"employees", {"import", "employees", "FILE"}, "姓名,工号", 2, 1, 0, -1, "099", "name", "code", "name"},
        {"stock-in lines",
         {"import-document", "in", "FILE", "--number", "CG-2612010009", "--department", "采购部", "--purchaser", "李建国",
          "--supplier", "C00001", "--store", "总仓"},
         "书号,图书名称,图书规格,计量单位,单价,数量,码洋,税率(％),实洋,备注", 10, 0, 9, 5, "A-00001", "in_all", "code", "remark"},
    };
    return all;
}

enum class Outcome { Stored, Refused, Either };

// The error an action throws (the test fails when it throws none).
DbError failure(const std::function<void()>& action) {
    try {
        action();
    } catch (const DbError& e) {
        return e;
    }
    return DbError(QStringLiteral("(no error)"));
}
} // namespace

class TestBadInput : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    QString engine_;

    Db& db() { return t->db(); }
    test::Run kolvactl(const QStringList& args) { return test::runProgram(KOLVACTL_BIN, args, *t); }

    // Hostile files for every import, the large ones (a million lines, a 50 MB line) or the others.
    static void addFileCases(bool big) {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("outcome");
        const QList<QPair<QString, Outcome>> kinds{
            {"UTF-8", Outcome::Refused},           {"character cut short", Outcome::Refused},
            {"NUL byte", Outcome::Refused},        {"CR line ends", Outcome::Stored},
            {"1000000 lines", Outcome::Stored},    {"50 MB line", Outcome::Either},
            {"quotes and semicolons", Outcome::Stored}, {"SQL text", Outcome::Stored},
            {"nan", Outcome::Refused},             {"infinity", Outcome::Refused},
            {"huge number", Outcome::Either},      {"a folder", Outcome::Refused},
            {"unreadable", Outcome::Refused},      {"spaces and Chinese in the path", Outcome::Stored},
        };
        for (int i = 0; i < targets().size(); ++i)
            for (const auto& [kind, outcome] : kinds) {
                if ((kind == "1000000 lines" || kind == "50 MB line") != big)
                    continue;
                const bool numeric = kind == "nan" || kind == "infinity" || kind == "huge number";
                if (numeric && targets()[i].numberAt < 0)
                    continue;
                QTest::newRow(qPrintable(targets()[i].name + ": " + kind)) << i << kind << int(outcome);
            }
    }
    // One hostile file: stored as it stands or refused with a message, nothing stored.
    void tryFile() {
        QFETCH(int, target);
        QFETCH(QString, kind);
        QFETCH(int, outcome);
        const Target& tg = targets()[target];
        auto count = [&] { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tg.table)).toInt(); };
        const int before = count();
        const int headersBefore = db().scalar("SELECT count(*) FROM in_name").toInt();
        const int books = db().scalar("SELECT count(*) FROM wzdm").toInt();

        QString text = QStringLiteral("红楼梦 第1版");
        QString number = QStringLiteral("1");
        QString path = t->dir() + "/bad input.csv";
        QByteArray bytes;
        const QByteArray head = gbk::encode(tg.header);
        if (kind == "quotes and semicolons")
            text = QStringLiteral("他说\"好\";再见' \\ %_");
        else if (kind == "SQL text")
            text = QStringLiteral("'); DROP TABLE %1; DELETE FROM wzdm; --").arg(tg.table);
        else if (kind == "50 MB line")
            text = QString(25 * 1024 * 1024, QChar(u'书'));
        else if (kind == "nan")
            number = "nan";
        else if (kind == "infinity")
            number = "-inf";
        else if (kind == "huge number")
            number = "1e308";
        if (tg.keyAt == tg.textAt && kind != "50 MB line")
            text.prepend(tg.key); // one-column lists: the value is the key
        const QByteArray line = gbk::encode(tg.line(text, number));
        if (kind == "UTF-8")
            bytes = (tg.header + "\r\n" + tg.line(text, number) + "\r\n").toUtf8();
        else if (kind == "character cut short")
            bytes = head + "\r\n" + line + "\xb1\r\n";
        else if (kind == "NUL byte")
            bytes = head + "\r\n" + line + QByteArray(1, '\0') + "\r\n";
        else if (kind == "CR line ends")
            bytes = head + "\r" + line + "\r";
        else if (kind == "1000000 lines")
            bytes = head + "\r\n" + (line + "\r\n").repeated(1000000);
        else
            bytes = head + "\r\n" + line + "\r\n";
        if (kind == "spaces and Chinese in the path")
            path = t->dir() + "/导入 文件/图书 清单 1.csv";
        if (kind == "a folder") {
            path = t->dir() + "/a folder.csv";
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile::remove(path); // not through a link an earlier case left
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
            f.close();
        }
        if (kind == "unreadable") {
            if (::geteuid() == 0) { // root reads any file: a name that leads nowhere is what it cannot read
                QVERIFY(QFile::remove(path));
                QVERIFY(QFile::link(t->dir() + "/no such file.csv", path));
            } else {
                QVERIFY(QFile::setPermissions(path, {}));
            }
        }

        QStringList args = tg.command;
        args[args.indexOf("FILE")] = path;
        const test::Run r = kolvactl(args);
        const bool stored = r.code == 0;
        if (Outcome(outcome) != Outcome::Either)
            QVERIFY2(stored == (Outcome(outcome) == Outcome::Stored), qPrintable(QString("exit %1: %2").arg(r.code).arg(r.err.left(300))));
        // Whatever is said is said briefly, in the program's words, without the file's text; and under the
        // sanitizers (KOLVA_SANITIZE) nothing they find.
        QVERIFY2(!r.err.contains("Sanitizer") && !r.err.contains("runtime error"), qPrintable(r.err.left(2000)));
        QVERIFY2(r.err.size() < 2000, qPrintable(r.err.left(300)));
        QVERIFY(!r.err.contains(text.left(200)) || text.size() < 20);
        if (stored) {
            QCOMPARE(count(), before + 1);
            // A list row by its key; the line of the document by the document's number.
            const QString key = tg.keyAt == tg.textAt ? text : tg.table == "in_all" ? tg.command.value(4) : tg.key;
            const QVariant got =
                db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(tg.textColumn, tg.table, tg.keyColumn), {key});
            QVERIFY2(got.toString() == text, "not stored as it stands");
            db().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tg.table, tg.keyColumn), {key});
            db().exec("DELETE FROM in_name");
            db().exec("DELETE FROM kc_name_all");
        } else {
            QVERIFY2(r.err.startsWith("kolvactl: ") && r.err.contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")),
                     qPrintable(r.err.left(300)));
            QCOMPARE(count(), before);
            QCOMPARE(db().scalar("SELECT count(*) FROM in_name").toInt(), headersBefore);
        }
        // The seeded books are all still there (a book a good file stored is removed above).
        QCOMPARE(db().scalar("SELECT count(*) FROM wzdm").toInt(), books);
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    // One database per engine: the bad files leave nothing behind, and what a good one stores is removed.
    void init() {
        QFETCH_GLOBAL(QString, engine);
        if (t && engine_ == engine)
            return;
        t = std::make_unique<test::TestDb>(engine);
        engine_ = engine;
        t->createSchema();
        test::seedBasicLists(db());
    }
    void cleanupTestCase() { t.reset(); }

    // Hostile files for every import: each is stored as it stands or refused with a message, nothing stored.
    // The large ones are a part of their own, as they take most of the time.
    void badFiles_data() { addFileCases(false); }
    void badFiles() { tryFile(); }
    void bigFiles_data() { addFileCases(true); }
    void bigFiles() { tryFile(); }

    // A 200-line save killed at random moments: every document is there whole or not at all, and the stock
    // balances are exactly what the stored lines add up to.
    void killedSaves() {
        QStringList lines{"书号,图书名称,图书规格,计量单位,单价,数量,码洋,税率(％),实洋,备注"};
        {
            Db::Transaction tx(db());
            for (int i = 1; i <= 200; ++i) {
                const QString code = QStringLiteral("K-%1").arg(i, 5, 10, QChar('0'));
                db().exec("INSERT INTO wzdm (code, name, units, all_price) VALUES (?, '书', '本', 10)", {code});
                lines << code + ",书,,本,10,2,,100,,";
            }
            tx.commit();
        }
        const QString file = t->dir() + "/200.csv";
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(gbk::encodeLines(lines));
        f.close();
        auto args = [&](int n) {
            return QStringList{"import-document", "in", file, "--number", QStringLiteral("KS-261201%1").arg(n, 4, 10, QChar('0')),
                               "--department", "采购部", "--purchaser", "李建国", "--supplier", "C00001", "--store", "总仓"};
        };
        QElapsedTimer whole;
        whole.start();
        const test::Run first = kolvactl(args(0));
        QVERIFY2(first.code == 0, qPrintable(first.err));
        const qint64 full = whole.elapsed();

        const QProcessEnvironment env = test::programEnvironment(*t);
        auto* rng = QRandomGenerator::global();
        int finished = 0;
        constexpr int kRuns = 12;
        for (int n = 1; n <= kRuns; ++n) {
            QProcess p;
            p.setWorkingDirectory(t->dir());
            p.setProcessEnvironment(env);
            p.start(KOLVACTL_BIN, args(n));
            QVERIFY(p.waitForStarted());
            QThread::msleep(rng->bounded(quint32(full + 1)));
            if (p.state() == QProcess::Running)
                ::kill(pid_t(p.processId()), SIGKILL);
            p.waitForFinished();
            finished += p.exitStatus() == QProcess::NormalExit;
        }
        qInfo("%d of %d saves were killed (a whole save takes %lld ms)", kRuns - finished, kRuns, full);
        QThread::msleep(500); // the server notices a client gone and rolls its transaction back

        for (int n = 0; n <= kRuns; ++n) {
            const QString number = args(n)[4];
            const int headers = db().scalar("SELECT count(*) FROM in_name WHERE code = ?", {number}).toInt();
            const int stored = db().scalar("SELECT count(*) FROM in_all WHERE code = ?", {number}).toInt();
            QVERIFY2((headers == 0 && stored == 0) || (headers == 1 && stored == 200),
                     qPrintable(QString("%1: %2 header(s), %3 line(s)").arg(number).arg(headers).arg(stored)));
        }
        QCOMPARE(db().number("SELECT sum(num) FROM kc_name_all WHERE code1 LIKE 'K-%'"),
                 db().number("SELECT sum(wz_num) FROM in_all WHERE wz_code LIKE 'K-%'"));
        if (!t->isPostgres())
            QCOMPARE(db().scalar("PRAGMA integrity_check").toString(), QString("ok"));
        db().exec("DELETE FROM in_all");
        db().exec("DELETE FROM in_name");
        db().exec("DELETE FROM kc_name_all");
    }

    // The faults an operator can meet, each in the program's words, with the engine's text kept aside and
    // no bound value in the message.
    void engineFaults() {
        const bool pg = t->isPostgres();
        const QString balance = QStringLiteral("INSERT INTO kc_name_all (code1, store, num) VALUES (?, '总仓', 1)");
        db().exec(balance, {kSecret});
        struct Cleanup {
            test::TestDb& t;
            ~Cleanup() {
                t.reconnect(); // the connection may be the one the server dropped
                t.db().exec("DELETE FROM kc_name_all");
            }
        } cleanup{*t};

        struct Case {
            QString name;
            std::function<void()> action;
            QString message;
        };
        std::unique_ptr<Db> other = t->connect();
        QList<Case> cases{
            {"duplicate key", [&] { db().exec(balance, {kSecret}); }, "数据重复,恢复原来数据库"},
            {"locked by another client",
             [&] {
                 db().exec(pg ? "SET lock_timeout = '200ms'" : "PRAGMA busy_timeout = 200");
                 Db::Transaction holds(*other);
                 other->exec("UPDATE kc_name_all SET num = 2 WHERE code1 = ?", {kSecret});
                 db().exec("UPDATE kc_name_all SET num = 3 WHERE code1 = ?", {kSecret});
             },
             "数据库正被其他用户锁定,请稍后再试"},
            {"unknown table", [&] { db().exec("SELECT * FROM no_such_table WHERE code = ?", {kSecret}); },
             "数据库出错,恢复原来数据库"},
        };
        DbParams wrong = t->params();
        DbParams nowhere = t->params();
        if (pg) {
            wrong.password = kSecret;
            cases << Case{"login refused", [&] { Db refused(wrong); }, "数据库登录名或密码不对"};
            nowhere.port = 1;
            cases << Case{"no server", [&] { Db refused(nowhere); },
                          QStringLiteral("无法连接数据库服务器 %1:1 上的数据库 %2").arg(nowhere.host, nowhere.database)};
            cases << Case{"NUL byte in text",
                          [&] { db().exec("INSERT INTO units (units) VALUES (?)", {kSecret + QChar(0) + "x"}); },
                          ""}; // the engine's reading of it varies; what matters is that no value is shown
            cases << Case{"connection lost",
                          [&] {
                              const QVariant pid = db().scalar("SELECT pg_backend_pid()");
                              other->exec("SELECT pg_terminate_backend(?)", {pid});
                              db().exec("SELECT code1 FROM kc_name_all WHERE code1 = ?", {kSecret});
                          },
                          "与数据库的连接中断了,恢复原来数据库"};
        } else {
            wrong.database = t->dir() + "/no-such-folder/" + kSecret + ".db";
            cases << Case{"file cannot be opened", [&] { Db refused(wrong); }, "无法打开数据库文件 " + wrong.database};
            // The file may grow no further, as on a full disk: the operator learns why.
            cases << Case{"disk full",
                          [&] {
                              db().exec(QStringLiteral("PRAGMA max_page_count = %1").arg(db().scalar("PRAGMA page_count").toInt() + 1));
                              for (int i = 0; i < 100; ++i)
                                  db().exec("INSERT INTO units (units) VALUES (?)", {kSecret + QString(3000, QChar('x')) + QString::number(i)});
                          },
                          "磁盘空间不足,数据没有保存,恢复原来数据库"};
        }
        for (const Case& c : cases) {
            const DbError e = failure(c.action);
            QVERIFY2(e.text() != "(no error)", qPrintable(c.name));
            if (!c.message.isEmpty())
                QCOMPARE(e.text(), c.message);
            if (c.name != "file cannot be opened")
                QVERIFY2(!e.text().contains(kSecret), qPrintable(c.name + ": " + e.text()));
            QVERIFY2(!e.detail().isEmpty(), qPrintable(c.name));
            QVERIFY2(e.text().contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")), qPrintable(c.name + ": " + e.text()));
        }
    }
};

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
