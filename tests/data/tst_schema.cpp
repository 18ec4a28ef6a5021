#include "db.h"
#include "errors.h"
#include "schema.h"
#include "testdb.h"
#include "upgrade.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

using namespace kolva;

class TestSchema : public QObject {
    Q_OBJECT

    // The values of one list of base, in stored order.
    static QStringList baseList(Db& db, const QString& column) {
        QStringList out;
        for (const QVariantList& row :
             db.rows(QStringLiteral("SELECT %1 FROM base WHERE coalesce(%1, '') <> '' ORDER BY %2").arg(column, db.storedOrder()), {}))
            out << row.value(0).toString();
        return out;
    }

    static QString typeOf(Db& db, const QString& table, const QString& column) {
        return upgrade::readCatalogue(db).tables.value(table).value(column).type.toLower();
    }

private slots:
    void initTestCase_data() { test::addEngines(); }

    void newDatabaseGetsEverything() {
        QFETCH_GLOBAL(QString, engine);
        test::TestDb t(engine);
        const upgrade::Report r = upgrade::run(t.db());
        QVERIFY2(r.failed.isEmpty(), qPrintable(r.failed.join('\n')));
        QCOMPARE(upgrade::missing(t.db()), QStringList());

        // Spot checks against the dictionary, independent of the generator.
        const auto cat = upgrade::readCatalogue(t.db());
        for (const auto& [table, column] : {std::pair{"wzdm", "alarm_point_hight"}, {"show_name", "sk_department"},
                                            {"kc_mx", "check_out"}, {"delete_mx", "time1"}, {"xfdm", "card_rate"},
                                            {"margin_xf4", "wz_unit"}, {"empowers_temp", "empowers"},
                                            {"wzdmtemp", "pf_show"}, {"function_limited", "yes1"}})
            QVERIFY2(cat.tables.value(table).contains(column), qPrintable(QString("%1.%2").arg(table, column)));
        QVERIFY(schema::tables().size() >= 120);
        // The lists the windows cannot work without come with a new database.
        QCOMPARE(baseList(t.db(), "sk_type"), (QStringList{"应收款", "预收款"}));
        QCOMPARE(baseList(t.db(), "fk_type"), (QStringList{"应付款", "预付款"}));
        QCOMPARE(baseList(t.db(), "jh_status"), (QStringList{"未交货", "已交货", "已完成"}));
        QCOMPARE(baseList(t.db(), "yes1"), (QStringList{"是", "否"}));

        // Names in any letter case reach the same table.
        t.db().exec("INSERT INTO IN_ALL (CODE, WZ_NUM) VALUES (?, ?)", {"A-2612140001", 3});
        QCOMPARE(t.db().scalar("SELECT sum(wz_num) FROM in_all WHERE code = ?", {"A-2612140001"}).toDouble(), 3.0);

        // One balance row per goods code and warehouse.
        t.db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('B-00001', '总仓', 1)");
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 t.db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('B-00001', '总仓', 2)"));
    }

    void upgradeIsIdempotentAndCheap() {
        QFETCH_GLOBAL(QString, engine);
        test::TestDb t(engine);
        upgrade::run(t.db());
        QVERIFY(upgrade::plan(t.db(), upgrade::readCatalogue(t.db())).empty());
        const upgrade::Report again = upgrade::run(t.db());
        QCOMPARE(again.applied, QStringList());
        QCOMPARE(again.failed, QStringList());
    }

    // A complete upgrade stamps the database; the next one recognises it by one query. A change of shape
    // from outside (a column dropped) or the stamp of another version of the schema brings back the
    // full check.
    void stampedDatabase() {
        QFETCH_GLOBAL(QString, engine);
        test::TestDb t(engine);
        QVERIFY(upgrade::run(t.db()).failed.isEmpty());
        const QString stamp = t.db().scalar("SELECT stamp FROM schema_stamp").toString();
        QVERIFY(!stamp.isEmpty());
        QCOMPARE(upgrade::run(t.db()).applied, QStringList());

        t.db().exec("ALTER TABLE wzdm DROP COLUMN auther");
        QCOMPARE(upgrade::missing(t.db()), QStringList{"wzdm.auther"});
        QCOMPARE(upgrade::run(t.db()).applied.size(), 1);
        QCOMPARE(upgrade::missing(t.db()), QStringList());

        // A column narrowed from outside (PostgreSQL holds declared lengths) is widened again.
        if (t.isPostgres()) {
            t.db().exec("ALTER TABLE show_name ALTER COLUMN store TYPE varchar(5)");
            QCOMPARE(upgrade::run(t.db()).applied, QStringList{"widen show_name.store to varchar(20)"});
            QCOMPARE(upgrade::run(t.db()).applied, QStringList());
        }

        t.db().exec("UPDATE schema_stamp SET stamp = 'an earlier version'");
        QCOMPARE(upgrade::run(t.db()).applied, QStringList());
        QCOMPARE(t.db().scalar("SELECT stamp FROM schema_stamp").toString(), stamp);
        QCOMPARE(t.db().scalar("SELECT count(*) FROM schema_stamp").toInt(), 1);

        // Inside a transaction of the caller, a database without the stamp does not spoil it, and the
        // missing stamp table is an answer, not a fault for the log.
        t.db().exec("DROP TABLE schema_stamp");
        QTest::failOnWarning(QRegularExpression("schema_stamp"));
        Db::Transaction tx(t.db());
        QCOMPARE(upgrade::run(t.db()).failed, QStringList());
        tx.commit();
        QCOMPARE(t.db().scalar("SELECT stamp FROM schema_stamp").toString(), stamp);
    }

    void oldDatabaseIsBroughtUpToDate() {
        QFETCH_GLOBAL(QString, engine);
        test::TestDb t(engine);
        Db& db = t.db();
        // A database of an earlier version: short text columns, missing columns, no margin_xf4,
        // duplicate balance rows and no unique key.
        db.exec("CREATE TABLE wzdm (code varchar(18), name varchar(40), all_price double precision)");
        db.exec("INSERT INTO wzdm (code, name, all_price) VALUES ('A-00001', '红楼梦', 35.5)");
        db.exec("CREATE TABLE in_name (code varchar(18), date1 date, store varchar(10))");
        db.exec("INSERT INTO in_name (code, date1, store) VALUES ('A-2612140001', '2026-12-14', '一号仓库')");
        db.exec("CREATE TABLE show_name (code varchar(18), store varchar(10))");
        db.exec("CREATE TABLE margin_xf (wz_code varchar(18), wz_name varchar(34), wz_num double precision)");
        db.exec("INSERT INTO margin_xf (wz_code, wz_name, wz_num) VALUES ('A-00001', '红楼梦', 2)");
        db.exec("CREATE TABLE kc_name_all (code1 varchar(18), wz_name varchar(34), wz_type varchar(18), "
                "wz_unit varchar(8), store varchar(10), num double precision)");
        db.exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00001', '总仓', 2)");
        db.exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00001', '总仓', 3.5)");
        db.exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00002', NULL, 1)");
        db.exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00002', '', 4)");
        // A choice list the shop filled itself, from before 订单状况 and 是否退款.
        db.exec("CREATE TABLE base (experience varchar(20), sk_type varchar(20))");
        db.exec("INSERT INTO base (experience, sk_type) VALUES ('本科', '现款')");

        const upgrade::Report r = upgrade::run(db);
        QVERIFY2(r.failed.isEmpty(), qPrintable(r.failed.join('\n')));
        QCOMPARE(upgrade::missing(db), QStringList());

        // Data kept.
        QCOMPARE(db.scalar("SELECT name FROM wzdm WHERE code = 'A-00001'").toString(), QString("红楼梦"));
        QCOMPARE(db.scalar("SELECT store FROM in_name").toString(), QString("一号仓库"));
        // Columns of the list get the list's sizes: sk_department is added with 12, not 18.
        QVERIFY(typeOf(db, "wzdm", "auther").contains("20"));
        QVERIFY(typeOf(db, "show_name", "sk_department").contains("12"));
        if (t.isPostgres()) {
            QCOMPARE(typeOf(db, "in_name", "store"), QString("character varying(20)"));
            db.exec("UPDATE in_name SET store = ?", {QString(20, QChar(u'仓'))});
        }
        // margin_xf4 is a copy of margin_xf taken before margin_xf gained type and txm_code.
        const auto cat = upgrade::readCatalogue(db);
        QVERIFY(cat.tables.value("margin_xf4").contains("type"));
        QVERIFY(!cat.tables.value("margin_xf4").contains("txm_code"));
        QVERIFY(cat.tables.value("margin_xf").contains("txm_code"));
        QCOMPARE(db.scalar("SELECT wz_name FROM margin_xf4").toString(), QString("红楼梦"));
        // Duplicate balances merged, quantities summed.
        QCOMPARE(db.scalar("SELECT count(*) FROM kc_name_all").toInt(), 2);
        QCOMPARE(db.number("SELECT num FROM kc_name_all WHERE code1 = 'A-00001'"), 5.5);
        QCOMPARE(db.number("SELECT num FROM kc_name_all WHERE code1 = 'A-00002' AND store = ''"), 5.0);
        // The shop's own list stays as it is; the lists that came with the upgrade bring their values.
        QCOMPARE(baseList(db, "sk_type"), QStringList{"现款"});
        QCOMPARE(baseList(db, "experience"), QStringList{"本科"});
        QCOMPARE(baseList(db, "jh_status"), (QStringList{"未交货", "已交货", "已完成"}));
        QCOMPARE(baseList(db, "yes1"), (QStringList{"是", "否"}));

        QVERIFY(upgrade::plan(db, upgrade::readCatalogue(db)).empty());
    }

    void failingStepIsSkippedAndTheRestApplied() {
        QFETCH_GLOBAL(QString, engine);
        test::TestDb t(engine);
        // A view named like a program table: creating the table fails, everything else goes on.
        t.db().exec("CREATE VIEW units AS SELECT 'x' AS units");
        const upgrade::Report r = upgrade::run(t.db());
        QCOMPARE(r.failed.size(), 1);
        QVERIFY(r.failed.first().startsWith("create units"));
        QCOMPARE(upgrade::missing(t.db()), QStringList{"units"});
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
