/*
 * Checks the stock ledger of TgrobalsForm: how document lines in in_all, check_all, loan_all and
 * chg_all move per-warehouse balance rows in kc_name_all, how availability is checked before a
 * save, and how these writes behave in a rolled-back transaction and on several connections at
 * once. Each test function runs once per engine from the global data. init gives each run a fresh
 * schema, a TgrobalsForm over it, a message recorder and three goods rows in wzdm. Tests seed line
 * tables with SQL, call the balance methods with a document code, warehouse and sign, then read
 * kc_name_all back.
 */
#include "db.h"
#include "errors.h"
#include "grobals.h"
#include "messageservice.h"
#include "testdb.h"

#include <QTest>

#include <thread>
#include <vector>

using namespace kolva;

class TestLedger : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    std::unique_ptr<TgrobalsForm> g;
    // Collects the messages the code under test shows; tests expect texts() to be empty unless an
    // availability check refuses a save.
    std::unique_ptr<ui::MessageRecorder> rec;

    Db& db() { return t->db(); }
    // The quantity held for one goods code in one warehouse, read from its kc_name_all row.
    double balance(const QString& goods, const QString& store) {
        return db().number("SELECT num FROM kc_name_all WHERE code1 = ? AND store = ?", {goods, store});
    }
    // Counts kc_name_all rows for a goods code across all warehouses, to show that repeated and
    // concurrent moves keep one row per warehouse.
    int rows(const QString& goods) {
        return db().scalar("SELECT count(*) FROM kc_name_all WHERE code1 = ?", {goods}).toInt();
    }

private slots:
    // Adds the engine column that QFETCH_GLOBAL reads, so every test function runs once per engine
    // row.
    void initTestCase_data() { test::addEngines(); }

    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        g = std::make_unique<TgrobalsForm>(t->db());
        rec = std::make_unique<ui::MessageRecorder>();
        db().exec("INSERT INTO wzdm (code, name, shape, units) VALUES ('A-00001', '围城', '32开', '本'), "
                  "('A-00002', '边城', '16开', '册'), ('A-00003', '家', '', '本')");
    }
    // Released in reverse order of creation: the recorder, then the form built over t's database,
    // and t itself last.
    void cleanup() {
        rec.reset();
        g.reset();
        t.reset();
    }

    void stockInAddsLines() {
        // Two lines of the same goods item go to the one balance row; the row takes the goods' description.
        db().exec("INSERT INTO in_all (code, wz_code, wz_num) VALUES ('N1', 'A-00001', 3), ('N1', 'A-00001', 2.5), "
                  "('N1', 'A-00002', 1), ('N2', 'A-00001', 100)");
        // Only N1's lines count: A-00001 gets 3 + 2.5 = 5.5 and A-00002 gets 1, while N2's 100
        // stays out until its own call below.
        g->cacu_kc_name_all1("in_all", 1, "总仓", "N1");
        QCOMPARE(rows("A-00001"), 1);
        QCOMPARE(balance("A-00001", "总仓"), 5.5);
        QCOMPARE(balance("A-00002", "总仓"), 1.0);
        QCOMPARE(db().scalar("SELECT wz_name || '/' || wz_type || '/' || wz_unit FROM kc_name_all WHERE code1 = 'A-00002'")
                     .toString(),
                 QString("边城/16开/册"));
        // Applying again adds again; the reverse factor takes it back out.
        g->cacu_kc_name_all1("in_all", 1, "总仓", "N1");
        QCOMPARE(balance("A-00001", "总仓"), 11.0);
        g->cacu_kc_name_all1("in_all", -1, "总仓", "N1");
        g->cacu_kc_name_all1("in_all", -1, "总仓", "N1");
        QCOMPARE(balance("A-00001", "总仓"), 0.0);
        // Other warehouses are separate rows.
        g->cacu_kc_name_all1("in_all", 1, "二号库", "N2");
        QCOMPARE(balance("A-00001", "二号库"), 100.0);
        // Two, not one: the 总仓 row brought back to zero is kept beside the new 二号库 row.
        QCOMPARE(rows("A-00001"), 2);
        QCOMPARE(rec->texts(), QStringList());
    }

    void goodsMissingFromTheGoodsTable() {
        // Z-99999 has no wzdm row, so no balance row is made for it, while the A-00001 line of the
        // same document still lands.
        db().exec("INSERT INTO in_all (code, wz_code, wz_num) VALUES ('N1', 'Z-99999', 4), ('N1', 'A-00001', 1)");
        g->cacu_kc_name_all1("in_all", 1, "总仓", "N1");
        QCOMPARE(rows("Z-99999"), 0);
        QCOMPARE(balance("A-00001", "总仓"), 1.0);
        // A balance row that exists is still moved, even when its goods row is gone.
        db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('Z-99999', '总仓', 10)");
        // The reversal subtracts N1 again: Z-99999 goes from 10 to 10 - 4 = 6 and A-00001 from 1
        // to 0.
        g->cacu_kc_name_all1("in_all", -1, "总仓", "N1");
        QCOMPARE(balance("Z-99999", "总仓"), 6.0);
        // A goods code missing from wzdm gets no row here either.
        g->inserttokc_name_all("Z-88888", "总仓", 5);
        QCOMPARE(rows("Z-88888"), 0);
        g->inserttokc_name_all("A-00003", "总仓", 5);
        g->inserttokc_name_all("A-00003", "总仓", 7); // an existing row is left alone
        // Still 5: the second call's 7 was neither added nor written over.
        QCOMPARE(balance("A-00003", "总仓"), 5.0);
    }

    void kindsAndTransfers() {
        // Stocktake: 盘亏 lowers, 盘赢 raises; loans filter on their kind.
        db().exec("INSERT INTO check_all (code, wz_code, wz_num, type1) VALUES ('P1', 'A-00001', 2, '盘亏'), "
                  "('P2', 'A-00001', 5, '盘赢')");
        // The caller gives the sign: P1's 2 goes out with -1 and P2's 5 comes in with +1, so 0 - 2
        // + 5 = 3.
        g->cacu_kc_name_all1("check_all", -1, "总仓", "P1");
        g->cacu_kc_name_all1("check_all", 1, "总仓", "P2");
        QCOMPARE(balance("A-00001", "总仓"), 3.0);
        db().exec("INSERT INTO loan_all (code, wz_code, wz_num, type1) VALUES ('L1', 'A-00002', 4, '借出'), "
                  "('L1', 'A-00002', 9, '借入')");
        // Only L1's lines whose type1 is 借出 are taken: the 4 goes out and the 借入 9 is ignored,
        // leaving A-00002 at -4.
        g->cacu_kc_name_all2("loan_all", "借出", -1, "总仓", "L1");
        QCOMPARE(balance("A-00002", "总仓"), -4.0);

        // A transfer of three lines: each applied once, out of one warehouse into the other.
        db().exec("INSERT INTO chg_all (code, wz_code, wz_num, in_store, out_store) VALUES "
                  "('T1', 'A-00001', 5, 'B库', '总仓'), ('T1', 'A-00002', 1, 'B库', '总仓'), "
                  "('T1', 'A-00001', 2, 'C库', '总仓')");
        // Each line takes its quantity from out_store and adds it to in_store: 总仓 loses 5 + 2 of
        // A-00001, so 3 - 7 = -4, and 1 of A-00002, so -4 - 1 = -5.
        g->cacu_kc_name_all_chg("T1", 1);
        QCOMPARE(balance("A-00001", "总仓"), -4.0);
        QCOMPARE(balance("A-00001", "B库"), 5.0);
        QCOMPARE(balance("A-00001", "C库"), 2.0);
        QCOMPARE(balance("A-00002", "B库"), 1.0);
        QCOMPARE(balance("A-00002", "总仓"), -5.0);
        // A line moved within one warehouse changes nothing there.
        db().exec("INSERT INTO chg_all (code, wz_code, wz_num, in_store, out_store) VALUES ('T2', 'A-00003', 3, '总仓', '总仓')");
        g->cacu_kc_name_all_chg("T2", 1);
        QCOMPARE(balance("A-00003", "总仓"), 0.0);
        QCOMPARE(rec->texts(), QStringList());
    }

    void availability() {
        // Stock to compare against: 5 of A-00001 and 1 of A-00002 in 总仓, nothing for A-00003 and
        // nothing in 二号库.
        db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00001', '总仓', 5), ('A-00002', '总仓', 1)");
        using L = TgrobalsForm::Line;
        // An empty list has nothing to exceed and passes; quantities equal to the balance pass
        // too.
        QVERIFY(g->check_num({}, "总仓"));
        QVERIFY(g->check_num({L{"A-00001", 5}, L{"A-00002", 1}}, "总仓"));
        // Lines are compared one by one, not added up.
        QVERIFY(g->check_num({L{"A-00001", 3}, L{"A-00001", 3}}, "总仓"));
        QCOMPARE(rec->texts(), QStringList());
        // A-00002 asks for 2 against 1 and fails. A-00003 asks for 9 with no row, yet only one
        // message appears, so the check stops at its first failing line.
        QVERIFY(!g->check_num({L{"A-00001", 1}, L{"A-00002", 2}, L{"A-00003", 9}}, "总仓"));
        QCOMPARE(rec->texts(), QStringList{"代码A-00002数量超出库存,不能存盘"});
        // Cleared so the next comparison sees only the next message.
        rec->clear();
        // No balance row in 二号库 counts as no stock, so even a quantity of 1 is refused.
        QVERIFY(!g->check_num({L{"A-00001", 1}}, "二号库"));
        QCOMPARE(rec->texts(), QStringList{"代码A-00001数量超出库存,不能存盘"});
    }

    void failureInsideATransactionRollsBackEverything() {
        db().exec("INSERT INTO in_all (code, wz_code, wz_num) VALUES ('N1', 'A-00001', 3)");
        {
            // Never committed: leaving this block rolls back the first call's write along with the
            // failed second call, so no A-00001 row survives.
            Db::Transaction tx(db());
            g->cacu_kc_name_all1("in_all", 1, "总仓", "N1");
            QVERIFY_THROWS_EXCEPTION(DbError, g->cacu_kc_name_all1("no_such_table", 1, "总仓", "N1"));
        }
        QCOMPARE(rows("A-00001"), 0);
    }

    void concurrentDocumentsKeepTheExactSum() {
        // Several connections save documents against the same balance rows at the same time.
        const int workers = 4, docs = 25;
        for (int w = 0; w < workers; ++w)
            for (int d = 0; d < docs; ++d) {
                const QString code = QString("W%1-%2").arg(w).arg(d);
                // Every document is written on the main connection before any thread starts, so
                // the workers only read lines and write balances.
                db().exec("INSERT INTO in_all (code, wz_code, wz_num) VALUES (?, 'A-00001', 1), (?, 'A-00002', 2), "
                          "(?, 'A-00003', 0.5)",
                          {code, code, code});
            }
        std::vector<std::thread> threads;
        std::atomic<int> failures{0};
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([&, w] {
                try {
                    // Each thread opens its own connection from the test database's parameters,
                    // builds its own form over it and commits each document in its own
                    // transaction. w is captured by value because the loop variable moves on.
                    Db mine(t->params());
                    TgrobalsForm gw(mine);
                    for (int d = 0; d < docs; ++d) {
                        Db::Transaction tx(mine);
                        gw.cacu_kc_name_all1("in_all", 1, "总仓", QString("W%1-%2").arg(w).arg(d));
                        tx.commit();
                    }
                } catch (const DbError& e) {
                    // A DbError ends that worker's loop; it is logged and counted, so the test
                    // fails on the count rather than through an exception leaving a thread.
                    qWarning("%s", qUtf8Printable(e.text()));
                    ++failures;
                }
            });
        for (auto& th : threads)
            th.join();
        QCOMPARE(failures.load(), 0);
        // 4 workers × 25 documents give 100 of A-00001, 200 of A-00002 and 0.5 × 100 = 50 of
        // A-00003 when no update is lost.
        QCOMPARE(balance("A-00001", "总仓"), double(workers * docs));
        QCOMPARE(balance("A-00002", "总仓"), double(2 * workers * docs));
        QCOMPARE(balance("A-00003", "总仓"), 0.5 * workers * docs);
        // Racing first writes to a goods code still leave a single 总仓 row.
        QCOMPARE(rows("A-00001"), 1);
    }
};

QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
