// The document store for every kind: descriptions that match the schema, saving rules per kind, and
// two clients saving at the same moment.
#include "db.h"
#include "document.h"
#include "errors.h"
#include "documentscript.h"
#include "inkind.h"
#include "saleskinds.h"
#include "schema.h"
#include "testdb.h"
#include "warehousekinds.h"
#include "seed.h"

#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

using namespace kolva;

namespace {
// Builds one line for kind k. It fills the code, quantity, price (10 unless given) and name, using
// the code as the name. It also puts 100 in whatever column the kind names as its discount column.
DocLine line(const DocumentKind& k, const QString& goods, double num, double price = 10) {
    DocLine l;
    l.values = {{"wz_code", goods}, {"wz_num", num}, {"wz_price", price}, {k.discountColumn, 100.0}, {"wz_name", goods}};
    return l;
}

QVariantMap header(const DocumentKind& k, const QString& number) {
    QVariantMap h{{"code", number},          {"date1", QDate(2026, 12, 14)}, {"input_date", QDate(2026, 12, 14)},
                  {"name1", "李建国"},        {"input_name", "超级用户"},     {"store", "总仓"},
                  {"department", "采购部"},   {"explain", ""}};
    h.insert(k.partyColumn, "C00001");
    return h;
}

// Balances as the documents say they should be: stock-ins in, sales out.
QMap<QString, double> rebuilt(Db& db) {
    QMap<QString, double> out;
    // Adds up stock-in line quantities per code, then subtracts sale line quantities per code. A
    // code that was only sold ends up with a negative entry.
    QSqlQuery q = db.exec("SELECT wz_code, sum(wz_num) FROM in_all GROUP BY wz_code");
    while (q.next())
        out[q.value(0).toString()] += q.value(1).toDouble();
    q = db.exec("SELECT wz_code, sum(wz_num) FROM show_all GROUP BY wz_code");
    while (q.next())
        out[q.value(0).toString()] -= q.value(1).toDouble();
    return out;
}
QMap<QString, double> balances(Db& db) {
    QMap<QString, double> out;
    // Reads only the rows for the one store the single-store tests use. A code with no balance row
    // is absent from the map, so comparing it with rebuilt() also checks that each code has a
    // balance row.
    QSqlQuery q = db.exec("SELECT code1, num FROM kc_name_all WHERE store = '总仓'");
    while (q.next())
        out[q.value(0).toString()] = q.value(1).toDouble();
    return out;
}
} // namespace

class TestPosting : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    // Valid only between init() and cleanup(), while t holds a TestDb.
    Db& db() { return t->db(); }

private slots:
    // Every test function runs once per engine row added here, and init() picks up that row with
    // QFETCH_GLOBAL.
    void initTestCase_data() { test::addEngines(); }
    // The kinds must be registered before documentKind(), showKind() or inKind() is looked up.
    void initTestCase() {
        purchasing::registerKinds();
        sales::registerKinds();
        warehouse::registerKinds();
    }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        // Each test function and engine gets a fresh database with schema and seed lists, so no
        // test sees another's documents. cleanup() drops it.
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        test::seedBasicLists(db());
    }
    void cleanup() { t.reset(); }

    // Every column a description names exists in the schema.
    void descriptionsMatchTheSchema() {
        // Checks every registered kind. The result of documentKind() is dereferenced, so each
        // listed word must resolve to a kind.
        for (const QString& word : documentKindWords()) {
            const DocumentKind& k = *documentKind(word);
            const schema::Table* header = schema::table(k.headerTable);
            const schema::Table* lines = schema::table(k.lineTable);
            const schema::Table* templ = schema::table(k.templ);
            // Stops this test before the null table pointers below would be used.
            QVERIFY2(header && lines && templ, qPrintable(word));
            auto has = [&](const schema::Table* table, const QString& column, const char* what) {
                QVERIFY2(table->column(column), qPrintable(QStringLiteral("%1: %2 %3.%4").arg(word, what, table->name, column)));
            };
            for (const QString& c : k.headerColumns)
                has(header, c, "header");
            for (const QString& c : k.lineColumns + k.loadColumns)
                has(lines, c, "line");
            for (const LineColumn& c : k.columns) // the balance column is read, not kept
                QVERIFY2(templ->column(c.key) || lines->column(c.key) || c.key == k.stockColumn, qPrintable(word + ": grid " + c.key));
            for (const QString& c : k.csvColumns)
                QVERIFY2(templ->column(c) || lines->column(c), qPrintable(word + ": csv " + c));
            for (const HeaderField& f : k.header)
                if (f.kind != HeaderField::Kind::LinesFrom)
                    has(header, f.column, "field");
            for (const SaveCheck& c : k.checks)
                if (c.test == SaveCheck::Test::Required)
                    has(header, c.column, "check");
            for (const DocumentKind::PrintField& f : k.printInfo)
                if (!f.key.contains(QLatin1String("party")) && f.key != QLatin1String("input_name"))
                    has(header, f.key, "print");
            for (const DocumentKind::Mode& m : k.modes)
                for (const PrintField& f : m.printInfo)
                    if (f.key != QLatin1String("today"))
                        has(header, f.key, "mode print");
            // Order-import columns are checked only for kinds that import from an order header
            // table. The party column is checked only when one is named.
            if (!k.orderImport.headerTable.isEmpty()) {
                if (!k.orderImport.partyColumn.isEmpty())
                    has(schema::table(k.orderImport.headerTable), k.orderImport.partyColumn, "order");
                for (const QString& c : k.orderImport.lineColumns)
                    has(schema::table(k.orderImport.lineTable), c, "order line");
            }
            for (const PrintLayout& l : k.layouts)
                for (const QString& c : l.columns)
                    QVERIFY2(k.column(c), qPrintable(word + ": printed " + c));
        }
    }

    // factor is the change in stock per unit saved: +1 for a stock-in, -1 for a sale, 0 for a
    // sales order. replaces says whether saving an existing number overwrites the document instead
    // of being refused.
    void savingPerKind_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("replaces");
        QTest::newRow("stock-in") << "in" << 1.0 << false;
        QTest::newRow("sale") << "show" << -1.0 << false;
        QTest::newRow("sales order") << "reshow" << 0.0 << true;
    }
    void savingPerKind() {
        QFETCH(QString, word);
        QFETCH(double, factor);
        QFETCH(bool, replaces);
        const DocumentKind& k = *documentKind(word);
        // The opening balance of 10 that the expected values below build on.
        db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00001', '总仓', 10)");
        DocumentStore s(db(), k);
        // A line of quantity 0 is not stored and moves nothing.
        QCOMPARE(s.save(header(k, "XS-2612140001"), {line(k, "A-00001", 4), line(k, "A-00002", 0)}), QStringList());
        QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(k.lineTable)).toInt(), 1);
        // Stock-in gives 10 + 4 = 14, a sale 10 - 4 = 6, and a sales order leaves 10.
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00001'"), 10 + factor * 4);
        QCOMPARE(db().scalar("SELECT count(*) FROM kc_name_all WHERE code1 = 'A-00002'").toInt(), 0);
        // The same number again: refused, or the order replaced.
        const QStringList again = s.save(header(k, "XS-2612140001"), {line(k, "A-00001", 1)});
        QCOMPARE(again, replaces ? QStringList() : QStringList{k.duplicateMessage});
        QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(k.headerTable)).toInt(), 1);
        // When replaced, the old line of 4 is gone and only the new line of 1 remains. When
        // refused, the stored 4 stays.
        QCOMPARE(db().number(QStringLiteral("SELECT sum(wz_num) FROM %1").arg(k.lineTable)), replaces ? 1.0 : 4.0);
        // The balance is the same whether the save was refused or replaced: a sales order moves no
        // stock, so replacing it cannot move any either.
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00001'"), 10 + factor * 4);

        // A failure in the middle of a save leaves nothing behind.
        if (db().isPostgres()) {
            db().exec("CREATE FUNCTION refuse_line() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql");
            db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_line()").arg(k.lineTable));
        } else {
            db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(k.lineTable));
        }
        // Saving under a new number now throws. The header and balance checks after it prove that
        // the header insert and stock change made before the failing line were rolled back with
        // it.
        QVERIFY_THROWS_EXCEPTION(DbError, s.save(header(k, "XS-2612140002"), {line(k, "A-00001", 2)}));
        QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(k.headerTable)).toInt(), 1);
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00001'"), 10 + factor * 4);
    }

    // Two clients save the same new number at once: one document, one refusal.
    void sameNumberAtOnce() {
        if (!db().isPostgres())
            QSKIP("SQLite lets one writer at a time in; the race needs a server");
        const DocumentKind& k = showKind();
        db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00001', '总仓', 10), ('A-00002', '总仓', 10)");
        // A second connection plays the first client. Its open transaction keeps its save
        // uncommitted until held.commit().
        std::unique_ptr<Db> a = t->connect();
        DocumentStore first(*a, k);
        Db::Transaction held(*a); // the first client is in the middle of its save
        QCOMPARE(first.save(header(k, "MS-2612140001"), {line(k, "A-00001", 1)}), QStringList());
        QStringList secondSaid;
        std::atomic<bool> done = false;
        // The second client uses its own connection on its own thread.
        std::thread second([&] {
            Db b(t->params());
            DocumentStore s(b, k);
            secondSaid = s.save(header(k, "MS-2612140001"), {line(k, "A-00002", 1)});
            done = true;
        });
        // qWait gives the second save 400 ms to finish if it were not blocked.
        QTest::qWait(400);
        QVERIFY(!done); // it waits for the first
        // Once the first save commits, the second sees the number taken and is refused.
        held.commit();
        second.join();
        QCOMPARE(secondSaid, QStringList{k.duplicateMessage});
        QCOMPARE(db().scalar("SELECT count(*) FROM show_name").toInt(), 1);
        // Only the first client's A-00001 line was stored, never the second client's A-00002 line.
        QCOMPARE(db().scalar("SELECT wz_code FROM show_all").toString(), QString("A-00001"));
    }

    // The last copy sold by two clients at once: one sale, one refusal, the balance never below 0.
    void lastCopyAtOnce() {
        if (!db().isPostgres())
            QSKIP("SQLite lets one writer at a time in; the race needs a server");
        const DocumentKind& k = showKind();
        DocumentStore in(db(), inKind());
        // One copy of A-00001 is stocked, so there is exactly one to sell.
        QCOMPARE(in.save(header(inKind(), "CG-2612140001"), {line(inKind(), "A-00001", 1)}), QStringList());
        std::unique_ptr<Db> a = t->connect();
        DocumentStore first(*a, k);
        Db::Transaction held(*a);
        QCOMPARE(first.save(header(k, "MS-2612140001"), {line(k, "A-00001", 1)}), QStringList());
        QStringList secondSaid;
        std::atomic<bool> done = false;
        std::thread second([&] {
            Db b(t->params());
            DocumentStore s(b, k);
            // A different number, so the refusal can only come from the stock test and not from a
            // duplicate.
            secondSaid = s.save(header(k, "MS-2612140002"), {line(k, "A-00001", 1)});
            done = true;
        });
        QTest::qWait(400);
        QVERIFY(!done); // the balance row is locked by the first sale
        held.commit();
        second.join();
        QCOMPARE(secondSaid, QStringList{"代码A-00001数量超出库存,不能存盘"});
        QCOMPARE(db().scalar("SELECT count(*) FROM show_name").toInt(), 1);
        // Stocked 1, sold 1: the balance rows match what the documents rebuild.
        QCOMPARE(balances(db()), rebuilt(db()));
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00001'"), 0.0);
    }

    // 8 clients save 100 documents each on the same 30 books: stock-ins, sales (stock test on locked
    // rows) and transfers between two warehouses in both directions, lines in any order. None fails,
    // and every balance equals what the stored documents make of the opening stock.
    void manyClientsOnSharedBooks() {
        // 8 × 100 = 800 documents, each with 12 lines.
        const int clients = 8, perClient = 100, books = 30, linesPerDocument = 12;
        const QStringList stores{"总仓", "二号库"};
        for (int b = 0; b < books; ++b) {
            // b = 7 gives "A-00007".
            const QString code = QStringLiteral("A-%1").arg(b, 5, 10, QChar('0'));
            db().exec("INSERT INTO wzdm (code, name, shape, units) VALUES (?, ?, '', '本')", {code, "书" + code});
            for (const QString& store : stores)
                db().exec("INSERT INTO kc_name_all (code1, wz_name, store, num) VALUES (?, ?, ?, 100000)", {code, "书" + code, store});
        }
        std::atomic<int> failed = 0;
        QString firstFailure;
        std::mutex failureLock;
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                Db own(t->params());
                // Seeded by the client index, so each run draws the same lines.
                std::mt19937 random(c);
                for (int r = 0; r < perClient; ++r) {
                    // Per client, r % 4 gives 25 stock-ins, 25 sales and 50 transfers.
                    const DocumentKind& k = r % 4 == 0 ? inKind() : r % 4 == 1 ? showKind() : chgKind();
                    // c = 3, r = 42 gives "P3-26120042". Numbers differ across clients, so no save
                    // is refused as a duplicate.
                    QVariantMap h = header(k, QStringLiteral("P%1-2612%2").arg(c).arg(r, 4, 10, QChar('0')));
                    // Each client alternates the transfer direction from one document to the next.
                    // Every header gets both store keys, and the shown checks rely on them only
                    // for transfers.
                    const bool outward = (r + c) % 2 == 0;
                    h["out_store"] = stores[outward ? 0 : 1];
                    h["in_store"] = stores[outward ? 1 : 0];
                    QList<DocLine> lines;
                    for (int i = 0; i < linesPerDocument; ++i)
                        lines << line(k, QStringLiteral("A-%1").arg(int(random() % books), 5, 10, QChar('0')), 1 + int(random() % 5));
                    try {
                        DocumentStore s(own, k);
                        // A refusal is turned into an Error so it is counted like a thrown one.
                        if (const QStringList said = s.save(h, lines); !said.isEmpty())
                            throw Error(said.join(' '));
                    } catch (const Error& e) {
                        // Only the thread that sees failed go from 0 to 1 records its text.
                        if (failed++ == 0) {
                            std::lock_guard<std::mutex> hold(failureLock);
                            firstFailure = e.text();
                        }
                    }
                }
            });
        for (std::thread& th : threads)
            th.join();
        QVERIFY2(failed == 0, qPrintable(QStringLiteral("%1 saves failed, first: %2").arg(int(failed)).arg(firstFailure)));
        // All 800 documents must be stored across the three header tables.
        const int documents = db().scalar("SELECT (SELECT count(*) FROM in_name) + (SELECT count(*) FROM show_name) + "
                                          "(SELECT count(*) FROM chg_name)").toInt();
        QCOMPARE(documents, clients * perClient);
        // For each balance row: 100000, plus stock-ins to that store, minus sales from it, plus
        // transfers in, minus transfers out. This is compared with the stored num.
        const QString rebuild = "SELECT k.code1, k.store, k.num, 100000 "
                                "+ COALESCE((SELECT sum(wz_num) FROM in_all a WHERE a.wz_code = k.code1 AND a.store = k.store), 0) "
                                "- COALESCE((SELECT sum(wz_num) FROM show_all a WHERE a.wz_code = k.code1 AND a.store = k.store), 0) "
                                "+ COALESCE((SELECT sum(wz_num) FROM chg_all a WHERE a.wz_code = k.code1 AND a.in_store = k.store), 0) "
                                "- COALESCE((SELECT sum(wz_num) FROM chg_all a WHERE a.wz_code = k.code1 AND a.out_store = k.store), 0) "
                                "FROM kc_name_all k ORDER BY k.code1, k.store";
        QSqlQuery q = db().exec(rebuild);
        int rows = 0;
        while (q.next()) {
            ++rows;
            QVERIFY2(q.value(2).toDouble() == q.value(3).toDouble(),
                     qPrintable(QStringLiteral("%1 %2: %3, documents say %4").arg(q.value(0).toString(), q.value(1).toString())
                                    .arg(q.value(2).toDouble()).arg(q.value(3).toDouble())));
        }
        // 30 books × 2 stores = 60 rows, so no save added a stray balance row.
        QCOMPARE(rows, books * int(stores.size()));
    }

    // A save that the server picks as the victim of a deadlock is run again and lands whole.
    void saveRetriedAfterDeadlock() {
        if (!db().isPostgres())
            QSKIP("SQLite lets one writer at a time in: no deadlock");
        db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00001', '总仓', 10), ('A-00002', '总仓', 10)");
        std::unique_ptr<Db> other = t->connect();
        Db::Transaction held(*other);
        // The other client locks the A-00002 balance row first, inside a transaction it keeps
        // open.
        other->exec("SELECT 1 FROM kc_name_all WHERE code1 = 'A-00002' FOR UPDATE");
        QStringList said{"not run"};
        std::thread saving([&] {
            Db own(t->params());
            DocumentStore s(own, inKind());
            // Locks A-00001, then waits for A-00002.
            said = s.save(header(inKind(), "CG-2612140001"), {line(inKind(), "A-00002", 2), line(inKind(), "A-00001", 3)});
        });
        // Gives the save time to lock A-00001 and block on A-00002.
        QTest::qWait(300);
        // The other client now wants A-00001: a deadlock, which the server breaks by failing the save,
        // whose first attempt has waited longest. This lock is granted only once that attempt is gone.
        other->exec("SELECT 1 FROM kc_name_all WHERE code1 = 'A-00001' FOR UPDATE");
        // Both rows go up by 100 while the other client holds them both, before the retried save
        // can run.
        other->exec("UPDATE kc_name_all SET num = num + 100");
        held.commit();
        saving.join();
        // An empty result means the save was retried and did not report the deadlock.
        QCOMPARE(said, QStringList());
        QCOMPARE(db().scalar("SELECT count(*) FROM in_name").toInt(), 1);
        // 10 + 100 + 3 = 113 and 10 + 100 + 2 = 112. The retry ran after the other client's commit
        // and added its lines on top, and the failed first attempt left nothing.
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00001'"), 113.0);
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00002'"), 112.0);
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestPosting)
#include "tst_posting.moc"
