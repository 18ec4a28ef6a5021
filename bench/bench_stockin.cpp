// Saving a 50-line stock-in document beside the bare SQL doing the same inserts and upserts in one
// transaction; opening a day of 200 documents (day list and first document, then every document).
#include "benchutil.h"
#include "db.h"
#include "demodata.h"
#include "document.h"
#include "inkind.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>

using namespace kolva;
using bench::report;

namespace {

// The seed picks a window of the goods list at (seed * 50 + i) modulo its size, so run r uses
// goods 50r to 50r + 49, wrapping around. The same seed always yields the same lines, which lets
// the bare loop insert exactly what the store saved in the same run. Quantities cycle 1 to 9 and
// prices run from 12.5 to 61.5.
QList<DocLine> fiftyLines(const QStringList& goods, int seed) {
    QList<DocLine> lines;
    for (int i = 0; i < 50; ++i) {
        DocLine l;
        l.values = {{"wz_code", goods[(seed * 50 + i) % goods.size()]}, {"wz_num", 1.0 + i % 9}, {"wz_price", 12.5 + i},
                    {"tax_rate", 75.0}, {"remark", QString()}};
        lines << l;
    }
    return lines;
}

// The one day fills both the document date and the input date.
QVariantMap header(const QString& number, const QDate& day) {
    return {{"code", number}, {"date1", day}, {"input_date", day}, {"name1", "李建国"}, {"input_name", "超级用户"},
            {"store", "总仓"}, {"gfdm", "C00001"}, {"explain", ""}, {"department", "采购部"}, {"buy1_code", ""}};
}

void run(const QString& engine) {
    const auto shop = bench::demoShop(engine, 3000, 0);
    test::TestDb& t = *shop;
    Db& db = t.db();
    const QStringList goods = bench::goodsCodes(db);

    DocumentStore store(db, inKind());
    const QDate day(2026, 6, 1);
    const int runs = 100;
    QElapsedTimer timer;
    timer.start();
    // The timed saves are numbered CG-2606010000 to CG-2606010099, all dated June 1. A non-empty
    // result from save stops the bench, so only accepted saves are timed.
    for (int r = 0; r < runs; ++r)
        if (!store.save(header(QString("CG-260601%1").arg(r, 4, 10, QChar('0')), day), fiftyLines(goods, r)).isEmpty())
            qFatal("refused");
    // Elapsed nanoseconds become milliseconds per document: divided by 1e6, then by the 100 runs.
    const double saveMs = timer.nsecsElapsed() / 1e6 / runs;

    // Bare: the existence test, the header, the 50 lines and the stock effect as a DBA would write them
    // (on PostgreSQL one multi-row insert and one grouped upsert), in one transaction.
    const QStringList lineColumns{"code", "date1", "wz_code", "wz_num", "wz_price", "tax_rate", "remark", "store", "wz_money", "all_money"};
    timer.restart();
    for (int r = 0; r < runs; ++r) {
        Db::Transaction tx(db);
        // The bare documents are numbered and dated on June 2, so they never collide with the
        // store's June 1 documents or land in its day list.
        const QString number = QString("CG-260602%1").arg(r, 4, 10, QChar('0'));
        if (!db.rows("SELECT 1 FROM in_name WHERE code = ?", {number}).isEmpty())
            qFatal("bare exists");
        db.write("INSERT INTO in_name (code, date1, input_date, name1, input_name, store, gfdm, explain, department, "
                 "all_money, my_money, buy1_code) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {number, QDate(2026, 6, 2), QDate(2026, 6, 2), "李建国", "超级用户", "总仓", "C00001", "", "采购部", 100.0, 120.0, ""});
        // rows holds the line rows for one multi-row insert, and moved holds the goods and
        // quantity pairs for the grouped stock upsert.
        QList<QVariantList> rows;
        QList<QPair<QString, double>> moved;
        for (const DocLine& l : fiftyLines(goods, r)) {
            rows << QVariantList{number, QDate(2026, 6, 2), l.goods(), l.num(), l.values["wz_price"], 75.0, "", "总仓", 10.0, 7.5};
            moved.append({l.goods(), l.num()});
        }
        bench::bareInsert(db, "in_all", lineColumns, rows);
        bench::bareUpsert(db, "二号库", moved);
        tx.commit();
    }
    const double bareMs = timer.nsecsElapsed() / 1e6 / runs;
    report("save a 50-line stock-in document", saveMs, bareMs);

    // A day of 200 documents.
    for (int r = runs; r < 200; ++r)
        store.save(header(QString("CG-260601%1").arg(r, 4, 10, QChar('0')), day), fiftyLines(goods, r));
    timer.restart();
    // Opening the day is timed as the day list plus loading its first document. The list must not
    // be empty for first().
    const QStringList list = store.dayList(day);
    store.load(list.first());
    const double openMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    for (const QString& n : list)
        store.load(n);
    // The walk time is averaged per document in the list.
    const double walkMs = timer.nsecsElapsed() / 1e6 / list.size();
    // A bare time of 0 reports these lines without a baseline.
    report(qPrintable(QString("open a day of %1 documents").arg(list.size())), openMs, 0);
    report("load one document of that day (average)", walkMs, 0);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    run("sqlite");
    if (test::pgConfigured())
        run("postgres");
    return 0;
}
