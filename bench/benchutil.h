#pragma once
// What the benchmarks share: a timing line beside the bare SQL doing the same work.
#include "db.h"
#include "demodata.h"
#include "testdb.h"

#include <QSqlQuery>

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

// The goods codes in code order.
inline QStringList goodsCodes(Db& db) {
    QStringList goods;
    QSqlQuery g = db.exec(QStringLiteral("SELECT code FROM wzdm ORDER BY code"));
    while (g.next())
        goods << g.value(0).toString();
    return goods;
}

} // namespace kolva::bench
