/*
 * These tests exercise TgrobalsForm's database helpers on each engine that test::addEngines
 * supplies. Every test function and data row gets a freshly built schema, so rows inserted by one
 * test never reach another. init builds the database, the form on top of it and a MessageRecorder.
 * Each test then reads rec->texts() to see which user messages the helpers raised. Success paths
 * expect no messages. Failure paths expect a false or fallback return plus fixed message texts,
 * except inside a Db::Transaction, where a DbError is thrown instead.
 */
#include "db.h"
#include "errors.h"
#include "grobals.h"
#include "messageservice.h"
#include "testdb.h"
#include "upgrade.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace kolva;

class TestGrobals : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    // The form is built on t->db(), so it must be reset before t whenever the database goes away.
    std::unique_ptr<TgrobalsForm> g;
    // Owned by hand: created in init and deleted in cleanup.
    ui::MessageRecorder* rec = nullptr;

    Db& db() { return t->db(); }

private slots:
    // Each row supplies the global "engine" column, so every test function runs once per engine.
    void initTestCase_data() { test::addEngines(); }

    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        g = std::make_unique<TgrobalsForm>(t->db());
        rec = new ui::MessageRecorder;
    }

    // The order is the reverse of init, so the form never outlives the database it was built on.
    void cleanup() {
        delete rec;
        g.reset();
        t.reset();
    }

    // Each value would change or break a statement if it were pasted into SQL text: quotes, a
    // statement terminator, LIKE wildcards with a backslash, characters outside the Basic
    // Multilingual Plane, and the empty string.
    void valuesAreStoredVerbatim_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("quotes") << "O'Reilly \"出版社\"";
        QTest::newRow("statement") << "x'; DROP TABLE wzdm; --";
        QTest::newRow("wildcards") << "100%_off\\n";
        QTest::newRow("4-byte") << QString::fromUtf8("𠀀😀书");
        QTest::newRow("empty") << "";
    }
    void valuesAreStoredVerbatim() {
        QFETCH(QString, value);
        // This makes the goods row with code K-00001, whose name update2 then sets to the tested
        // value.
        g->inserttocode("wzdm", "K-00001", "code");
        g->update2("wzdm", "name", "K-00001", "code", value);
        // seek21 succeeds only on exactly one match, and found() exposes the matched rows.
        QVERIFY(g->seek21("wzdm", "name", value));
        QCOMPARE(g->found().first().value("name").toString(), value);
        g->inserttocode("region", value, "region");
        QCOMPARE(db().scalar("SELECT count(*) FROM region WHERE region = ?", {value}).toInt(), 1);
        // Still exactly one row, so the "statement" value inserted data and dropped nothing.
        QVERIFY(db().scalar("SELECT count(*) FROM wzdm").toInt() == 1);
        QCOMPARE(rec->texts(), QStringList());
    }

    void existenceTests() {
        // Two rows match: the "exactly one" tests say no, the "at least one" tests say yes.
        db().exec("INSERT INTO in_all (code, wz_code, wz_num) VALUES ('A-1', 'g1', 1), ('A-1', 'g1', 2), ('A-2', 'g1', 3)");
        // seek11 accepts any number of matches above zero, and found() holds both A-1 rows.
        QVERIFY(g->seek11("in_all", "code", "A-1"));
        QCOMPARE(g->found().size(), 2);
        QVERIFY(!g->seek21("in_all", "code", "A-1"));
        QVERIFY(g->seek21("in_all", "code", "A-2"));
        // seek22 also matches on wz_code. The A-1 code with g1 has two rows, so "exactly one"
        // fails, while A-2 has a single row.
        QVERIFY(!g->seek22("in_all", "code", "g1", "wz_code", "A-1"));
        QVERIFY(g->seek22("in_all", "code", "g1", "wz_code", "A-2"));
        QVERIFY(!g->seek11("in_all", "code", "a-1")); // equality is exact
        QVERIFY(g->seek12("in_all", "code", "A-1"));
        QVERIFY(g->seek_upper21("in_all", "code", "A-2"));

        // Containment: % and _ are plain characters, and case does not matter.
        db().exec("INSERT INTO gfdm (code, name) VALUES ('C00001', 'Book_House 100%'), ('C00002', 'BookXHouse 1000')");
        // "k_h" matches only 'Book_House 100%', because the underscore must appear literally and
        // 'BookXHouse' has an X there.
        QVERIFY(g->seek1("gfdm", "name", "k_h"));
        QCOMPARE(g->found().size(), 1);
        QVERIFY(g->seek1("gfdm", "name", "0%"));
        QCOMPARE(g->found().first().value("code").toString(), QString("C00001"));
        // Neither name contains two percent signs in a row.
        QVERIFY(!g->seek1("gfdm", "name", "%%"));

        // The permission test wants exactly one rights row.
        db().exec("INSERT INTO empowers (name, menu2, empowers) VALUES ('张三', 'in', '录入'), ('张三', 'show', '查询'), "
                  "('张三', 'show', '查询')");
        // This one matches a single row. The next asks for a pair with no row, and the last asks
        // for a pair stored twice, so both fail.
        QVERIFY(g->seek3("张三", "in", "录入"));
        QVERIFY(!g->seek3("张三", "in", "查询"));
        QVERIFY(!g->seek3("张三", "show", "查询"));
        QCOMPARE(rec->texts(), QStringList());
    }

    // Each helper reports its own fixed messages. deletefromtable3 records two messages, in this
    // order.
    void failuresFollowTheErrorConvention() {
        QVERIFY(!g->seek21("no_such_table", "code", "x"));
        QCOMPARE(rec->texts(), QStringList{"数据库出错,恢复原来数据库"});
        rec->clear();
        QVERIFY(!g->seek11("no_such_table", "code", "x"));
        QCOMPARE(rec->texts(), QStringList{"数据重复,恢复原来数据库"});
        rec->clear();
        QVERIFY(!g->db_clear("no_such_table"));
        QCOMPARE(rec->texts(), QStringList{"恢复原来数据库"});
        rec->clear();
        g->deletefromtable3("no_such_table", "code", "x");
        QCOMPARE(rec->texts(), (QStringList{"恢复原来数据库", "数据重复,恢复原来数据库"}));
        rec->clear();
        // When the template table is missing, tonewtable gives back the name it was asked to use.
        QCOMPARE(g->tonewtable("no_such_template", "t_1"), QString("t_1"));
        QCOMPARE(rec->texts(), QStringList{"数据库出错,恢复原来数据库"});
        rec->clear();
        QCOMPARE(g->All_num1("no_such_table"), 0.0);

        // Inside a transaction a failure is not swallowed: the owner rolls back everything.
        {
            // Inside the transaction the helper throws DbError instead of recording a message.
            // Leaving the scope without committing rolls back the units insert as well.
            Db::Transaction tx(db());
            g->inserttocode("units", "本", "units");
            QVERIFY_THROWS_EXCEPTION(DbError, g->update1("no_such_table", "x", 1));
        }
        QCOMPARE(db().scalar("SELECT count(*) FROM units").toInt(), 0);
        QCOMPARE(g->seek11("units", "units", "本"), false);
    }

    // tonewtable copies a template table, rows included, into a new table named with a "t_"
    // prefix. It accepts the template name in any case and returns a different name on each call.
    void privateWorkTables() {
        db().exec("INSERT INTO in1 (code, wz_code, wz_num) VALUES ('T', 'g1', 2)");
        const QString a = g->tonewtable("in1");
        const QString b = g->tonewtable("IN1");
        QVERIFY(a.startsWith("t_"));
        QVERIFY(b.startsWith("t_"));
        QVERIFY(a != b);
        // A copy of the template with its rows and an id key for every row.
        QCOMPARE(db().scalar(QString("SELECT wz_num FROM %1 WHERE wz_code = 'g1'").arg(a)).toDouble(), 2.0);
        db().exec(QString("INSERT INTO %1 (wz_code) VALUES ('g2')").arg(a));
        QCOMPARE(db().scalar(QString("SELECT count(DISTINCT id) FROM %1").arg(a)).toInt(), 2);
        QCOMPARE(db().scalar(QString("SELECT count(*) FROM %1").arg(b)).toInt(), 1);

        // Another connection does not see them; they are gone after a reconnect.
        auto other = t->connect();
        QVERIFY_THROWS_EXCEPTION(DbError, other->exec(QString("SELECT count(*) FROM %1").arg(a)));
        other.reset();
        // The form goes first because it was built on the connection that reconnect replaces.
        g.reset();
        t->reconnect();
        g = std::make_unique<TgrobalsForm>(t->db());
        QVERIFY_THROWS_EXCEPTION(DbError, db().exec(QString("SELECT count(*) FROM %1").arg(a)));

        // db_clear empties the table.
        const QString c = g->tonewtable("in1");
        QVERIFY(g->db_clear(c));
        QCOMPARE(db().scalar(QString("SELECT count(*) FROM %1").arg(c)).toInt(), 0);
        QCOMPARE(rec->texts(), QStringList());
    }

    // The wzdm row supplies shape, units, all_price and rate_in, which seekwzdm1 copies into
    // wz_type, wz_unit, wz_price and tax_rate.
    void goodsFill() {
        db().exec("INSERT INTO wzdm (code, name, shape, units, all_price, rate_in, ck_inprice, rate_show, ck_show, "
                  "txm_code, type) VALUES ('A-00001', '围城', '32开', '本', 29.8, 80, 20.5, 90, 25, '9787020024759', 'A')");
        const QString t1 = g->tonewtable("in1");
        db().exec(QString("INSERT INTO %1 (wz_code, wz_name, wz_price) VALUES ('A-00001', 'old', 1), "
                          "('Z-99999', 'old', 1), ('A-00001', 'old', 1)").arg(t1));
        g->seekwzdm1(t1, "wz_code", "A-00001");
        QSqlQuery q = db().exec(QString("SELECT wz_name, wz_type, wz_unit, wz_price, tax_rate FROM %1 "
                                        "WHERE wz_code = 'A-00001'").arg(t1));
        int rows = 0;
        while (q.next()) {
            ++rows;
            QCOMPARE(q.value(0).toString(), QString("围城"));
            QCOMPARE(q.value(1).toString(), QString("32开"));
            QCOMPARE(q.value(2).toString(), QString("本"));
            QCOMPARE(q.value(3).toDouble(), 29.8);
            QCOMPARE(q.value(4).toDouble(), 80.0);
        }
        // Both A-00001 rows are filled, not just the first.
        QCOMPARE(rows, 2);
        // seekwzdm15 takes the price from ck_inprice (20.5), and the test expects a rate of 100
        // for the same rows.
        g->seekwzdm15(t1, "wz_code", "A-00001");
        QCOMPARE(db().number(QString("SELECT max(wz_price) FROM %1 WHERE wz_code = 'A-00001'").arg(t1)), 20.5);
        QCOMPARE(db().number(QString("SELECT max(tax_rate) FROM %1 WHERE wz_code = 'A-00001'").arg(t1)), 100.0);
        // A goods code not in wzdm empties the description.
        g->seekwzdm1(t1, "wz_code", "Z-99999");
        QCOMPARE(db().scalar(QString("SELECT wz_name FROM %1 WHERE wz_code = 'Z-99999'").arg(t1)).toString(), QString());
        QCOMPARE(db().number(QString("SELECT wz_price FROM %1 WHERE wz_code = 'Z-99999'").arg(t1)), 0.0);

        // The whole table at once.
        const QString t2 = g->tonewtable("kc_name");
        db().exec(QString("INSERT INTO %1 (code1) VALUES ('A-00001'), ('Z-99999')").arg(t2));
        // towzdm fills every row of the table in one call, matching on column code1.
        g->towzdm("code1", t2);
        QCOMPARE(db().scalar(QString("SELECT wz_unit FROM %1 WHERE code1 = 'A-00001'").arg(t2)).toString(), QString("本"));
        QCOMPARE(db().scalar(QString("SELECT wz_name FROM %1 WHERE code1 = 'Z-99999'").arg(t2)).toString(), QString());
        QCOMPARE(rec->texts(), QStringList());
    }

    void updatesDeletesAndSums() {
        db().exec("INSERT INTO in_fktemp (code, all_money, moneyed) VALUES ('A', 10, NULL), ('B', 20, 20), ('C', 0, 5)");
        // Row A's NULL moneyed becomes 0, and the non-null rows keep their values.
        g->moneyed_equ_0("in_fktemp");
        QCOMPARE(db().number("SELECT moneyed FROM in_fktemp WHERE code = 'A'"), 0.0);
        // This deletes the rows whose all_money equals moneyed: only B (20 = 20), leaving A and C.
        g->deletefromtable5("in_fktemp", "all_money", "moneyed");
        QCOMPARE(db().scalar("SELECT count(*) FROM in_fktemp").toInt(), 2);
        // This removes C (all_money 0), so A is the only row left.
        g->del_money_equ_0("in_fktemp", "all_money");
        QCOMPARE(db().scalar("SELECT code FROM in_fktemp").toString(), QString("A"));

        db().exec("INSERT INTO userunit (userunit, username) VALUES ('一', 'a')");
        g->update1("userunit", "username", "超级用户");
        QCOMPARE(db().scalar("SELECT username FROM userunit").toString(), QString("超级用户"));
        // No assertion follows. The call must only run without raising a message, which the final
        // check covers.
        g->update23("userunit", "code", "超级用户", "username", QDate(2026, 12, 14));

        db().exec("INSERT INTO in_all (code, wz_code, wz_num, wz_money, remark) VALUES "
                  "('N1', 'g1', 1.5, 0.1, 'r1'), ('N1', 'g2', 2, 0.2, ''), ('N2', 'g3', 4, 0.3, 'x')");
        // The wz_num sum is 1.5 + 2 + 4 = 7.5. The money sum is 0.1 + 0.2 + 0.3, which QCOMPARE
        // matches to 0.6 with fuzzy double comparison. all_num counts the 3 rows.
        QCOMPARE(g->All_num1("in_all"), 7.5);
        QCOMPARE(g->All_money1("in_all", "wz_money"), 0.6);
        QCOMPARE(g->all_num("in_all"), 3);
        // This sets wz_num to 9 only on the row with code N1 and wz_code g2.
        g->update33("in_all", "wz_num", "g2", "wz_code", "N1", "code", 9);
        QCOMPARE(db().number("SELECT wz_num FROM in_all WHERE code = 'N1' AND wz_code = 'g2'"), 9.0);
        // This deletes the N1 row whose wz_num is 9, leaving N1/g1 and N2.
        g->deletefromtable4("in_all", "code", 9, "wz_num", "N1");
        QCOMPARE(g->all_num("in_all"), 2);
        // This copies document N1's remaining row into out_all, remark included.
        g->alltabletotable1("in_all", "out_all", "N1");
        QCOMPARE(db().scalar("SELECT remark FROM out_all WHERE wz_code = 'g1'").toString(), QString("r1"));
        QCOMPARE(g->all_num("out_all"), 1);
        g->deletefromtable3("in_all", "code", "N1");
        QCOMPARE(g->all_num("in_all"), 1);
        // An empty table sums to 0.
        QCOMPARE(g->All_num1("in_alltemp"), 0.0);
        QCOMPARE(rec->texts(), QStringList());
    }

    // canAdd is false whenever the last code is empty or only blanks. canSave is true in each row
    // whose first code is non-empty.
    void smallChecks_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<bool>("canAdd");
        QTest::newRow("no row") << QStringList{} << false << true;
        QTest::newRow("one empty") << QStringList{""} << false << false;
        QTest::newRow("one") << QStringList{"A-1"} << true << true;
        QTest::newRow("two, one empty") << QStringList{"A-1", ""} << true << false;
        QTest::newRow("blank") << QStringList{"A-1", "  "} << true << false;
    }
    void smallChecks() {
        QFETCH(QStringList, codes);
        QFETCH(bool, canSave);
        QFETCH(bool, canAdd);
        QCOMPARE(TgrobalsForm::can_save(codes), canSave);
        QCOMPARE(TgrobalsForm::can_add1(codes), canAdd);
    }

    // isfloat accepts a leading sign but not a comma as the decimal separator. The loop below
    // checks that non-finite values and the overflowing 1e309 are rejected.
    void numbers() {
        QVERIFY(TgrobalsForm::isint("12"));
        QVERIFY(!TgrobalsForm::isint("1.5"));
        QVERIFY(!TgrobalsForm::isint(""));
        QVERIFY(TgrobalsForm::isfloat("1.5"));
        QVERIFY(TgrobalsForm::isfloat("-3"));
        QVERIFY(!TgrobalsForm::isfloat("1,5"));
        QVERIFY(!TgrobalsForm::isfloat("abc"));
        for (const char* notFinite : {"nan", "inf", "-inf", "1e309"})
            QVERIFY2(!TgrobalsForm::isfloat(notFinite), notFinite);
    }
};

QTEST_GUILESS_MAIN(TestGrobals)
#include "tst_grobals.moc"
