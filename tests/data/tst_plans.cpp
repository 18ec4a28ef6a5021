// The plans the engines take for what users wait for on a large shop.
#include "db.h"
#include "reportdesc.h"
#include "testdb.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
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

    // The statistics and margin reports choose their lines by date, which no index serves: each line
    // table is scanned once. Through the goods-code or the number index, which the planner takes for
    // the grouping by book, every line costs a lookup of its row (18 times the scan for a day's
    // statistics over a million lines).
    void reportsScanLinesChosenByDate_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<reports::Params>("params");
        // Whether the planner left to itself walks an index here: the fixture shows the fault. Sales with
        // their returns are a union, which it does not group through an index.
        QTest::addColumn<bool>("walksAlone");
        const QDate day(2026, 3, 10);
        QTest::newRow("tj_in_day") << "tj_in_day" << reports::Params{{"date", day}, {"store", "全部仓库"}} << true;
        QTest::newRow("tj_in_month") << "tj_in_month" << reports::Params{{"year", "2026"}, {"month", "3"}, {"store", "总仓"}} << true;
        QTest::newRow("tj_in_year") << "tj_in_year" << reports::Params{{"year", "2026"}, {"store", "全部仓库"}} << true;
        QTest::newRow("tj_show_day") << "tj_show_day" << reports::Params{{"date", day}, {"store", "全部仓库"}} << false;
        QTest::newRow("tj_show_month") << "tj_show_month" << reports::Params{{"year", "2026"}, {"month", "3"}, {"store", "全部仓库"}}
                                       << false;
        QTest::newRow("tj_show_year") << "tj_show_year" << reports::Params{{"year", "2026"}, {"store", "门市仓"}} << false;
        QTest::newRow("tj_show_year without returns")
            << "tj_show_year" << reports::Params{{"year", "2026"}, {"store", "全部仓库"}, {"returns", "不包括退货退款"}} << true;
        for (const char* mode : {"按商品名称查询", "按每笔销售单查询", "按业务员查询", "按客户名称查询", "按商品类别查询", "按区域查询"})
            QTest::newRow(mode) << "margin_xf2"
                                << reports::Params{{"from", QDate(2026, 3, 1)}, {"to", QDate(2026, 3, 31)}, {"mode", QString::fromUtf8(mode)}}
                                << true;
        QTest::newRow("margin by book, a search") << "margin_xf2"
                                                  << reports::Params{{"from", QDate(2026, 1, 1)}, {"to", QDate(2026, 12, 31)},
                                                                     {"mode", "按商品名称查询"}, {"search", "B-00"}}
                                                  << true;
    }
    void reportsScanLinesChosenByDate() {
        QFETCH(QString, word);
        QFETCH(reports::Params, params);
        QFETCH(bool, walksAlone);
        test::TestDb t("sqlite");
        t.createSchema();
        Db& db = t.db();
        // 2,000 books, 400 sales of 50 lines and as many stock-in lines over 100 days, a few returns.
        db.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < 1999) "
                "INSERT INTO wzdm (code, name, type) SELECT printf('B-%05d', i), 'book ' || i, 'T' || (i % 7) FROM s");
        db.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < 9) "
                "INSERT INTO xfdm (code, unitname, region) SELECT printf('C%05d', i), 'customer ' || i, 'R' || (i % 3) FROM s");
        db.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < 399) "
                "INSERT INTO show_name (code, date1, store, xfdm, name1) SELECT 'S' || i, date('2026-01-01', '+' || (i / 4) || ' days'), "
                "CASE i % 2 WHEN 0 THEN '总仓' ELSE '门市仓' END, printf('C%05d', i % 10), 'P' || (i % 5) FROM s");
        for (const char* table : {"in_all", "show_all"})
            db.exec(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < 19999) "
                                   "INSERT INTO %1 (code, date1, wz_code, wz_num, wz_price, store, wz_money, all_money) SELECT "
                                   "'S' || (i / 50), date('2026-01-01', '+' || (i / 200) || ' days'), printf('B-%05d', (i * 7919) % 2000), "
                                   "1 + i % 9, 20, CASE (i / 50) % 2 WHEN 0 THEN '总仓' ELSE '门市仓' END, 20, 16 FROM s")
                        .arg(QLatin1String(table)));
        db.exec("INSERT INTO toxf_all (code, date1, wz_code, wz_num, store, wz_money, all_money) "
                "SELECT 'T' || rowid, date1, wz_code, 1, store, 16, 20 FROM show_all WHERE rowid % 500 = 0");
        db.exec("ANALYZE");

        QList<QPair<QString, QVariantList>> statements;
        db.setObserver([&](const QString& sql, const QVariantList& values) { statements.append({sql, values}); });
        reports::registerAllReports();
        const reports::ReportDescription& d = *reports::reportByWord(word);
        QStringList refused;
        const reports::Result r = reports::run(db, d, reports::withInitials(d, params), &refused);
        db.setObserver({});
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(' ')));
        QVERIFY(!r.rows.isEmpty());

        auto plan = [&](const QString& sql, const QVariantList& values) {
            QSqlQuery q = db.exec("EXPLAIN QUERY PLAN " + sql, values);
            QStringList steps;
            while (q.next())
                steps << q.value(3).toString();
            return steps.join(" | ");
        };
        auto rowsOf = [&](const QString& sql, const QVariantList& values) {
            QSqlQuery q = db.exec(sql, values);
            QStringList rows;
            while (q.next()) {
                QStringList row;
                for (int c = 0; c < q.record().count(); ++c)
                    row << q.value(c).toString();
                rows << row.join('\t');
            }
            rows.sort();
            return rows;
        };
        static const QRegularExpression lineTable("\\b(in|show|toxf)_all\\b"), lineIndex("ix_(in|show|toxf)_all_");
        int lineReads = 0, plannerWouldWalk = 0;
        for (const auto& [sql, values] : statements) {
            if (!sql.contains(lineTable))
                continue;
            ++lineReads;
            const QString taken = plan(sql, values);
            QVERIFY2(!taken.contains(lineIndex), qPrintable(sql + "\n" + taken));
            QVERIFY2(taken.contains(QRegularExpression("SCAN l( |$)")) || taken.contains("SCAN in_all"), qPrintable(taken));
            // Left to itself the planner would walk an index of the lines: what the test guards against.
            const QString plain = QString(sql).remove(" NOT INDEXED");
            if (plan(plain, values).contains(lineIndex))
                ++plannerWouldWalk;
            // Either way the statement gives the same rows (in whatever order its grouping leaves them).
            QCOMPARE(rowsOf(sql, values), rowsOf(plain, values));
        }
        QVERIFY(lineReads > 0);
        if (walksAlone)
            QVERIFY(plannerWouldWalk > 0);
    }
};

QTEST_GUILESS_MAIN(TestPlans)
#include "tst_plans.moc"
