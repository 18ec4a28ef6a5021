/*
 * Wraps one named Qt SQL connection to SQLite or PostgreSQL. Statements pass through run, a
 * Statement, or the per-text prepared cache behind write and rows, and each failure throws the
 * DbError that engineError builds by sorting the driver error into a Fault. Transactions nest
 * through depth_: the outermost level is BEGIN and COMMIT, inner levels are savepoints named by
 * their depth. Transaction pairs each begin with one commit or rollback.
 */
#include "db.h"

#include <QSqlRecord>
#include "errors.h"

#include <QAtomicInt>
#include <QDate>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QLoggingCategory>
#include <QSqlError>

#include <stdexcept>

namespace kolva {

namespace {
// Atomic, so Db objects built on different threads still get distinct connection names.
QAtomicInt connectionCounter;

// Takes the first non-blank of the database's, the driver's and the combined text, so the log and
// detail carry the engine's own words when there are any.
QString errorText(const QSqlError& e) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    return text.simplified(); // libpq writes several lines; keep it to one
}

Q_LOGGING_CATEGORY(lcDb, "kolva.db")

enum class Fault { Other, Busy, ConnectionLost, Login, Duplicate, BadText, DiskFull };

// The tests run in order and the first match wins, so a unique violation counts as Duplicate even
// if its text also names a lock. Matching on text covers errors whose code is none of these.
Fault faultOf(const QSqlError& e, const QString& text) {
    const QString code = e.nativeErrorCode();
    auto says = [&](const char* words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (code == QLatin1String("23505") || says("UNIQUE constraint failed"))
        return Fault::Duplicate;
    // PostgreSQL deadlock, serialization failure, lock not available; SQLite busy and locked.
    if (code == QLatin1String("40P01") || code == QLatin1String("40001") || code == QLatin1String("55P03") ||
        says("database is locked") || says("database table is locked"))
        return Fault::Busy;
    // PostgreSQL disk full (class 53100, "could not extend file"), SQLite's SQLITE_FULL.
    if (code == QLatin1String("53100") || says("No space left on device") || says("database or disk is full"))
        return Fault::DiskFull;
    if (code.startsWith(QLatin1String("28")) || says("password authentication failed") || says("no password supplied"))
        return Fault::Login;
    // Invalid byte sequence (a NUL byte in text), a character the server's encoding lacks.
    if (code == QLatin1String("22021") || code == QLatin1String("22P05") || says("invalid byte sequence"))
        return Fault::BadText;
    // Class 08 connection exceptions, the server shutting down, libpq's words for a dropped socket; a
    // failure without any text is a connection that is gone.
    if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")) || says("server closed the connection") ||
        says("no connection to the server") || says("could not receive data from server") ||
        says("could not send data to server") || says("terminating connection") || says("connection to server") ||
        says("connection not open") || text.isEmpty())
        return Fault::ConnectionLost;
    return Fault::Other;
}

QString faultText(Fault f) {
    switch (f) {
    case Fault::Duplicate:
        return QStringLiteral("数据重复,恢复原来数据库");
    case Fault::Busy:
        return QStringLiteral("数据库正被其他用户锁定,请稍后再试");
    case Fault::ConnectionLost:
        return QStringLiteral("与数据库的连接中断了,恢复原来数据库");
    case Fault::Login:
        return QStringLiteral("数据库登录名或密码不对");
    case Fault::BadText:
        return QStringLiteral("文字中有数据库不能保存的字符(如空字符),恢复原来数据库");
    case Fault::DiskFull:
        return QStringLiteral("磁盘空间不足,数据没有保存,恢复原来数据库");
    case Fault::Other:
        break;
    }
    return QStringLiteral("数据库出错,恢复原来数据库");
}
thread_local int expectedFaults = 0; // ExpectedFaults alive on this thread
} // namespace

ExpectedFaults::ExpectedFaults() { ++expectedFaults; }
ExpectedFaults::~ExpectedFaults() { --expectedFaults; }

DbError engineError(const QSqlError& e, const QString& sql) {
    const QString detail = errorText(e);
    const Fault fault = faultOf(e, detail);
    if (expectedFaults == 0)
        qCWarning(lcDb, "%s", qUtf8Printable(detail.isEmpty() ? QStringLiteral("(no text)") : detail));
    const QString code = e.nativeErrorCode();
    // Another client holds what this one needs: the same work run again from its start may well succeed.
    const bool transient = code == QLatin1String("40P01") || code == QLatin1String("40001") ||
                           detail.contains(QLatin1String("database is locked")) ||
                           detail.contains(QLatin1String("database table is locked"));
    // The third argument marks a duplicate key, which DocumentStore::saveOnce turns into its own
    // duplicate refusal.
    return DbError(faultText(fault), sql, fault == Fault::Duplicate, transient, detail);
}

bool isIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    return re.match(name).hasMatch();
}

const QString& checkedIdentifier(const QString& name) {
    // Names are pasted into SQL text, where they cannot be bound, so anything else stops with a
    // logic error rather than a DbError.
    if (!isIdentifier(name))
        throw std::logic_error("not an identifier: " + name.toStdString());
    return name;
}

Db::Db(const DbParams& params) : params_(params) {
    // Each Db registers its own Qt connection under this name and removes it again in the
    // destructor.
    connectionName_ = QStringLiteral("kolva_%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    const QString driver = params.dialect == Dialect::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw DbError(QStringLiteral("数据库驱动 %1 未安装").arg(driver));
    {
        // The local handle lives only in this block, so no copy of it remains when the connection
        // is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, connectionName_);
        db.setDatabaseName(params.database);
        if (params.dialect == Dialect::Postgres) {
            db.setHostName(params.host);
            if (params.port > 0)
                db.setPort(params.port);
            db.setUserName(params.user);
            db.setPassword(params.password);
            // libpq gives up connecting after five seconds instead of waiting on a host that does
            // not answer.
            db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        } else {
            // SQLite waits up to 15 s for another connection's lock before it reports the database
            // as locked.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
        }
        if (!db.open()) {
            const QSqlError e = db.lastError();
            const QString detail = errorText(e);
            // The handle is released before removeDatabase so that Qt does not find the connection
            // still in use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName_);
            qCWarning(lcDb, "%s", qUtf8Printable(detail));
            QString text;
            // No driver text reaches the message. A SQLite failure names the file, a refused login
            // says so, and anything else names the host, port and database.
            if (params.dialect == Dialect::Sqlite)
                text = QStringLiteral("无法打开数据库文件 %1").arg(params.database);
            else if (faultOf(e, detail) == Fault::Login)
                text = faultText(Fault::Login);
            else
                text = QStringLiteral("无法连接数据库服务器 %1 上的数据库 %2")
                           .arg(params.port > 0 ? QStringLiteral("%1:%2").arg(params.host).arg(params.port) : params.host,
                                params.database);
            throw DbError(text, {}, false, false, detail);
        }
    }
    // A throwing constructor runs no destructor, so a failing setup statement must close and
    // remove the connection itself before rethrowing.
    try {
        if (params.dialect == Dialect::Sqlite) {
            // WAL lets readers go on while one connection writes; NORMAL syncs less often in that
            // mode.
            exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        } else {
            exec(QStringLiteral("SET client_min_messages TO warning"));
        }
    } catch (...) {
        QSqlDatabase::database(connectionName_, false).close();
        QSqlDatabase::removeDatabase(connectionName_);
        throw;
    }
}

Db::~Db() {
    // Cached queries hold the connection, so they go first and removeDatabase finds it unused.
    prepared_.clear(); // before the connection goes
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen()) {
            if (depth_ > 0)
                db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase Db::handle() const { return QSqlDatabase::database(connectionName_, false); }

QSqlQuery Db::exec(const QString& sql, const QVariantList& params) {
    // SQLite steps its own statement; a forward-only PostgreSQL result would be fetched row by row and
    // lost when another statement runs.
    return run(sql, params, !isPostgres());
}

QSqlQuery Db::stream(const QString& sql, const QVariantList& params) { return run(sql, params, true); }

// Every exec and stream comes here. The observer sees the statement before it runs, even when it
// then fails.
QSqlQuery Db::run(const QString& sql, const QVariantList& params, bool forwardOnly) {
    if (observer_)
        observer_(sql, params);
    QSqlQuery q(handle());
    q.setForwardOnly(forwardOnly);
    bool ok;
    // Without values the text runs as it is. With values it is prepared anew on each call and
    // counted in preparations_, unlike write and rows.
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ++preparations_;
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& v : params)
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    if (!ok)
        throw engineError(q.lastError(), sql);
    return q;
}

// Prepared once here; a failure to prepare throws at once, so an existing Statement can always be
// run.
Db::Statement::Statement(Db& db, const QString& sql) : db_(db), query_(db.handle()), sql_(sql) {
    ++db.preparations_;
    if (!query_.prepare(sql))
        throw engineError(query_.lastError(), sql);
}

void Db::Statement::exec(const QVariantList& params) {
    if (db_.observer_)
        db_.observer_(sql_, params);
    // Values bind by position, in the order of the ? marks, and the prepared query is reused for
    // every call.
    for (int i = 0; i < params.size(); ++i)
        query_.bindValue(i, params[i]);
    if (!query_.exec())
        throw engineError(query_.lastError(), sql_);
}

// Looks up the prepared query for this exact text, and prepares and stores it on first use.
// Callers bind and run it, then finish it so it can run again.
QSqlQuery& Db::preparedFor(const QString& sql) {
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
        // The whole cache is emptied, not one entry: the 65th distinct text clears all 64, and
        // each of them is prepared again when next used.
        if (prepared_.size() >= 64) // a bounded cache: texts built per row count stay few
            prepared_.clear();
        QSqlQuery q(handle());
        q.setForwardOnly(true);
        ++preparations_;
        if (!q.prepare(sql))
            throw engineError(q.lastError(), sql);
        it = prepared_.insert(sql, q);
    }
    return it.value();
}

void Db::write(const QString& sql, const QVariantList& params) {
    if (observer_)
        observer_(sql, params);
    QSqlQuery& q = preparedFor(sql);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!q.exec())
        throw engineError(q.lastError(), sql);
    // finish() drops the result but keeps the statement prepared for the next call with the same
    // text.
    q.finish();
}

QList<QVariantList> Db::rows(const QString& sql, const QVariantList& params) {
    if (observer_)
        observer_(sql, params);
    QSqlQuery& q = preparedFor(sql);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!q.exec())
        throw engineError(q.lastError(), sql);
    QList<QVariantList> out;
    const int n = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int c = 0; c < n; ++c)
            row << q.value(c);
        out << row;
    }
    q.finish();
    return out;
}

QVariant Db::scalar(const QString& sql, const QVariantList& params) {
    QSqlQuery q = exec(sql, params);
    // No row gives an invalid QVariant, which number() turns into 0 just as it does a NULL
    // aggregate.
    return q.next() ? q.value(0) : QVariant();
}

double Db::number(const QString& sql, const QVariantList& params) {
    const QVariant v = scalar(sql, params);
    return v.isNull() ? 0.0 : v.toDouble();
}

QString Db::newTempName() {
    auto* rng = QRandomGenerator::global();
    int n;
    do {
        // Draws from 0 to 999999 until it finds a number this connection has not handed out; the
        // set keeps every number used.
        n = int(rng->bounded(1000000));
    } while (!tempNumbers_.insert(n).second);
    return QStringLiteral("t_%1").arg(n);
}

QString Db::containsExpr(const QString& haystackExpr, const QString& needleExpr) const {
    // Both functions give a 1-based position, or 0 when the needle is absent, so "> 0" means
    // contained.
    if (isPostgres())
        return QStringLiteral("strpos(%1, %2) > 0").arg(haystackExpr, needleExpr);
    return QStringLiteral("instr(%1, %2) > 0").arg(haystackExpr, needleExpr);
}

QString Db::truncateSql(const QString& table) const {
    checkedIdentifier(table);
    return isPostgres() ? QStringLiteral("TRUNCATE TABLE %1").arg(table) : QStringLiteral("DELETE FROM %1").arg(table);
}

QString Db::idColumnDdl() const {
    return isPostgres() ? QStringLiteral("id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                        : QStringLiteral("id INTEGER PRIMARY KEY");
}

QString Db::storedOrder() const { return isPostgres() ? QStringLiteral("ctid") : QStringLiteral("rowid"); }

QString Db::binary(const QString& expr) const {
    return isPostgres() ? expr + QStringLiteral(" COLLATE \"C\"") : expr;
}

QString Db::wholeTable(const QString& table, const QString& alias) const {
    checkedIdentifier(table);
    const QString named = alias.isEmpty() ? table : table + QLatin1Char(' ') + checkedIdentifier(alias);
    // NOT INDEXED forbids SQLite from using any index for this table.
    return isPostgres() ? named : named + QStringLiteral(" NOT INDEXED");
}

void Db::begin() {
    // BEGIN IMMEDIATE takes SQLite's write lock at the start, so a conflict shows up here rather
    // than in the middle of a save. Nested levels become savepoints named by the depth before the
    // increment: a second begin makes sp_1 and raises depth_ to 2.
    if (depth_ == 0)
        exec(isPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    else
        exec(QStringLiteral("SAVEPOINT sp_%1").arg(depth_));
    ++depth_;
}

void Db::endCommit() {
    // Decremented first so that the savepoint name matches the one begin used: at depth 2 this
    // releases sp_1.
    --depth_;
    try {
        if (depth_ == 0)
            exec(QStringLiteral("COMMIT"));
        else
            exec(QStringLiteral("RELEASE SAVEPOINT sp_%1").arg(depth_));
    } catch (...) {
        // A failed COMMIT leaves the outermost transaction open on the connection, so the driver's
        // rollback ends it before the error goes on.
        if (depth_ == 0)
            handle().rollback();
        throw;
    }
}

void Db::endRollback() {
    --depth_;
    // A plain query, whose failures are not thrown, since this runs from Transaction's destructor.
    QSqlQuery q(handle());
    if (depth_ == 0) {
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        // Rolling back to a savepoint keeps the savepoint, so it is released as well and the
        // savepoints stay in step with depth_.
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp_%1").arg(depth_));
        q.exec(QStringLiteral("RELEASE SAVEPOINT sp_%1").arg(depth_));
    }
}

// level_ is the depth before this begin, so while this transaction is the innermost one, depth_ is
// level_ + 1.
Db::Transaction::Transaction(Db& db) : db_(db), level_(db.depth_) { db_.begin(); }

Db::Transaction::~Transaction() {
    if (open_)
        db_.endRollback();
}

void Db::Transaction::commit() {
    // Only the innermost open transaction may commit; committing an outer one while an inner one
    // lives throws std::logic_error.
    if (!open_ || db_.depth_ != level_ + 1)
        throw std::logic_error("transaction committed out of order");
    open_ = false;
    db_.endCommit();
}

void Db::Transaction::rollback() {
    // A second rollback, or one after commit, does nothing, and the destructor then does nothing
    // either.
    if (!open_)
        return;
    open_ = false;
    db_.endRollback();
}

QDate toDate(const QVariant& v) {
    if (v.isNull())
        return {};
    // Date and timestamp values are taken as they are. Anything else, such as SQLite's text, is
    // read from its first ten characters as an ISO date, so a time stored after the date is
    // ignored.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    return QDate::fromString(s.left(10), Qt::ISODate);
}

// marks(3) gives "?,?,?", and marks(0) gives an empty string.
QString marks(qsizetype n) { return QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')); }

} // namespace kolva
