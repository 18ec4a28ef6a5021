#pragma once
// Big reads from PostgreSQL in the server's binary COPY form: for a pass over a whole line table through
// a few plain columns this is several times faster than rows through the SQL driver, which turns every
// value into text on the server and back into a number on the client.
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace kolva {
class Db;
}

namespace kolva::pgcopy {

// One value of a row as the server sent it.
struct Field {
    const char* data = nullptr;
    int size = -1; // -1: NULL

    bool isNull() const { return size < 0; }
    // A float8 column (cast the column to float8 in the query); NULL gives 0.
    double float8() const;
    // A text column's UTF-8 bytes (empty for NULL).
    QByteArrayView bytes() const { return size < 0 ? QByteArrayView() : QByteArrayView(data, size); }
};

// Runs query (a SELECT of exactly `columns` columns) on db's PostgreSQL connection and calls row for each
// row, in the order the server sends them. Throws DbError (the engine's fault in the program's words);
// whatever happens, the connection is left ready for the next statement.
void read(Db& db, const QString& query, int columns, const std::function<void(const Field* fields)>& row);

// Asks the server to stop the statement db's connection is reading (rows of a stream no one will read:
// left alone, the driver would fetch every one of them before the next statement). Nothing when none
// runs; a cancel that comes too late is ignored by the server. Throws std::logic_error for SQLite.
void cancel(Db& db);

} // namespace kolva::pgcopy
