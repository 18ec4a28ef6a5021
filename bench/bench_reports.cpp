// The stock reports on a large shop beside the bare SQL reading the same rows: the value report
// (balances and one ordered pass over the stock-in lines) and the detail report (every movement line).
#include "benchutil.h"
#include "db.h"
#include "demodata.h"
#include "reportdesc.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace kolva;

namespace {
template <class F> double best(F&& f, int runs = 3) {
    double ms = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms = std::min(ms, t.nsecsElapsed() / 1e6);
    }
    return ms;
}

// Reads every row and column of a statement.
double readAll(Db& db, const QString& sql) {
    double sum = 0;
    QSqlQuery q = db.stream(sql);
    const int n = q.record().count();
    while (q.next())
        for (int i = 0; i < n; ++i)
            sum += q.value(i).toDouble();
    return sum;
}

void run(const QString& engine) {
    const auto shop = bench::demoShop(engine, 3000, 120);
    test::TestDb& t = *shop;
    Db& db = t.db();
    // A bigger history: the stock-in and sales lines four times over.
    for (const char* table : {"in_all", "show_all"})
        for (int i = 0; i < 2; ++i)
            db.exec(QStringLiteral("INSERT INTO %1 (code, date1, wz_code, wz_num, wz_price, %2, store) "
                                   "SELECT code, date1, wz_code, wz_num, wz_price, %2, store FROM %1")
                        .arg(QString::fromLatin1(table), QString::fromLatin1(qstrcmp(table, "in_all") == 0 ? "tax_rate" : "rate")));
    std::printf("  %d stock-in lines, %d sales lines, %d balance rows\n", db.scalar("SELECT count(*) FROM in_all").toInt(),
                db.scalar("SELECT count(*) FROM show_all").toInt(), db.scalar("SELECT count(*) FROM kc_name_all").toInt());
    reports::registerStockReports();

    const reports::ReportDescription& value = *reports::reportByWord("kc_money");
    const double ours = best([&] { reports::run(db, value, {{"store", "全部仓库汇总"}, {"sort", "按图书代码排序"}}, nullptr); });
    const double bare = best([&] {
        readAll(db, "SELECT k.code1, w.name, w.shape, w.units, k.num FROM kc_name_all k LEFT JOIN wzdm w ON w.code = k.code1 "
                    "ORDER BY k.code1");
        readAll(db, "SELECT wz_code, wz_price, wz_num, tax_rate FROM in_all ORDER BY " + db.storedOrder());
    });
    bench::report("库存金额表, all warehouses summed", ours, bare);

    const reports::ReportDescription& detail = *reports::reportByWord("kc_mx");
    const double oursDetail = best([&] { reports::run(db, detail, {{"store", "全部仓库"}}, nullptr); });
    QStringList branches;
    for (const char* table : {"in_all", "loan_all", "turn_all", "chg_all", "toxf_all", "check_all", "show_all", "out_all",
                              "togf_all", "bad_all"})
        branches << QStringLiteral("SELECT wz_code, wz_num FROM %1").arg(QString::fromLatin1(table));
    const double bareDetail = best([&] {
        readAll(db, "SELECT wz_code, sum(wz_num) FROM (" + branches.join(" UNION ALL ") + ") u GROUP BY wz_code ORDER BY wz_code");
    });
    bench::report("库存明细表, all warehouses", oursDetail, bareDetail);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    run("sqlite");
    if (test::pgConfigured())
        run("postgres");
    return 0;
}
