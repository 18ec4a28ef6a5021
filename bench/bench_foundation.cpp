// Times what every log-on and every document save costs, each beside the bare SQL doing the same work:
//  - connect + schema check on an up-to-date database, beside connect + one bare catalogue query;
//  - the stock effect of a 50-line document, beside the bare upserts in one transaction;
//  - the weighted purchase price of every goods item, beside one bare grouped query.
// Usage: bench_foundation [goods=20000] [lines=200000]; or KOLVA_BENCH_GOODS, KOLVA_BENCH_LINES
#include "benchutil.h"
#include "db.h"
#include "grobals.h"
#include "testdb.h"
#include "upgrade.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <functional>

using namespace kolva;

namespace {

double msPerRun(int runs, const std::function<void()>& f) {
    f(); // warm up
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i)
        f();
    return double(t.nsecsElapsed()) / 1e6 / runs;
}

void report(const char* what, double ours, double bare) {
    std::printf("  %-46s %9.3f ms   bare %9.3f ms   ratio %5.2f\n", what, ours, bare, ours / bare);
    std::fflush(stdout);
}

void fillGoods(Db& db, int goods) {
    Db::Transaction tx(db);
    for (int i = 0; i < goods; ++i)
        db.exec("INSERT INTO wzdm (code, name, shape, units, all_price) VALUES (?, ?, '32开', '本', ?)",
                {QString("B-%1").arg(i, 5, 10, QChar('0')), QString("图书%1").arg(i), 10.0 + i % 90});
    tx.commit();
}

void run(const QString& engine, int goods, int lines) {
    std::printf("%s\n", qPrintable(engine));
    test::TestDb t(engine);
    t.createSchema();
    const DbParams params = t.params();

    // 1. Log-on activation: connect and check the schema.
    const int runs = 20;
    const double upgradeMs = msPerRun(runs, [&] {
        Db db(params);
        upgrade::run(db);
    });
    // The least a check must read: every column of every table, in one bare catalogue query.
    const double bareMs = msPerRun(runs, [&] {
        Db db(params);
        QSqlQuery q = db.exec(db.isPostgres()
                                  ? "SELECT c.relname, a.attname FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
                                    "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
                                    "AND c.relkind = 'r' AND a.attnum > 0"
                                  : "SELECT m.name, p.name FROM sqlite_schema m JOIN pragma_table_info(m.name) p "
                                    "WHERE m.type = 'table'");
        while (q.next()) {
        }
    });
    const double trivialMs = msPerRun(runs, [&] {
        Db db(params);
        db.exec("SELECT 1");
    });
    report("connect + schema check (bare: column list)", upgradeMs, bareMs);
    report("connect + schema check (bare: SELECT 1)", upgradeMs, trivialMs);

    // 2. Stock effect of a 50-line document.
    Db& db = t.db();
    fillGoods(db, goods);
    {
        Db::Transaction tx(db);
        for (int d = 0; d < 400; ++d)
            for (int l = 0; l < 50; ++l)
                db.exec("INSERT INTO in_all (code, wz_code, wz_num) VALUES (?, ?, ?)",
                        {QString("D%1").arg(d), QString("B-%1").arg((d * 50 + l) % goods, 5, 10, QChar('0')), 1 + l % 7});
        tx.commit();
    }
    TgrobalsForm g(db);
    int doc = 0;
    const double ledgerMs = msPerRun(100, [&] {
        Db::Transaction tx(db);
        g.cacu_kc_name_all1("in_all", 1, "总仓", QString("D%1").arg(doc++ % 400));
        tx.commit();
    });
    doc = 0;
    // Bare: read the lines, then the upserts as a DBA would send them (one grouped upsert on PostgreSQL).
    const double bareLedgerMs = msPerRun(100, [&] {
        Db::Transaction tx(db);
        QSqlQuery lines = db.exec("SELECT wz_code, wz_num FROM in_all WHERE code = ?", {QString("D%1").arg(doc++ % 400)});
        QList<QPair<QString, double>> rows;
        while (lines.next())
            rows.append({lines.value(0).toString(), lines.value(1).toDouble()});
        bench::bareUpsert(db, "二号库", rows);
        tx.commit();
    });
    report("stock effect of a 50-line document", ledgerMs, bareLedgerMs);

    // 3. Weighted purchase prices for a whole report.
    db.exec("DELETE FROM in_all");
    if (db.isPostgres())
        db.exec("INSERT INTO in_all (code, wz_code, wz_num, wz_price, tax_rate) SELECT 'N' || (i / 50), "
                "'B-' || lpad(((i::bigint * 7919) % ?)::text, 5, '0'), 1 + i % 9, 5.0 + (i % 37) * 0.37, "
                "CASE WHEN i % 3 = 0 THEN 80 ELSE 100 END FROM generate_series(0, ? - 1) AS s(i)",
                {goods, lines});
    else
        db.exec("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < ? - 1) "
                "INSERT INTO in_all (code, wz_code, wz_num, wz_price, tax_rate) SELECT 'N' || (i / 50), "
                "printf('B-%05d', (i * 7919) % ?), 1 + i % 9, 5.0 + (i % 37) * 0.37, "
                "CASE WHEN i % 3 = 0 THEN 80 ELSE 100 END FROM s",
                {lines, goods});
    QHash<QString, double> prices;
    const double jjMs = msPerRun(1, [&] { prices = g.jj_prices(); });
    const double bareJjMs = msPerRun(1, [&] {
        // The plan a DBA would choose: a scan (on SQLite the planner would walk the goods-code index).
        QSqlQuery q = db.exec("SELECT wz_code, sum(wz_price * wz_num * tax_rate / 100) / sum(wz_num) FROM " +
                              db.wholeTable("in_all") + " GROUP BY wz_code");
        int n = 0;
        while (q.next())
            ++n;
    });
    char what[80];
    std::snprintf(what, sizeof what, "jj_price, %d goods over %d lines", int(prices.size()), lines);
    report(what, jjMs, bareJjMs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The million-line shop takes long on a small machine: KOLVA_BENCH_LINES=1000000 (or the arguments).
    const int goods = argc > 1 ? atoi(argv[1]) : bench::sizeOption("KOLVA_BENCH_GOODS", 20000);
    const int lines = argc > 2 ? atoi(argv[2]) : bench::sizeOption("KOLVA_BENCH_LINES", 200000);
    run("sqlite", goods, lines);
    if (test::pgConfigured())
        run("postgres", goods, lines);
    return 0;
}
