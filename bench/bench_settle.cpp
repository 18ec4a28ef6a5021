// The payable list of a supplier with 10,000 stock-ins, some returned against and some paid, beside the
// bare SQL doing the same work: one grouped statement over the documents, returns and payments.
#include "benchutil.h"
#include "db.h"
#include "paykind.h"
#include "settlement.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QSqlQuery>

using namespace kolva;

namespace {
// The workload is 10,000 stock-ins split evenly between two suppliers (odd i goes to G0001), so
// the measured supplier owns 5,000 of them. Its payable list must also filter out the other
// supplier's rows.
void run(const QString& engine) {
    std::printf("%s\n", qPrintable(engine));
    test::TestDb t(engine);
    t.createSchema();
    Db& db = t.db();
    constexpr int kDocuments = 10000;
    db.exec("INSERT INTO gfdm (code, unitname) VALUES ('G0001', '商务印书馆'), ('G0002', '中华书局')");
    {
        // All inserts share one transaction, committed at the end, so the load runs as a single
        // batch.
        Db::Transaction tx(db);
        // The document amount is 100 + (i % 997) * 0.37. For example, i = 1000 gives 100 + 3 *
        // 0.37 = 101.11.
        for (int i = 0; i < kDocuments; ++i) {
            // The number is zero-padded to eight digits, so i = 42 becomes CG-00000042 and codes
            // sort in loop order.
            const QString code = QStringLiteral("CG-%1").arg(i, 8, 10, QChar('0'));
            // The dates cycle over 340 days from the first of January. For example, i = 345 lands
            // on the sixth of January.
            const QDate day = QDate(2026, 1, 1).addDays(i % 340);
            // The other supplier's documents are there too, as in a shop.
            db.write("INSERT INTO in_name (code, date1, gfdm, all_money) VALUES (?, ?, ?, ?)",
                     {code, day, i % 2 ? "G0001" : "G0002", 100 + i % 997 * 0.37});
            // Every seventh document (i = 0, 7, 14, …) gets a return of 10.5 tied to it through
            // in_code.
            if (i % 7 == 0)
                db.write("INSERT INTO togf_name (code, date1, gfdm, all_money, in_code) VALUES (?, ?, ?, ?, ?)",
                         {"GF" + code, day, i % 2 ? "G0001" : "G0002", 10.5, code});
            // Every third document gets a payment of 50. A document such as i = 21 is both
            // returned against and paid.
            if (i % 3 == 0)
                db.write("INSERT INTO in_fk (code, fk_date, in_code, fk_money, gfdm) VALUES (?, ?, ?, ?, ?)",
                         {"FK" + code, day, code, 50, i % 2 ? "G0001" : "G0002"});
        }
        tx.commit();
    }
    // Statistics are refreshed after the bulk load so the planner sees the loaded rows when
    // choosing plans.
    db.exec(db.isPostgres() ? "ANALYZE" : "ANALYZE");
    SettlementStore store(db, supplierPaymentKind());
    qsizetype rows = 0;
    // rows keeps the count from the measured call, for the printout below.
    const double ours = bench::best([&] { rows = store.openDocuments("G0001").size(); });
    // The bare SQL: the same grouping and sums, every row read; the faster of a join and index lookups.
    const QString owed = "SELECT ref, SUM(amount) AS owed FROM (SELECT code AS ref, all_money AS amount FROM in_name "
                         "WHERE gfdm = ? UNION ALL SELECT CASE WHEN COALESCE(in_code, '') = '' THEN code ELSE in_code END, "
                         "-all_money FROM togf_name WHERE gfdm = ?) d GROUP BY ref";
    // Both bare statements embed the owed subquery, which has two placeholders, so the supplier
    // code is bound twice. Columns 1 and 3 of every row are read so the values are actually
    // fetched, not just the rows stepped over.
    auto readAll = [&](const QString& sql) {
        QSqlQuery q = db.exec(sql, {"G0001", "G0001"});
        double sum = 0;
        while (q.next())
            sum += q.value(1).toDouble() + q.value(3).toDouble();
    };
    // This variant computes the owed rows once in a CTE, joins the header for the date, and joins
    // payments that are pre-grouped and restricted to the referenced documents.
    const double joined = bench::best([&] {
        readAll("WITH o AS (" + owed + ") SELECT o.ref, o.owed, h.date1, p.paid FROM o LEFT JOIN in_name h ON h.code = o.ref "
                "LEFT JOIN (SELECT in_code, SUM(fk_money) AS paid FROM in_fk WHERE in_code IN (SELECT ref FROM o) GROUP BY in_code) p "
                "ON p.in_code = o.ref ORDER BY o.ref");
    });
    // This variant looks up the date and the paid sum per owed row with correlated subqueries.
    const double lookups = bench::best([&] {
        readAll("SELECT o.ref, o.owed, (SELECT date1 FROM in_name h WHERE h.code = o.ref), "
                "(SELECT SUM(fk_money) FROM in_fk f WHERE f.in_code = o.ref) FROM (" + owed + ") o ORDER BY o.ref");
    });
    // The faster of the two hand-written forms is the baseline.
    const double bare = std::min(joined, lookups);
    std::printf("  %lld open documents listed of %d stock-ins\n", static_cast<long long>(rows), kDocuments);
    bench::report("payable list of one supplier", ours, bare);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // SQLite always runs; PostgreSQL runs only when a connection is configured.
    run("sqlite");
    if (test::pgConfigured())
        run("postgres");
    return 0;
}
