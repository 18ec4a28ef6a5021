/*
 * Deletes single stored documents of the registered kinds and logs each deletion, reads that log
 * back, and empties the database after a safety backup. A fixed list maps each tool caption to a
 * rights word. kindOfCaption resolves that word as a document kind, then as a settlement's header,
 * then as one of the stored-only kinds. deletionRefusal runs the window's checks; deleteDocument
 * then reverses stock, removes rows and logs, all in one transaction. Income and expense entries
 * bypass all that through deleteEntry. clearDatabase refuses while other sessions exist, writes a
 * backup first, and truncates the tables clearedTables returns.
 */
#include "deletion.h"
#include "backup.h"
#include "db.h"
#include "document.h"
#include "documentscript.h"
#include "settlement.h"
#include "errors.h"
#include "grobals.h"
#include "logon.h"

#include <QHash>
#include <algorithm>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kolva::maintenance {

namespace {

// The captions of the deletion tool, in its order, and the rights words of their kinds.
const QList<QPair<QString, QString>>& captions() {
    // Built once on first use; this order is the one deletionCaptions falls back to when
    // function_name yields no known caption.
    static const QList<QPair<QString, QString>> list{
        {"进仓单", "in"},           {"报废单", "bad"},           {"转仓单", "chg"},
        {"进仓退货退款单", "togf"}, {"领料单", "out"},           {"退料单", "turn"},
        {"借出/归还单", "loan"},    {"销售单", "show"},          {"现款销售单", "show_xk"},
        {"前台零售单", "show_ls"},  {"销售退货退款单", "toxf"},  {"仓库盘点单", "check"},
        {"进仓付款单", "in_fk"},    {"销售收款单", "show_sk"},   {"进货订单", "buy1"},
        {"销售订单", "reshow"},     {"其它收入单", "zj2_in"},    {"其它支出单", "zj2_out"}};
    return list;
}

// Returned for every "not stored as this kind" case: no header row, a stored type1 no mode knows,
// or a header delete that removed nothing.
const QString kNotFound = QStringLiteral("无此单据,无法删除");
// Compared with QString::size, which counts UTF-16 units: 40 Chinese characters pass, a character
// outside the BMP counts as two.
constexpr int kReasonLength = 40;

// Tables a clear empties, in the order of the clear: documents and their payments, orders, refunds,
// balances, the deletion log, employees and their rights. The master lists come first in a full clear.
const QStringList kMaster{"wzdml", "wzdm", "gfdm", "xfdm", "department", "ck", "region"};
const QStringList kBusiness{"name",       "in_all",     "in_name",    "bad_all",     "bad_name",   "out_all",
                            "out_name",   "turn_all",   "turn_name",  "chg_all",     "chg_name",   "loan_all",
                            "loan_name",  "check_all",  "check_name", "show_all",    "show_name",  "in_fk",
                            "in_fktemp",  "in_fk1",     "show_sk",    "show_sktemp", "show_sk1",   "togf_name",
                            "togf_all",   "toxf_all",   "toxf_name",  "un_fk",       "un_sk",      "zj2_in_all",
                            "zj2_out_all", "buy1_name", "buy1_all",   "reshow_name", "reshow_all", "in_tk",
                            "show_tk",    "togf_sk",    "togf_fk",    "toxf_fk",     "kc_lastnum", "delete_mx",
                            "kc_name_all", "empowers"};

// An exact, case-sensitive match against the kind's listed line columns; it decides whether line
// rows are filtered by type1.
bool hasColumn(const QStringList& columns, const char* column) { return columns.contains(QString::fromLatin1(column)); }

const QString kEntryNotFound = QStringLiteral("此单不存在，不能删除");

// Decided by the word alone, so the two bare descriptions from storedOnlyKind (word and lineTable
// only) never reach the header, mode and movement logic of deleteDocument.
bool isEntryKind(const DocumentKind& kind) {
    return kind.word == QLatin1String("zj2_in") || kind.word == QLatin1String("zj2_out");
}

// Other income or expense entries: every row of the number (code1), removed without a log row.
QString deleteEntry(Db& db, const DocumentKind& kind, const Deletion& d) {
    Db::Transaction tx(db);
    // The table name is spliced into the SQL text rather than bound, so it goes through
    // checkedIdentifier first.
    const QString table = checkedIdentifier(kind.lineTable);
    // Locking the rows makes a second client deleting the same number wait; its DELETE then
    // affects no rows and it gets kEntryNotFound.
    if (db.isPostgres())
        db.exec(QStringLiteral("SELECT 1 FROM %1 WHERE code1 = ? FOR UPDATE").arg(table), {d.number});
    // The <= 0 test also catches -1, which Qt reports when the driver cannot tell the count;
    // returning here skips the commit.
    if (db.exec(QStringLiteral("DELETE FROM %1 WHERE code1 = ?").arg(table), {d.number}).numRowsAffected() <= 0)
        return kEntryNotFound;
    tx.commit();
    // The empty message is success: the tool shows nothing for these entries.
    return {};
}

} // namespace

// The three descriptions are built once, on the first call. The turn description is complete
// enough for deleteDocument. The two entry descriptions carry only a word and a line table, which
// is all deleteEntry reads.
const DocumentKind* storedOnlyKind(const QString& word) {
    static const DocumentKind returned = [] {
        DocumentKind k;
        k.word = QStringLiteral("turn");
        k.title = QStringLiteral("退料单");
        k.headerTable = QStringLiteral("turn_name");
        k.lineTable = QStringLiteral("turn_all");
        k.lineColumns = {"code", "date1", "wz_code", "wz_num", "wz_price", "wz_money", "store", "remark"};
        // deleteDocument subtracts factor × sign × quantity, so this +1 movement takes stock back
        // out. Lines of item A summing 5, with the header's store being W1, yield a delta of -5
        // for (A, W1).
        k.movements = {Movement{QStringLiteral("store"), +1}};
        return k;
    }();
    static const DocumentKind income = [] {
        DocumentKind k;
        k.word = QStringLiteral("zj2_in");
        k.lineTable = QStringLiteral("zj2_in_all");
        return k;
    }();
    static const DocumentKind expense = [] {
        DocumentKind k;
        k.word = QStringLiteral("zj2_out");
        k.lineTable = QStringLiteral("zj2_out_all");
        return k;
    }();
    for (const DocumentKind* k : {&returned, &income, &expense})
        if (k->word == word)
            return k;
    return nullptr;
}

// The first caption that matches decides; lookups go document kind, then settlement header, then
// stored-only kind.
const DocumentKind* kindOfCaption(const QString& caption) {
    for (const auto& c : captions())
        if (c.first == caption) {
            if (const DocumentKind* k = documentKind(c.second))
                return k;
            // A settlement (payment, receipt) is deleted through the description of its rows.
            if (const SettlementKind* s = settlementKind(c.second))
                return &s->header;
            // nullptr when none of the three lookups knows the word; such a caption is then never
            // offered.
            return storedOnlyKind(c.second);
        }
    return nullptr;
}

// Reverse lookup over the same list; the first caption carrying the word wins.
QString captionOfKind(const QString& word) {
    for (const auto& c : captions())
        if (c.second == word)
            return c.first;
    return {};
}

QStringList deletionCaptions(Db& db) {
    QStringList out;
    // Each stored caption is kept once, only if it resolves to a kind, in the database's stored
    // order.
    QSqlQuery q = db.exec(QStringLiteral("SELECT function_name FROM function_name ORDER BY %1").arg(db.storedOrder()));
    while (q.next())
        if (kindOfCaption(q.value(0).toString()) && !out.contains(q.value(0).toString()))
            out << q.value(0).toString();
    // Also reached when function_name has rows but none of them resolves to a kind.
    if (out.isEmpty())
        for (const auto& c : captions())
            if (kindOfCaption(c.first))
                out << c.first;
    return out;
}

// Checks run in the window's order and stop at the first failure, so only one message is ever
// shown.
QString deletionRefusal(Db& db, const Deletion& d) {
    if (d.number.isEmpty())
        return QStringLiteral("单据号不能为空");
    if (d.reason.isEmpty())
        return QStringLiteral("删除原因不能为空");
    if (d.reason.size() > kReasonLength)
        return QStringLiteral("删除原因不能超过40个字");
    // The super user skips the rights lookup; an empty operator name is refused before any lookup
    // is made.
    if (d.operatorName != kSuperUser &&
        (d.operatorName.isEmpty() || !TgrobalsForm(db).seek3(d.operatorName, QStringLiteral("delete_code"), QStringLiteral("录入"))))
        return QStringLiteral("你无权删除此单");
    return {};
}

QString deleteDocument(Db& db, const DocumentKind& kind, const Deletion& d) {
    // Only the reason length is checked again here; the empty-field and rights checks belong to
    // deletionRefusal and are not repeated.
    if (d.reason.size() > kReasonLength)
        return QStringLiteral("删除原因不能超过40个字");
    if (isEntryKind(kind))
        return deleteEntry(db, kind, d);
    // A kind without a header table keeps its header fields on the line rows. The header is then
    // read from lineTable, and the separate line DELETE below is skipped because both names are
    // equal.
    const QString headerTable = kind.headerTable.isEmpty() ? kind.lineTable : kind.headerTable;
    Db::Transaction tx(db);
    // The header of the number, as this kind (kinds sharing tables are told apart by type1).
    QString headerFilter;
    QVariantList headerParams{d.number};
    if (!kind.type1.isEmpty()) {
        headerFilter = QStringLiteral(" AND type1 = ?");
        headerParams << kind.type1;
    }
    // Locked: a second client deleting the same document waits here and then finds nothing to delete.
    QSqlQuery h = db.exec(QStringLiteral("SELECT * FROM %1 WHERE code = ?%2%3")
                              .arg(headerTable, headerFilter, db.isPostgres() ? QStringLiteral(" FOR UPDATE") : QString()),
                          headerParams);
    // Refused before anything has been written, so no stock is reversed and no log row is added.
    if (!h.next())
        return kNotFound;
    const QSqlRecord header = h.record();

    // A kind with modes: the stored mode decides the sign of the movements and which rows are its own.
    QString type = kind.type1;
    double sign = 1;
    // With modes, the stored header decides everything. Its type1 picks the mode, whose factor
    // becomes the sign; a header of mode factor -1 flips every movement below. The header filter
    // is rebuilt with that stored type so the final DELETE targets the same row.
    if (!kind.modes.isEmpty()) {
        type = header.value(QStringLiteral("type1")).toString();
        const auto mode = std::find_if(kind.modes.cbegin(), kind.modes.cend(),
                                       [&](const DocumentKind::Mode& m) { return m.name == type; });
        if (mode == kind.modes.cend())
            return kNotFound;
        sign = mode->factor;
        headerFilter = QStringLiteral(" AND type1 = ?");
        headerParams = {d.number, type};
    }
    QString lineFilter;
    QVariantList lineParams{d.number};
    // Lines are narrowed by type only when the line table lists a type1 column; otherwise every
    // line of the number counts.
    if (!type.isEmpty() && hasColumn(kind.lineColumns, "type1")) {
        lineFilter = QStringLiteral(" AND type1 = ?");
        lineParams << type;
    }

    // The movements of the save, reversed: quantities per goods item into the warehouses the header names.
    if (!kind.lineTable.isEmpty() && !kind.movements.isEmpty()) {
        // The order list records keys as first seen, so deltas are passed on in a fixed order;
        // QHash iteration order is unspecified.
        QList<QPair<QString, QString>> order;
        QHash<QPair<QString, QString>, long double> delta;
        // One sum per goods item; lines with a NULL wz_code are left out of the reversal.
        const auto sums = db.rows(QStringLiteral("SELECT wz_code, sum(wz_num) FROM %1 WHERE code = ?%2 AND wz_code IS NOT NULL "
                                                 "GROUP BY wz_code")
                                      .arg(kind.lineTable, lineFilter),
                                  lineParams);
        for (const Movement& m : kind.movements)
            for (const QVariantList& row : sums) {
                // A key is the item plus the warehouse the header names in this movement's column;
                // two movements naming the same warehouse share one key.
                const QPair<QString, QString> key{row.value(0).toString(), header.value(m.storeColumn).toString()};
                if (!delta.contains(key))
                    order << key;
                // Example: movements -1 on column A and +1 on column B, header A = W1, B = W2, an
                // item summing 3. The result is +3 for (item, W1) and -3 for (item, W2). If A and
                // B hold the same warehouse, the two cancel to 0.
                delta[key] -= static_cast<long double>(m.factor) * sign * row.value(1).toDouble();
            }
        QList<TgrobalsForm::StockDelta> deltas;
        // Keys that net to zero are dropped, so a document whose movements cancel touches no
        // stock.
        for (const auto& key : order)
            if (delta.value(key) != 0)
                deltas.append({key.first, key.second, double(delta.value(key))});
        TgrobalsForm(db).applyDeltas(deltas);
    }

    // Lines go before the header; a header shared with the lines is removed only once, below.
    if (!kind.lineTable.isEmpty() && kind.lineTable != headerTable)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE code = ?%2").arg(kind.lineTable, lineFilter), lineParams);
    // Nothing removed (gone meanwhile): nothing reversed, nothing logged.
    if (db.exec(QStringLiteral("DELETE FROM %1 WHERE code = ?%2").arg(headerTable, headerFilter), headerParams).numRowsAffected() <= 0)
        return kNotFound;
    // Side posting tables are cleared by code alone, with no type1 filter.
    for (const QString& side : kind.sidePostings)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE code = ?").arg(checkedIdentifier(side)), {d.number});
    // The log keeps the caption passed in the Deletion, not one derived from the kind, and the
    // time as an HH:mm:ss string.
    db.exec(QStringLiteral("INSERT INTO delete_mx (date1, time1, function1, code1, remarks, name1) VALUES (?, ?, ?, ?, ?, ?)"),
            {d.at.date(), d.at.time().toString(QStringLiteral("HH:mm:ss")), d.caption, d.number, d.reason, d.operatorName});
    tx.commit();
    return kDeleted;
}

// Rows come back in the database's stored order; the date column goes through toDate, the rest as
// strings.
QList<LogRow> deletionLog(Db& db) {
    QList<LogRow> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT date1, time1, function1, code1, remarks, name1 FROM delete_mx ORDER BY %1")
                              .arg(db.storedOrder()));
    while (q.next())
        out.append({toDate(q.value(0)), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString()});
    return out;
}

// A full clear puts the master lists before the business tables; keepMaster drops them entirely.
QStringList clearedTables(bool keepMaster) { return keepMaster ? kBusiness : kMaster + kBusiness; }

QString clearDatabase(Db& db, bool keepMaster) {
    // Both refusals come before the backup, so a refused clear writes no file.
    if (const int others = otherSessions(db); others > 0)
        throw Error(QStringLiteral("还有%1个其他连接在使用数据库,不能清空数据库").arg(others));
    if (heldByOtherProcess(db))
        throw Error(QStringLiteral("还有其他客户端在使用数据库,不能清空数据库"));
    // What is about to go is kept first; no backup, no clear.
    const QString kept = safetyBackup(db, QStringLiteral("before_clear"));
    const QStringList tables = clearedTables(keepMaster);
    Db::Transaction tx(db);
    // The session count is checked again after the lock, because a client could connect between
    // the first check and the lock. Throwing here skips the commit.
    if (db.isPostgres()) {
        // Nobody may enter while the tables are emptied; a client connecting now waits until the end.
        db.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(tables.join(QStringLiteral(", "))));
        if (const int others = otherSessions(db); others > 0)
            throw Error(QStringLiteral("还有%1个其他连接在使用数据库,不能清空数据库").arg(others));
        // One TRUNCATE names every table, so the clear happens as a single statement.
        db.exec(QStringLiteral("TRUNCATE TABLE %1").arg(tables.join(QStringLiteral(", "))));
    } else {
        // Elsewhere each table is emptied with the statement db.truncateSql builds for it, one
        // after another inside the transaction.
        for (const QString& t : tables)
            db.exec(db.truncateSql(t));
    }
    tx.commit();
    // The caller gets the backup path to report; it was written before anything was emptied.
    return kept;
}

} // namespace kolva::maintenance
