// The plans the engines take for what users wait for on a large shop.
#include "db.h"
#include "testdb.h"

#include <QSqlQuery>
#include <QTest>

using namespace kolva;

class TestPlans : public QObject {
    Q_OBJECT

private slots:
    // A grouped read of a whole line table scans it: walking the goods-code index instead costs a
    // lookup of the row for every line, several times slower over a million lines.
    void groupedWholeLineTableIsScanned() {
        test::TestDb t("sqlite");
        t.createSchema();
        Db& db = t.db();
        db.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < 19999) "
                "INSERT INTO in_all (code, wz_code, wz_num, all_money) SELECT 'N' || (i / 50), printf('B-%05d', (i * 7919) % 2000), "
                "1 + i % 9, 10 FROM s");
        db.exec("ANALYZE");
        auto plan = [&](const QString& from) {
            QSqlQuery q = db.exec("EXPLAIN QUERY PLAN SELECT wz_code, sum(all_money), sum(wz_num) FROM " + from + " GROUP BY wz_code");
            QStringList steps;
            while (q.next())
                steps << q.value(3).toString();
            return steps.join(" | ");
        };
        // What the planner picks by itself, and what the program's grouped reads get.
        QVERIFY2(plan("in_all").contains("USING INDEX ix_in_all_wz_code"), qPrintable(plan("in_all")));
        const QString scanned = plan(db.wholeTable("in_all"));
        QVERIFY2(scanned.contains("SCAN in_all") && !scanned.contains("INDEX"), qPrintable(scanned));
        QVERIFY2(scanned.contains("TEMP B-TREE FOR GROUP BY"), qPrintable(scanned));
        // The same rows either way.
        QSqlQuery a = db.exec("SELECT wz_code, sum(wz_num) FROM in_all GROUP BY wz_code ORDER BY wz_code");
        QSqlQuery b = db.exec("SELECT wz_code, sum(wz_num) FROM " + db.wholeTable("in_all") + " GROUP BY wz_code ORDER BY wz_code");
        int rows = 0;
        while (a.next()) {
            QVERIFY(b.next());
            QCOMPARE(b.value(0).toString(), a.value(0).toString());
            QCOMPARE(b.value(1).toDouble(), a.value(1).toDouble());
            ++rows;
        }
        QVERIFY(!b.next());
        QCOMPARE(rows, 2000);
    }
};

QTEST_GUILESS_MAIN(TestPlans)
#include "tst_plans.moc"
