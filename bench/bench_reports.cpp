// The stock reports and the journals on a shop with a long history (KOLVA_BENCH_LINES stock-in and as
// many sales lines, a tenth as many transfer lines; 200,000 unless set), each beside the bare SQL a DBA
// would write for the same rows: the balances for the quantity, alarm and value reports, every movement
// source with its conditional sums for the detail report, and a month of lines with their headers, books
// and parties for the journals.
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
using reports::Params;

// The movements of every book as a DBA would sum them: each source grouped per book and kind into
// narrow rows, the kinds then turned into columns. All warehouses: a transfer is in and out at once.
QString bareMovements(Db& db) {
    return QStringLiteral(
               "SELECT m.*, coalesce(w.name, ''), coalesce(w.shape, ''), coalesce(w.units, '') FROM ("
               "SELECT code1, coalesce(sum(CASE WHEN k = 1 THEN q END), 0) in1, coalesce(sum(CASE WHEN k = 2 THEN q END), 0) loan_in, "
               "coalesce(sum(CASE WHEN k = 3 THEN q END), 0) turn1, coalesce(sum(CASE WHEN k = 4 THEN q END), 0) chg_in, "
               "coalesce(sum(CASE WHEN k = 5 THEN q END), 0) toxf, coalesce(sum(CASE WHEN k = 6 THEN q END), 0) check_in, "
               "coalesce(sum(CASE WHEN k = 7 THEN q END), 0) show, coalesce(sum(CASE WHEN k = 8 THEN q END), 0) out1, "
               "coalesce(sum(CASE WHEN k = 9 THEN q END), 0) loan_out, coalesce(sum(CASE WHEN k = 10 THEN q END), 0) togf, "
               "coalesce(sum(CASE WHEN k = 11 THEN q END), 0) bad1, coalesce(sum(CASE WHEN k = 4 THEN q END), 0) chg_out, "
               "coalesce(sum(CASE WHEN k = 12 THEN q END), 0) check_out FROM ("
               "SELECT wz_code code1, 1 k, sum(wz_num) q FROM %1 GROUP BY wz_code "
               "UNION ALL SELECT wz_code, CASE WHEN type1 = '借入' THEN 2 ELSE 9 END, sum(wz_num) FROM loan_all "
               "WHERE type1 IN ('借入', '借出') GROUP BY wz_code, type1 "
               "UNION ALL SELECT wz_code, 3, sum(wz_num) FROM turn_all GROUP BY wz_code "
               "UNION ALL SELECT wz_code, 4, sum(wz_num) FROM %2 GROUP BY wz_code "
               "UNION ALL SELECT wz_code, 5, sum(wz_num) FROM toxf_all GROUP BY wz_code "
               "UNION ALL SELECT wz_code, CASE WHEN type1 = '盘赢' THEN 6 ELSE 12 END, sum(wz_num) FROM check_all "
               "WHERE type1 IN ('盘赢', '盘亏') GROUP BY wz_code, type1 "
               "UNION ALL SELECT wz_code, 7, sum(wz_num) FROM %3 GROUP BY wz_code "
               "UNION ALL SELECT wz_code, 8, sum(wz_num) FROM out_all GROUP BY wz_code "
               "UNION ALL SELECT wz_code, 10, sum(wz_num) FROM togf_all GROUP BY wz_code "
               "UNION ALL SELECT wz_code, 11, sum(wz_num) FROM bad_all GROUP BY wz_code"
               ") u WHERE code1 <> '' GROUP BY code1) m LEFT JOIN wzdm w ON w.code = m.code1 ORDER BY %4")
        .arg(db.wholeTable(QStringLiteral("in_all")), db.wholeTable(QStringLiteral("chg_all")), db.wholeTable(QStringLiteral("show_all")),
             db.binary(QStringLiteral("m.code1")));
}

// A journal as a DBA would read it: the lines of a period and their returns with their header, book and
// supplier or customer, in date and goods-code order.
QString bareJournal(Db& db, const QString& select, const QString& returnsSelect, const QString& lines, const QString& returns,
                    const QString& party) {
    const QString from = QStringLiteral(" FROM %1 l JOIN %2 h ON h.code = l.code LEFT JOIN wzdm w ON w.code = l.wz_code "
                                        "LEFT JOIN %3 p ON p.code = h.%3 WHERE l.date1 >= ? AND l.date1 <= ? AND l.wz_num IS NOT NULL");
    return QStringLiteral("SELECT * FROM (SELECT %1%2 UNION ALL SELECT %3%4) j ORDER BY date1, %5, %6")
        .arg(select, from.arg(lines, lines.section(QLatin1Char('_'), 0, 0) + QStringLiteral("_name"), party), returnsSelect,
             from.arg(returns, returns.section(QLatin1Char('_'), 0, 0) + QStringLiteral("_name"), party),
             db.binary(QStringLiteral("wz_code")), db.binary(QStringLiteral("code")));
}

void run(const QString& engine, int lines) {
    // A year of documents, as a shop of a million lines a year has them.
    const auto shop = bench::grownShop(engine, 365, lines, lines / 10);
    Db& db = shop->db();
    std::printf("  %d stock-in lines, %d sales lines, %d transfer lines, %d balance rows\n",
                db.scalar("SELECT count(*) FROM in_all").toInt(), db.scalar("SELECT count(*) FROM show_all").toInt(),
                db.scalar("SELECT count(*) FROM chg_all").toInt(), db.scalar("SELECT count(*) FROM kc_name_all").toInt());
    reports::registerAllReports();

    // The balances summed per book; the alarm report keeps the books at or under their lower point.
    const QString balances = QStringLiteral("SELECT k.code1, max(coalesce(w.name, k.wz_name, '')), max(coalesce(w.shape, k.wz_type, '')), "
                                            "max(coalesce(w.units, k.wz_unit, '')), sum(k.num)%1 FROM kc_name_all k "
                                            "LEFT JOIN wzdm w ON w.code = k.code1 WHERE k.code1 <> '' GROUP BY k.code1%2 ORDER BY ") +
                             db.binary(QStringLiteral("k.code1"));
    measure(db, "库存数量表, all warehouses summed", "kc_name", {{"store", "全部仓库汇总"}, {"sort", "按商品代码排序"}},
            {{balances.arg(QString(), QString()), {}}});
    measure(db, "库存告警表, lower points, summed", "kc_alarm", {{"mode", "下限告警"}, {"store", "全部仓库汇总"}, {"status", "数量包含0"}},
            {{balances.arg(QStringLiteral(", max(coalesce(w.alarm_point, 0))"),
                           QStringLiteral(" HAVING sum(k.num) <= coalesce(max(w.alarm_point), 0) AND sum(k.num) <> 0")),
              {}}});
    measure(db, "库存金额表, all warehouses summed", "kc_money", {{"store", "全部仓库汇总"}, {"sort", "按图书代码排序"}},
            {{QStringLiteral("SELECT k.code1, w.name, w.shape, w.units, k.num FROM kc_name_all k LEFT JOIN wzdm w ON w.code = k.code1 "
                             "ORDER BY k.code1"),
              {}},
             {QStringLiteral("SELECT wz_code, wz_price, wz_num, tax_rate FROM in_all ORDER BY ") + db.storedOrder(), {}}});
    measure(db, "库存明细表, all warehouses", "kc_mx", {{"store", "全部仓库"}}, {{bareMovements(db), {}}});

    // The journals over last month and over its last week.
    const QDate first = QDate::currentDate().addMonths(-1).addDays(1 - QDate::currentDate().day());
    const QDate last = first.addMonths(1).addDays(-1);
    const QString book = QStringLiteral("l.date1, l.wz_code, w.name AS wz_name, w.shape, w.units, ");
    const QString stockIn =
        bareJournal(db, book + QStringLiteral("l.wz_num, l.wz_price, l.wz_money, l.tax_rate, l.all_money, p.unitname, l.store, l.code, l.remark"),
                    book + QStringLiteral("-l.wz_num, l.wz_price, -l.all_money, l.tax_rate, -l.wz_money, p.unitname, l.store, l.code, l.remark"),
                    QStringLiteral("in_all"), QStringLiteral("togf_all"), QStringLiteral("gfdm"));
    const QString tail = QStringLiteral("l.store, p.unitname, l.code, h.department, h.name1, h.explain");
    const QString sales = bareJournal(db, book + QStringLiteral("l.wz_num, l.wz_price, l.all_money, l.rate, l.wz_money, ") + tail,
                                      book + QStringLiteral("-l.wz_num, l.wz_price, -l.all_money, l.rate, -l.wz_money, ") + tail,
                                      QStringLiteral("show_all"), QStringLiteral("toxf_all"), QStringLiteral("xfdm"));
    const QString transfers = QStringLiteral("SELECT l.date1, l.wz_code, w.name, w.shape, w.units, l.wz_num, w.ck_inprice, "
                                             "w.ck_inprice * l.wz_num, l.in_store, l.out_store, h.name1, l.code, l.remark "
                                             "FROM chg_all l JOIN chg_name h ON h.code = l.code LEFT JOIN wzdm w ON w.code = l.wz_code "
                                             "WHERE l.date1 >= ? AND l.date1 <= ? AND l.wz_num IS NOT NULL ORDER BY l.date1, %1, %2")
                                  .arg(db.binary(QStringLiteral("l.wz_code")), db.binary(QStringLiteral("l.code")));
    // A year: the journal and the stock-in documents, as a list and as kolvactl's CSV.
    const QDate yearFrom = QDate::currentDate().addDays(-365), yearTo = QDate::currentDate();
    const QVariantList year{yearFrom, yearTo, yearFrom, yearTo};
    const Params yearJournal{{"from", yearFrom}, {"to", yearTo}, {"sort", "图书代码"}};
    measure(db, "进货流水账, a year", "in_lsz", yearJournal, {{stockIn, year}});
    bench::measureCsv(db, "进货流水账, a year", "in_lsz", yearJournal, {{stockIn, year}}, shop->dir() + "/in_lsz.csv");
    const Bare documents{QStringLiteral("SELECT h.code, h.date1, h.store, p.unitname, h.name1, h.department, h.all_money, h.my_money "
                                        "FROM in_name h LEFT JOIN gfdm p ON p.code = h.gfdm WHERE h.date1 >= ? AND h.date1 <= ? "
                                        "ORDER BY ") + db.binary(QStringLiteral("h.code")),
                         {yearFrom, yearTo}};
    measure(db, "进仓单据查询, a year", "in_cx", {{"from", yearFrom}, {"to", yearTo}}, {documents});
    for (const auto& [span, from] : {std::pair{"last month", first}, std::pair{"last week of it", last.addDays(-6)}}) {
        const QString s = QString::fromLatin1(span);
        const QVariantList twice{from, last, from, last};
        measure(db, "进货流水账, " + s, "in_lsz", {{"from", from}, {"to", last}, {"sort", "图书代码"}}, {{stockIn, twice}});
        measure(db, "销售流水账, " + s, "show_lsz", {{"from", from}, {"to", last}, {"sort", "商品代码"}}, {{sales, twice}});
        measure(db, "转仓流水账, " + s, "chg_lsz", {{"from", from}, {"to", last}, {"sort", "图书代码"}}, {{transfers, {from, last}}});
    }
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int lines = bench::sizeOption("KOLVA_BENCH_LINES", 200000);
    run(QStringLiteral("sqlite"), lines);
    if (test::pgConfigured())
        run(QStringLiteral("postgres"), lines);
    return 0;
}
