// Saving a 50-line sales document (with the stock test on locked balance rows) beside the bare SQL
// doing the same reads and writes in one transaction; on PostgreSQL, 8 clients saving 50-line sales
// documents on overlapping books at once: documents per second, and balances equal to a rebuild.
#include "benchutil.h"
#include "db.h"
#include "demodata.h"
#include "document.h"
#include "errors.h"
#include "saleskinds.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace kolva;
using bench::report;

namespace {

QList<DocLine> fiftyLines(const QStringList& goods, int seed) {
    QList<DocLine> lines;
    for (int i = 0; i < 50; ++i) {
        DocLine l;
        l.values = {{"wz_code", goods[(seed * 7 + i) % goods.size()]}, {"wz_num", 1.0}, {"wz_price", 12.5 + i},
                    {"rate", 90.0}, {"wz_name", "x"}, {"remark", QString()}};
        lines << l;
    }
    return lines;
}

QVariantMap header(const QString& number) {
    return {{"code", number},    {"date1", QDate(2026, 6, 1)}, {"input_date", QDate(2026, 6, 1)}, {"name1", "周敏"},
            {"input_name", "超级用户"}, {"store", "总仓"},        {"xfdm", "C00001"},              {"department", "门市部"}};
}

void run(const QString& engine) {
    const auto shop = bench::demoShop(engine, 3000, 0);
    test::TestDb& t = *shop;
    Db& db = t.db();
    const QStringList goods = bench::goodsCodes(db);
    db.exec("INSERT INTO kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) SELECT code, name, shape, units, '总仓', 1000000 FROM wzdm");

    DocumentStore store(db, showKind());
    const int runs = 100;
    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < runs; ++r)
        if (!store.save(header(QString("MS-260601%1").arg(r, 4, 10, QChar('0'))), fiftyLines(goods, r)).isEmpty())
            qFatal("refused");
    const double saveMs = timer.nsecsElapsed() / 1e6 / runs;

    // Bare: the existence test, the balances of the 50 books read (locked on PostgreSQL), the header, the
    // 50 lines and the stock effect as a DBA would write them (on PostgreSQL one multi-row insert and one
    // grouped upsert), in one transaction.
    const QString lock = db.isPostgres() ? " ORDER BY code1 FOR UPDATE" : "";
    const QStringList lineColumns{"code", "date1", "wz_code", "wz_num", "wz_price", "rate", "remark", "store", "wz_money", "all_money", "type1"};
    timer.restart();
    for (int r = 0; r < runs; ++r) {
        Db::Transaction tx(db);
        const QString number = QString("MS-260602%1").arg(r, 4, 10, QChar('0'));
        const QList<DocLine> lines = fiftyLines(goods, r);
        if (!db.rows("SELECT 1 FROM show_name WHERE code = ?", {number}).isEmpty())
            qFatal("bare exists");
        QVariantList wanted{"总仓"};
        for (const DocLine& l : lines)
            wanted << l.goods();
        db.rows("SELECT code1, num FROM kc_name_all WHERE store = ? AND code1 IN (" + QStringList(lines.size(), "?").join(',') + ")" + lock,
                wanted);
        db.write("INSERT INTO show_name (code, date1, input_date, name1, input_name, store, xfdm, explain, department, sfk, "
                 "check_code, sk_name, wz_money, all_money, type1, reshow_code) VALUES (?, ?, ?, ?, ?, ?, ?, '', ?, '', '', '', ?, ?, '销售', '')",
                 {number, QDate(2026, 6, 2), QDate(2026, 6, 2), "周敏", "超级用户", "总仓", "C00001", "门市部", 100.0, 120.0});
        QList<QVariantList> rows;
        QList<QPair<QString, double>> moved;
        for (const DocLine& l : lines) {
            rows << QVariantList{number, QDate(2026, 6, 2), l.goods(), l.num(), l.values["wz_price"], 90.0, "", "总仓", 10.0, 11.0, "销售"};
            moved.append({l.goods(), -l.num()});
        }
        bench::bareInsert(db, "show_all", lineColumns, rows);
        bench::bareUpsert(db, "总仓", moved);
        tx.commit();
    }
    const double bareMs = timer.nsecsElapsed() / 1e6 / runs;
    report("save a 50-line sales document", saveMs, bareMs);

    if (!db.isPostgres())
        return;
    // 8 clients, overlapping books (each document takes 50 of the first 200 books).
    const int clients = 8, perClient = 100;
    std::atomic<int> refused = 0;
    timer.restart();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            Db own(t.params());
            DocumentStore s(own, showKind());
            const QStringList shared = goods.mid(0, 200);
            for (int r = 0; r < perClient; ++r)
                try {
                    if (!s.save(header(QString("P%1-260603%2").arg(c).arg(r, 4, 10, QChar('0'))), fiftyLines(shared, c * perClient + r))
                             .isEmpty())
                        ++refused;
                } catch (const DbError&) { // a save the server gave up even after its retries
                    ++refused;
                }
        });
    for (std::thread& th : threads)
        th.join();
    const double seconds = timer.nsecsElapsed() / 1e9;
    report("8 clients, 50-line sales on shared books: documents/s", clients * perClient / seconds, 0);
    // Every balance equals its opening stock less everything the sales documents took.
    const double wrong = db.number("SELECT count(*) FROM kc_name_all k WHERE k.store = '总仓' AND k.num <> 1000000 - "
                                   "COALESCE((SELECT sum(a.wz_num) FROM show_all a WHERE a.wz_code = k.code1), 0)");
    std::printf("  refused %d, balances differing from a rebuild: %.0f\n", int(refused), wrong);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    run("sqlite");
    if (test::pgConfigured())
        run("postgres");
    return 0;
}
