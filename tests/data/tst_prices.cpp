/*
 * Checks the price arithmetic of TgrobalsForm and the half-to-even rounding it rests on, once per
 * engine from the global data. The rounding rows pin down decimal ties. jj_price and jj_prices
 * derive a weighted purchase price from in_all: they run each goods code's money, rounded to
 * cents, through its lines and divide it by the total quantity. The last test fills a temporary
 * table made by tonewtable and works on its price columns and on their maximum, minimum and
 * average.
 */
#include "db.h"
#include "grobals.h"
#include "messageservice.h"
#include "rounding.h"
#include "testdb.h"

#include <QTest>

using namespace kolva;

class TestPrices : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngines(); }

    void roundingHalvesToEven_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        // Ties go to the even digit as if the value were the decimal written: 0.025 goes to 0.02
        // and 2.675 to 2.68, though their nearest doubles lie just above and just below the half.
        QTest::newRow("0.025") << 0.025 << 2 << 0.02;
        QTest::newRow("0.075") << 0.075 << 2 << 0.08;
        QTest::newRow("1.005") << 1.005 << 2 << 1.0;
        QTest::newRow("2.675") << 2.675 << 2 << 2.68;
        QTest::newRow("-0.125") << -0.125 << 2 << -0.12;
        // 310 / 15 = 20.6666… is not a tie, so it rounds up to 20.667, the price
        // weightedPurchasePrice expects for A-00001.
        QTest::newRow("20.6666") << 310.0 / 15 << 3 << 20.667;
        QTest::newRow("0.0005") << 0.0005 << 3 << 0.0;
        QTest::newRow("big") << 12345678.125 << 2 << 12345678.12;
    }
    void roundingHalvesToEven() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(double(roundHalfEven(value, decimals)), expected);
    }

    void weightedPurchasePrice() {
        QFETCH_GLOBAL(QString, engine);
        test::TestDb t(engine);
        t.createSchema();
        ui::MessageRecorder rec;
        t.db().exec("INSERT INTO in_all (code, wz_code, wz_num, wz_price, tax_rate) VALUES "
                    "('N1', 'A-00001', 10, 20, 80), ('N1', 'B-00001', 3, 1.5, 5), ('N2', 'A-00001', 5, 30, 100), "
                    "('N3', 'B-00001', 1, 0.5, 5)");
        TgrobalsForm g(t.db());
        // A-00001: 10 × 20 × 80% = 160 and 5 × 30 × 100% = 150, so 310 over 15 units gives 20.667.
        QCOMPARE(g.jj_price("A-00001"), 20.667);
        // A code with no in_all lines gets 0.
        QCOMPARE(g.jj_price("NEVER-IN"), 0.0);
        // Each step is rounded to cents: 0.225 -> 0.22, then 0.22 + 0.025 = 0.245 -> 0.24; 0.24 / 4.
        QCOMPARE(g.jj_price("B-00001"), 0.06);
        const QHash<QString, double> all = g.jj_prices();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.value("A-00001"), 20.667);
        QCOMPARE(all.value("B-00001"), 0.06);
        // Only some goods: the same prices, in the same order of lines.
        const QHash<QString, double> some = g.jj_prices({"B-00001", "NEVER-IN", "B-00001"});
        QCOMPARE(some.size(), 1);
        QCOMPARE(some.value("B-00001"), 0.06);
        QCOMPARE(rec.texts(), QStringList());
    }

    // The whole-table pass gives every book the price of its own lines walked in stored order, where
    // half cents make the order matter; also on a PostgreSQL session set to split scans among parallel
    // workers, which hand the lines over out of order. A failed pass leaves the connection usable.
    void weightedPriceOfEveryBook() {
        QFETCH_GLOBAL(QString, engine);
        test::TestDb t(engine);
        t.createSchema();
        ui::MessageRecorder rec;
        Db& db = t.db();
        // Three lines for each of 1,000 books, worth 0.5, 1 or 1.5 cents each: each step's rounding depends on
        // what came before.
        struct Line {
            QString goods;
            double price, quantity, taxRate;
        };
        QList<Line> lines;
        for (int i = 0; i < 3000; ++i)
            lines.append({QStringLiteral("G-%1").arg(i % 1000, 3, 10, QChar('0')), 0.01, 1.0, 50.0 * (1 + i / 1000 * 7 % 3 + i % 2)});
        // Reference pass: for each goods code, money is rounded to cents after each line is added,
        // quantities are summed, and the price is money over quantity to three decimals. For G-000
        // (0.5, 1 and 1.5 cents) stored order gives 0.00, 0.01, 0.02 and a price of 0.007;
        // reversed order gives 0.02, 0.03, 0.04 and 0.013.
        auto walk = [](const QList<Line>& ls) {
            QHash<QString, std::pair<long double, long double>> sums;
            for (const Line& l : ls) {
                auto& [money, num] = sums[l.goods];
                money = roundHalfEven(l.price * (long double)l.quantity * l.taxRate / 100.0L + money, 2);
                num += l.quantity;
            }
            QHash<QString, double> prices;
            for (auto it = sums.cbegin(); it != sums.cend(); ++it)
                prices.insert(it.key(), double(roundHalfEven(it->first / it->second, 3)));
            return prices;
        };
        const QHash<QString, double> expected = walk(lines);
        QList<Line> reversed(lines.crbegin(), lines.crend());
        // Without lines whose order changes the result, a pass that reads them out of order would
        // still pass.
        QVERIFY2(walk(reversed) != expected, "the lines must be such that their order matters");
        {
            Db::Transaction tx(db);
            // Long remarks spread the lines over a few hundred pages, enough for parallel workers to share.
            Db::Statement insert(db, "INSERT INTO in_all (code, wz_code, wz_price, wz_num, tax_rate, remark) VALUES ('N', ?, ?, ?, ?, ?)");
            for (const Line& l : lines)
                insert.exec({l.goods, l.price, l.quantity, l.taxRate, QString(600, QChar('x'))});
            tx.commit();
        }
        if (t.isPostgres()) {
            // Fresh statistics, then zero parallel costs and sizes, two workers and the leader
            // held out, so the planner may split the scan and every line comes through a worker.
            db.exec("ANALYZE in_all");
            for (const char* set : {"parallel_setup_cost = 0", "parallel_tuple_cost = 0", "min_parallel_table_scan_size = 0",
                                    "max_parallel_workers_per_gather = 2", "parallel_leader_participation = off"})
                db.exec(QStringLiteral("SET ") + set);
        }
        TgrobalsForm g(db);
        // Must equal the stored-order reference whatever the session settings.
        QCOMPARE(g.jj_prices(), expected);
        QCOMPARE(g.jj_price("G-007"), expected.value("G-007"));

        // With tax_rate renamed, the pass's query fails: jj_prices gives an empty hash and no
        // message, and the next query still runs.
        db.exec("ALTER TABLE in_all RENAME COLUMN tax_rate TO tax_rate_gone");
        QCOMPARE(g.jj_prices(), (QHash<QString, double>()));
        QCOMPARE(db.number("SELECT count(*) FROM in_all"), 3000.0);
        QCOMPARE(rec.texts(), QStringList());
    }

    void priceColumns() {
        QFETCH_GLOBAL(QString, engine);
        test::TestDb t(engine);
        t.createSchema();
        ui::MessageRecorder rec;
        TgrobalsForm g(t.db());
        const QString tj = g.tonewtable("tj_in1");
        t.db().exec(QString("INSERT INTO %1 (wz_code, wz_num, wz_money) VALUES ('a', 3, 10), ('b', 0, 5), ('c', 4, 2.5)").arg(tj));
        // b has zero quantity and keeps a price of 0 rather than a division by zero. After
        // get_price_2, a holds 10 / 3 = 3.333 and c holds 2.5 / 4 = 0.625.
        g.cal_price(tj);
        QCOMPARE(t.db().number(QString("SELECT wz_price FROM %1 WHERE wz_code = 'b'").arg(tj)), 0.0);
        g.get_price_2(tj, "wz_price", "wz_code");
        QCOMPARE(t.db().number(QString("SELECT wz_price FROM %1 WHERE wz_code = 'a'").arg(tj)), 3.333);
        QCOMPARE(t.db().number(QString("SELECT wz_price FROM %1 WHERE wz_code = 'c'").arg(tj)), 0.625);

        // Results come back through the string arguments; max starts non-empty so that its
        // overwrite shows.
        QString max = "unchanged", min, avg;
        g.max_price(tj, "wz_money", max);
        g.min_price(tj, "wz_money", min);
        g.average_price(tj, "wz_money", avg);
        QCOMPARE(max, QString("10"));
        QCOMPARE(min, QString("2.5"));
        // The average of 10, 5 and 2.5 is 5.8333…, given to 15 significant digits.
        QCOMPARE(avg, QString("5.83333333333333"));
        QString none = "x";
        // in_price has no rows here, so the maximum comes back as an empty string.
        g.max_price("in_price", "wz_price", none);
        QCOMPARE(none, QString());
        QString kept = "kept";
        // A failing query leaves the argument as it was and shows no message.
        g.max_price("no_such_table", "wz_price", kept);
        QCOMPARE(kept, QString("kept"));
        QCOMPARE(rec.texts(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestPrices)
#include "tst_prices.moc"
