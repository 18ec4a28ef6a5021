/*
 * Holds shared CSV import and export helpers and a batched multi-row INSERT writer. importLines
 * walks the lines after the header, hands each one to the caller's row callback, and tallies
 * imported and skipped lines. writeExport writes a header and then one line per query row.
 * BatchInsert collects rows and writes them rowsPerBatch at a time through one prepared statement,
 * leaving any remainder for flush().
 */
#include "goodscsv.h"
#include "csv.h"
#include "db.h"

#include <QSqlError>

namespace kolva::masterdata {

ImportResult importLines(const QStringList& lines, int n, const ImportProgress& progress,
                         const std::function<bool(QStringList& fields, int line)>& row) {
    ImportResult result;
    // The first line is the header, so it is neither counted nor passed on.
    const int total = int(lines.size()) - 1;
    for (int i = 1; i < lines.size(); ++i) {
        // Progress goes out every 2000 lines and once at the end: 4501 lines give a total of 4500,
        // with calls at 0, 2000, 4000 and 4500.
        if (progress && (i - 1) % 2000 == 0) progress(i - 1, total);
        const QString& line = lines[i];
        if (!line.contains(QLatin1Char(','))) {
            // Lines without a comma are not data; blank ones are ignored and the others count as
            // skipped.
            if (!line.trimmed().isEmpty()) ++result.skipped;
            continue;
        }
        QStringList fields = csv::fields(line, n);
        if (row(fields, i + 1))
            ++result.imported;
        else
            ++result.skipped;
    }
    if (progress) progress(total, total);
    return result;
}

QSet<QString> storedValues(Db& db, const QString& table, const QString& column) {
    QSet<QString> out;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT %1 FROM %2").arg(checkedIdentifier(column), checkedIdentifier(table)));
    while (q.next())
        out.insert(q.value(0).toString());
    return out;
}

int writeExport(const QString& path, const QStringList& titles, QSqlQuery& rows,
                const std::function<QString(int column, const QVariant& value)>& format) {
    QStringList lines{titles.join(QLatin1Char(','))};
    while (rows.next()) {
        QStringList values;
        for (int i = 0; i < titles.size(); ++i)
            values << format(i, rows.value(i));
        lines << csv::join(values);
    }
    csv::writeLines(path, lines);
    // Counts data lines only, without the header.
    return int(lines.size()) - 1;
}

BatchInsert::BatchInsert(Db& db, const QString& table, const QStringList& columns, int rowsPerBatch)
    : db_(db), table_(checkedIdentifier(table)), columns_(columns), rowsPerBatch_(rowsPerBatch) {
    for (const QString& c : columns_)
        checkedIdentifier(c);
}

QString BatchInsert::statement(int rows) const {
    // With 3 columns and 2 rows, the statement ends VALUES (?,?,?),(?,?,?).
    const QString one = QLatin1Char('(') +
                        QStringList(columns_.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(table_, columns_.join(QLatin1Char(',')), QStringList(rows, one).join(QLatin1Char(',')));
}

void BatchInsert::write(QSqlQuery& q, int rows) {
    const int n = rows * int(columns_.size());
    for (int i = 0; i < n; ++i)
        q.bindValue(i, pending_.at(i));
    if (!q.exec()) throw engineError(q.lastError(), q.lastQuery());
}

void BatchInsert::add(const QVariantList& row) {
    pending_ += row;
    // Rows wait until a full batch is pending; with 500 per batch and 1234 rows, add() writes two
    // batches and flush() writes the last 234.
    if (++pendingRows_ < rowsPerBatch_) return;
    // The full-size statement is prepared once and reused for every full batch.
    if (!prepared_) {
        full_ = QSqlQuery(db_.handle());
        if (!full_.prepare(statement(rowsPerBatch_)))
            throw engineError(full_.lastError(), full_.lastQuery());
        prepared_ = true;
    }
    write(full_, pendingRows_);
    pending_.clear();
    pendingRows_ = 0;
}

void BatchInsert::flush() {
    if (pendingRows_ == 0) return;
    // The remainder needs its own statement, sized to the rows that are left.
    QSqlQuery tail(db_.handle());
    if (!tail.prepare(statement(pendingRows_)))
        throw engineError(tail.lastError(), tail.lastQuery());
    write(tail, pendingRows_);
    pending_.clear();
    pendingRows_ = 0;
}

} // namespace kolva::masterdata
