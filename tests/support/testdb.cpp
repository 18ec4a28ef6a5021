/*
 * Gives tests throwaway databases on SQLite or on a PostgreSQL test server reached through the
 * KOLVA_TEST_PG* variables, and points the project's programs at them. TestDb keeps a SQLite file
 * in its temporary folder, or creates a uniquely named PostgreSQL database through the maintenance
 * database and drops it again when destroyed. programEnvironment (used by runProgram) hands the
 * connection to a child process, and exportConnection hands it to the current process; both use
 * ip.txt and the KOLVA_DB_* variables. pdfText reads printed output through the pdftotext tool.
 */
#include "testdb.h"
#include "gbk.h"
#include "handoff.h"
#include "upgrade.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace kolva::test {

namespace {
// Shared by every TestDb in the process; together with the pid it keeps database names distinct
// within one process and across test processes sharing the server.
QAtomicInt counter;
}

bool pgConfigured() { return qEnvironmentVariableIsSet("KOLVA_TEST_PGPORT"); }

DbParams pgParams(const QString& database) {
    DbParams p;
    p.dialect = Dialect::Postgres;
    p.host = qEnvironmentVariable("KOLVA_TEST_PGHOST", QStringLiteral("127.0.0.1"));
    p.port = qEnvironmentVariableIntValue("KOLVA_TEST_PGPORT");
    p.user = qEnvironmentVariable("KOLVA_TEST_PGUSER");
    p.password = qEnvironmentVariable("KOLVA_TEST_PGPASSWORD");
    p.database = database;
    return p;
}

void addEngines() {
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    // A nonzero KOLVA_TEST_REQUIRE_PG makes a missing server abort the run instead of quietly
    // testing SQLite alone.
    if (pgConfigured())
        QTest::newRow("postgres") << QStringLiteral("postgres");
    else if (qEnvironmentVariableIntValue("KOLVA_TEST_REQUIRE_PG"))
        qFatal("KOLVA_TEST_REQUIRE_PG is set but the PostgreSQL test server is not configured");
}

TestDb::TestDb(const QString& engine) {
    setProgramDir(dir_.path());
    if (engine == QLatin1String("postgres")) {
        // For example kt_4711_0, then kt_4711_1 for process 4711; the name is made only of
        // letters, digits and underscores, so it can go into the SQL unquoted.
        pgName_ = QStringLiteral("kt_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
        {
            // The block closes the maintenance connection before the new database is opened; the
            // DROP first removes a leftover from an earlier process that had the same pid.
            Db admin(pgParams(QStringLiteral("postgres")));
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgName_));
            admin.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(pgName_));
        }
        params_ = pgParams(pgName_);
    } else {
        params_.dialect = Dialect::Sqlite;
        // The file lives in the temporary folder and is deleted with it.
        params_.database = dir_.filePath(QStringLiteral("kolva_shu.db"));
    }
    db_ = std::make_unique<Db>(params_);
}

TestDb::~TestDb() {
    // The own connection is closed first; WITH (FORCE) also ends other sessions, such as those
    // from connect() or a started program. Errors are swallowed because a destructor must not
    // throw, so at worst the database is left behind.
    db_.reset();
    if (!pgName_.isEmpty()) {
        try {
            Db admin(pgParams(QStringLiteral("postgres")));
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName_));
        } catch (...) {
        }
    }
}

void TestDb::reconnect() {
    // The old connection is closed before the new one opens, so its temporary tables are gone.
    db_.reset();
    db_ = std::make_unique<Db>(params_);
}

void TestDb::createSchema() { upgrade::run(*db_); }

QProcessEnvironment programEnvironment(const TestDb& db) {
    // Rewritten on every call: "." for SQLite or the server host, ended by CRLF.
    QFile ip(db.dir() + QStringLiteral("/ip.txt"));
    if (ip.open(QIODevice::WriteOnly))
        ip.write(db.isPostgres() ? (db.params().host + QStringLiteral("\r\n")).toUtf8() : QByteArray(".\r\n"));
    ip.close();
    // The operator a client logged on last: the super user, unless the test names another.
    QFile name(db.dir() + QStringLiteral("/name.txt"));
    // Written only when absent, so a name.txt the test placed there stays.
    if (!name.exists() && name.open(QIODevice::WriteOnly))
        name.write(gbk::encodeLines({QStringLiteral("超级用户")}));
    name.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KOLVA_CONFIG"), db.dir() + QStringLiteral("/kolva.conf"));
    if (db.isPostgres()) {
        env.insert(QStringLiteral("KOLVA_DB_DRIVER"), QStringLiteral("postgres"));
        env.insert(QStringLiteral("KOLVA_DB_USER"), db.params().user);
        env.insert(QStringLiteral("KOLVA_DB_PASSWORD"), db.params().password);
        env.insert(QStringLiteral("KOLVA_DB_PORT"), QString::number(db.params().port));
        env.insert(QStringLiteral("KOLVA_DB_NAME"), db.params().database);
    } else {
        env.insert(QStringLiteral("KOLVA_DB_DRIVER"), QStringLiteral("sqlite"));
    }
    return env;
}

Run runProgram(const QString& program, const QStringList& args, const TestDb& db, const QMap<QString, QString>& extraEnv) {
    QProcessEnvironment env = programEnvironment(db);
    // Inserted after the defaults, so these override them.
    for (auto it = extraEnv.cbegin(); it != extraEnv.cend(); ++it)
        env.insert(it.key(), it.value());
    QProcess p;
    p.setWorkingDirectory(db.dir());
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Waits at most five minutes (300000 ms) and then kills the program; an abnormal exit is
    // reported as code -1.
    if (!p.waitForFinished(300000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A timeout, or pdftotext not being available, gives an empty string; "-" sends the text to
    // standard output.
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TestDb::exportConnection() const {
    // Sets the variables of this process itself, so connection code running here reaches the same
    // database that programEnvironment gives a child.
    qputenv("KOLVA_CONFIG", dir_.filePath(QStringLiteral("kolva.conf")).toUtf8());
    if (isPostgres()) {
        qputenv("KOLVA_DB_DRIVER", "postgres");
        qputenv("KOLVA_DB_USER", params_.user.toUtf8());
        qputenv("KOLVA_DB_PASSWORD", params_.password.toUtf8());
        qputenv("KOLVA_DB_PORT", QByteArray::number(params_.port));
        qputenv("KOLVA_DB_NAME", params_.database.toUtf8());
        handoff::writeLine(QString::fromLatin1(handoff::kIp), params_.host);
    } else {
        qputenv("KOLVA_DB_DRIVER", "sqlite");
        handoff::writeLine(QString::fromLatin1(handoff::kIp), QStringLiteral("."));
    }
}

} // namespace kolva::test
