#pragma once
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <set>

namespace kolva {

enum class Dialect { Sqlite, Postgres };

// Where and how to connect. The login is never logged or shown.
struct DbParams {
    Dialect dialect = Dialect::Sqlite;
    QString database; // SQLite: path of the database file; PostgreSQL: database name
    QString host;     // PostgreSQL only
    int port = 0;     // PostgreSQL only; 0 = default
    QString user;
    QString password;
};

// One database connection with bound-parameter statements, a RAII transaction and a dialect
// for the few statements that differ between SQLite and PostgreSQL.
class Db {
public:
    // Opens the connection; throws DbError with the driver's text (never the password).
    explicit Db(const DbParams& params);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    Dialect dialect() const { return params_.dialect; }
    const DbParams& params() const { return params_; }
    bool isPostgres() const { return params_.dialect == Dialect::Postgres; }
    QSqlDatabase handle() const;

    // Runs one statement; every value is bound. Throws DbError on failure. The whole result is read, so
    // other statements may run while it is walked.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // As exec, but rows are fetched while they are walked (big results): no other statement may run on
    // this connection until the walk is done (PostgreSQL would drop the rest of the rows).
    QSqlQuery stream(const QString& sql, const QVariantList& params = {});
    // A statement that returns no rows (insert, update, upsert), prepared once per connection and text and
    // reused: what a save repeats for every document. Throws DbError.
    void write(const QString& sql, const QVariantList& params);
    // The same for a query a save repeats: every row read at once, as lists of column values.
    QList<QVariantList> rows(const QString& sql, const QVariantList& params);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // A numeric aggregate; NULL (no rows) gives 0.
    double number(const QString& sql, const QVariantList& params = {});

    bool inTransaction() const { return depth_ > 0; }

    // Called with every statement exec, stream, write, rows and Statement::exec run from now on (none:
    // nothing is called); for a test that looks at the plans of the program's own statements or a bench
    // that counts them. It must not use this connection itself.
    using Observer = std::function<void(const QString& sql, const QVariantList& params)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }
    // How many statements this connection has prepared so far. On PostgreSQL each is a PREPARE sent to
    // the server (and, for one run once, a DEALLOCATE after it): the cost write() and rows() save.
    qint64 preparations() const { return preparations_; }

    // A statement prepared once and run many times (rows of a document, lines of an import).
    class Statement {
    public:
        Statement(Db& db, const QString& sql);
        // Binds the values and runs it; throws DbError.
        void exec(const QVariantList& params);

    private:
        Db& db_;
        QSqlQuery query_;
        QString sql_;
    };

    // A fresh name "t_<n>" for a connection-private temporary table; never repeats on this connection.
    QString newTempName();

    // SQL fragments that differ between the engines.
    QString containsExpr(const QString& haystackExpr, const QString& needleExpr) const;
    QString truncateSql(const QString& table) const;
    QString idColumnDdl() const;
    // ORDER BY expression for the order rows were stored in (a table's "own" order).
    QString storedOrder() const;
    // expr compared byte by byte (document numbers, codes), whatever the server's locale.
    QString binary(const QString& expr) const;
    // A whole table read by a grouped statement (alias: its name in the statement, if any): on SQLite a
    // plain scan, which the planner would otherwise replace by a walk of the goods-code or document-number
    // index with a lookup per row, several times slower over a large line table. For a line table read
    // through a condition on its date (which no index serves) or joined to its headers by number.
    QString wholeTable(const QString& table, const QString& alias = {}) const;
    // How many values one statement of many rows should bind. The SQL driver takes time growing with the
    // square of the count to prepare a statement for SQLite (10,000 values: 0.4 s), where a statement
    // costs no round trip: a few hundred there. PostgreSQL takes thousands, saving round trips.
    qsizetype valuesPerStatement() const { return isPostgres() ? 2000 : 240; }

    // Begins a transaction, or a savepoint when one is already open. Rolls back unless committed.
    class Transaction {
    public:
        explicit Transaction(Db& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();
        void rollback();

    private:
        Db& db_;
        int level_;
        bool open_ = true;
    };

private:
    QSqlQuery run(const QString& sql, const QVariantList& params, bool forwardOnly);
    void begin();
    void endCommit();
    void endRollback();

    DbParams params_;
    QString connectionName_;
    QHash<QString, QSqlQuery> prepared_; // write() and rows(): statements by text
    QSqlQuery& preparedFor(const QString& sql);
    int depth_ = 0;
    std::set<int> tempNumbers_;
    Observer observer_;
    qint64 preparations_ = 0;
};

class DbError;
// The error of a failed statement as the operator reads it: the engine's faults an operator can meet
// (database locked or busy, connection lost, login refused, a duplicate key, text the database cannot
// hold) in the program's own words, anything else as "数据库出错,恢复原来数据库". The engine's text goes
// to the log (category "kolva.db") and into DbError::detail(), never into the message.
DbError engineError(const QSqlError& e, const QString& sql);

// While one lives, failed statements are not written to the log: for a probe whose failure is an
// expected answer (a table an older database does not have yet).
class ExpectedFaults {
public:
    ExpectedFaults();
    ~ExpectedFaults();
    ExpectedFaults(const ExpectedFaults&) = delete;
    ExpectedFaults& operator=(const ExpectedFaults&) = delete;
};

// Reads a date column on either engine (SQLite keeps ISO text).
QDate toDate(const QVariant& v);

// True when name is a plain lower-case identifier (letters, digits, underscore); statements only take such names.
bool isIdentifier(const QString& name);
// Throws std::logic_error unless isIdentifier(name).
const QString& checkedIdentifier(const QString& name);
// "?,?,…": n placeholders for bound values.
QString marks(qsizetype n);

} // namespace kolva
