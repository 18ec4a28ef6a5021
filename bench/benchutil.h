#pragma once
// What the benchmarks share: a timing line beside the bare SQL doing the same work.
#include "db.h"
#include "demodata.h"
#include "testdb.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace kolva::bench {

inline void report(const char* what, double ours, double bare) {
    if (bare > 0)
        std::printf("  %-52s %9.3f ms   bare %9.3f ms   ratio %5.2f\n", what, ours, bare, ours / bare);
    else
        std::printf("  %-52s %9.3f\n", what, ours);
    std::fflush(stdout);
}

// The fastest of a few runs of f, in milliseconds.
template <class F>
double best(F&& f, int runs = 3) {
    double ms = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms = std::min(ms, t.nsecsElapsed() / 1e6);
    }
    return ms;
}

// A size of a bench: the environment variable's value when set (KOLVA_BENCH_LINES=1000000 for the
// million-line shop), else the default.
inline int sizeOption(const char* variable, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(variable, &ok);
    return ok && v > 0 ? v : fallback;
}

// "VALUES (…), (…)" for n rows of a row template: what a DBA sends to insert many rows in one statement.
inline QString valuesRows(const QString& row, qsizetype n) {
    return QStringLiteral("VALUES ") + QStringList(n, row).join(QStringLiteral(", "));
}

// The best plain statements for the stock effect of a document on one warehouse: the quantities summed
// per goods code, then one upsert of every row (PostgreSQL) or one prepared upsert per row (SQLite, where
// a statement costs no round trip).
inline void bareUpsert(Db& db, const QString& store, const QList<QPair<QString, double>>& lines) {
    QMap<QString, double> sum;
    for (const auto& [goods, num] : lines)
        sum[goods] += num;
    if (db.isPostgres()) {
        QVariantList params;
        for (auto it = sum.cbegin(); it != sum.cend(); ++it)
            params << it.key() << store << it.value();
        db.write(QStringLiteral("INSERT INTO kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) SELECT v.c, '', '', '', v.s, v.n "
                                "FROM (%1) v(c, s, n) ON CONFLICT (code1, store) DO UPDATE SET num = kc_name_all.num + excluded.num")
                     .arg(valuesRows(QStringLiteral("(?, ?, CAST(? AS DOUBLE PRECISION))"), sum.size())),
                 params);
        return;
    }
    for (auto it = sum.cbegin(); it != sum.cend(); ++it)
        db.write(QStringLiteral("INSERT INTO kc_name_all (code1, wz_name, wz_type, wz_unit, store, num) VALUES (?, '', '', '', ?, ?) "
                                "ON CONFLICT (code1, store) DO UPDATE SET num = kc_name_all.num + excluded.num"),
                 {it.key(), store, it.value()});
}

// Lines inserted as a DBA would: one multi-row insert (PostgreSQL), one prepared insert per row (SQLite).
inline void bareInsert(Db& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows) {
    const QString row = QStringLiteral("(%1)").arg(QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    if (db.isPostgres()) {
        QVariantList params;
        for (const QVariantList& r : rows)
            params << r;
        db.write(QStringLiteral("INSERT INTO %1 (%2) %3").arg(table, columns.join(QStringLiteral(", ")), valuesRows(row, rows.size())),
                 params);
        return;
    }
    for (const QVariantList& r : rows)
        db.write(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, columns.join(QStringLiteral(", ")), row), r);
}

// A fresh database on the engine holding the demo shop of that size (its name printed first).
inline std::unique_ptr<test::TestDb> demoShop(const QString& engine, int books, int days) {
    std::printf("%s\n", qPrintable(engine));
    auto t = std::make_unique<test::TestDb>(engine);
    t->createSchema();
    DemoSizes sizes;
    sizes.books = books;
    sizes.days = days;
    fillDemoData(t->db(), sizes);
    return t;
}

// A long history from a small demo shop: the rows of table (the columns listed) copied from its own
// rows, in stored order and again, until it holds lines rows.
inline void growLines(Db& db, const QString& table, const QString& columns, int lines) {
    for (int have = 0; (have = db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt()) < lines;)
        db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 LIMIT %3").arg(table, columns).arg(lines - have));
}

// The demo shop of 3,000 books over days days, its stock-in and sales lines grown to lines each and its
// transfer lines to transferLines; PostgreSQL's statistics brought up to date.
inline std::unique_ptr<test::TestDb> grownShop(const QString& engine, int days, int lines, int transferLines = 0) {
    auto shop = demoShop(engine, 3000, days);
    Db& db = shop->db();
    growLines(db, QStringLiteral("in_all"),
              QStringLiteral("code, date1, wz_code, wz_num, wz_price, tax_rate, store, wz_money, all_money, remark"), lines);
    growLines(db, QStringLiteral("show_all"),
              QStringLiteral("code, date1, wz_code, wz_num, wz_price, rate, store, wz_money, all_money, remark"), lines);
    if (transferLines > 0)
        growLines(db, QStringLiteral("chg_all"), QStringLiteral("code, date1, wz_code, wz_num, in_store, out_store, remark"),
                  transferLines);
    if (db.isPostgres())
        db.exec(QStringLiteral("ANALYZE"));
    return shop;
}

// Reads every row and column of a statement, fetched while walked, as a client of the bare SQL would;
// the number of values that are not NULL.
inline qint64 readAll(Db& db, const QString& sql, const QVariantList& params = {}) {
    qint64 values = 0;
    QSqlQuery q = db.stream(sql, params);
    const int n = q.record().count();
    while (q.next())
        for (int i = 0; i < n; ++i)
            values += q.value(i).isNull() ? 0 : 1;
    return values;
}

// The goods codes in code order.
inline QStringList goodsCodes(Db& db) {
    QStringList goods;
    QSqlQuery g = db.exec(QStringLiteral("SELECT code FROM wzdm ORDER BY code"));
    while (g.next())
        goods << g.value(0).toString();
    return goods;
}

} // namespace kolva::bench
