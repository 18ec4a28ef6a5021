#pragma once
// Shared pieces of the master-data CSV exchange: field cutting, header test and a batched insert.
#include "records.h"

#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace kolva {
class Db;
}

namespace kolva::masterdata {

// Walks the data lines of an import file (every line after the first): a line without a comma is left
// out (and counted as skipped unless it is blank); any other line is cut into n fields (csv::fields) and
// handed to row with its line number in the file (the header is line 1), which returns whether it stored
// the line. Reports progress as it goes.
ImportResult importLines(const QStringList& lines, int n, const ImportProgress& progress,
                         const std::function<bool(QStringList& fields, int line)>& row);

// Every value of a column (the keys an import must not store twice).
QSet<QString> storedValues(Db& db, const QString& table, const QString& column);

// Writes an export file: the titles, then one line per row of the executed query with each value as
// format(column index, value) gives it. Returns the number of rows written.
int writeExport(const QString& path, const QStringList& titles, QSqlQuery& rows,
                const std::function<QString(int column, const QVariant& value)>& format);

// Multi-row INSERT with bound values: rows are collected and written a batch at a time through one
// prepared statement that is reused. Throws DbError on failure.
class BatchInsert {
public:
    BatchInsert(Db& db, const QString& table, const QStringList& columns, int rowsPerBatch = 100);
    void add(const QVariantList& row);
    // Writes what is collected; call before the transaction commits.
    void flush();

private:
    QString statement(int rows) const;
    void write(QSqlQuery& q, int rows);

    Db& db_;
    QString table_;
    QStringList columns_;
    int rowsPerBatch_;
    QVariantList pending_;
    int pendingRows_ = 0;
    QSqlQuery full_;
    bool prepared_ = false;
};

} // namespace kolva::masterdata
