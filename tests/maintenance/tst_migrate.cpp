// Moving a shop in from its old database: kolvactl migrate on a generated old database, from its bulk-copy
// exports and live through ODBC, into both engines; a table of damaged sources.
#include "db.h"
#include "gbk.h"
#include "legacyfixture.h"
#include "legacysource.h"
#include "migration.h"
#include "passwords.h"
#include "schema.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace kolva;

namespace {

// A value in a form that compares exactly: numbers with every digit, text byte for byte.
QString canonical(const test::LegacyColumn& c, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (c.type) {
    case 'f': return QStringLiteral("N:") + QString::number(v.toDouble(), 'g', 17);
    case 'd': return QStringLiteral("D:") + toDate(v).toString(Qt::ISODate);
    default: return QStringLiteral("T:") + v.toString();
    }
}

// Compares the rows of the old table with those of the program's table, column by column; passwords
// must be hashes of the clear text (empty stays empty).
void compareTable(Db& db, const test::LegacyTable& legacy, const QString& target) {
    const schema::Table* st = schema::table(target);
    QVERIFY2(st, qPrintable(target));
    std::vector<test::LegacyColumn> cols;
    QStringList names;
    for (const test::LegacyColumn& c : legacy.columns)
        if (st->column(c.name)) {
            cols.push_back(c);
            names << c.name;
        }
    const int secu = int(names.indexOf(QStringLiteral("secu")));
    QList<QPair<QStringList, QString>> e, a; // the row without its password, and the password
    for (const QVariantList& row : legacy.rows) {
        QStringList r;
        QString s;
        for (size_t i = 0, k = 0; i < legacy.columns.size(); ++i) {
            if (!st->column(legacy.columns[i].name))
                continue;
            const QString v = canonical(cols[k], test::expectedValue(cols[k], row.value(qsizetype(i))));
            if (int(k) == secu)
                s = v;
            else
                r << v;
            ++k;
        }
        e.append({r, s});
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), target));
    while (q.next()) {
        QStringList r;
        QString s;
        for (int k = 0; k < int(cols.size()); ++k) {
            const QString v = canonical(cols[size_t(k)], q.value(k));
            if (k == secu)
                s = v;
            else
                r << v;
        }
        a.append({r, s});
    }
    auto byRow = [](const QPair<QStringList, QString>& x, const QPair<QStringList, QString>& y) { return x.first < y.first; };
    std::sort(e.begin(), e.end(), byRow);
    std::sort(a.begin(), a.end(), byRow);
    QCOMPARE(a.size(), e.size());
    for (qsizetype i = 0; i < e.size(); ++i) {
        QCOMPARE(a[i].first, e[i].first);
        if (secu < 0)
            continue;
        const QString want = e[i].second, got = a[i].second;
        if (want == QLatin1String("NULL") || want == QLatin1String("T:")) {
            QCOMPARE(got, want);
        } else {
            const QString stored = got.mid(2);
            QVERIFY2(passwords::isHash(stored), qPrintable(target));
            QVERIFY(passwords::verify(stored, want.mid(2)).ok);
        }
    }
}

} // namespace

class TestMigrate : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    test::LegacyFixture fixture = test::legacyFixture();
    QTemporaryDir scratch;

    test::Run kolvactl(const QStringList& args, const QMap<QString, QString>& env = {}) {
        return test::runProgram(KOLVACTL_BIN, args, *t, env);
    }

    QString folder(const QString& name, const test::LegacyFixture& f) {
        const QString dir = scratch.filePath(name);
        QDir(dir).removeRecursively();
        test::writeBcpFolder(f, dir);
        return dir;
    }

    // Every value of the old tables as the program now holds it.
    void checkCopied() {
        Db& db = t->db();
        // The choice lists the old version left empty (订单状况 it did not have, 收款类型 and 是否退款 it
        // never filled) get the values a new database brings; the shop's own row stays as it was.
        for (const auto& [column, values] : {std::pair{"jh_status", QStringList{"未交货", "已交货", "已完成"}},
                                             {"sk_type", QStringList{"应收款", "预收款"}},
                                             {"yes1", QStringList{"是", "否"}}}) {
            QStringList got;
            for (const QVariantList& r :
                 db.rows(QStringLiteral("SELECT %1 FROM base WHERE coalesce(%1, '') <> ''").arg(QLatin1String(column)), {}))
                got << r.value(0).toString();
            got.sort();
            QStringList want = values;
            want.sort();
            QCOMPARE(got, want);
            db.exec(QStringLiteral("DELETE FROM base WHERE coalesce(%1, '') <> ''").arg(QLatin1String(column)));
        }
        for (const test::LegacyTable& l : fixture.tables)
            if (schema::table(l.name) && l.name != QLatin1String("kc_name_all"))
                compareTable(db, l, l.name);
        // The upgrade makes margin_xf4 as a copy of margin_xf where a database lacks it.
        compareTable(db, *fixture.table(QStringLiteral("margin_xf")), QStringLiteral("margin_xf4"));
        // The balances rebuilt from the documents: 10 in - 3 sold; 5 in; nothing for the book without documents.
        QCOMPARE(db.rows(QStringLiteral("SELECT code1, store, num, wz_name FROM kc_name_all ORDER BY code1, store"), {}),
                 (QList<QVariantList>{{"TS-00001", "总仓", 7.0, "《\"小王子\"》"}, {"TS-00002", "总仓", 5.0, "鱻龘考 O'Brien"}}));
    }

    // What the summary of a complete run says, and what it never says.
    void checkSummary(const test::Run& r) {
        QVERIFY2(r.code == 0, qPrintable(r.err + r.out));
        for (const char* line : {"wzdm: 源表没有列 auther, hw_code, produce_ph, pf_show,按升级的做法补为空",
                                 "margin_xf4: 源数据库没有此表,按升级的做法由 margin_xf 复制",
                                 "本系统没有的表,已略去: shop_notes", "name: 1个明文密码已加密保存",
                                 "userunit: 1个明文密码已加密保存", "与单据不符而重算的库存 2 行",
                                 "    TS-00001 总仓: 99 -> 7", "    TS-00003 门市仓: 4 -> (无)", "数据校验完毕"})
            QVERIFY2(r.out.contains(QString::fromUtf8(line)), line);
        QVERIFY(r.out.contains(QRegularExpression(QStringLiteral("\nin_all\t2\t2\t0\t(\\d+|-)\n"))));
        QVERIFY(r.out.contains(QStringLiteral("迁移完成")));
        for (const QString& pw : fixture.passwords)
            QVERIFY2(!r.out.contains(pw) && !r.err.contains(pw), "a password was shown");
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
    }
    void cleanup() { t.reset(); }

    // The exports of the old server, every value across; a second run refuses a database that holds data
    // unless told to replace it, and then keeps a backup first.
    void fromFiles() {
        const QString dir = folder(QStringLiteral("export"), fixture);
        checkSummary(kolvactl({"migrate", "--from-files", dir}));
        t->reconnect();
        checkCopied();

        t->disconnect(); // a replacement wants the database to itself
        const test::Run again = kolvactl({"migrate", "--from-files", dir});
        QCOMPARE(again.code, 1);
        QVERIFY(again.err.contains(migrate::kTargetNotEmpty));
        const test::Run replaced = kolvactl({"migrate", "--from-files", dir, "--replace"});
        checkSummary(replaced);
        const QString backup = replaced.out.section(QStringLiteral("替换前的数据库备份在: "), 1).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(QFile::exists(backup), qPrintable(replaced.out));
        t->reconnect();
        checkCopied();
    }

    // The same old tables in a PostgreSQL database, read through the PostgreSQL ODBC driver by the reader
    // that reads SQL Server through FreeTDS.
    void fromOdbc() {
        if (!test::pgConfigured())
            QSKIP("the PostgreSQL test server is not configured");
        QVERIFY2(QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")), "libqt6sql6-odbc is not installed");
        const QString legacy = QStringLiteral("kt_legacy_%1").arg(QCoreApplication::applicationPid());
        Db admin(test::pgParams(QStringLiteral("postgres")));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(legacy));
        admin.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(legacy));
        {
            Db old(test::pgParams(legacy));
            test::loadLegacy(old, fixture);
        }
        const DbParams p = test::pgParams(legacy);
        const QString connection = QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3")
                                       .arg(p.host).arg(p.port).arg(legacy);
        const test::Run r = kolvactl({"migrate", "--from-odbc", connection, "--login", p.user},
                                     {{"KOLVA_MIGRATE_PASSWORD", p.password}});
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(legacy));
        checkSummary(r);
        QVERIFY(!r.out.contains(p.password) && !r.err.contains(p.password));
        t->reconnect();
        checkCopied();
        // A password on the command line is refused before anything is done.
        QCOMPARE(kolvactl({"migrate", "--from-odbc", connection + ";PWD=x", "--login", p.user}).code, 2);
    }

    // The FreeTDS connection: TDS 7.1, the server's text converted to UTF-8 for the program, values that
    // would break the string in braces.
    void freetdsConnection_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default port") << "shop-server" << "secret"
                                      << "DRIVER={FreeTDS};SERVER=shop-server;PORT=1433;DATABASE=kolva_shu;UID=sa;PWD=secret;"
                                         "TDS_Version=7.1;ClientCharset=UTF-8;";
        QTest::newRow("port and braces") << "192.168.1.10:1444" << "a;b}c= "
                                         << "DRIVER={FreeTDS};SERVER=192.168.1.10;PORT=1444;DATABASE=kolva_shu;UID=sa;"
                                            "PWD={a;b}}c= };TDS_Version=7.1;ClientCharset=UTF-8;";
        QTest::newRow("bad") << "shop server" << "" << "";
        QTest::newRow("bad port") << "host:99999" << "" << "";
    }
    void freetdsConnection() {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("sqlite"))
            QSKIP("no database involved");
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        migrate::ServerLogin s;
        s.login = QStringLiteral("sa");
        s.password = password;
        try {
            migrate::parseServer(server, s);
        } catch (const Error&) {
            QVERIFY(expected.isEmpty());
            return;
        }
        QCOMPARE(migrate::freetdsConnectionString(s), expected);
        // The driver is installed and loads: a server that is not there is reported as such.
        if (QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
            s.host = QStringLiteral("127.0.0.1");
            s.port = 9;
            try {
                migrate::openOdbc(migrate::freetdsConnectionString(s), QStringLiteral("test"));
                QFAIL("connected to nothing");
            } catch (const DbError& e) {
                QVERIFY2(e.text().startsWith(QStringLiteral("无法连接旧数据库")), qPrintable(e.text() + " " + e.detail()));
            }
        }
    }

    // Damaged sources: each is named with its table and row, the run exits 1 and writes nothing at all, and
    // the run after the source is put right starts clean.
    void badSource_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("said");
        QTest::newRow("cut file") << "cut" << "错误: 表 in_all 第2行: 文件在这一行中间结束(文件不完整)";
        QTest::newRow("wrong code page") << "utf8" << "错误: 表 wzdm 第1行: name 的文字是UTF-8编码,不是代码页936(GBK)";
        QTest::newRow("missing table") << "missing" << "错误: 表 xfdm: 有格式文件 xfdm.fmt 但没有数据文件 xfdm.txt";
        QTest::newRow("text in a number column") << "text" << "错误: 表 in_all 第2行: wz_num 不是数字: 5件";
        QTest::newRow("duplicate key") << "duplicate" << "错误: 表 in_name 第3行: 单号 RK-2401150001 重复(第1行已有此单号)";
    }
    void badSource() {
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("sqlite"))
            QSKIP("the source is the point, not the engine");
        QFETCH(QString, damage);
        QFETCH(QString, said);
        test::LegacyFixture f = fixture;
        if (damage == QLatin1String("text")) {
            test::LegacyTable* lines = f.table(QStringLiteral("in_all"));
            lines->rows[1][lines->column(QStringLiteral("wz_num"))] = QStringLiteral("5件");
        } else if (damage == QLatin1String("duplicate")) {
            test::LegacyTable* headers = f.table(QStringLiteral("in_name"));
            headers->rows << headers->rows.first();
        }
        const QString dir = folder(QStringLiteral("bad"), f);
        auto rewrite = [&](const QString& file, const std::function<QByteArray(const QByteArray&)>& change) {
            QFile in(QDir(dir).filePath(file));
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QByteArray bytes = change(in.readAll());
            in.close();
            QVERIFY(in.open(QIODevice::WriteOnly | QIODevice::Truncate));
            in.write(bytes);
        };
        if (damage == QLatin1String("cut"))
            rewrite(QStringLiteral("in_all.txt"), [](const QByteArray& b) { return b.left(b.indexOf("\r\n") + 20); });
        else if (damage == QLatin1String("utf8"))
            rewrite(QStringLiteral("wzdm.txt"), [](const QByteArray& b) {
                const QString text = QStringDecoder("GBK").decode(b);
                return text.toUtf8();
            });
        else if (damage == QLatin1String("missing"))
            QVERIFY(QFile::remove(QDir(dir).filePath(QStringLiteral("xfdm.txt"))));

        const test::Run r = kolvactl({"migrate", "--from-files", dir});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("迁移失败")));
        t->reconnect();
        QVERIFY(!migrate::holdsData(t->db()));
        QCOMPARE(t->db().number(QStringLiteral("SELECT count(*) FROM userunit")), 0.0);

        const test::Run fixed = kolvactl({"migrate", "--from-files", folder(QStringLiteral("bad"), fixture)});
        QVERIFY2(fixed.code == 0, qPrintable(fixed.err));
    }
};

QTEST_GUILESS_MAIN(TestMigrate)
#include "tst_migrate.moc"
