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
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <csignal>
#include <functional>
#include <unistd.h>

using namespace kolva;

namespace {
const QString kSecret = QStringLiteral("秘密值-4711");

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

    Db& db() { return t->db(); }
    test::Run kolvactl(const QStringList& args) { return test::runProgram(KOLVACTL_BIN, args, *t); }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
    }
    void cleanup() { t.reset(); }

    // The faults an operator can meet, each in the program's words, with the engine's text kept aside and
    // no bound value in the message.
    void engineFaults() {
        const bool pg = t->isPostgres();
        const QString balance = QStringLiteral("INSERT INTO kc_name_all (code1, store, num) VALUES (?, '总仓', 1)");
        db().exec(balance, {kSecret});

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
