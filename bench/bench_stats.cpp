// The statistics and margin reports over about a million stock-in and a million sales lines (KOLVA_BENCH_LINES
// sets the size), each beside the bare statements a DBA would write for the same rows, with the plan the
// engine takes for them (on SQLite a line table chosen by its date, which no index serves, is scanned whole:
// walking the goods-code index instead looks up the row of every line).
#include "benchreport.h"
#include "db.h"
#include "reportdesc.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QDate>

using namespace kolva;

namespace {
using bench::Bare;
using bench::measure;

void run(const QString& engine, int lines) {
    const auto shop = bench::grownShop(engine, 120, lines);
    Db& db = shop->db();
    // About one sales line in twenty comes back, spread over the period as the sales are.
    db.exec(QStringLiteral("INSERT INTO toxf_all (code, date1, wz_code, wz_num, wz_price, rate, store, wz_money, all_money) SELECT "
                           "'R' || code, date1, wz_code, wz_num, wz_price, rate, store, wz_money, all_money FROM show_all WHERE %1")
                .arg(db.isPostgres() ? QStringLiteral("random() < 0.05") : QStringLiteral("rowid % 20 = 0")));
    if (db.isPostgres())
        db.exec(QStringLiteral("ANALYZE toxf_all"));
    std::printf("  %d stock-in lines, %d sales lines, %d return lines\n", db.scalar("SELECT count(*) FROM in_all").toInt(),
                db.scalar("SELECT count(*) FROM show_all").toInt(), db.scalar("SELECT count(*) FROM toxf_all").toInt());
    reports::registerAllReports();

    // The periods: the last day with stock-ins and with sales, last month, this year.
    const QDate today = QDate::currentDate();
    const QDate inDay = toDate(db.scalar("SELECT max(date1) FROM in_name")), showDay = toDate(db.scalar("SELECT max(date1) FROM show_name"));
    const QDate month = today.addMonths(-1);
    const QDate monthFirst(month.year(), month.month(), 1), monthLast(month.year(), month.month(), month.daysInMonth());
    const QString year = QString::number(today.year());
    const QDate yearFirst(today.year(), 1, 1), yearLast(today.year(), 12, 31);
    const QString all = QStringLiteral("全部仓库");

    // The lines of a period summed per book: stock-ins; sales less their returns.
    const QString in = QStringLiteral("SELECT wz_code, sum(wz_num), sum(wz_money), sum(all_money) FROM %1 WHERE date1 >= ? AND "
                                      "date1 <= ? GROUP BY wz_code")
                           .arg(db.wholeTable(QStringLiteral("in_all")));
    const QString show = QStringLiteral("SELECT wz_code, sum(n), sum(l), sum(w) FROM (SELECT wz_code, wz_num n, all_money l, "
                                        "wz_money w FROM %1 WHERE date1 >= ? AND date1 <= ? UNION ALL SELECT wz_code, -wz_num, "
                                        "-all_money, -wz_money FROM %2 WHERE date1 >= ? AND date1 <= ?) x GROUP BY wz_code")
                             .arg(db.wholeTable(QStringLiteral("show_all")), db.wholeTable(QStringLiteral("toxf_all")));
    struct Span {
        const char* what;
        const char* in;
        const char* show;
        reports::Params inParams, showParams;
        QDate inFirst, inLast, showFirst, showLast;
    };
    const QList<Span> spans{
        {"a day", "tj_in_day", "tj_show_day", {{"date", inDay}, {"store", all}}, {{"date", showDay}, {"store", all}}, inDay, inDay,
         showDay, showDay},
        {"last month", "tj_in_month", "tj_show_month", {{"year", QString::number(month.year())}, {"month", QString::number(month.month())}, {"store", all}},
         {{"year", QString::number(month.year())}, {"month", QString::number(month.month())}, {"store", all}}, monthFirst, monthLast,
         monthFirst, monthLast},
        {"this year", "tj_in_year", "tj_show_year", {{"year", year}, {"store", all}}, {{"year", year}, {"store", all}}, yearFirst,
         yearLast, yearFirst, yearLast},
    };
    for (const Span& s : spans) {
        measure(db, QStringLiteral("进仓统计, %1, all warehouses").arg(QString::fromLatin1(s.what)), s.in, s.inParams,
                {{in, {s.inFirst, s.inLast}}});
        measure(db, QStringLiteral("销售统计, %1, returns included").arg(QString::fromLatin1(s.what)), s.show, s.showParams,
                {{show, {s.showFirst, s.showLast, s.showFirst, s.showLast}}});
    }

    // Margins since the start of last year: the sales lines of the period summed per grouping and book,
    // and the cost of every book from all its stock-in lines.
    const QDate first(today.year() - 1, 1, 1);
    const Bare cost{QStringLiteral("SELECT wz_code, sum(all_money), sum(wz_num) FROM %1 GROUP BY wz_code").arg(db.wholeTable(QStringLiteral("in_all"))), {}};
    auto sales = [&](const QString& key) {
        return Bare{QStringLiteral("SELECT %1, l.wz_code, sum(l.wz_num), sum(l.wz_money) FROM %2 JOIN show_name h ON h.code = l.code "
                                   "WHERE l.date1 >= ? AND l.date1 <= ? AND l.wz_money <> 0 GROUP BY %1, l.wz_code")
                        .arg(key, db.wholeTable(QStringLiteral("show_all"), QStringLiteral("l"))),
                    {first, today}};
    };
    const QList<std::pair<const char*, QString>> groupings{{"按商品名称查询", QStringLiteral("l.wz_code")},
                                                           {"按每笔销售单查询", QStringLiteral("l.code")},
                                                           {"按业务员查询", QStringLiteral("h.name1")},
                                                           {"按客户名称查询", QStringLiteral("h.xfdm")},
                                                           {"按商品类别查询", QStringLiteral("l.wz_code")},
                                                           {"按区域查询", QStringLiteral("h.xfdm")}};
    for (const auto& [mode, key] : groupings)
        measure(db, QStringLiteral("毛利分析表, ") + QString::fromUtf8(mode), "margin_xf2",
                {{"from", first}, {"to", today}, {"mode", QString::fromUtf8(mode)}}, {sales(key), cost});

    // One customer's books: its documents of the period through the header dates, their lines by number.
    const QString customer = db.scalar("SELECT xfdm FROM show_name GROUP BY xfdm ORDER BY count(*) DESC, xfdm LIMIT 1").toString();
    const QString customerName = db.scalar("SELECT unitname FROM xfdm WHERE code = ?", {customer}).toString();
    measure(db, QStringLiteral("客户销售明细汇总表, the busiest customer"), "margin_xf1",
            {{"from", first}, {"to", today}, {"customer", customerName}},
            {{QStringLiteral("SELECT l.wz_code, sum(l.wz_num), sum(l.wz_money) FROM show_all l JOIN show_name h ON h.code = l.code "
                             "WHERE l.date1 >= ? AND l.date1 <= ? AND h.date1 >= ? AND h.date1 <= ? AND h.xfdm = ? GROUP BY l.wz_code"),
              {first, today, first, today, customer}},
             {QStringLiteral("SELECT wz_code, sum(wz_price * wz_num * tax_rate / 100), sum(wz_num) FROM %1 GROUP BY wz_code")
                  .arg(db.wholeTable(QStringLiteral("in_all"))),
              {}}});

    measure(db, QStringLiteral("进仓汇总表, returns subtracted"), "gfdm_total", {{"from", first}, {"to", today}},
            {{QStringLiteral("SELECT g, sum(n), sum(l), sum(w) FROM (SELECT h.gfdm g, l.wz_num n, l.wz_money l, l.all_money w "
                             "FROM in_all l LEFT JOIN in_name h ON h.code = l.code WHERE l.date1 >= ? AND l.date1 <= ? UNION ALL "
                             "SELECT h.gfdm, -l.wz_num, -l.all_money, -l.wz_money FROM togf_all l LEFT JOIN togf_name h ON "
                             "h.code = l.code WHERE l.date1 >= ? AND l.date1 <= ?) x GROUP BY g"),
              {first, today, first, today}}});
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
