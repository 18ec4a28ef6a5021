#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kolva {
class Db;
struct DocumentKind;
} // namespace kolva

namespace kolva::maintenance {

// The captions of the deletion tool ("进仓单", "销售单" …) and the rights words of their document kinds.
// A caption whose kind this program has not registered selects nothing.
const DocumentKind* kindOfCaption(const QString& caption);
// Kinds this program has no window for whose stored rows the maintenance tools still handle: legacy
// 退料单 (turn: its lines came into the warehouse of each line) and the other income and expense entries
// (zj2_in, zj2_out: one row per entry, numbered in code1). nullptr for any other word.
const DocumentKind* storedOnlyKind(const QString& word);
// The caption of a kind's rights word ("" when the deletion tool does not know it).
QString captionOfKind(const QString& word);
// The captions offered: the rows of function_name whose kinds exist, else every caption with a kind.
QStringList deletionCaptions(Db& db);

// Deletes one stored document of a kind with everything it posted, read from the kind's description:
// its stock movements reversed (per mode for kinds with modes, per type1 for kinds sharing tables), its
// lines, header and side postings removed, and one row written to the deletion log; all in one
// transaction. The header is read locked: a second client deleting the same document meanwhile finds
// nothing. Returns the message to show: "已经删除此单" after the commit, or the refusal ("无此单据,
// 无法删除" when the number is not stored as that kind; nothing changes, nothing is logged). Other income
// and expense entries: all rows of the number are removed without a log row and "" is returned (the
// tool says nothing), or "此单不存在，不能删除". Throws DbError when the database fails (nothing changed).
struct Deletion {
    QString caption; // the kind's caption in the deletion tool, written to the log
    QString number;
    QString reason; // at most 40 characters
    QString operatorName;
    QDateTime at = QDateTime::currentDateTime();
};
inline const QString kDeleted = QStringLiteral("已经删除此单");
// The checks of the window before its confirmation, in its order: empty number, empty reason, a reason
// over 40 characters, the operator's right ("录入" on delete_code, or the super user). "" when they pass.
QString deletionRefusal(Db& db, const Deletion& d);
QString deleteDocument(Db& db, const DocumentKind& kind, const Deletion& d);

// The deletion log, newest last: date, time, caption, number, reason, operator.
struct LogRow {
    QDate date;
    QString time, caption, number, reason, operatorName;
};
QList<LogRow> deletionLog(Db& db);

// Empties the business tables (keepMaster) or everything, after writing a safety backup; in one
// transaction that no other client can enter, refused while another client has the database open
// (another PostgreSQL session; another process on the SQLite file).
// Returns the backup file written. Throws Error (refused, nothing changed), FileError or DbError.
QString clearDatabase(Db& db, bool keepMaster);
// The tables each clear empties, in order.
QStringList clearedTables(bool keepMaster);

} // namespace kolva::maintenance
