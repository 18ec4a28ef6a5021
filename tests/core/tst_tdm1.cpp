/*
 * Checks the data module Tdm1 once per engine that test::addEngines lists. Each test builds a
 * fresh schema through test::TestDb, then either lets Tdm1 find the database by itself through
 * connect() or hands it a connection with attach(). Each test then checks what Tdm1 did by reading
 * through a second handle on the same database. ui::MessageRecorder stands in for dialogs: it
 * answers confirmations from a preset list and keeps every message shown.
 */
#include "db.h"
#include "messageservice.h"
#include "tdm1.h"
#include "testdb.h"

#include <QSqlTableModel>
#include <QTest>

using namespace kolva;

class TestTdm1 : public QObject {
    Q_OBJECT

private slots:
    // Each test runs once for every engine row; the tests read the row with QFETCH_GLOBAL.
    void initTestCase_data() { test::addEngines(); }

    void connectsThroughIpTxtAndSettings() {
        QFETCH_GLOBAL(QString, engine);
        test::TestDb t(engine);
        t.createSchema();
        // connect() takes no arguments, so it must reach the database this exported connection
        // describes. The dialect check and the row counted through t.db() show that both handles
        // reach the same database.
        t.exportConnection();
        Tdm1 dm;
        dm.connect();
        QCOMPARE(dm.db().isPostgres(), t.isPostgres());
        dm.db().exec("INSERT INTO units (units) VALUES ('本')");
        QCOMPARE(t.db().scalar("SELECT count(*) FROM units").toInt(), 1);
        // The odd bindings stay as they are.
        QCOMPARE(Tdm1::tableOf("un_skADOTable"), QString("out1"));
        QCOMPARE(Tdm1::tableOf("reshow_nameADOTable"), QString("buy1_cx"));
        // table() gives a QSqlTableModel bound to the table the name maps to, here in1.
        QCOMPARE(dm.table("ADOTable2")->tableName(), QString("in1"));
    }

    void deleteGuardOnCodeLists() {
        QFETCH_GLOBAL(QString, engine);
        test::TestDb t(engine);
        t.createSchema();
        t.db().exec("INSERT INTO ck (storename, storeplace) VALUES ('总仓', '一楼')");
        t.db().exec("INSERT INTO units (units) VALUES ('本')");
        Tdm1 dm;
        dm.attach(t.connect());
        ui::MessageRecorder rec;

        QSqlTableModel* ck = dm.table("ckADOTable");
        QVERIFY(ck->select());
        // A refused confirmation makes removeRow return false. submitAll still succeeds with
        // nothing pending, and the row stays.
        rec.confirmAnswers = {false};
        QVERIFY(!ck->removeRow(0));
        QVERIFY(ck->submitAll());
        QCOMPARE(rec.shown.last().text, QString("确定要删除吗?"));
        QCOMPARE(rec.shown.last().caption, QString("操作提示"));
        QCOMPARE(t.db().scalar("SELECT count(*) FROM ck").toInt(), 1);

        rec.confirmAnswers = {true};
        QVERIFY(ck->removeRow(0));
        QVERIFY(ck->submitAll());
        QCOMPARE(t.db().scalar("SELECT count(*) FROM ck").toInt(), 0);

        // Tables without the guard delete without asking.
        rec.clear();
        // unitsADOTable shows that the confirmation is tied to particular tables, not to every
        // model.
        QSqlTableModel* units = dm.table("unitsADOTable");
        QVERIFY(units->select());
        QVERIFY(units->removeRow(0));
        QVERIFY(units->submitAll());
        QCOMPARE(rec.shown.size(), 0);
        QCOMPARE(t.db().scalar("SELECT count(*) FROM units").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTdm1)
#include "tst_tdm1.moc"
