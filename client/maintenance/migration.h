#pragma once
// Moving a shop in from its old database: every table of the old layout that the source has is copied
// into this program's database, as the upgrade would have brought it up, and the stock balances and the
// stored totals are checked against the documents afterwards. The window and kolvactl migrate both call
// migrate() and show summaryLines().
#include "legacysource.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <vector>

namespace kolva {
class Db;
}

namespace kolva::migrate {

// A row left out, or a table that could not be read at all (row 0).
struct Refusal {
    QString table;
    qint64 row = 0;
    QString reason;
    QString values; // the row as read, passwords masked; empty for a table-wide fault
};

struct TableResult {
    QString table;              // the program's table
    QString copiedFrom;         // filled from another table of the source, as the upgrade makes it
    qint64 read = 0;
    qint64 written = 0;
    qint64 refused = 0;         // rows refused (the first ones are listed in refusals)
    qint64 merged = 0;          // stock balance rows of one book and warehouse summed into one
    qint64 passwords = 0;       // clear-text passwords stored as hashes
    double seconds = 0;
    QStringList absentColumns;  // the program's columns the source lacks: empty, as the upgrade adds them
    QStringList unknownColumns; // columns of the source the program does not have: left out
    QList<Refusal> refusals;
    // Rows read per second, once the table took long enough to measure ("-" before).
    QString rowsPerSecond() const;
};

// A stock balance as the old database had it and as the documents give it (NaN: no row).
struct BalanceChange {
    QString code;
    QString store;
    double stored = std::numeric_limits<double>::quiet_NaN();
    double rebuilt = std::numeric_limits<double>::quiet_NaN();
};

struct Report {
    bool ok = false;            // everything copied and committed
    QString source;             // Source::description()
    QString backup;             // the backup of the data that was replaced ("" when none)
    std::vector<TableResult> tables;
    QList<Refusal> problems;    // tables missing or unreadable, as a whole
    QStringList unknownTables;  // tables of the source the program does not know: left out
    QStringList absentTables;   // lists of the program the source does not have: left empty
    bool stockRebuilt = false;
    bool stockRefused = false;  // opening balances (kc_lastnum) hold rows: balances kept as copied
    int balanceRows = 0;
    QList<BalanceChange> balances; // balances that disagreed with the documents and were rebuilt
    QStringList unknownStores, unknownGoods;
    bool amountsChecked = false;
    double seconds = 0;
    qint64 rowsRead() const;
    qint64 rowsWritten() const;
};

// How far the work is, for the terminal and the window.
struct Progress {
    QString table;        // the table being copied, or the check being run ("库存校验", "数据校验")
    int index = 0;        // its place among count
    int count = 0;
    qint64 rows = 0;      // rows read so far of this table
    double fraction = -1; // of this table, 0 to 1; -1 when not known
    double rowsPerSecond = 0;
    bool tableDone = false;
};
using ProgressFn = std::function<void(const Progress&)>;

struct Options {
    // The target already holds data: back it up (as the backup command does) and replace it. Without it,
    // a target holding data is refused.
    bool replace = false;
    // How many refused rows of one table are listed (the others are counted).
    int listedRefusals = 20;
};

// Whether the database holds anything but what a new database gets (the one userunit row of a first
// log-on): what a migration would replace.
bool holdsData(Db& db);

// The text of refusing a target that holds data without Options::replace.
inline const QString kTargetNotEmpty =
    QStringLiteral("当前数据库中已有数据。迁移只能在空数据库上进行,或选择替换现有数据(先自动备份)");

// Copies the source into db. The target is brought up to the program's schema first. All tables are copied
// in one transaction, each table in a savepoint of its own: a table with a refused row, an unreadable
// file or a database fault is not written, the other tables are still read through so that one run
// names every fault, and the run then commits nothing, so that it can be run again once the source is put
// right. After a complete copy the stock balances are rebuilt from the documents (the balances that
// disagreed are listed) and the stored totals are checked, still in the same transaction.
// Throws Error when the target holds data and options.replace is not given (nothing done); DbError or
// FileError for a failure of the target or of a backup (nothing changed).
Report migrate(Db& db, Source& source, const Options& options = {}, const ProgressFn& progress = {});

// The summary as lines of text, for the terminal and the window: per table the rows read, written and
// refused with rows per second, the refused rows with their reasons, the tables and columns left out or
// left empty, the balances rebuilt, the result.
QStringList summaryLines(const Report& report);

// One line of progress ("[3/41] in_all  523000 行  52%  85000 行/秒").
QString progressLine(const Progress& p);

} // namespace kolva::migrate
