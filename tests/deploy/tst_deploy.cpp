// The deployment programs: setaddr and autoaddr writing ip.txt, the updater replacing a program file, the
// installer's two installations, and kolvactl server-setup on the PostgreSQL test server.
#include "chg_ip.h"
#include "chg_ip_auto.h"
#include "connection.h"
#include "db.h"
#include "discovery.h"
#include "gbk.h"
#include "handoff.h"
#include "messageservice.h"
#include "odbc_setup.h"
#include "serversetup.h"
#include "settings.h"
#include "singleinstance.h"
#include "testdb.h"
#include "update1.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace kolva;

namespace {

// Returns "<missing>" when the file cannot be opened, so a comparison can tell a file that was
// never written from an empty one. installerNetwork's rows expect this marker for ip.txt and
// ip1.txt when setup is declined or fails.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// QVERIFY inside this void helper records a failure and returns from the helper only. The calling
// test keeps running but is already marked failed.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A stand-in for avahi-browse, first on PATH: prints `output` and exits with `code`.
struct BrowseStub {
    // The script lives in this directory, which is removed together with the stub. The PATH entry
    // therefore only points at a real file while the stub exists.
    QTemporaryDir dir;
    // This member initializer runs before the constructor body prepends dir to PATH, so it
    // captures the PATH from before the stub and the destructor can put it back.
    QByteArray oldPath = qgetenv("PATH");
    BrowseStub(const QByteArray& output, int code = 0) {
        const QString script = dir.filePath(QStringLiteral("avahi-browse"));
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        // The quoted heredoc delimiter 'END' stops the shell from expanding $ or backquotes, so
        // output is printed byte for byte. Output must be empty or end in a newline, or END would
        // join its last line. For example, BrowseStub("", 1) prints nothing and exits with status
        // 1.
        f.write("#!/bin/sh\ncat <<'END'\n" + output + "END\nexit " + QByteArray::number(code) + "\n");
        f.close();
        // The owner needs the execute bit for the shell to run the script by name through PATH.
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        // Prepending puts this directory ahead of any installed avahi-browse, so the programs
        // under test run the script instead.
        qputenv("PATH", QFile::encodeName(dir.path()) + ':' + oldPath);
    }
    // Restores the PATH saved at construction, so each stub only affects the test that declares
    // it.
    ~BrowseStub() { qputenv("PATH", oldPath); }
};

// A port nothing listens on.
quint16 closedPort() {
    // Listening without a port number binds one the system picks. The server closes when it is
    // destroyed on return, so connecting to the returned port is refused.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

} // namespace

// Each test runs inside dir_. Because init empties it and makes it both the working and the
// program directory, relative names such as ip.txt, ip1.txt and the "ran" file that the installer
// steps touch all land in it.
class TestDeploy : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // The working directory at construction. cleanup returns to it so nothing keeps running inside
    // dir_, which the next init wipes.
    QString home_ = QDir::currentPath();
    // The absolute path of ip.txt in the test directory. The forms write the file by its relative
    // name, which resolves here because init changes the current directory.
    QString ip() const { return dir_.filePath(QStringLiteral("ip.txt")); }

private slots:
    // Runs before every test function and every data row. Removing and recreating dir_ means files
    // left by one row (ip.txt, lib, ran, kolva.conf) cannot satisfy the expectations of another
    // row.
    void init() {
        QVERIFY(dir_.isValid());
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        QDir::setCurrent(dir_.path());
        setProgramDir(dir_.path());
    }
    // Undoes the qputenv calls the tests make, so a discovery port, install directory or config
    // path does not leak into the next test.
    void cleanup() {
        QDir::setCurrent(home_);
        qunsetenv("KOLVA_DISCOVERY_PORT");
        qunsetenv("KOLVA_INSTALL_DIR");
        qunsetenv("KOLVA_CONFIG");
    }

    void setaddr_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("written"); // "" = nothing written
        QTest::addColumn<QString>("said");
        // The default row keeps the edit's initial "." and expects it written as ".\r\n"; every
        // line ip.txt gets ends in CRLF.
        QTest::newRow("default") << QString() << QByteArray(".\r\n") << QStringLiteral("ip地址修改完毕");
        QTest::newRow("address") << QStringLiteral("192.168.1.10:5433") << QByteArray("192.168.1.10:5433\r\n")
                                 << QStringLiteral("ip地址修改完毕");
        // Blanks are trimmed before writing: "  shop-server " becomes "shop-server\r\n".
        QTest::newRow("blanks around") << QStringLiteral("  shop-server ") << QByteArray("shop-server\r\n")
                                       << QStringLiteral("ip地址修改完毕");
        // A non-ASCII name is expected in GBK bytes from gbk::encode, not UTF-8, followed by CRLF.
        QTest::newRow("chinese name") << QStringLiteral("书店服务器") << gbk::encode(QStringLiteral("书店服务器")) + "\r\n"
                                      << QStringLiteral("ip地址修改完毕");
        // Both this row and "blanks only" are refused with ip地址不能为空. "   " counts as empty after
        // trimming, and in both cases the file is left alone.
        QTest::newRow("empty") << QStringLiteral("") << QByteArray() << QStringLiteral("ip地址不能为空");
        QTest::newRow("blanks only") << QStringLiteral("   ") << QByteArray() << QStringLiteral("ip地址不能为空");
    }
    void setaddr() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, written);
        QFETCH(QString, said);
        // An earlier address is written first, so the refused rows prove the file is neither
        // truncated nor rewritten.
        writeBytes(ip(), "10.0.0.5\r\n");
        ui::MessageRecorder rec;
        Tchg_ipForm form;
        form.show();
        auto* edit = form.findChild<QLineEdit*>(QStringLiteral("ipEdit"));
        QCOMPARE(edit->text(), QStringLiteral("."));
        // Only the default row leaves the edit as it is. Every other row replaces its text, and
        // the "empty" row sets it to "".
        if (!QTest::currentDataTag() || qstrcmp(QTest::currentDataTag(), "default") != 0)
            edit->setText(typed);
        form.findChild<QPushButton*>(QStringLiteral("YesBitBtn"))->click();
        QCOMPARE(rec.said(), QStringList{said});
        QCOMPARE(readBytes(ip()), written.isEmpty() ? QByteArray("10.0.0.5\r\n") : written);
        // The same check holds after both success and refusal.
        QVERIFY(form.isVisible()); // the window stays open
    }

    void parseBrowse() {
        // The addresses treated as this machine's own. A server announced at one of them is
        // reported as "." rather than by address.
        const QList<QHostAddress> own{QHostAddress(QStringLiteral("192.168.7.5"))};
        const QByteArray out =
            "+;eth0;IPv4;kolva_shu on shop;_postgresql._tcp;local\n"
            "=;eth0;IPv6;kolva_shu on shop;_postgresql._tcp;local;shop.local;fe80::1;5432;\"database=kolva_shu\"\n"
            "=;eth0;IPv6;kolva_shu on store;_postgresql._tcp;local;store.local;2001:db8::7;5432;\n"
            "=;eth0;IPv4;kolva_shu on shop;_postgresql._tcp;local;shop.local;192.168.7.20;5432;\"database=kolva_shu\"\n"
            "=;wlan0;IPv4;kolva_shu on shop;_postgresql._tcp;local;shop.local;192.168.7.20;5432;\n"
            "=;eth0;IPv4;other;_postgresql._tcp;local;other.local;192.168.7.21;5433;\n"
            "=;eth0;IPv4;this;_postgresql._tcp;local;me.local;192.168.7.5;5432;\n"
            "=;eth0;IPv4;broken;_postgresql._tcp;local;x.local;not-an-address;5432;\n";
        QCOMPARE(deploy::parseBrowse(out, own),
                 (QStringList{QStringLiteral("192.168.7.20"), QStringLiteral("192.168.7.21:5433"), QStringLiteral("."),
                              QStringLiteral("2001:db8::7")}));
    }

    // autoaddr writes what the announcement gives, then one empty line, and says "软件安装完毕".
    void autoaddrAnnouncement() {
        // Two servers: 5432 is written bare, 6543 is appended as ":6543", and each goes on its own
        // CRLF line ahead of the closing empty line.
        BrowseStub stub("=;eth0;IPv4;kolva_shu on shop;_postgresql._tcp;local;shop.local;192.168.7.20;5432;\n"
                        "=;eth0;IPv4;other;_postgresql._tcp;local;other.local;192.168.7.21;6543;\n");
        ui::MessageRecorder rec;
        Tchg_ip_autoForm form;
        // GetSQLServerListtoip reports success with true, and autoaddrNoneFound expects false when
        // nothing is found.
        QVERIFY(form.GetSQLServerListtoip());
        QCOMPARE(rec.said(), QStringList{QStringLiteral("软件安装完毕")});
        QCOMPARE(readBytes(ip()), QByteArray("192.168.7.20\r\n192.168.7.21:6543\r\n\r\n"));
    }

    // Without an announcement the subnet is probed: the PostgreSQL test server on its port is found as this
    // machine with that port; a port that accepts but does not speak PostgreSQL is not.
    void autoaddrProbe() {
        if (!test::pgConfigured())
            QSKIP("the PostgreSQL test server is not configured");
        // The port is read from the same environment that test::pgConfigured() checks, so it is
        // set whenever this line is reached.
        const quint16 pgPort = quint16(qEnvironmentVariableIntValue("KOLVA_TEST_PGPORT"));
        // silent accepts connections but never answers. probePostgres must therefore wait for a
        // PostgreSQL reply, not just count a port that accepts.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        const QList<QHostAddress> local{QHostAddress(QHostAddress::LocalHost)};
        // probePostgres returns the addresses whose port answered as PostgreSQL. The test server
        // yields the loopback address, while the silent and closed ports yield none within their
        // timeouts.
        QCOMPARE(deploy::probePostgres(local, pgPort, 1500), local);
        QVERIFY(deploy::probePostgres(local, silent.serverPort(), 500).isEmpty());
        QVERIFY(deploy::probePostgres(local, closedPort(), 500).isEmpty());

        // Empty output with exit status 0 means no announcements, which forces the probe.
        // KOLVA_DISCOVERY_PORT makes that probe use the test server's port.
        BrowseStub stub("");
        qputenv("KOLVA_DISCOVERY_PORT", QByteArray::number(pgPort));
        ui::MessageRecorder rec;
        Tchg_ip_autoForm form;
        QVERIFY(form.GetSQLServerListtoip());
        // A server found by probing is written as address:port, followed by the empty line.
        QCOMPARE(readBytes(ip()), QStringLiteral("127.0.0.1:%1\r\n\r\n").arg(pgPort).toLatin1());
        // What was written is a server name the client connects with.
        Settings settings;
        settings.setValue(QStringLiteral("driver"), QStringLiteral("postgres"));
        const DbParams p = connectionParams(handoff::readFirstLine(QStringLiteral("ip.txt")), settings);
        QCOMPARE(p.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(p.port, int(pgPort));
    }

    // Nothing found: the address that was there stays, and the operator is told why instead of "软件安装完毕".
    void autoaddrNoneFound() {
        writeBytes(ip(), "10.0.0.5\r\n");
        // Browsing fails with status 1 and no output, and the probe is pointed at a refused port.
        // Neither discovery path finds anything.
        BrowseStub stub("", 1);
        qputenv("KOLVA_DISCOVERY_PORT", QByteArray::number(closedPort()));
        ui::MessageRecorder rec;
        Tchg_ip_autoForm form;
        // false marks failure. Exactly one message is expected: it opens with 没有找到局域网中的数据库服务器 and
        // also carries 局域网服务发布查询失败, which reports the failed browse.
        QVERIFY(!form.GetSQLServerListtoip());
        QCOMPARE(rec.said().size(), 1);
        QVERIFY2(rec.said().first().startsWith(QStringLiteral("没有找到局域网中的数据库服务器")), qPrintable(rec.said().first()));
        QVERIFY(rec.said().first().contains(QStringLiteral("局域网服务发布查询失败")));
        QCOMPARE(readBytes(ip()), QByteArray("10.0.0.5\r\n"));
    }

    // chosenName is the unpacked file the dialog returns. Only a name matching the installed
    // "client" is accepted. clientDisplay "-" means no client instance is running.
    void updater_data() {
        QTest::addColumn<QString>("chosenName");
        QTest::addColumn<QString>("clientDisplay"); // "-": no client; else the display it runs on
        QTest::addColumn<QString>("said");
        QTest::addColumn<QByteArray>("installed");
        // The test's own display, used by the row in which the client runs on the same desktop as
        // the updater.
        const QString here = qEnvironmentVariable("DISPLAY");
        QTest::newRow("same name") << "client" << "-" << "软件更新完毕" << QByteArray("new program");
        QTest::newRow("no counterpart") << "client2" << "-" << "更新文件选择错误，请重新选择" << QByteArray("old program");
        QTest::newRow("client running") << "client" << here << "主程序正在运行，请先关闭主程序再更新"
                                        << QByteArray("old program");
        // The updater as the administrator runs without the desktop's display: a client on any display counts.
        QTest::newRow("client on another display") << "client" << ":93" << "主程序正在运行，请先关闭主程序再更新"
                                                   << QByteArray("old program");
    }
    // Replaces lib/client, whose KOLVA_INSTALL_DIR points the updater at lib, with the file chosen
    // in the dialog. Then it checks the messages, the contents, the permissions and the label.
    void updater() {
        QFETCH(QString, chosenName);
        QFETCH(QString, clientDisplay);
        QFETCH(QString, said);
        QFETCH(QByteArray, installed);
        const QString install = dir_.filePath(QStringLiteral("lib"));
        const QString unpacked = dir_.filePath(QStringLiteral("unpacked"));
        QDir().mkpath(install);
        QDir().mkpath(unpacked);
        const QString target = install + QStringLiteral("/client");
        writeBytes(target, "old program");
        // The execute bits for owner and other are set here so that the check below can prove they
        // survive a replacement, and stay as they were after a refusal.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        writeBytes(unpacked + QLatin1Char('/') + chosenName, "new program");
        qputenv("KOLVA_INSTALL_DIR", QFile::encodeName(install));
        // The client SingleInstance is built under the row's DISPLAY, then DISPLAY is restored at
        // once, so the updater itself runs with the test's display. The "client on another
        // display" row still has to be refused.
        std::unique_ptr<SingleInstance> client;
        const QByteArray display = qgetenv("DISPLAY");
        if (clientDisplay != "-") {
            qputenv("DISPLAY", clientDisplay.toUtf8());
            client = std::make_unique<SingleInstance>();
            qputenv("DISPLAY", display);
            // If the instance could not be acquired, the row would not have a running client to
            // detect.
            QVERIFY(client->acquired());
        }

        ui::MessageRecorder rec;
        // fileAnswers supplies the path that the file dialog returns for this row.
        rec.fileAnswers << unpacked + QLatin1Char('/') + chosenName;
        Tupdate1Form form;
        // update2 asks for confirmation, then asks for the file, then reports, which gives three
        // messages in that order. The third is the row's expected result.
        form.update2();
        QCOMPARE(rec.said(), (QStringList{QStringLiteral("确定要更新吗?如果要更新,请先关闭主程序"),
                                          QStringLiteral("请选择更新文件(解压后的程序文件)"), said}));
        QCOMPARE(readBytes(target), installed);
        QCOMPARE(QFileInfo(target).permissions() & (QFile::ExeOwner | QFile::ExeOther), QFile::ExeOwner | QFile::ExeOther);
        // Only "client" may remain in lib, so any temporary or backup copy made during the update
        // must be gone, whether it succeeded or was refused.
        QCOMPARE(QDir(install).entryList(QDir::Files), QStringList{QStringLiteral("client")}); // nothing left beside it
        // Label1 is visible only after a successful update, which is the "same name" row.
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label1"))->isVisibleTo(&form), installed == "new program");
    }

    // Cancelling the question or the file dialog changes nothing.
    void updaterCancelled() {
        const QString install = dir_.filePath(QStringLiteral("lib"));
        QDir().mkpath(install);
        writeBytes(install + QStringLiteral("/client"), "old program");
        qputenv("KOLVA_INSTALL_DIR", QFile::encodeName(install));
        // init does not run between these rounds, so both use the same lib/client. Declining
        // leaves one message, the question. Confirming adds the file prompt, for two, and no
        // result message follows.
        for (const bool confirmed : {false, true}) {
            ui::MessageRecorder rec;
            rec.confirmAnswers << confirmed; // the file dialog answers "cancelled"
            Tupdate1Form form;
            form.update2();
            QCOMPARE(rec.said().size(), confirmed ? 2 : 1);
            QCOMPARE(readBytes(install + QStringLiteral("/client")), QByteArray("old program"));
            QVERIFY(!form.findChild<QLabel*>(QStringLiteral("Label1"))->isVisibleTo(&form));
        }
    }

    // 网络版安装: the server steps run only with the operator's consent; their failure is reported and stops
    // the installation; after success ip.txt names this machine and ip1.txt lists the servers seen.
    void installerNetwork_data() {
        // The answers to the two confirmations are queued as consent, then attach. steps is the
        // shell script that replaces the setup command. Each "Written" column uses readBytes'
        // "<missing>" marker for a file that must not exist.
        QTest::addColumn<bool>("consent");
        QTest::addColumn<bool>("attach");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QByteArray>("ipWritten");
        QTest::addColumn<QByteArray>("ip1Written");
        const QString ask = QStringLiteral("网络版安装将把本机设为数据库服务器：通过软件包管理器安装 PostgreSQL 15，"
                                           "建立数据库 kolva_shu，只向本机所在的局域网开放并在局域网中发布。\n是否继续?");
        const QString attach = QStringLiteral("是否进行附加数据库操作?初次安装请选择确定，注：如果附加会覆盖原来的数据库");
        // Declining asks only the first question. The script never runs, so no "ran" file appears,
        // and neither ip file is written.
        QTest::newRow("declined") << false << false << "touch ran" << QStringList{ask} << QByteArray("<missing>") << QByteArray("<missing>");
        // The script exits with status 3 after printing a stderr line. The expected report drops
        // the "kolvactl: " prefix: "kolvactl: 建立数据表失败: 磁盘已满" becomes "数据库安装失败: 建立数据表失败: 磁盘已满". The
        // attach question is never asked and no ip file is written.
        QTest::newRow("step fails") << true << false
                                    << "touch ran; echo 正在建立数据表...; echo 'kolvactl: 建立数据表失败: 磁盘已满' >&2; exit 3"
                                    << QStringList{ask, QStringLiteral("数据库安装失败: 建立数据表失败: 磁盘已满")}
                                    << QByteArray("<missing>") << QByteArray("<missing>");
        // On success ip.txt gets "." for this machine, and ip1.txt gets the one browsed server
        // followed by an empty line.
        QTest::newRow("done") << true << false << "touch ran; echo 数据库服务器设置完毕"
                              << QStringList{ask, attach, QStringLiteral("数据库安装完成")} << QByteArray(".\r\n")
                              << QByteArray("192.168.7.20\r\n\r\n");
        // Differs from "done" only in answering the attach question with yes, which must invoke
        // attachDatabase exactly as the flag says.
        QTest::newRow("done, old database attached") << true << true << "touch ran; echo 数据库服务器设置完毕"
                                                     << QStringList{ask, attach, QStringLiteral("数据库安装完成")}
                                                     << QByteArray(".\r\n") << QByteArray("192.168.7.20\r\n\r\n");
    }
    void installerNetwork() {
        QFETCH(bool, consent);
        QFETCH(bool, attach);
        QFETCH(QString, steps);
        QFETCH(QStringList, said);
        QFETCH(QByteArray, ipWritten);
        QFETCH(QByteArray, ip1Written);
        // The single announced server here becomes the content of ip1.txt after a successful
        // setup.
        BrowseStub stub("=;eth0;IPv4;kolva_shu on shop;_postgresql._tcp;local;shop.local;192.168.7.20;5432;\n");
        ui::MessageRecorder rec;
        rec.confirmAnswers << consent << attach;
        Tkolva_odbc_setupForm form;
        // The script runs with dir_ as its working directory, so "touch ran" leaves a file there
        // that proves whether the steps were started at all.
        form.setupCommand = QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), steps};
        bool attached = false;
        // Replaces the attach step with a recorder. The comparison below catches both a missing
        // call and an unwanted one.
        form.attachDatabase = [&] { attached = true; };
        form.all_setupSpeedButton1Click();
        QCOMPARE(attached, attach);
        QCOMPARE(rec.said(), said);
        QCOMPARE(QFile::exists(dir_.filePath(QStringLiteral("ran"))), consent);
        QCOMPARE(readBytes(ip()), ipWritten);
        QCOMPARE(readBytes(dir_.filePath(QStringLiteral("ip1.txt"))), ip1Written);
        // Whatever the outcome, the status label must end empty and the button must be enabled
        // again.
        QVERIFY(form.findChild<QLabel*>(QStringLiteral("Label2"))->text().isEmpty());
        QVERIFY(form.findChild<QPushButton*>(QStringLiteral("all_setupSpeedButton1"))->isEnabled());
    }

    // 客户端安装: the first server seen becomes the client's server, on the PostgreSQL driver.
    void installerClient() {
        // Sends the settings to a file in dir_, which init wipes, so the driver written during
        // setup is checked there and never reaches the user's own config.
        qputenv("KOLVA_CONFIG", QFile::encodeName(dir_.filePath(QStringLiteral("kolva.conf"))));
        BrowseStub stub("=;eth0;IPv4;kolva_shu on shop;_postgresql._tcp;local;shop.local;192.168.7.20;5432;\n");
        ui::MessageRecorder rec;
        Tkolva_odbc_setupForm form;
        // No confirmations are queued here. The client setup writes the first server to ip.txt
        // with no trailing empty line, while ip1.txt gets the list with one.
        form.clientSpeedButtonClick();
        QCOMPARE(rec.said().size(), 1);
        QVERIFY(rec.said().first().startsWith(QStringLiteral("客户端安装完毕\n数据库服务器: 192.168.7.20")));
        QCOMPARE(readBytes(ip()), QByteArray("192.168.7.20\r\n"));
        QCOMPARE(readBytes(dir_.filePath(QStringLiteral("ip1.txt"))), QByteArray("192.168.7.20\r\n\r\n"));
        QVERIFY(readBytes(dir_.filePath(QStringLiteral("kolva.conf"))).contains("driver=postgres\n"));
    }

    // kolvactl server-setup on the test server makes a login and a database that kolvactl check accepts;
    // run again, it keeps the password and the one pg_hba block.
    void serverSetup() {
        if (!test::pgConfigured())
            QSKIP("the PostgreSQL test server is not configured");
        // The process id makes the role and database names unique to this run, so two runs against
        // one server do not collide.
        const QString suffix = QString::number(QCoreApplication::applicationPid());
        const QString role = QStringLiteral("kolva_setup_") + suffix;
        const QString database = QStringLiteral("kolva_setup_db_") + suffix;
        const QString conf = dir_.filePath(QStringLiteral("pg"));
        QDir().mkpath(conf);
        // Minimal configuration files. Later checks require these original lines to stay unchanged
        // at the start of pg_hba.conf.
        writeBytes(conf + QStringLiteral("/postgresql.conf"), "port = 5432\ninclude_dir = 'conf.d'\n");
        writeBytes(conf + QStringLiteral("/pg_hba.conf"), "local all postgres peer\nhost all all 127.0.0.1/32 scram-sha-256\n");
        // Without a LAN address, --conf-dir none is passed and the pg_hba and listen_addresses
        // checks are skipped.
        const bool lan = !deploy::lanAddresses().isEmpty();

        // The KOLVA_DB_* variables are stripped from the inherited environment, so only the
        // KOLVA_DB_NAME set below reaches kolvactl.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& k : env.keys())
            if (k.startsWith(QLatin1String("KOLVA_DB_")))
                env.remove(k);
        env.insert(QStringLiteral("KOLVA_ADMIN_PASSWORD"), qEnvironmentVariable("KOLVA_TEST_PGPASSWORD"));
        env.insert(QStringLiteral("KOLVA_CONFIG"), dir_.filePath(QStringLiteral("kolva.conf")));
        env.insert(QStringLiteral("KOLVA_DB_NAME"), database);
        // Runs KOLVACTL_BIN in dir_ with that environment and waits up to 120000 ms. It returns
        // the exit code, stdout and stderr decoded as UTF-8.
        const auto kolvactl = [&](const QStringList& args) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.setWorkingDirectory(dir_.path());
            p.start(QStringLiteral(KOLVACTL_BIN), args);
            p.waitForFinished(120000);
            return std::tuple{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                              QString::fromUtf8(p.readAllStandardError())};
        };
        // --avahi-dir keeps the service file inside dir_, and --no-restart is passed as well.
        const QStringList setup{QStringLiteral("server-setup"), QStringLiteral("--host"),
                                qEnvironmentVariable("KOLVA_TEST_PGHOST", QStringLiteral("127.0.0.1")),
                                QStringLiteral("--port"), qEnvironmentVariable("KOLVA_TEST_PGPORT"),
                                QStringLiteral("--admin-user"), qEnvironmentVariable("KOLVA_TEST_PGUSER"),
                                QStringLiteral("--role"), role,
                                QStringLiteral("--conf-dir"), lan ? conf : QStringLiteral("none"),
                                QStringLiteral("--avahi-dir"), dir_.filePath(QStringLiteral("avahi")),
                                QStringLiteral("--no-restart")};
        QString password;
        // The same setup runs twice. The second run must succeed again, print the same progress
        // and result lines, and keep the first run's password.
        for (int round = 0; round < 2; ++round) {
            const auto [code, out, err] = kolvactl(setup);
            QVERIFY2(code == 0, qPrintable(out + err));
            QVERIFY(out.contains(QStringLiteral("正在建立数据表...")));
            QVERIFY(out.trimmed().endsWith(QStringLiteral("数据库服务器设置完毕")));
            const QString settingsFile = dir_.filePath(QStringLiteral("kolva.conf"));
            // 0x0077 covers the group and other bits of QFileDevice::Permissions, so the settings
            // file must give group and others no access.
            QCOMPARE(QFileInfo(settingsFile).permissions() & 0x0077, QFileDevice::Permissions());
            const QString settings = QString::fromUtf8(readBytes(settingsFile));
            QVERIFY(settings.contains(QStringLiteral("driver=postgres\n")));
            QVERIFY(settings.contains(QStringLiteral("user=%1\n").arg(role)));
            // The password is the run of non-blanks after "password=". It must be at least 20
            // characters and appear in neither stdout nor stderr.
            const QString now = QRegularExpression(QStringLiteral("password=(\\S+)")).match(settings).captured(1);
            QVERIFY(now.size() >= 20);
            QVERIFY(!out.contains(now) && !err.contains(now));
            if (round == 1)
                QCOMPARE(now, password); // the desktops' copies of the login stay valid
            password = now;
        }
        // After two runs pg_hba.conf must still start with the original lines and hold exactly one
        // "# kolva begin" block. Its rule allows only this database and role, from the first LAN
        // subnet, with scram-sha-256.
        if (lan) {
            const QString hba = QString::fromUtf8(readBytes(conf + QStringLiteral("/pg_hba.conf")));
            QVERIFY(hba.startsWith(QStringLiteral("local all postgres peer\nhost all all 127.0.0.1/32 scram-sha-256\n")));
            QCOMPARE(hba.count(QStringLiteral("# kolva begin")), 1);
            const QString rule = QStringLiteral("host    %1    %2    %3    scram-sha-256")
                                     .arg(database, role, deploy::lanAddresses().first().subnet);
            QVERIFY2(hba.contains(rule), qPrintable(hba));
            const QString listen = QString::fromUtf8(readBytes(conf + QStringLiteral("/conf.d/kolva.conf")));
            // listen_addresses must begin with localhost followed by the first LAN address.
            QVERIFY(listen.contains(QStringLiteral("listen_addresses = 'localhost,%1")
                                        .arg(deploy::lanAddresses().first().address.toString())));
        }
        // The service file must announce _postgresql._tcp on the test server's port, so
        // avahi-browse finds it as parseBrowse expects.
        const QString service = QString::fromUtf8(readBytes(dir_.filePath(QStringLiteral("avahi/kolva-postgresql.service"))));
        QVERIFY(service.contains(QStringLiteral("<type>_postgresql._tcp</type>")));
        QVERIFY(service.contains(QStringLiteral("<port>%1</port>").arg(qEnvironmentVariable("KOLVA_TEST_PGPORT"))));

        // The client's own connection: ip.txt "." and the settings the setup wrote.
        writeBytes(ip(), ".\r\n");
        // With ip.txt set to "." and the settings the setup wrote, check must connect as the new
        // role and print "schema complete".
        const auto [code, out, err] = kolvactl({QStringLiteral("check")});
        QVERIFY2(code == 0, qPrintable(out + err));
        QCOMPARE(out.trimmed(), QStringLiteral("schema complete"));

        // The admin connection confirms that the new role owns the database. Then it removes both;
        // WITH (FORCE) first ends any sessions still connected to the database.
        Db admin(test::pgParams(QStringLiteral("postgres")));
        QCOMPARE(admin.scalar(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = ?"), {database})
                     .toString(),
                 role);
        admin.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database));
        admin.exec(QStringLiteral("DROP ROLE %1").arg(role));
    }

    // The verifier PostgreSQL keeps for the password "pencil" with the salt of RFC 7677's example (computed
    // independently with Python's hashlib).
    void scramVerifier() {
        // The PostgreSQL verifier has the form SCRAM-SHA-256$iterations:salt$StoredKey:ServerKey,
        // with base64 parts. The expected value uses 4096 iterations and keeps the salt as given.
        QCOMPARE(deploy::scramVerifier(QStringLiteral("pencil"), QByteArray::fromBase64("W22ZaJ0SNY7soEsUEjb6gQ==")),
                 QStringLiteral("SCRAM-SHA-256$4096:W22ZaJ0SNY7soEsUEjb6gQ==$WG5d8oPm3OtcPnkdi4Uo7BkeZkBFzpcXkuLmtbsT4qY=:"
                                "wfPLwcE6nTWhTAmQ7tl2KeoiWGPlZqQxSrmfPwDl2dU="));
    }
};

QTEST_MAIN(TestDeploy)
#include "tst_deploy.moc"
