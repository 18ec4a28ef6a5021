/*
 * Covers process start: the single-instance guard across processes, displays and users, a client's
 * first start in an empty directory, and kolvactl's init and check commands with their error
 * output. Children run through run() with baseEnv, which points KOLVA_CONFIG into a temporary
 * directory and removes the KOLVA_DB_* variables so the host's settings don't reach them. The same
 * binary acts as a guard holder when started with --hold NAME: it takes the guard, prints held or
 * busy and sleeps, which lets a test hold a name from another process.
 */
#include "singleinstance.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace kolva;

namespace {
// The pid keeps the guard names of parallel test runs apart.
const QString kGuardName = QStringLiteral("kolva-test-guard-%1").arg(QCoreApplication::applicationPid());

struct Run {
    int exitCode;
    QString out;
    QString err;
};

// Waits up to 60 s; on timeout kills the child and returns -1 with err "timeout". Output is read
// only after the child ends.
Run run(const QString& program, const QStringList& args, const QString& cwd, const QProcessEnvironment& env) {
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        return {-1, {}, QStringLiteral("timeout")};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QProcessEnvironment baseEnv(const QString& configDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the GUI client start without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KOLVA_CONFIG", configDir + "/kolva.conf");
    for (const char* v : {"KOLVA_DB_DRIVER", "KOLVA_DB_USER", "KOLVA_DB_PASSWORD", "KOLVA_DB_PORT", "KOLVA_DB_NAME"})
        env.remove(v);
    return env;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // Opening for writing truncates, so the file holds exactly these bytes.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void oneClientPerMachine() {
        // Another process holds the guard.
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {"--hold", kGuardName});
        // Waits for the holder's line so the guard is taken before it is tested here.
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
        QVERIFY(!SingleInstance(kGuardName).acquired());

        // A second client shows the warning and ends with 0 without touching any file.
        QTemporaryDir programDir, logDir;
        QProcessEnvironment env = baseEnv(logDir.path());
        // KOLVA_INSTANCE_NAME makes the client use the held name, and KOLVA_MESSAGE_LOG lets its
        // messages be read back from a file.
        env.insert("KOLVA_INSTANCE_NAME", kGuardName);
        env.insert("KOLVA_MESSAGE_LOG", logDir.filePath("messages.log"));
        const Run r = run(CLIENT_BIN, {}, programDir.path(), env);
        QCOMPARE(r.exitCode, 0);
        QFile log(logDir.filePath("messages.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // One line holding the message kind, caption and text separated by tabs.
        QCOMPARE(QString::fromUtf8(log.readAll()), QString("warn\t警告!\t本程序已经在运行，你不能再次运行本程序!\n"));
        // The client's working directory stays empty.
        QCOMPARE(QDir(programDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

        // A crashed client does not block the next start.
        holder.kill();
        holder.waitForFinished();
        QVERIFY(SingleInstance(kGuardName).acquired());
    }

    // The guard is per user session: a client on another display, or of another user, blocks nobody.
    void oneClientPerUserSession() {
        const QByteArray display = qgetenv("DISPLAY");
        // The holder inherits display :71 from this process; the name is then busy on :71 and free
        // after switching to :72.
        qputenv("DISPLAY", ":71");
        QProcess holder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("WAYLAND_DISPLAY");
        holder.setProcessEnvironment(env);
        holder.start(QCoreApplication::applicationFilePath(), {"--hold", kGuardName + "-session"});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
        QVERIFY(!SingleInstance(kGuardName + "-session").acquired());
        qputenv("DISPLAY", ":72");
        QVERIFY(SingleInstance(kGuardName + "-session").acquired());
        holder.kill();
        holder.waitForFinished();

        // Only root can become another user: the child drops to gid and uid 65534, takes the
        // guard, reports 'h' or 'b' through the pipe and pauses until killed.
        if (::getuid() == 0) {
            // A process of another user holds the name on this display; this user still starts.
            int ready[2];
            QVERIFY(::pipe(ready) == 0);
            const pid_t child = ::fork();
            if (child == 0) {
                // The group id goes first, because once the user id is dropped the group can no
                // longer be changed.
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(1);
                SingleInstance guard(kGuardName + "-session");
                const char held = guard.acquired() ? 'h' : 'b';
                (void)!::write(ready[1], &held, 1);
                ::pause();
                ::_exit(0);
            }
            char held = 0;
            // The blocking read ensures the child holds the guard before this process tries.
            QCOMPARE(::read(ready[0], &held, 1), ssize_t(1));
            QCOMPARE(held, 'h');
            QVERIFY(SingleInstance(kGuardName + "-session").acquired());
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            ::close(ready[0]);
            ::close(ready[1]);
        }
        // isNull tells an unset DISPLAY from an empty one, so the original state is restored.
        if (display.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", display);
    }

    // The client, started in an empty directory, creates kolva_shu.db there within 20 s; after it
    // is killed, ip.txt holds "." with CRLF and no message was logged.
    void firstStartCreatesTheAddressAndTheDatabase() {
        QTemporaryDir programDir, logDir;
        QProcessEnvironment env = baseEnv(logDir.path());
        env.insert("KOLVA_INSTANCE_NAME", kGuardName + "-first");
        env.insert("KOLVA_MESSAGE_LOG", logDir.filePath("messages.log"));
        QProcess client;
        client.setWorkingDirectory(programDir.path());
        client.setProcessEnvironment(env);
        client.start(CLIENT_BIN, {});
        QVERIFY(client.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(programDir.filePath("kolva_shu.db")), 20000);
        client.kill();
        client.waitForFinished();
        QFile ip(programDir.filePath("ip.txt"));
        QVERIFY(ip.open(QIODevice::ReadOnly));
        QCOMPARE(ip.readAll(), QByteArray(".\r\n"));
        QVERIFY(!QFile::exists(logDir.filePath("messages.log"))); // nothing to report
    }

    void kolvactlInitAndCheck() {
        QTemporaryDir dir;
        const QProcessEnvironment env = baseEnv(dir.path());
        // check on an empty database exits 1 and lists the missing tables, such as wzdm.
        Run r = run(KOLVACTL_BIN, {"check"}, dir.path(), env);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.contains("missing: wzdm\n"));
        r = run(KOLVACTL_BIN, {"init"}, dir.path(), env);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains("create kc_name_all"));
        // A second init finds nothing to do.
        r = run(KOLVACTL_BIN, {"init"}, dir.path(), env);
        QCOMPARE(r.out, QString("database is up to date\n"));
        r = run(KOLVACTL_BIN, {"check"}, dir.path(), env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QString("schema complete\n"));
    }

    void kolvactlBadAddresses_data() {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QByteArray>("ip");
        QTest::addColumn<QString>("password");
        QTest::newRow("unreachable server") << "postgres" << QByteArray("127.0.0.1:1\r\n") << "";
        QTest::newRow("no such host") << "postgres" << QByteArray("no-such-host.invalid\r\n") << "";
        QTest::newRow("unwritable directory") << "sqlite" << QByteArray("/proc\r\n") << "";
        QTest::newRow("missing directory") << "sqlite" << QByteArray("/nonexistent/dir\r\n") << "";
        // The refused-login row needs a configured test server and carries a wrong password that
        // must not appear in any output.
        if (test::pgConfigured())
            QTest::newRow("refused login")
                << "postgres"
                << QString("%1:%2\r\n").arg(qEnvironmentVariable("KOLVA_TEST_PGHOST"), qEnvironmentVariable("KOLVA_TEST_PGPORT")).toUtf8()
                << "Wrong-Secret-42";
    }
    void kolvactlBadAddresses() {
        QFETCH(QString, driver);
        QFETCH(QByteArray, ip);
        QFETCH(QString, password);
        QTemporaryDir dir;
        writeFile(dir.filePath("ip.txt"), ip);
        QProcessEnvironment env = baseEnv(dir.path());
        env.insert("KOLVA_DB_DRIVER", driver);
        env.insert("KOLVA_DB_USER", "kolva");
        if (!password.isEmpty())
            env.insert("KOLVA_DB_PASSWORD", password);
        const Run r = run(KOLVACTL_BIN, {"init"}, dir.path(), env);
        // Every bad address ends kolvactl with a nonzero code and a single stderr line starting
        // "kolvactl: ".
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.startsWith("kolvactl: "), qPrintable(r.err));
        QVERIFY2(r.err.trimmed().count('\n') == 0, qPrintable(r.err));
        if (!password.isEmpty())
            QVERIFY(!r.err.contains(password) && !r.out.contains(password));
        // Nothing besides ip.txt is left in the directory, so a failed init creates no database
        // file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"ip.txt"});
    }
};

int main(int argc, char** argv) {
    // With --hold NAME, take the guard, report, and sleep five minutes so the guard stays held
    // until the test kills this process.
    if (argc == 3 && std::strcmp(argv[1], "--hold") == 0) {
        SingleInstance guard(QString::fromUtf8(argv[2]));
        std::printf("%s\n", guard.acquired() ? "held" : "busy");
        // Flushed so the parent's waitForReadyRead sees the line at once; stdout to a pipe is
        // buffered.
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::minutes(5));
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestStartup t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_startup.moc"
