// Master data on a large shop, each beside the plain SQL doing the same work:
//  - filling the short codes of 30,000 books, beside the one update per name the program used to send;
//  - importing 100,000 goods from a CSV file, beside the same rows inserted as a DBA would (one multi-row
//    insert per 500 rows on PostgreSQL, one prepared insert per row on SQLite), in one transaction.
// Sizes: KOLVA_BENCH_BOOKS (30000), KOLVA_BENCH_GOODS (100000).
#include "benchutil.h"
#include "db.h"
#include "goodsexchange.h"
#include "pinyin.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace kolva;

namespace {

// Times a single call of f, with no warm-up, and returns milliseconds: 2,500,000 ns elapsed gives
// 2.5.
double msOf(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// Adds the books 500 rows per bareInsert, all in one transaction. Every name ends in its number b,
// so names are distinct: b = 123 gives words[3] + tails[2] + "123", code "B-000123". With
// withShort false the short codes stay empty, leaving every book for a fill to do.
void fillBooks(Db& db, int books, bool withShort) {
    static const QStringList words{"春天", "故乡", "大唐", "宇宙", "编程", "书法", "经济", "茶道", "小熊", "语文"};
    static const QStringList tails{"之歌", "简史", "故事", "研究", "入门", "精讲", "笔记", "手册", "全集", "图鉴"};
    Db::Transaction tx(db);
    for (int i = 0; i < books; i += 500) {
        QList<QVariantList> rows;
        // std::min trims the last batch: 1,200 books give 0..499, 500..999, then 1000..1199.
        for (int b = i; b < std::min(books, i + 500); ++b) {
            const QString name = words[b % 10] + tails[(b / 10) % 10] + QString::number(b);
            rows << QVariantList{QString("B-%1").arg(b, 6, 10, QChar('0')), name, withShort ? TpinyinForm::MakeSpellCode(name, 0) : QString(),
                                 "本", 10.0 + b % 90, 75.0, QString("9787%1").arg(b, 9, 10, QChar('0'))};
        }
        bench::bareInsert(db, "wzdm", {"code", "name", "short", "units", "all_price", "rate_in", "txm_code"}, rows);
    }
    tx.commit();
}

// The short-code fill as it was: the names read, then one update per name.
int fillOneByOne(Db& db) {
    Db::Transaction tx(db);
    QStringList names;
    // Because each name belongs to one book, each update below changes exactly one row, so the
    // returned count should equal the number of books.
    QSqlQuery q = db.exec("SELECT DISTINCT name FROM wzdm WHERE (short IS NULL OR short = '') AND name <> ''");
    while (q.next())
        names << q.value(0).toString();
    int changed = 0;
    for (const QString& name : names) {
        QSqlQuery u = db.exec("UPDATE wzdm SET short = ? WHERE (short IS NULL OR short = '') AND name = ?",
                              {TpinyinForm::MakeSpellCode(name, 0), name});
        // Sums the rows each update touched, so the caller can check that every book was filled.
        changed += u.numRowsAffected();
    }
    tx.commit();
    return changed;
}

void run(const QString& engine) {
    std::printf("%s\n", qPrintable(engine));
    const int books = bench::sizeOption("KOLVA_BENCH_BOOKS", 30000);
    const int goods = bench::sizeOption("KOLVA_BENCH_GOODS", 100000);
    {
        test::TestDb t(engine);
        t.createSchema();
        fillBooks(t.db(), books, false);
        int filled = 0;
        const double ours = msOf([&] { filled = masterdata::fillShortCodes(t.db()); });
        // Empties every short code again so the one-by-one fill finds all the books that
        // fillShortCodes has just filled.
        t.db().exec("UPDATE wzdm SET short = ''");
        int before = 0;
        const double old = msOf([&] { before = fillOneByOne(t.db()); });
        // Both fills must report every book, or the two timings would not measure the same work.
        if (filled != books || before != books)
            qFatal("short codes: %d and %d of %d", filled, before, books);
        bench::report(qPrintable(QString("fill-short-codes, %1 books (bare: an update per name)").arg(books)), ours, old);
    }
    {
        test::TestDb t(engine);
        t.createSchema();
        // Filled with short codes so the exported CSV, and the rows snapshotted below, carry them.
        fillBooks(t.db(), goods, true);
        const QString file = t.dir() + "/goods.csv";
        masterdata::exportCsv_goods(t.db(), file);
        QList<QVariantList> rows;
        QStringList columns;
        {
            // Every column and row is read before the DELETE, so the bare insert writes exactly
            // the rows the import should recreate.
            QSqlQuery q = t.db().exec("SELECT * FROM wzdm");
            for (int i = 0; i < q.record().count(); ++i)
                columns << q.record().fieldName(i);
            while (q.next()) {
                QVariantList r;
                for (int i = 0; i < columns.size(); ++i)
                    r << q.value(i);
                rows << r;
            }
        }
        t.db().exec("DELETE FROM wzdm");
        const double ours = msOf([&] { masterdata::importCsv_goods(t.db(), file); });
        // The import must bring back every goods row before its time is reported.
        if (t.db().scalar("SELECT count(*) FROM wzdm").toInt() != goods)
            qFatal("goods import");
        t.db().exec("DELETE FROM wzdm");
        const double bare = msOf([&] {
            Db::Transaction tx(t.db());
            for (int i = 0; i < rows.size(); i += 500)
                bench::bareInsert(t.db(), "wzdm", columns, rows.mid(i, 500));
            tx.commit();
        });
        bench::report(qPrintable(QString("import %1 goods from CSV").arg(goods)), ours, bare);
    }
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // SQLite always runs; PostgreSQL only when a test server is configured.
    run("sqlite");
    if (test::pgConfigured())
        run("postgres");
    return 0;
}
