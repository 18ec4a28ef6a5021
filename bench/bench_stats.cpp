// The heaviest statistics and margin reports over about a million stock-in and a million sales lines,
// each beside the bare grouped statement that reads the same lines (KOLVA_BENCH_LINES sets the size).
#include "benchutil.h"
#include "db.h"
#include "reportdesc.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace kolva;

namespace {
using bench::best;
using bench::readAll;

void run(const QString& engine, int lines) {
    const auto shop = bench::grownShop(engine, 120, lines);
    Db& db = shop->db();
    std::printf("  %d stock-in lines, %d sales lines, %d return lines\n", db.scalar("SELECT count(*) FROM in_all").toInt(),
                db.scalar("SELECT count(*) FROM show_all").toInt(), db.scalar("SELECT count(*) FROM toxf_all").toInt());
    reports::registerAllReports();
    const QDate first(QDate::currentDate().year() - 1, 1, 1), last = QDate::currentDate();
    const QString year = QString::number(QDate::currentDate().year());
    auto timed = [&](const char* word, const reports::Params& p) {
        const reports::ReportDescription& d = *reports::reportByWord(word);
        QStringList refused;
        const double ms = best([&] { reports::run(db, d, reports::withInitials(d, p), &refused); });
        if (!refused.isEmpty())
            std::printf("  %s refused: %s\n", word, qPrintable(refused.join(' ')));
        return ms;
    };
    const QVariantList yearSpan{QDate(year.toInt(), 1, 1), QDate(year.toInt(), 12, 31)};

    bench::report("进仓按年统计 (tj_in_year), all warehouses", timed("tj_in_year", {{"year", year}, {"store", "全部仓库"}}),
                  best([&] {
                      readAll(db,
                              "SELECT wz_code, sum(wz_num), sum(wz_money), sum(all_money) FROM in_all WHERE date1 >= ? AND "
                              "date1 <= ? GROUP BY wz_code",
                              yearSpan);
                  }));
    bench::report("销售按年统计 (tj_show_year), returns included",
                  timed("tj_show_year", {{"year", year}, {"store", "全部仓库"}}), best([&] {
                      readAll(db,
                              "SELECT wz_code, sum(n), sum(l), sum(w) FROM (SELECT wz_code, wz_num n, all_money l, wz_money w "
                              "FROM show_all WHERE date1 >= ? AND date1 <= ? UNION ALL SELECT wz_code, -wz_num, -all_money, "
                              "-wz_money FROM toxf_all WHERE date1 >= ? AND date1 <= ?) x GROUP BY wz_code",
                              yearSpan + yearSpan);
                  }));
    bench::report("毛利分析表 (margin_xf2), by book", timed("margin_xf2", {{"from", first}, {"to", last}, {"mode", "按商品名称查询"}}),
                  best([&] {
                      readAll(db,
                              "SELECT l.wz_code, sum(l.wz_num), sum(l.wz_money) FROM show_all l JOIN show_name h ON h.code = l.code "
                              "WHERE l.date1 >= ? AND l.date1 <= ? AND l.wz_money <> 0 GROUP BY l.wz_code",
                              {first, last});
                      readAll(db, "SELECT wz_code, sum(all_money), sum(wz_num) FROM in_all GROUP BY wz_code");
                  }));
    bench::report("毛利分析表 (margin_xf2), by customer",
                  timed("margin_xf2", {{"from", first}, {"to", last}, {"mode", "按客户名称查询"}}), best([&] {
                      readAll(db,
                              "SELECT h.xfdm, l.wz_code, sum(l.wz_num), sum(l.wz_money) FROM show_all l JOIN show_name h ON "
                              "h.code = l.code WHERE l.date1 >= ? AND l.date1 <= ? AND l.wz_money <> 0 GROUP BY h.xfdm, l.wz_code",
                              {first, last});
                      readAll(db, "SELECT wz_code, sum(all_money), sum(wz_num) FROM in_all GROUP BY wz_code");
                  }));
    bench::report("进仓汇总表 (gfdm_total), returns subtracted", timed("gfdm_total", {{"from", first}, {"to", last}}), best([&] {
                      readAll(db,
                              "SELECT g, sum(n), sum(l), sum(w) FROM (SELECT h.gfdm g, l.wz_num n, l.wz_money l, l.all_money w "
                              "FROM in_all l LEFT JOIN in_name h ON h.code = l.code WHERE l.date1 >= ? AND l.date1 <= ? UNION ALL "
                              "SELECT h.gfdm, -l.wz_num, -l.all_money, -l.wz_money FROM togf_all l LEFT JOIN togf_name h ON "
                              "h.code = l.code WHERE l.date1 >= ? AND l.date1 <= ?) x GROUP BY g",
                              {first, last, first, last});
                  }));
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int lines = bench::sizeOption("KOLVA_BENCH_LINES", 1000000);
    run("sqlite", lines);
    if (test::pgConfigured())
        run("postgres", lines);
    return 0;
}
