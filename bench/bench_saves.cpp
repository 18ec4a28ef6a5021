// 50-line sales documents saved through `kolvactl batch` (the real program, one process reading a batch
// of import-document lines) beside the bare SQL a DBA would write for the same saves: the header, the
// lines as one multi-row insert, the balances as one multi-row upsert, one transaction per document, each
// statement prepared once. Then 8 kolvactl processes at once on shared books beside the same bare saves
// on 8 connections. Prints documents per second, the ratios, the statements a save sends, and checks that
// nothing was refused and every balance equals a rebuild from the lines.
//
//   KOLVA_BENCH=saves ./kolva bench          (KOLVA_BENCH_SAVES=documents of the single run, default 100;
//                                             each of the 8 clients saves a quarter of that)
#include "benchutil.h"
#include "db.h"
#include "document.h"
#include "documentscript.h"
#include "errors.h"
#include "gbk.h"
#include "inkind.h"
#include "warehousekinds.h"
#include "logon.h"
#include "saleskinds.h"
#include "stockcheck.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

using namespace kolva;

namespace {

constexpr int kLines = 50;
const QString kStore = QStringLiteral("总仓");

struct Shop {
    std::unique_ptr<test::TestDb> t;
    QStringList goods;
    QString department, salesperson, customer;
};

// The books of document seed: 50 different ones out of the first pool books.
QStringList booksOf(const Shop& shop, int pool, int seed) {
    QStringList out;
    for (int i = 0; i < kLines; ++i)
        out << shop.goods[(seed * 7 + i) % pool];
    return out;
}

double priceOf(int i) { return 12.5 + i; }

// The demo shop of 600 books, each with 100,000 copies in the main warehouse brought in by one stock-in
// document, and the balances rebuilt from it: a shop whose balances a rebuild gives back unchanged.
Shop openShop(const QString& engine) {
    Shop shop;
    shop.t = bench::demoShop(engine, 600, 0);
    Db& db = shop.t->db();
    shop.goods = bench::goodsCodes(db);
    db.exec("INSERT INTO in_name (code, date1, input_date, store, gfdm) VALUES ('CG-2605010001', ?, ?, ?, 'C00002')",
            {QDate(2026, 5, 1), QDate(2026, 5, 1), kStore});
    const DocumentKind& in = *documentKind(QStringLiteral("in"));
    db.exec(QStringLiteral("INSERT INTO in_all (code, date1, wz_code, wz_num, wz_price, store, wz_money, all_money%1) "
                           "SELECT 'CG-2605010001', ?, code, 100000, 10, ?, 1000000, 1000000%2 FROM wzdm")
                .arg(in.lineColumns.contains("type1") ? ", type1" : "", in.lineColumns.contains("type1") ? ", ?" : ""),
            in.lineColumns.contains("type1") ? QVariantList{QDate(2026, 5, 1), kStore, in.type1} : QVariantList{QDate(2026, 5, 1), kStore});
    if (maintenance::rebuildStock(db).refused)
        qFatal("the rebuild was refused");
    const QList<QVariantList> person = db.rows("SELECT department, name FROM name WHERE department = '门市部' ORDER BY name", {});
    if (person.isEmpty())
        qFatal("no salesperson in the demo shop");
    shop.department = person.first().value(0).toString();
    shop.salesperson = person.first().value(1).toString();
    shop.customer = db.scalar("SELECT min(code) FROM xfdm").toString();
    return shop;
}

QString number(int client, int seq) { return QStringLiteral("MS-26%1%2").arg(client, 4, 10, QChar('0')).arg(seq, 4, 10, QChar('0')); }

// A batch file of import-document lines (and the CSV file of each document) for kolvactl.
QString writeBatch(const Shop& shop, const QString& name, int client, int documents, int pool) {
    const QString dir = shop.t->dir() + QStringLiteral("/") + name;
    QDir().mkpath(dir);
    QStringList batch;
    for (int d = 0; d < documents; ++d) {
        QStringList csv{QStringLiteral("图书代码,图书名称,计量单位,单价,数量,码洋,折扣(％),实洋,备注")};
        const QStringList books = booksOf(shop, pool, client * 1000 + d);
        for (int i = 0; i < kLines; ++i)
            csv << QStringLiteral("%1,x,本,%2,1,,90,,").arg(books[i]).arg(priceOf(i));
        const QString file = QStringLiteral("%1/%2.csv").arg(dir).arg(d);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(gbk::encode(csv.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) < 0)
            qFatal("cannot write %s", qPrintable(file));
        batch << QStringLiteral("import-document show \"%1\" --number %2 --department %3 --salesperson %4 --customer %5 "
                                "--store %6 --date 2026-06-01 --operator 超级用户")
                     .arg(file, number(client, d), shop.department, shop.salesperson, shop.customer, kStore);
    }
    const QString path = dir + QStringLiteral("/batch.txt");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(batch.join(QLatin1Char('\n')).toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

struct Outcome {
    int saved = 0;
    int refused = 0;
};

// Runs `kolvactl batch` on each file at once; what they saved and refused.
Outcome runKolvactl(const Shop& shop, const QStringList& batches) {
    std::vector<std::unique_ptr<QProcess>> running;
    for (const QString& b : batches) {
        auto p = std::make_unique<QProcess>();
        p->setWorkingDirectory(shop.t->dir());
        p->setProcessEnvironment(test::programEnvironment(*shop.t));
        p->start(QStringLiteral(KOLVACTL_BIN), {QStringLiteral("batch"), b});
        running.push_back(std::move(p));
    }
    Outcome o;
    for (auto& p : running) {
        if (!p->waitForFinished(600000))
            qFatal("kolvactl did not finish");
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        const QString err = QString::fromUtf8(p->readAllStandardError());
        o.saved += int(out.count(QStringLiteral("saved: ")));
        o.refused += int(err.count(QStringLiteral("exit status")));
        if (p->exitCode() != 0)
            std::fprintf(stderr, "%s", qPrintable(err.left(2000)));
    }
    return o;
}

// The bare saves: header, lines (one statement), balances (one statement), one transaction each.
void bareSave(Db& db, const Shop& shop, int client, int seq, int pool) {
    static const QStringList lineColumns{"code", "date1", "wz_code", "wz_num", "wz_price", "rate",
                                         "remark", "store", "wz_money", "all_money", "type1"};
    const QString code = QStringLiteral("MB-26%1%2").arg(client, 4, 10, QChar('0')).arg(seq, 4, 10, QChar('0'));
    const QDate date(2026, 6, 2);
    const QStringList books = booksOf(shop, pool, client * 1000 + seq);
    QList<QVariantList> rows;
    QList<QPair<QString, double>> moved;
    double net = 0, list = 0;
    for (int i = 0; i < kLines; ++i) {
        rows << QVariantList{code, date, books[i], 1.0, priceOf(i), 90.0, QString(), kStore, priceOf(i) * 0.9, priceOf(i), "销售"};
        moved.append({books[i], -1.0});
        net += priceOf(i) * 0.9;
        list += priceOf(i);
    }
    Db::Transaction tx(db);
    db.write("INSERT INTO show_name (code, date1, input_date, name1, input_name, store, xfdm, department, wz_money, all_money, type1) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '销售')",
             {code, date, date, shop.salesperson, "超级用户", kStore, shop.customer, shop.department, net, list});
    bench::bareInsert(db, "show_all", lineColumns, rows);
    bench::bareUpsert(db, kStore, moved);
    tx.commit();
}

// Saves bare documents on clients connections at once; the number refused.
int bareClients(const Shop& shop, int clients, int perClient, int pool, int firstClient) {
    std::atomic<int> refused = 0;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            Db own(shop.t->params());
            for (int d = 0; d < perClient; ++d)
                try {
                    bareSave(own, shop, firstClient + c, d, pool);
                } catch (const DbError&) {
                    ++refused;
                }
        });
    for (std::thread& th : threads)
        th.join();
    return refused;
}

// What one import-document of the batch sends once the batch is under way (its schema checked, its
// statements seen before): the operator's right, then importDocument, the code kolvactl runs, on the
// bench's own connection. Statements and preparations per document, over a few documents.
QPair<double, double> statementsPerImport(const Shop& shop, const QString& batch) {
    Db& db = shop.t->db();
    QFile f(batch);
    f.open(QIODevice::ReadOnly);
    const QStringList commands = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    auto importOne = [&](int i) {
        const QStringList words = QProcess::splitCommand(commands[i]);
        DocumentImport in;
        in.file = words[2];
        in.header = {{"code", QString(words[4]).replace("MS-", "MC-")}, {"department", shop.department}, {"name1", shop.salesperson},
                     {"xfdm", shop.customer}, {"store", kStore}, {"date1", QDate(2026, 6, 1)}, {"input_name", "超级用户"}};
        LogonService logon(db);
        if (!logon.may("超级用户", showKind().word, LogonService::Need::Entry))
            qFatal("no right");
        DocumentStore store(db, showKind());
        if (const QStringList refused = importDocument(store, in); !refused.isEmpty())
            qFatal("refused: %s", qPrintable(refused.join(' ')));
    };
    importOne(0);
    int statements = 0;
    db.setObserver([&](const QString&, const QVariantList&) { ++statements; });
    const qint64 prepared = db.preparations();
    const int n = 5;
    for (int i = 1; i <= n; ++i)
        importOne(i);
    db.setObserver({});
    return {double(statements) / n, double(db.preparations() - prepared) / n};
}

QPair<double, double> statementsPerBareSave(const Shop& shop) {
    Db& db = shop.t->db();
    bareSave(db, shop, 99, 0, int(shop.goods.size()));
    int statements = 0;
    db.setObserver([&](const QString&, const QVariantList&) { ++statements; });
    const qint64 prepared = db.preparations();
    const int n = 5;
    for (int i = 1; i <= n; ++i)
        bareSave(db, shop, 99, i, int(shop.goods.size()));
    db.setObserver({});
    return {double(statements) / n, double(db.preparations() - prepared) / n};
}

// Balance rows that differ from a rebuild from every document's lines (the rebuild is then kept).
int balancesOffRebuild(Db& db) {
    QHash<QString, double> before;
    QSqlQuery q = db.exec("SELECT code1, store, num FROM kc_name_all");
    while (q.next())
        before.insert(q.value(0).toString() + QLatin1Char('\t') + q.value(1).toString(), q.value(2).toDouble());
    if (maintenance::rebuildStock(db).refused)
        qFatal("the rebuild was refused");
    int off = 0;
    QSqlQuery r = db.exec("SELECT code1, store, num FROM kc_name_all");
    while (r.next()) {
        const QString key = r.value(0).toString() + QLatin1Char('\t') + r.value(1).toString();
        if (!before.contains(key) || std::abs(before.take(key) - r.value(2).toDouble()) > 1e-6)
            ++off;
    }
    return off + int(before.size());
}

void line(const char* what, double ours, double bare, const char* unit) {
    std::printf("  %-44s %9.1f %s   bare %9.1f %s   ratio %5.2f\n", what, ours, unit, bare, unit, ours / bare);
    std::fflush(stdout);
}

void run(const QString& engine) {
    const Shop shop = openShop(engine);
    Db& db = shop.t->db();
    const int documents = bench::sizeOption("KOLVA_BENCH_SAVES", 100);
    const int clients = 8, perClient = std::max(1, documents / 4), sharedBooks = 200;

    // (a) one kolvactl batch of documents, (b) the same saves bare on one connection.
    const QString single = writeBatch(shop, QStringLiteral("single"), 0, documents, int(shop.goods.size()));
    QElapsedTimer timer;
    timer.start();
    const Outcome a = runKolvactl(shop, {single});
    const double aSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    for (int d = 0; d < documents; ++d)
        bareSave(db, shop, 0, d, int(shop.goods.size()));
    const double bSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("  %d documents of %d lines, one kolvactl batch process (its start included) and one bare connection\n",
                documents, kLines);
    line("save a 50-line sale: ms per document", aSeconds * 1000 / documents, bSeconds * 1000 / documents, "ms ");
    std::printf("  %-44s %9.1f docs/s bare %9.1f docs/s\n", "", documents / aSeconds, documents / bSeconds);

    // (c) 8 kolvactl processes at once on the first 200 books, and the bare saves on 8 connections.
    QStringList batches;
    for (int c = 1; c <= clients; ++c)
        batches << writeBatch(shop, QStringLiteral("client%1").arg(c), c, perClient, sharedBooks);
    timer.restart();
    const Outcome c = runKolvactl(shop, batches);
    const double cSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    const int bareRefused = bareClients(shop, clients, perClient, sharedBooks, 1);
    const double dSeconds = timer.nsecsElapsed() / 1e9;
    const int total = clients * perClient;
    std::printf("  8 clients x %d documents on %d shared books\n", perClient, sharedBooks);
    std::printf("  %-44s %9.1f docs/s bare %9.1f docs/s ratio %5.2f\n", "8 clients, 50-line sales: documents/s", total / cSeconds,
                total / dSeconds, (total / cSeconds) / (total / dSeconds));

    const QPair<double, double> ours = statementsPerImport(shop, single);
    const QPair<double, double> bare = statementsPerBareSave(shop);
    std::printf("  statements per document: kolvactl's import %.1f (%.1f prepared), bare %.1f (%.1f prepared)\n", ours.first,
                ours.second, bare.first, bare.second);
    std::printf("  saved %d of %d (single) and %d of %d (8 clients); refused %d, bare refused %d; "
                "balances differing from a rebuild: %d\n",
                a.saved, documents, c.saved, total, a.refused + c.refused, bareRefused, balancesOffRebuild(db));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    purchasing::registerKinds();
    sales::registerKinds();
    warehouse::registerKinds();
    run(QStringLiteral("sqlite"));
    if (test::pgConfigured())
        run(QStringLiteral("postgres"));
    return 0;
}
