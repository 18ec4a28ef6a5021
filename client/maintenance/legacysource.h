#pragma once
// Reading a shop's old database: the tables of the old SQL Server database, either from a folder of the
// old server's bulk-copy exports or live through ODBC. Both sources hand their rows the same way, so the
// migration does not know which one it reads.
#include "errors.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace kolva::migrate {

// A row the source cannot hand over (a file cut short, text in another code page): the table stops there.
class RowError : public Error {
public:
    RowError(qint64 row, const QString& text) : Error(text), row_(row) {}
    qint64 row() const { return row_; }

private:
    qint64 row_;
};

// The rows of one table, read forward once.
class TableReader {
public:
    virtual ~TableReader() = default;
    // The columns in their stored order, lower case.
    virtual const QStringList& columns() const = 0;
    // Reads the next row into values, one per column: a null QVariant for NULL, else the value as the
    // source holds it (text from files; text, numbers or dates from a server). False after the last row.
    // Throws RowError for a row that cannot be read.
    virtual bool next(QVariantList& values) = 0;
    // The number of the row last read, from 1.
    virtual qint64 row() const = 0;
    // How much of the table has been read, 0 to 1; -1 when not known.
    virtual double fraction() const = 0;
};

class Source {
public:
    virtual ~Source() = default;
    // Where the rows come from, for the summary ("文件夹 /mnt/export", "服务器 10.0.0.5 数据库 kolva_shu").
    virtual QString description() const = 0;
    // The tables found, lower case.
    virtual QStringList tables() const = 0;
    // Tables that are there but cannot be read at all (a data file without its format file), with why.
    virtual QMap<QString, QString> broken() const { return {}; }
    // Opens a table of tables(). Throws Error.
    virtual std::unique_ptr<TableReader> open(const QString& table) = 0;
};

// ---- bulk-copy exports

// One field of a non-XML format file: order, host type, prefix length, length, terminator, server column
// order, server column name, collation.
struct BcpField {
    int order = 0;
    QString hostType;
    int prefix = 0;
    int length = 0;
    QByteArray terminator;
    int serverOrder = 0; // 0: the field is not stored in any column
    QString column;
    QString collation;
};

struct BcpFormat {
    QString version;
    std::vector<BcpField> fields;
};

// Parses a non-XML format file as the old server's bulk-copy tool writes it for a character-mode export
// (host type SQLCHAR, no prefix, a terminator after every field). Throws Error naming the line of a fault,
// and refuses the formats of other export modes (native, Unicode), which this program does not read.
BcpFormat parseFormat(const QByteArray& text);

// The exports of a folder: for every table its data TABLE.txt (code page 936, fields ended by their
// terminators, NULL as an empty field, an empty string as one NUL byte) beside its format file TABLE.fmt;
// file names match tables whatever their letter case. TABLE.rows, when the export script wrote it, holds
// the row count the server had, and a data file with fewer or more rows is refused. Throws FileError when
// the folder cannot be read.
std::unique_ptr<Source> openFolder(const QString& dir);

// ---- live, through ODBC

// The old server and login for a connection through FreeTDS.
struct ServerLogin {
    QString host;
    int port = 1433;
    QString database = QStringLiteral("kolva_shu");
    QString login;
    QString password;
};

// "HOST" or "HOST:PORT" into host and port. Throws Error for anything else.
void parseServer(const QString& hostPort, ServerLogin& into);

// One value of an ODBC connection string, in braces when it holds characters that would end or change
// the attribute (";", "{", "}", "=", spaces at its ends), with a "}" doubled.
QString odbcValue(const QString& value);

// The ODBC connection string that reaches the old server through FreeTDS: TDS 7.1 (SQL Server 2000 and
// later), client character set UTF-8 (FreeTDS converts the server's text, code page 936 by each column's
// collation, for the program), the server's port, database, login and password. The ODBC driver is the
// one unixODBC knows as "FreeTDS" (package tdsodbc); $KOLVA_FREETDS_DRIVER names another (a driver name
// or the path of the driver library).
QString freetdsConnectionString(const ServerLogin& server);

// Opens a source through Qt's ODBC driver with a full connection string (never shown, logged or kept
// beyond the connection). description names it in the summary. Throws DbError when the driver is not
// installed or the connection is refused.
std::unique_ptr<Source> openOdbc(const QString& connectionString, const QString& description);

} // namespace kolva::migrate
