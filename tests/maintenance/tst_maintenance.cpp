// The maintenance services on both engines: deleting documents of every kind, the stock rebuild, the
// data check, backups and restores, clearing, price history.
#include "backup.h"
#include "db.h"
#include "deletion.h"
#include "document.h"
#include "documentscript.h"
#include "errors.h"
#include "gbk.h"
#include "inkind.h"
#include "logprint.h"
#include "renderer.h"
#include "schema.h"
#include "pricehistory.h"
#include "saleskinds.h"
#include "seed.h"
#include "stockcheck.h"
#include "testdb.h"
#include "warehousekinds.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <atomic>
#include <thread>

using namespace kolva;
using namespace kolva::maintenance;

namespace {

using Balances = QMap<QPair<QString, QString>, double>;

// Every balance row that holds stock.
Balances balances(Db& db) {
    Balances out;
    QSqlQuery q = db.exec("SELECT code1, store, num FROM kc_name_all");
    while (q.next())
        if (q.value(2).toDouble() != 0)
            out[{q.value(0).toString(), q.value(1).toString()}] = q.value(2).toDouble();
    return out;
}

int count(Db& db, const QString& table, const QString& number = {}) {
    return number.isEmpty() ? db.scalar("SELECT count(*) FROM " + table).toInt()
                            : db.scalar("SELECT count(*) FROM " + table + " WHERE code = ?", {number}).toInt();
}

// Rows of documents and balances, in one fixed order, hashed.
QByteArray checksum(Db& db) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString& sql : {QString("SELECT code, wz_code, wz_num, wz_price, store FROM in_all ORDER BY code, wz_code"),
                               QString("SELECT code, wz_code, wz_num, type1 FROM show_all ORDER BY code, wz_code"),
                               QString("SELECT code, all_money, gfdm FROM in_name ORDER BY code"),
                               QString("SELECT code1, store, num FROM kc_name_all ORDER BY code1, store"),
                               QString("SELECT code, name FROM wzdm ORDER BY code")}) {
        QSqlQuery q = db.exec(sql);
        int rows = 0;
        while (q.next()) {
            ++rows;
            for (int i = 0; i < q.record().count(); ++i)
                h.addData(q.value(i).toString().toUtf8() + '|');
        }
        h.addData(QByteArray::number(rows));
    }
    return h.result();
}

} // namespace

class TestMaintenance : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    Db& db() { return t->db(); }

    // Saves a document of a kind through its store (as its window does): two books into or out of 总仓
    // (a transfer to 门市仓).
    void save(const QString& word, const QString& number, double a, double b, const QString& mode = {}) {
        const DocumentKind& k = *documentKind(word);
        DocumentStore store(db(), k);
        if (!mode.isEmpty())
            QVERIFY(store.setMode(mode));
        QVariantMap h{{"code", number},        {"date1", QDate(2026, 12, 14)}, {"input_date", QDate(2026, 12, 14)},
                      {"name1", "李建国"},      {"input_name", "超级用户"},     {"store", "总仓"},
                      {"out_store", "总仓"},    {"in_store", "门市仓"},         {"department", "采购部"},
                      {"explain", ""}};
        if (!k.partyColumn.isEmpty())
            h.insert(k.partyColumn, "C00001");
        // Whatever else a kind demands ("是否退款", "订单状况"): "是".
        for (const SaveCheck& c : k.checks)
            if (c.test == SaveCheck::Test::Required && !h.contains(c.column))
                h.insert(c.column, "是");
        QList<DocLine> lines;
        for (const auto& [goods, num] : {std::pair{QString("A-00001"), a}, std::pair{QString("A-00002"), b}}) {
            DocLine l;
            l.id = lines.size() + 1;
            l.values = {{"wz_code", goods}, {"wz_name", goods}, {"wz_num", num}, {"wz_price", 10.0}, {k.discountColumn, 100.0}};
            lines << l;
        }
        const QStringList refused = store.save(h, lines);
        QVERIFY2(refused.isEmpty(), qPrintable(word + ": " + refused.join(" / ")));
    }

    // A history of every kind: stock-ins, a sale, a transfer, a requisition, scrap, loans both ways,
    // stocktake gains and losses, an order.
    void history() {
        save("in", "CG-2612140001", 20, 15);
        save("in", "CG-2612140002", 5, 0.5);
        save("show", "MS-2612140001", 3, 1);
        save("chg", "CG-2612140003", 2, 1);
        save("out", "CG-2612140004", 1, 1);
        save("bad", "CG-2612140005", 0, 1);
        save("loan", "JCCG-2612140001", 1, 0, "借出");
        save("loan", "JRCG-2612140001", 0, 2, "借入");
        save("check", "CG-2612140006", 1, 0, "盘赢");
        save("check", "CG-2612140007", 0, 0.25, "盘亏");
        save("reshow", "MS-2612140002", 4, 4);
    }

    // The connection a restore replaces. SQLite: the only connection of this process to a copy of the
    // database (the fixture's own stays on the original). PostgreSQL: a second session.
    std::unique_ptr<Db> liveConnection() {
        if (t->isPostgres())
            return t->connect();
        const QString copy = t->dir() + "/live/kolva_shu.db";
        backupTo(db(), copy);
        DbParams p;
        p.database = copy;
        return std::make_unique<Db>(p);
    }

    Deletion deletion(const QString& caption, const QString& number) {
        Deletion d;
        d.caption = caption;
        d.number = number;
        d.reason = "录错了";
        d.operatorName = "超级用户";
        d.at = QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7));
        return d;
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() {
        purchasing::registerKinds();
        sales::registerKinds();
        warehouse::registerKinds();
    }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        test::seedBasicLists(db());
        qputenv("KOLVA_CONFIG", (t->dir() + "/kolva.conf").toUtf8());
    }
    void cleanup() { t.reset(); }

    // Every registered kind (each mode of kinds with modes): deleting a document brings the balances
    // back to what they were before it was saved, removes its rows and logs one row.
    void deletingEachKindReversesItsStock() {
        history();
        struct Case {
            QString word, mode;
        };
        QList<Case> cases;
        for (const QString& word : documentKindWords()) {
            const DocumentKind& k = *documentKind(word);
            if (k.modes.isEmpty())
                cases.append({word, {}});
            for (const auto& m : k.modes)
                cases.append({word, m.name});
        }
        QVERIFY(cases.size() >= 9);
        int logged = 0;
        int sides = 0; // rows written beside documents (refunds), all gone with their documents
        for (const Case& c : cases) {
            const QString caption = captionOfKind(c.word);
            QVERIFY2(!caption.isEmpty(), qPrintable(c.word));
            const QString number = (c.word == "loan" ? (c.mode == "借出" ? "JC" : "JR") : "") + QString("CG-2612159001");
            const Balances before = balances(db());
            save(c.word, number, 2, 1, c.mode);
            sides += [&] {
                int n = 0;
                for (const QString& side : documentKind(c.word)->sidePostings)
                    n += count(db(), side, number);
                return n;
            }();
            const DocumentKind& k = *documentKind(c.word);
            QVERIFY2(!k.movements.isEmpty() == (balances(db()) != before), qPrintable(c.word + c.mode));
            QCOMPARE(deleteDocument(db(), k, deletion(caption, number)), kDeleted);
            QVERIFY2(balances(db()) == before, qPrintable(c.word + c.mode));
            QCOMPARE(count(db(), k.headerTable, number), 0);
            QCOMPARE(count(db(), k.lineTable, number), 0);
            for (const QString& side : k.sidePostings)
                QCOMPARE(count(db(), side, number), 0);
            QCOMPARE(count(db(), "delete_mx"), ++logged);
        }
        QVERIFY(sides > 0);
        const QList<LogRow> log = deletionLog(db());
        QCOMPARE(log.first().caption, captionOfKind(cases.first().word));
        QCOMPARE(log.first().time, QString("09:05:07"));
        QCOMPARE(log.first().date, QDate(2026, 12, 14));
        QCOMPARE(log.first().reason, QString("录错了"));
        QCOMPARE(log.first().operatorName, QString("超级用户"));

        // The printed log: the company's title, its columns and rows, the print date, the page number.
        const LogPrint p = deletionLogPrint(db(), QDate(2026, 12, 15));
        const QString pdf = t->dir() + "/log.pdf";
        printing::printToPdf(p.report, p.rows, pdf);
        const QString text = test::pdfText(pdf);
        for (const QString& s : {"新华路书店删除单据列表", "日期", "单据名称", "单据号", "时间", "备注", "录错了", "09:05:07",
                                 "打印日期：2026-12-15", "页码 1"})
            QVERIFY2(text.contains(s), qPrintable(s));
    }

    // A number of another kind, an unknown number, a refused operator or reason and a failure half way
    // change nothing.
    void refusalsAndFailuresChangeNothing() {
        history();
        const Balances before = balances(db());
        const QByteArray sum = checksum(db());
        QCOMPARE(deleteDocument(db(), *documentKind("in"), deletion("进仓单", "MS-2612140001")), QString("无此单据,无法删除"));
        QCOMPARE(deleteDocument(db(), *documentKind("show"), deletion("销售单", "MS-2612149999")), QString("无此单据,无法删除"));
        // A loan lent out is not found as the other kind of a shared table.
        QCOMPARE(deleteDocument(db(), *documentKind("in"), deletion("进仓单", "JCCG-2612140001")), QString("无此单据,无法删除"));

        Deletion d = deletion("进仓单", "");
        QCOMPARE(deletionRefusal(db(), d), QString("单据号不能为空"));
        d.number = "CG-2612140001";
        d.reason.clear();
        QCOMPARE(deletionRefusal(db(), d), QString("删除原因不能为空"));
        d.reason = QString(41, QChar(u'错'));
        QCOMPARE(deletionRefusal(db(), d), QString("删除原因不能超过40个字"));
        d.reason = QString(40, QChar(u'错'));
        QCOMPARE(deletionRefusal(db(), d), QString());
        d.operatorName = "李建国";
        QCOMPARE(deletionRefusal(db(), d), QString("你无权删除此单"));
        db().exec("INSERT INTO empowers (code, name, menu1, menu2, empowers) VALUES ('001', '李建国', '系统维护', 'delete_code', '录入')");
        QCOMPARE(deletionRefusal(db(), d), QString());

        // The log cannot be written: the stock, the lines and the header stay.
        db().exec("ALTER TABLE delete_mx RENAME TO delete_mx_gone");
        QVERIFY_THROWS_EXCEPTION(DbError, deleteDocument(db(), *documentKind("in"), deletion("进仓单", "CG-2612140001")));
        db().exec("ALTER TABLE delete_mx_gone RENAME TO delete_mx");
        QVERIFY(balances(db()) == before);
        QCOMPARE(checksum(db()), sum);
        QCOMPARE(count(db(), "delete_mx"), 0);
    }

    // One document deleted by two clients at once: the second waits for the first, then finds nothing to
    // delete; the stock is reversed once and one deletion is logged.
    void sameDocumentDeletedByTwoClients_data() {
        QTest::addColumn<QString>("word");
        QTest::newRow("stock-in") << "in";
        QTest::newRow("sale") << "show";
        QTest::newRow("transfer") << "chg";
    }
    void sameDocumentDeletedByTwoClients() {
        QFETCH(QString, word);
        save("in", "CG-2612140001", 20, 15);
        const Balances before = balances(db());
        save(word, "CG-2612149001", 2, 1);
        const DocumentKind& k = *documentKind(word);
        const Deletion d = deletion(captionOfKind(word), "CG-2612149001");
        std::unique_ptr<Db> first = t->connect();
        Db::Transaction held(*first); // the first client is in the middle of its deletion
        QCOMPARE(deleteDocument(*first, k, d), kDeleted);
        QString secondSaid;
        std::atomic<bool> done = false;
        std::thread second([&] {
            try {
                Db own(t->params());
                secondSaid = deleteDocument(own, k, d);
            } catch (const Error& e) {
                secondSaid = e.text();
            }
            done = true;
        });
        QTest::qWait(400);
        QVERIFY(!done); // it waits for the first
        held.commit();
        second.join();
        QCOMPARE(secondSaid, QString("无此单据,无法删除"));
        QVERIFY(balances(db()) == before);
        QCOMPARE(count(db(), "delete_mx"), 1);
    }

    // Other income and expense entries and legacy 退料单 rows: the deletion tool removes them (entries
    // without a log row or a word); the rebuild counts 退料 lines into their warehouse as the stock detail
    // report does.
    void entriesAndLegacyReturnsAreDeleted() {
        QVERIFY(deletionCaptions(db()).contains("其它收入单"));
        QVERIFY(deletionCaptions(db()).contains("其它支出单"));
        QVERIFY(deletionCaptions(db()).contains("退料单"));
        db().exec("INSERT INTO zj2_in_all (date1, department, brief, code1, in_money) VALUES "
                  "('2026-12-14', '采购部', '房租', '2612140001', 100), ('2026-12-14', '采购部', '利息', '2612140002', 5)");
        db().exec("INSERT INTO zj2_out_all (date1, department, brief, code1, out_money) VALUES ('2026-12-14', '采购部', '水电', '2612140001', 30)");
        const DocumentKind* income = kindOfCaption("其它收入单");
        const DocumentKind* expense = kindOfCaption("其它支出单");
        QVERIFY(income && expense);
        QCOMPARE(deleteDocument(db(), *income, deletion("其它收入单", "2612140001")), QString());
        QCOMPARE(db().scalar("SELECT count(*) FROM zj2_in_all").toInt(), 1);
        QCOMPARE(db().scalar("SELECT count(*) FROM zj2_out_all").toInt(), 1); // the other side's same number stays
        QCOMPARE(deleteDocument(db(), *income, deletion("其它收入单", "2612140001")), QString("此单不存在，不能删除"));
        QCOMPARE(deleteDocument(db(), *expense, deletion("其它支出单", "2612140001")), QString());
        QCOMPARE(db().scalar("SELECT count(*) FROM zj2_out_all").toInt(), 0);
        QCOMPARE(count(db(), "delete_mx"), 0);

        save("in", "CG-2612140001", 20, 15);
        db().exec("INSERT INTO turn_name (code, date1, store) VALUES ('TL-2612140001', '2026-12-14', '总仓')");
        db().exec("INSERT INTO turn_all (code, date1, wz_code, wz_num, store) VALUES "
                  "('TL-2612140001', '2026-12-14', 'A-00001', 4, '总仓'), ('TL-2612140001', '2026-12-14', 'A-00002', 1, '总仓')");
        rebuildStock(db());
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00001' AND store = '总仓'"), 24.0);
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00002' AND store = '总仓'"), 16.0);
        const DocumentKind* turn = kindOfCaption("退料单");
        QVERIFY(turn);
        QCOMPARE(deleteDocument(db(), *turn, deletion("退料单", "TL-2612140001")), kDeleted);
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00001' AND store = '总仓'"), 20.0);
        QCOMPARE(count(db(), "turn_all") + count(db(), "turn_name"), 0);
        QCOMPARE(count(db(), "delete_mx"), 1);
        QCOMPARE(deleteDocument(db(), *turn, deletion("退料单", "TL-2612140001")), QString("无此单据,无法删除"));
    }

    // The rebuild gives the balances every save left, whatever the table held; movements that cancel out
    // leave no row; warehouses and goods the lists lack are kept and named; a failure or opening balances
    // leave the table as it was.
    void rebuildEqualsTheLedger() {
        history();
        const Balances ledger = balances(db());
        QVERIFY(ledger.contains({"A-00001", "门市仓"}));
        db().exec("UPDATE kc_name_all SET num = 999");
        db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00002', '二号库', 7)");
        QList<int> steps;
        const RebuildReport r = rebuildStock(db(), [&](int done, int) { steps << done; });
        QVERIFY(!r.refused);
        QVERIFY(balances(db()) == ledger);
        QCOMPARE(r.rows, ledger.size());
        QVERIFY(r.unknownStores.isEmpty() && r.unknownGoods.isEmpty());
        QCOMPARE(steps.first(), 0);
        QCOMPARE(steps.last(), 7);
        QCOMPARE(db().scalar("SELECT wz_name FROM kc_name_all WHERE code1 = 'A-00001' AND store = '总仓'").toString(), QString("围城"));

        // Lines outside the lists; a book whose movements cancel out; quantities rounded to thousandths.
        db().exec("INSERT INTO ck (storename) VALUES ('二号库')");
        db().exec("INSERT INTO in_all (code, wz_code, wz_num, store) VALUES ('X-0001', 'Z-00009', 4, '旧仓'), "
                  "('X-0001', 'A-00002', 0.1, '二号库'), ('X-0001', 'A-00002', 0.2, '二号库'), "
                  "('X-0002', 'A-00001', 0.0004, '二号库'), ('X-0002', 'A-00001', 0.0625, '门市仓')");
        db().exec("INSERT INTO out_all (code, wz_code, wz_num, store) VALUES ('X-0003', 'A-00002', 0.3, '二号库')");
        const RebuildReport odd = rebuildStock(db());
        QCOMPARE(odd.unknownStores, QStringList{"旧仓"});
        QCOMPARE(odd.unknownGoods, QStringList{"Z-00009"});
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'Z-00009' AND store = '旧仓'"), 4.0);
        QCOMPARE(db().number("SELECT count(*) FROM kc_name_all WHERE store = '二号库'"), 0.0);
        // 2.0625 to thousandths, halves to even.
        QCOMPARE(db().number("SELECT num FROM kc_name_all WHERE code1 = 'A-00001' AND store = '门市仓'"), 2.062);

        // A book the goods list holds twice: still one balance per warehouse, its name, shape and unit all
        // from one of the book's rows.
        const double rowsOfBook = db().number("SELECT count(*) FROM kc_name_all WHERE code1 = 'A-00002'");
        db().exec("INSERT INTO wzdm (code, name, shape, units) VALUES ('A-00002', '围城(重)', '16开', '套')");
        rebuildStock(db());
        const QList<QVariantList> named = db().rows("SELECT wz_name, wz_type, wz_unit FROM kc_name_all WHERE code1 = 'A-00002'", {});
        const QList<QVariantList> listed = db().rows("SELECT name, shape, units FROM wzdm WHERE code = 'A-00002'", {});
        QCOMPARE(named.size(), int(rowsOfBook));
        QCOMPARE(listed.size(), 2);
        for (const QVariantList& n : named)
            QVERIFY2(listed.contains(n), qPrintable(n.value(0).toString()));
        db().exec("DELETE FROM wzdm WHERE code = 'A-00002' AND name = '围城(重)'");

        // A failing statement: the balances stay as they were.
        const Balances kept = balances(db());
        db().exec("ALTER TABLE out_all RENAME COLUMN wz_num TO wz_num_gone");
        QVERIFY_THROWS_EXCEPTION(DbError, rebuildStock(db()));
        db().exec("ALTER TABLE out_all RENAME COLUMN wz_num_gone TO wz_num");
        QVERIFY(balances(db()) == kept);

        db().exec("INSERT INTO kc_lastnum (code1, store, num) VALUES ('A-00001', '总仓', 1)");
        db().exec("UPDATE kc_name_all SET num = 5");
        QVERIFY(rebuildStock(db()).refused);
        QCOMPARE(db().number("SELECT min(num) FROM kc_name_all"), 5.0);
    }

    // The export writes the balances as the window's CSV, in GBK with CR LF.
    void exportWritesTheBalances() {
        history();
        const QString file = t->dir() + "/kc";
        QCOMPARE(exportBalances(db(), file), int(db().number("SELECT count(*) FROM kc_name_all")));
        QFile f(file + ".csv");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith(gbk::encode(QString("商品代码,商品名称,商品规格,计量单位,库存量\r\n"))));
        QVERIFY(bytes.contains(gbk::encode(QString("\r\nA-00001,围城,32开,本,"))));
    }

    // The data check: return lines from quantity, price and discount; headers from their lines.
    void dataCheckRecomputesAmounts() {
        db().exec("INSERT INTO in_name (code, all_money) VALUES ('CG-1', 99), ('CG-2', 5)");
        db().exec("INSERT INTO in_all (code, wz_code, all_money) VALUES ('CG-1', 'A-00001', 10.50), ('CG-1', 'A-00002', 20.25)");
        db().exec("INSERT INTO show_name (code, wz_money, type1) VALUES ('MS-1', 1, '销售')");
        db().exec("INSERT INTO show_all (code, wz_code, wz_money) VALUES ('MS-1', 'A-00001', 0.1), ('MS-1', 'A-00002', 0.2)");
        db().exec("INSERT INTO toxf_all (code, wz_code, wz_num, wz_price, rate) VALUES ('TX-1', 'A-00001', 3, 10, 90)");
        db().exec("INSERT INTO togf_all (code, wz_code, wz_num, wz_price, tax_rate) VALUES ('TG-1', 'A-00001', 1, 0.125, 100), "
                  "('TG-1', 'A-00002', 1, 0.135, 100)");
        QList<int> steps;
        checkAmounts(db(), [&](int done, int) { steps << done; });
        QCOMPARE(steps.last(), 5);
        QCOMPARE(db().number("SELECT all_money FROM in_name WHERE code = 'CG-1'"), 30.75);
        QCOMPARE(db().number("SELECT all_money FROM in_name WHERE code = 'CG-2'"), 0.0);
        QCOMPARE(db().number("SELECT wz_money FROM show_name WHERE code = 'MS-1'"), 0.3);
        QCOMPARE(db().number("SELECT all_money FROM toxf_all"), 27.0);
        // Halves to even: 12.5 cents to 12, 13.5 cents to 14.
        QCOMPARE(db().number("SELECT wz_money FROM togf_all WHERE wz_code = 'A-00001'"), 0.12);
        QCOMPARE(db().number("SELECT wz_money FROM togf_all WHERE wz_code = 'A-00002'"), 0.14);
    }

    // Backup, change, restore gives the data back exactly; the replaced database is kept; a file that is
    // not a backup of this program is refused before anything changes.
    void backupChangeRestore() {
        history();
        std::unique_ptr<Db> live = liveConnection();
        const QString file = t->dir() + "/copies/full";
        backupTo(*live, file);
        QVERIFY(QFileInfo(file).isFile());
        QVERIFY(!QFileInfo(file + ".part").exists());
        const QByteArray before = checksum(*live);

        QCOMPARE(deleteDocument(*live, *documentKind("in"), deletion("进仓单", "CG-2612140001")), kDeleted);
        live->exec("INSERT INTO wzdm (code, name) VALUES ('A-00003', '新书')");
        const QByteArray changed = checksum(*live);
        QVERIFY(changed != before);

        QFile junk(t->dir() + "/junk");
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a backup");
        junk.close();
        QVERIFY_THROWS_EXCEPTION(Error, restoreFrom(live, junk.fileName(), RestoreOptions{true}));
        QVERIFY_THROWS_EXCEPTION(Error, restoreFrom(live, t->dir() + "/missing", RestoreOptions{true}));
        QCOMPARE(checksum(*live), changed);

        const QString kept = restoreFrom(live, file, RestoreOptions{true});
        QCOMPARE(checksum(*live), before);
        // The database that was replaced, as it was.
        checkBackup(*live, kept);
        QVERIFY(QFileInfo(kept).size() > 0);
        if (t->isPostgres())
            t->reconnect(); // the fixture's session was cut off
    }

    // A backup is checked whole before anything replaces the live database: a file cut short by a few
    // bytes, or one without all of the program's tables and columns, is refused and nothing changes.
    void damagedOrIncompleteBackupsAreRefused() {
        history();
        std::unique_ptr<Db> live = liveConnection();
        const QString file = t->dir() + "/good";
        backupTo(*live, file);
        const QByteArray before = checksum(*live);
        QFile good(file);
        QVERIFY(good.open(QIODevice::ReadOnly));
        const QByteArray bytes = good.readAll();
        good.close();
        auto writeFile = [](const QString& name, const QByteArray& content) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        };
        for (const int cut : {1, 7, 13, 4096}) {
            const QString damaged = t->dir() + QString("/cut%1").arg(cut);
            writeFile(damaged, bytes.left(bytes.size() - cut));
            QVERIFY_THROWS_EXCEPTION(Error, checkBackup(*live, damaged));
            QVERIFY_THROWS_EXCEPTION(Error, restoreFrom(live, damaged, RestoreOptions{true}));
            QCOMPARE(checksum(*live), before);
        }
        // A stub with four of the program's tables.
        const QString stub = t->dir() + "/stub";
        if (t->isPostgres()) {
            QProcess dump;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("PGPASSWORD", live->params().password);
            dump.setProcessEnvironment(env);
            dump.start("pg_dump", {"-h", live->params().host, "-p", QString::number(live->params().port), "-U",
                                   live->params().user, "-Fc", "-f", stub, "-t", "in_name", "-t", "in_all", "-t", "wzdm",
                                   "-t", "kc_name_all", live->params().database});
            QVERIFY(dump.waitForFinished(60000) && dump.exitCode() == 0);
        } else {
            DbParams p;
            p.database = stub;
            Db s(p);
            for (const char* table : {"in_name", "in_all", "wzdm", "kc_name_all"})
                s.exec(schema::createTableSql(s, *schema::table(table)));
        }
        try {
            restoreFrom(live, stub, RestoreOptions{true});
            QFAIL("a stub was restored");
        } catch (const Error& e) {
            QVERIFY2(e.text().contains("缺少本系统的数据表或字段"), qPrintable(e.text()));
        }
        QCOMPARE(checksum(*live), before);
        if (t->isPostgres())
            t->reconnect();
    }

    // A restore brings back the program's own tables, rows and indexes, nothing else the file holds: a
    // trigger planted in it is not restored and the next stock-in stores its line.
    void restoreTakesOnlyTheProgramsOwnObjects() {
        history();
        std::unique_ptr<Db> live = liveConnection();
        if (t->isPostgres()) {
            live->exec("CREATE FUNCTION drop_line() RETURNS trigger AS $$ BEGIN RETURN NULL; END $$ LANGUAGE plpgsql");
            live->exec("CREATE TRIGGER drop_line BEFORE INSERT ON in_all FOR EACH ROW EXECUTE FUNCTION drop_line()");
            live->exec("CREATE VIEW planted AS SELECT * FROM in_name");
        } else {
            live->exec("CREATE TRIGGER drop_line BEFORE INSERT ON in_all BEGIN SELECT RAISE(IGNORE); END");
            live->exec("CREATE VIEW planted AS SELECT * FROM in_name");
            live->exec("CREATE TABLE planted_table (x TEXT)");
        }
        const QString file = t->dir() + "/planted";
        backupTo(*live, file);
        const QByteArray before = checksum(*live);
        // What a restore killed midway left beside the database file goes with the next one.
        const QString left = live->params().database + ".restore-src-999999999";
        if (!t->isPostgres())
            QVERIFY(QFile(left).open(QIODevice::WriteOnly));
        restoreFrom(live, file, RestoreOptions{true});
        QCOMPARE(checksum(*live), before);
        QVERIFY(!QFile::exists(left));
        if (t->isPostgres()) {
            QCOMPARE(live->scalar("SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal").toInt(), 0);
            QCOMPARE(live->scalar("SELECT count(*) FROM pg_views WHERE viewname = 'planted'").toInt(), 0);
        } else {
            QCOMPARE(live->scalar("SELECT count(*) FROM sqlite_master WHERE name IN ('drop_line', 'planted', 'planted_table')").toInt(), 0);
        }
        for (const schema::Index& ix : schema::indexes())
            QVERIFY2(live->scalar(t->isPostgres() ? "SELECT 1 FROM pg_indexes WHERE indexname = ?"
                                                  : "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?",
                                  {ix.name}).isValid(),
                     qPrintable(ix.name));
        DocumentStore in(*live, *documentKind("in"));
        DocLine l;
        l.values = {{"wz_code", "A-00001"}, {"wz_num", 1.0}, {"wz_price", 10.0}, {"tax_rate", 100.0}};
        QVariantMap h{{"code", "CG-2612149999"}, {"date1", QDate(2026, 12, 14)}, {"store", "总仓"}, {"name1", "李建国"},
                      {"department", "采购部"}, {"gfdm", "C00001"}, {"input_name", "超级用户"}};
        QCOMPARE(in.save(h, {l}), QStringList());
        QCOMPARE(count(*live, "in_all", "CG-2612149999"), 1);
        if (t->isPostgres())
            t->reconnect();
    }

    // Backups and safety copies are readable by their owner alone; two safety copies in one second keep
    // both; what backups cut off left behind is cleared; a failing tool is reported once, in Chinese.
    void backupFilesAndTheirNames() {
        history();
        auto mode = [](const QString& f) { return QFileInfo(f).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther); };
        const QString folder = backupFolder(db());
        QDir().mkpath(folder);
        // Left by backups that were killed: an old part, and the part of a process that is gone.
        for (const QString& left : {"kolva0315.part", "kolva0316.kolva-part-999999999"}) {
            QFile f(folder + "/" + left);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString a = safetyBackup(db(), "before_clear");
        const QString b = safetyBackup(db(), "before_clear");
        QVERIFY(a != b);
        QVERIFY(QFileInfo(a).size() > 0 && QFileInfo(b).size() > 0);
        QCOMPARE(mode(a), QFile::Permissions());
        QCOMPARE(mode(b), QFile::Permissions());
        const QString daily = dailyBackup(db(), folder, QDate(2026, 3, 15));
        QCOMPARE(mode(daily), QFile::Permissions());
        QCOMPARE(QDir(folder).entryList({"*part*"}, QDir::Files), QStringList());

        if (t->isPostgres()) {
            // pg_dump failing as it does when the server is gone.
            const QString bin = t->dir() + "/bin";
            QDir().mkpath(bin);
            QFile tool(bin + "/pg_dump");
            QVERIFY(tool.open(QIODevice::WriteOnly));
            tool.write("#!/bin/sh\necho 'pg_dump: error: connection to server at \"localhost\" failed: Connection refused' >&2\nexit 1\n");
            tool.close();
            tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            const QByteArray path = qgetenv("PATH");
            qputenv("PATH", bin.toUtf8() + ":" + path);
            try {
                backupTo(db(), t->dir() + "/refused");
                QFAIL("a failed pg_dump was taken for a backup");
            } catch (const FileError& e) {
                QCOMPARE(e.text(), QString("数据备份失败: 无法连接数据库服务器"));
            }
            qputenv("PATH", path);
            QVERIFY(!QFile::exists(t->dir() + "/refused"));
        }
    }

    // Restores are refused while another client holds the database (PostgreSQL: unless they may be cut
    // off, which ends them); nothing changes then.
    void restoreRefusedWhileOthersConnected() {
        history();
        std::unique_ptr<Db> live = liveConnection();
        const QString file = t->dir() + "/b";
        backupTo(*live, file);
        live->exec("DELETE FROM in_all");
        const QByteArray changed = checksum(*live);
        if (t->isPostgres()) {
            QVERIFY(otherSessions(*live) >= 1);
            QVERIFY_THROWS_EXCEPTION(Error, restoreFrom(live, file));
            QCOMPARE(checksum(*live), changed);
            restoreFrom(live, file, RestoreOptions{true});
            QCOMPARE(otherSessions(*live), 0);
            QVERIFY(checksum(*live) != changed);
            t->reconnect();
            return;
        }
        // Another program with the database file open.
        QProcess holder;
        holder.start("python3", {"-c", "import sqlite3,sys,time\nc=sqlite3.connect(sys.argv[1])\n"
                                       "c.execute('select count(*) from in_name').fetchall()\nprint('ready',flush=True)\ntime.sleep(60)",
                                 live->params().database});
        QVERIFY(holder.waitForReadyRead(10000));
        QVERIFY_THROWS_EXCEPTION(Error, restoreFrom(live, file));
        QCOMPARE(checksum(*live), changed);
        holder.kill();
        holder.waitForFinished();
        restoreFrom(live, file);
        QVERIFY(checksum(*live) != changed);
    }

    // The day's backup: one file per calendar day, "kolva" + MMDD, replaced on the same day only by a
    // checked new copy; a failed backup leaves the earlier file.
    void dailyBackupFileAndReplacement() {
        history();
        const QString folder = t->dir() + "/daily";
        const QString file = dailyBackup(db(), folder, QDate(2026, 3, 15));
        QCOMPARE(QFileInfo(file).fileName(), QString("kolva0315"));
        QCOMPARE(dailyBackupName(QDate(2026, 12, 1)), QString("kolva1201"));
        const qint64 first = QFileInfo(file).size();
        for (int i = 0; i < 300; ++i)
            db().exec("INSERT INTO wzdm (code, name, comment) VALUES (?, '新书', ?)", {QString("B-%1").arg(i, 5, 10, QChar('0')), QString(200, 'x')});
        QCOMPARE(dailyBackup(db(), folder, QDate(2026, 3, 15)), file);
        QVERIFY(QFileInfo(file).size() > first);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"kolva0315"});
        // The new copy cannot be written: the day's file stays as it was.
        const qint64 second = QFileInfo(file).size();
        QVERIFY(QDir().mkpath(file + ".kolva-part-" + QString::number(QCoreApplication::applicationPid()) + "/blocked"));
        QVERIFY_THROWS_EXCEPTION(FileError, dailyBackup(db(), folder, QDate(2026, 3, 15)));
        QCOMPARE(QFileInfo(file).size(), second);
        checkBackup(db(), file);
    }

    // Clearing keeps the master lists (or not), writes a backup first and lands whole or not at all.
    void clearingKeepsTheMasterLists() {
        history();
        db().exec("DROP TABLE toxf_fk");
        const QByteArray before = checksum(db());
        QVERIFY_THROWS_EXCEPTION(DbError, clearDatabase(db(), true));
        QCOMPARE(checksum(db()), before);
        db().exec(schema::createTableSql(db(), *schema::table("toxf_fk")));

        const QString kept = clearDatabase(db(), true);
        checkBackup(db(), kept);
        for (const QString& table : {"in_name", "in_all", "show_all", "chg_all", "loan_all", "check_all", "reshow_name", "reshow_all",
                                     "kc_name_all", "name"})
            QVERIFY2(count(db(), table) == 0, qPrintable(table));
        for (const QString& table : {"wzdm", "gfdm", "xfdm", "ck", "department", "region", "wzdml"})
            QVERIFY2(count(db(), table) > 0, qPrintable(table));
        clearDatabase(db(), false);
        QCOMPARE(count(db(), "wzdm") + count(db(), "ck"), 0);
        QCOMPARE(QDir(t->dir() + "/backup").entryList(QDir::Files).size() >= 1, true);

        // Another client with the database open: a session, or a program on the SQLite file.
        db().exec("INSERT INTO wzdm (code, name) VALUES ('A-00009', '留下')");
        if (t->isPostgres()) {
            std::unique_ptr<Db> other = t->connect();
            other->exec("SELECT 1");
            QVERIFY_THROWS_EXCEPTION(Error, clearDatabase(db(), false));
        } else {
            QVERIFY(!heldByOtherProcess(db())); // this process's own connection does not count
            QProcess holder;
            holder.start("python3", {"-c", "import sqlite3,sys,time\nc=sqlite3.connect(sys.argv[1])\n"
                                           "c.execute('select count(*) from wzdm').fetchall()\nprint('ready',flush=True)\ntime.sleep(60)",
                                     db().params().database});
            QVERIFY(holder.waitForReadyRead(10000));
            QVERIFY(heldByOtherProcess(db()));
            QVERIFY_THROWS_EXCEPTION(Error, clearDatabase(db(), false));
            holder.kill();
            holder.waitForFinished();
            QVERIFY(!heldByOtherProcess(db()));
        }
        QCOMPARE(count(db(), "wzdm"), 1);
    }

    // Price history: discounts as each side stores them, both end days included, filters by name,
    // department and person; the highest, lowest and average unit price.
    void priceHistoryOfABook() {
        db().exec("INSERT INTO in_name (code, gfdm, department, name1) VALUES ('CG-1', 'C00001', '采购部', '李建国'), "
                  "('CG-2', 'C00001', '门市部', '周敏')");
        db().exec("INSERT INTO in_all (code, date1, wz_code, wz_price, tax_rate) VALUES "
                  "('CG-1', '2026-12-01', 'A-00001', 29.8, 0), ('CG-1', '2026-12-10', 'A-00001', 29.8, 80), "
                  "('CG-2', '2026-11-30', 'A-00001', 10, 50), ('CG-2', '2026-12-05', 'A-00001', 10, 33.335)");
        PriceQuery q;
        q.goods = "A-00001";
        q.from = QDate(2026, 12, 1);
        q.to = QDate(2026, 12, 10);
        PriceHistory h = priceHistory(db(), q);
        QCOMPARE(h.rows.size(), 3);
        QCOMPARE(h.rows[0].unitPrice, 29.8); // discount 0 is none
        QCOMPARE(h.rows[0].party, QString("人民文学出版社"));
        QCOMPARE(h.rows[0].name, QString("围城"));
        QCOMPARE(h.rows[1].unitPrice, 3.334); // 3.3335 to even
        QCOMPARE(h.rows[2].unitPrice, 23.84);
        QCOMPARE(h.highest, QString("29.8"));
        QCOMPARE(h.lowest, QString("3.334"));
        QCOMPARE(h.average, QString("18.991")); // 56.974 / 3
        q.party = "没有这家";
        QCOMPARE(priceHistory(db(), q).rows.size(), 3);
        q.department = "门市部";
        QCOMPARE(priceHistory(db(), q).rows.size(), 1);
        q.department.clear();
        q.person = "李建国";
        QCOMPARE(priceHistory(db(), q).rows.size(), 2);

        db().exec("INSERT INTO show_name (code, xfdm, type1, department, name1) VALUES ('MS-1', 'C00001', '销售', '门市部', '周敏')");
        db().exec("INSERT INTO show_all (code, date1, wz_code, wz_price, rate, type1) VALUES ('MS-1', '2026-12-02', 'A-00001', 29.8, 0, '销售')");
        PriceQuery s;
        s.side = PriceSide::Sales;
        s.goods = "A-00001";
        s.from = s.to = QDate(2026, 12, 2);
        h = priceHistory(db(), s);
        QCOMPARE(h.rows.size(), 1);
        QCOMPARE(h.rows[0].unitPrice, 0.0); // a sales discount is used as stored
        QCOMPARE(h.rows[0].party, QString("城南中学"));
        s.goods = "A-00002";
        QVERIFY(priceHistory(db(), s).rows.isEmpty());
    }
};

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
