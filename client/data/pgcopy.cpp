/*
 * Streams a query's rows out of PostgreSQL through libpq's binary COPY on the connection behind a
 * Db, and can ask the server to cancel the running statement. read wraps the query in COPY ... TO
 * STDOUT, checks the binary signature once, then walks each tuple's field count and
 * length-prefixed fields, handing each row to the callback as Field views. A Drained guard empties
 * whatever the server still sends when read returns or throws, so the connection takes statements
 * again. Field data points into libpq's buffer and is valid only during the callback.
 */
#include "pgcopy.h"
#include "db.h"
#include "errors.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <vector>

#include <libpq-fe.h>

namespace kolva::pgcopy {

namespace {

PGconn* connectionOf(const Db& db) {
    const QVariant v = db.handle().driver()->handle();
    // The driver's handle is a PGconn* (its type is named after the struct behind the typedef).
    if (!db.isPostgres() || !v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0))
        throw std::logic_error("pgcopy needs a PostgreSQL connection");
    // The variant holds the pointer itself; constData points at that stored PGconn*.
    return *static_cast<PGconn* const*>(v.constData());
}

DbError failure(const QString& detail, const PGresult* r, const QString& sql) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return engineError(QSqlError(QStringLiteral("COPY"), detail.trimmed(), QSqlError::StatementError,
                                 QString::fromLatin1(state ? state : "")),
                       sql);
}
DbError failure(PGconn* c, const PGresult* r, const QString& sql) { return failure(QString::fromUtf8(PQerrorMessage(c)), r, sql); }

// Reads what the server still sends of a COPY and its closing results: afterwards the connection takes
// statements again, whether the COPY ended, failed or was left halfway.
void drain(PGconn* c) {
    char* buf = nullptr;
    while (PQgetCopyData(c, &buf, 0) > 0)
        PQfreemem(buf);
    while (PGresult* r = PQgetResult(c))
        PQclear(r);
}

struct Drained {
    PGconn* c;
    ~Drained() { drain(c); }
};

quint32 be32(const char* p) { return qFromBigEndian<quint32>(p); }
quint16 be16(const char* p) { return qFromBigEndian<quint16>(p); }

const char kSignature[] = "PGCOPY\n\377\r\n"; // 11 bytes with its NUL

} // namespace

// Reads eight big-endian bytes as the bits of an IEEE double; any other size, including -1 for
// NULL, gives 0.
double Field::float8() const {
    if (size != 8)
        return 0;
    const quint64 bits = qFromBigEndian<quint64>(data);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

void read(Db& db, const QString& query, int columns, const std::function<void(const Field*)>& row) {
    PGconn* c = connectionOf(db);
    const QString sql = QStringLiteral("COPY (%1) TO STDOUT (FORMAT binary)").arg(query);
    // Declared before PQexec so that every throw below still drains the connection.
    Drained guard{c};
    PGresult* started = PQexec(c, sql.toUtf8().constData());
    if (PQresultStatus(started) != PGRES_COPY_OUT) {
        const DbError e = failure(c, started, sql);
        PQclear(started);
        throw e;
    }
    PQclear(started);

    auto malformed = [&] { return failure(QStringLiteral("malformed COPY data"), nullptr, sql); };
    std::vector<Field> fields(columns);
    bool header = true;
    char* buf = nullptr;
    int len;
    while ((len = PQgetCopyData(c, &buf, 0)) > 0) {
        // The buffer is freed at the end of each pass, so the Field pointers handed to row are
        // dead after the callback.
        std::unique_ptr<char, void (*)(void*)> hold(buf, PQfreemem);
        const char* p = buf;
        const char* const end = buf + len;
        if (header) { // signature, flags, header extension
            // 19 bytes is the minimum header: 11 of signature, 4 of flags, 4 of extension length.
            if (len < 19 || std::memcmp(p, kSignature, 11) != 0)
                throw malformed();
            // Skips signature and flags; the next step skips the length word plus that many
            // extension bytes.
            p += 15;
            p += 4 + be32(p);
            header = false;
        }
        while (p + 2 <= end) {
            const qint16 count = qint16(be16(p));
            p += 2;
            if (count == -1) // the trailer
                break;
            if (count != columns)
                throw malformed();
            for (Field& f : fields) {
                if (p + 4 > end)
                    throw malformed();
                // A size of -1 marks NULL with no data bytes; max keeps p from moving backwards.
                f.size = qint32(be32(p));
                f.data = p + 4;
                p += 4 + std::max(f.size, 0);
                if (p > end)
                    throw malformed();
            }
            row(fields.data());
        }
    }
    // -2 is a read error; -1 means the COPY ended normally.
    if (len == -2)
        throw failure(c, nullptr, sql);
    // After the data, the COPY's own result tells whether the statement succeeded.
    PGresult* finished = PQgetResult(c);
    if (PQresultStatus(finished) != PGRES_COMMAND_OK) {
        const DbError e = failure(c, finished, sql);
        PQclear(finished);
        throw e;
    }
    PQclear(finished);
}

void cancel(Db& db) {
    PGcancel* request = PQgetCancel(connectionOf(db));
    // No cancel object can be made for this connection, so nothing is sent.
    if (!request)
        return;
    char error[256];
    PQcancel(request, error, sizeof error); // a request the server could not act on leaves the rows to the driver
    PQfreeCancel(request);
}

} // namespace kolva::pgcopy
