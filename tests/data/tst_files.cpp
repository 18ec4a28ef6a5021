/*
 * Checks the file handling the program relies on. Handoff files and CSV files are GBK with CR LF
 * line ends, and text or bytes outside GBK are refused. Numbers read from text must be finite. The
 * tests also cover export file names, the server address file, and the settings file with its
 * permissions and environment overrides. Last come the connection parameters built from all of
 * these. init() points the program directory and the settings path into one QTemporaryDir and
 * clears the database variables, so no case sees the caller's environment or an earlier case's
 * settings.
 */
#include "connection.h"
#include "csv.h"
#include "errors.h"
#include "gbk.h"
#include "grobals.h"
#include "handoff.h"
#include "settings.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kolva;

class TestFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Reads a program file raw, or gives an empty array when it cannot be opened, so the
    // comparisons see the exact encoding and line ends.
    static QByteArray bytes(const QString& name) {
        QFile f(programFile(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        setProgramDir(dir.path());
        qputenv("KOLVA_CONFIG", dir.filePath("conf/kolva.conf").toUtf8());
        // The settings file is removed so each test starts without saved values.
        QFile::remove(dir.filePath("conf/kolva.conf"));
        // These variables override the settings file when read (see settingsFileAndOverrides), so
        // left set they would change every result.
        for (const char* v : {"KOLVA_DB_DRIVER", "KOLVA_DB_USER", "KOLVA_DB_PASSWORD", "KOLVA_DB_PORT", "KOLVA_DB_NAME"})
            qunsetenv(v);
    }
    void cleanup() {
        // Only plain files at the top level are removed; the tests that make folders remove them
        // themselves.
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(f));
    }

    void handOffFilesAreGbkWithCrLf() {
        handoff::writeLines("code.txt", {"C00001", "超级用户"});
        // Each line is encoded in GBK and ends in CR LF; readLines decodes the lines back.
        QCOMPARE(bytes("code.txt"), QByteArray("C00001\r\n\xb3\xac\xbc\xb6\xd3\xc3\xbb\xa7\r\n"));
        QCOMPARE(handoff::readLines("code.txt"), (QStringList{"C00001", "超级用户"}));

        // An empty line is still written with its CR LF, and reading it back gives an empty
        // string, not an error.
        handoff::writeLine("code.txt", "");
        QCOMPARE(bytes("code.txt"), QByteArray("\r\n"));
        QCOMPARE(handoff::readFirstLine("code.txt"), QString());

        // name.txt is trimmed when read as the operator, other files are not.
        handoff::writeLine("name.txt", "  张三 ");
        QCOMPARE(TgrobalsForm::get_Operator(), QString("张三"));
        QCOMPARE(handoff::readFirstLine("name.txt"), QString("  张三 "));

        // A missing file is a clear error.
        QVERIFY(handoff::remove("name.txt"));
        QVERIFY_THROWS_EXCEPTION(FileError, TgrobalsForm::get_Operator());
        QVERIFY_THROWS_EXCEPTION(FileError, TgrobalsForm::imename());

        // Text GBK cannot hold is refused, and nothing is written.
        QVERIFY_THROWS_EXCEPTION(EncodingError, handoff::writeLine("ck.txt", QString::fromUtf8("仓库😀")));
        QVERIFY(!handoff::exists("ck.txt"));
        // Symbols such as № and ① are within GBK; the emoji is not.
        QVERIFY(gbk::canEncode("一号仓库 № ①"));
        QVERIFY(!gbk::canEncode(QString::fromUtf8("图😀书")));
        try {
            gbk::encode(QString::fromUtf8("图😀书"));
            QFAIL("no error");
        } catch (const EncodingError& e) {
            // The message quotes the character that could not be encoded, so the operator can find
            // it in the text.
            QCOMPARE(e.text(), QString::fromUtf8("文字“😀”无法用GBK编码保存"));
        }
        // Bytes that are not GBK are refused on reading.
        QFile f(programFile("ck.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x81\x20\r\n");
        f.close();
        QVERIFY_THROWS_EXCEPTION(EncodingError, handoff::readLines("ck.txt"));
    }

    void csvFiles() {
        const QString path = dir.filePath("list.csv");
        // join turns the values into one line; readLines later returns each line whole, without
        // splitting it.
        csv::writeLines(path, {"计量单位", csv::join({"本", "a,b"})});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xbc\xc6\xc1\xbf\xb5\xa5\xce\xbb\r\n\xb1\xbe,a,b\r\n"));
        f.close();
        QCOMPARE(csv::readLines(path), (QStringList{"计量单位", "本,a,b"}));
        // split keeps empty fields, including the one after a trailing comma.
        QCOMPARE(csv::split("a,,b,"), (QStringList{"a", "", "b", ""}));

        // Commas inside a value would shift the fields after it, so they become spaces, except in the last
        // value: a reader gives the last field the rest of the line, and a round trip keeps its text.
        QCOMPARE(csv::join({"a,b", "c\r\nd", "备注,有逗号,"}), QString("a b,c  d,备注,有逗号,"));
        // An empty last value still leaves its separating comma.
        QCOMPARE(csv::join({"a,b", ""}), QString("a b,"));
        QCOMPARE(csv::join({"x", "1,2,3"}), QString("x,1,2,3"));
        // fields(line, n) gives exactly n values, the last taking the rest of the line. So join
        // followed by fields with the same count returns the same values.
        QCOMPARE(csv::fields(csv::join({"x", "1,2,3"}), 2), (QStringList{"x", "1,2,3"}));
        QCOMPARE(csv::fields("x,,1,2,3", 3), (QStringList{"x", "", "1,2,3"}));
        // Short lines are padded with empty strings up to n, whether or not a trailing comma is
        // present.
        QCOMPARE(csv::fields("x", 3), (QStringList{"x", "", ""}));
        QCOMPARE(csv::fields("x,", 3), (QStringList{"x", "", ""}));

        // A UTF-8 file is refused instead of being read as garbled GBK; plain ASCII is fine either way.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QString("计量单位\n本\n").toUtf8());
        f.close();
        QVERIFY_THROWS_EXCEPTION(EncodingError, csv::readLines(path));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("units\nbox\n");
        f.close();
        // ASCII bytes read the same in both encodings, so the file is accepted.
        QCOMPARE(csv::readLines(path), (QStringList{"units", "box"}));
        // A missing path and a folder both throw FileError, not an encoding error.
        QVERIFY_THROWS_EXCEPTION(FileError, csv::readLines(dir.filePath("missing.csv")));
        QVERIFY_THROWS_EXCEPTION(FileError, csv::readLines(dir.path()));
    }

    // What an import reads from a file's bytes: its lines, or a refusal naming the first bad line.
    void fileBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("refusal");
        const QStringList two{"单位", "本"};
        const QByteArray head = "\xb5\xa5\xce\xbb"; // 单位
        QTest::newRow("CR LF") << head + "\r\n\xb1\xbe\r\n" << two << "";
        QTest::newRow("LF") << head + "\n\xb1\xbe\n" << two << "";
        QTest::newRow("CR only") << head + "\r\xb1\xbe\r" << two << "";
        QTest::newRow("no final break") << head + "\r\xb1\xbe" << two << "";
        // With CR-only line ends, an empty line between two breaks is kept as an empty string.
        QTest::newRow("CR only, blank line kept") << head + "\r\rx\ry" << QStringList{"单位", "", "x", "y"} << "";
        // A carriage return alone among LF line ends lies inside a field: read as a break it would cut the
        // record and store half of it.
        QTest::newRow("CR inside a field") << head + "\r\nA-00001,x,\xb1\xbe\r\xb1\xbe\r\n" << QStringList()
                                           << "文件第2行的字段中有单独的回车符,这一行会被截断,不能导入";
        QTest::newRow("CR among LF lines") << head + "\r\rx\r\ny\n" << QStringList()
                                           << "文件第1行的字段中有单独的回车符,这一行会被截断,不能导入";
        // An empty file reads as no lines and no refusal.
        QTest::newRow("empty file") << QByteArray() << QStringList() << "";
        QTest::newRow("character cut by the end") << head + "\r\n\xb1" << QStringList() << "文件第2行不是GBK编码,不能导入";
        QTest::newRow("character cut by a line end") << head + "\r\n\xb1\r\nx\r\n" << QStringList()
                                                     << "文件第2行不是GBK编码,不能导入";
        QTest::newRow("byte FF FE") << head + "\n\n\xff\xfe" << QStringList() << "文件第3行不是GBK编码,不能导入";
        QTest::newRow("UTF-16") << QByteArray("\xff\xfe\x55\x00", 4) << QStringList() << "文件第1行不是GBK编码,不能导入";
        QTest::newRow("NUL") << QByteArray("a\rb\x00c", 5) << QStringList() << "文件第2行含有空字符(NUL),不是文本,不能导入";
        // The UTF-8 message names no line; it asks for the file to be saved as GBK.
        QTest::newRow("UTF-8") << QString("单位\n本\n").toUtf8() << QStringList()
                               << "文件是UTF-8编码,请另存为GBK(ANSI)编码后再导入";
    }
    void fileBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(QString, refusal);
        const QString path = dir.filePath("in.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // A row passes by reading exactly its lines when no refusal is expected, or by throwing
        // Error with exactly the refusal text. If reading throws unexpectedly, the text fails to
        // match the empty refusal.
        try {
            QCOMPARE(csv::readLines(path), lines);
            QVERIFY2(refusal.isEmpty(), "read a file that should be refused");
        } catch (const Error& e) {
            QCOMPARE(e.text(), refusal);
        }
    }

    // Numbers from files and boxes are finite: one NaN or infinity would spoil a stock balance for good.
    void numbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        // number() accepts empty or blank text as 0.
        QTest::newRow("empty is 0") << "" << true << 0.0;
        QTest::newRow("blank is 0") << "  " << true << 0.0;
        QTest::newRow("decimal with blanks") << " 12.5 " << true << 12.5;
        QTest::newRow("negative") << "-3" << true << -3.0;
        QTest::newRow("exponent") << "1e308" << true << 1e308;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("NaN") << "NaN" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("-inf") << "-inf" << false << 0.0;
        QTest::newRow("infinity") << "Infinity" << false << 0.0;
        // 1e309 is beyond the double range and is refused like inf, while 1e308 is still accepted.
        QTest::newRow("overflow") << "1e309" << false << 0.0;
        QTest::newRow("negative overflow") << "-1e309" << false << 0.0;
        QTest::newRow("chinese") << "十八" << false << 0.0;
        QTest::newRow("number and unit") << "3件" << false << 0.0;
        QTest::newRow("thousands comma") << "1,000" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("letter O for zero") << "1O" << false << 0.0;
        QTest::newRow("full-width comma") << "1，5" << false << 0.0;
        // Full-width digits, point and minus and ideographic blanks read as their ASCII forms,
        // while a full-width comma is refused like 1,000.
        QTest::newRow("full-width digits") << "１２" << true << 12.0;
        QTest::newRow("full-width point and minus") << "－１．５" << true << -1.5;
        QTest::newRow("ideographic blanks") << "\u30003\u3000" << true << 3.0;
    }
    void numbers() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // As in the document-number test, good starts opposite to the expected flag, so number()
        // must set it.
        bool good = !ok;
        QCOMPARE(csv::number(text, &good), value);
        QCOMPARE(good, ok);
        // finite() is the same test without the empty-means-0 rule.
        const std::optional<double> v = csv::finite(text);
        // finite() gives no value for empty or blank text, where number() gives 0.
        QCOMPARE(v.has_value(), ok && !text.trimmed().isEmpty());
        if (v)
            QCOMPARE(*v, value);
    }

    void exportNames_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("written");
        // withCsvSuffix adds .csv only when the file name has no extension. A dot in a folder name
        // does not count, and a trailing dot gives a.csv, not a..csv.
        QTest::newRow("no extension") << "/tmp/out/单位" << "/tmp/out/单位.csv";
        QTest::newRow("csv") << "/tmp/out/a.csv" << "/tmp/out/a.csv";
        QTest::newRow("upper case") << "/tmp/out/a.CSV" << "/tmp/out/a.CSV";
        QTest::newRow("other extension kept") << "/tmp/out/a.txt" << "/tmp/out/a.txt";
        QTest::newRow("dot in the folder") << "/tmp/out.d/a" << "/tmp/out.d/a.csv";
        QTest::newRow("trailing dot") << "/tmp/out/a." << "/tmp/out/a.csv";
    }
    void exportNames() {
        QFETCH(QString, given);
        QFETCH(QString, written);
        QCOMPARE(csv::withCsvSuffix(given), written);
    }

    void serverAddressFile() {
        // With no ip.txt present, serverAddress() answers "." and leaves ip.txt holding that line
        // with CR LF.
        QCOMPARE(serverAddress(), QString("."));
        QCOMPARE(bytes("ip.txt"), QByteArray(".\r\n"));
        // The first line is used as it stands.
        handoff::writeLines("ip.txt", {"server1  ", "ignored"});
        // The trailing blanks survive, unlike in name.txt read as the operator.
        QCOMPARE(serverAddress(), QString("server1  "));
    }

    void settingsFileAndOverrides() {
        Settings s;
        s.setValue("driver", "postgres");
        s.setValue("user", "shop");
        s.setValue("password", "s3cret=x");
        s.save();
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(Settings::path()).constData(), &st), 0);
        // save() leaves the file readable and writable by its owner only, since it holds the
        // password.
        QCOMPARE(st.st_mode & 0777, 0600u);
        Settings r = Settings::load();
        QCOMPARE(r.value("password"), QString("s3cret=x"));
        QCOMPARE(r.value("driver"), QString("postgres"));
        qputenv("KOLVA_DB_PASSWORD", "fromenv");
        qputenv("KOLVA_DB_DRIVER", "sqlite");
        // The variables override values already loaded, not just at load(). user has no variable
        // set, so it still comes from the file.
        QCOMPARE(r.value("password"), QString("fromenv"));
        QCOMPARE(r.value("driver"), QString("sqlite"));
        QCOMPARE(r.value("user"), QString("shop"));
    }

    // The settings file's folder: one the program makes is private, one that exists keeps its mode (a
    // shared folder must not become private). A password others may read is warned about.
    void settingsFolderAndExposure() {
        const QString shared = dir.filePath("shared");
        QVERIFY(QDir().mkpath(shared));
        // 01777 is the sticky, world-writable mode of a shared folder; save() must leave it
        // unchanged.
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        qputenv("KOLVA_CONFIG", (shared + "/kolva.conf").toUtf8());
        Settings s;
        s.setValue("password", "s3cret");
        s.save();
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(shared).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, 01777u);
        // No warning here, since save() left the file at 0600.
        QCOMPARE(Settings::exposureWarning(), QString());

        const QString own = dir.filePath("made/kolva");
        qputenv("KOLVA_CONFIG", (own + "/kolva.conf").toUtf8());
        s.save();
        QCOMPARE(::stat(QFile::encodeName(own).constData(), &st), 0);
        // A folder that save() creates is 0700.
        QCOMPARE(st.st_mode & 0777, 0700u);

        const QByteArray file = QFile::encodeName(own + "/kolva.conf");
        QVERIFY(::chmod(file.constData(), 0644) == 0);
        // The warning carries the command that fixes the mode, with the file's full path, and
        // never the password.
        QVERIFY(Settings::exposureWarning().contains("chmod 600 " + own + "/kolva.conf"));
        QVERIFY(!Settings::exposureWarning().contains("s3cret"));
        QVERIFY(::chmod(file.constData(), 0640) == 0);
        // Group read access alone (0640) is enough to warn.
        QVERIFY(!Settings::exposureWarning().isEmpty());
        s.setValue("password", "");
        s.save(); // saving makes it 0600 again; and without a password there is nothing to warn about
        QCOMPARE(Settings::exposureWarning(), QString());
        QVERIFY(::chmod(file.constData(), 0644) == 0);
        // With an empty password even 0644 gives no warning.
        QCOMPARE(Settings::exposureWarning(), QString());
        // The folders are removed here because cleanup() deletes only plain files.
        for (const QString& d : {shared, dir.filePath("made")})
            QDir(d).removeRecursively();
    }

    void connectionParameters_data() {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("ok");
        // For postgres, "." means localhost; port 0 comes back when the address gives no port.
        // Bracketed IPv6 hosts lose their brackets, and blanks in a host are kept. A non-numeric
        // port and an unknown driver throw DbError.
        QTest::newRow("pg local") << "postgres" << "." << "localhost" << 0 << true;
        QTest::newRow("pg host") << "postgres" << "shop-server" << "shop-server" << 0 << true;
        QTest::newRow("pg host:port") << "postgres" << "10.0.0.5:5433" << "10.0.0.5" << 5433 << true;
        QTest::newRow("pg v6") << "postgres" << "[::1]:5434" << "::1" << 5434 << true;
        QTest::newRow("pg blanks kept") << "postgres" << "server " << "server " << 0 << true;
        QTest::newRow("pg bad port") << "postgres" << "host:abc" << "" << 0 << false;
        QTest::newRow("unknown driver") << "oracle" << "." << "" << 0 << false;
    }
    void connectionParameters() {
        QFETCH(QString, driver);
        QFETCH(QString, server);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, ok);
        // The driver comes from the environment variable, so each row picks its own.
        qputenv("KOLVA_DB_DRIVER", driver.toUtf8());
        if (!ok) {
            QVERIFY_THROWS_EXCEPTION(DbError, connectionParams(server, Settings::load()));
            return;
        }
        const DbParams p = connectionParams(server, Settings::load());
        QCOMPARE(p.host, host);
        QCOMPARE(p.port, port);
        // With KOLVA_DB_NAME unset, the database is kolva_shu.
        QCOMPARE(p.database, QString("kolva_shu"));
    }

    // A PostgreSQL database name that CREATE DATABASE could not take as it stands is refused with a message.
    void databaseNames() {
        qputenv("KOLVA_DB_DRIVER", "postgres");
        // An upper-case letter, a hyphen, a leading digit, a space and a semicolon are each
        // refused, and the message starts with the rejected name.
        for (const char* bad : {"Kolva", "kolva-shu", "1kolva", "kolva shu", "kolva;drop"}) {
            qputenv("KOLVA_DB_NAME", bad);
            try {
                connectionParams(".", Settings::load());
                QFAIL(bad);
            } catch (const DbError& e) {
                QVERIFY(e.text().startsWith(QString("数据库名称不对: ") + bad));
            }
        }
        // Lower-case letters, digits and underscores pass unchanged.
        qputenv("KOLVA_DB_NAME", "kolva_shu_2");
        QCOMPARE(connectionParams(".", Settings::load()).database, QString("kolva_shu_2"));
    }

    void sqliteLocation() {
        // init() leaves KOLVA_DB_DRIVER unset and no settings file is saved here, so the dialect
        // is SQLite.
        const DbParams local = connectionParams(".", Settings::load());
        QCOMPARE(local.dialect, Dialect::Sqlite);
        QCOMPARE(local.database, dir.filePath("kolva_shu.db"));
        // "." and an empty address both put the database file in the program directory; an
        // existing folder puts it there. A folder that does not exist throws DbError.
        QCOMPARE(connectionParams("", Settings::load()).database, dir.filePath("kolva_shu.db"));
        QTemporaryDir other;
        QCOMPARE(connectionParams(other.path(), Settings::load()).database, other.filePath("kolva_shu.db"));
        QVERIFY_THROWS_EXCEPTION(DbError, connectionParams(dir.filePath("missing"), Settings::load()));
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
