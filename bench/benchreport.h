#pragma once
// What the report benchmarks share: a report run as its window runs it beside the bare statement a DBA
// would write for the same rows, and the plan the engine takes for that bare statement.
#include "benchutil.h"
#include "reportdesc.h"

#include <QDate>
#include <QSqlQuery>

namespace kolva::bench {

// A value written into a statement for EXPLAIN only: PostgreSQL does not prepare EXPLAIN, so the bench's
// own values are spelled out there (never a program's statement).
inline QString literal(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate)
        return QStringLiteral("DATE '%1'").arg(v.toDate().toString(Qt::ISODate));
    if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::LongLong)
        return v.toString();
    return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The plan the engine chooses for a statement, one step a line: SQLite's EXPLAIN QUERY PLAN, PostgreSQL's
// EXPLAIN without costs.
inline QStringList planOf(Db& db, const QString& sql, const QVariantList& params = {}) {
    QStringList steps;
    if (!db.isPostgres()) {
        QSqlQuery q = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
        while (q.next())
            steps << q.value(3).toString();
        return steps;
    }
    QString spelled;
    qsizetype n = 0;
    for (const QChar c : sql)
        spelled += c == QLatin1Char('?') && n < params.size() ? literal(params[n++]) : QString(c);
    QSqlQuery q = db.exec(QStringLiteral("EXPLAIN (COSTS OFF) ") + spelled);
    while (q.next())
        steps << q.value(0).toString().trimmed();
    return steps;
}

// A bare statement and its values: read whole, fetched while walked, as a client of the bare SQL would.
struct Bare {
    QString sql;
    QVariantList params;
};

// One line of the table: the report run as its window runs it (the rows it lists named after what),
// beside the bare statements, each read whole; then the plan of each bare statement.
inline void measure(Db& db, const QString& what, const char* word, const reports::Params& p, const QList<Bare>& bare) {
    const reports::ReportDescription& d = *reports::reportByWord(QString::fromLatin1(word));
    QStringList refused;
    qsizetype rows = 0;
    const double ours = best([&] { rows = reports::run(db, d, reports::withInitials(d, p), &refused).rows.size(); });
    if (!refused.isEmpty())
        std::printf("  %s refused: %s\n", word, qPrintable(refused.join(' ')));
    const double plain = best([&] {
        for (const Bare& b : bare)
            readAll(db, b.sql, b.params);
    });
    report(qPrintable(QStringLiteral("%1 (%2), %3 rows").arg(what, QString::fromLatin1(word)).arg(rows)), ours, plain);
    for (const Bare& b : bare)
        std::printf("      bare plan: %s\n", qPrintable(planOf(db, b.sql, b.params).join(QStringLiteral(" | "))));
    std::fflush(stdout);
}

// The same report written as kolvactl report --csv writes it, the rows formatted and written as they
// come, beside the bare statements read whole.
inline void measureCsv(Db& db, const QString& what, const char* word, const reports::Params& p, const QList<Bare>& bare,
                       const QString& file) {
    const reports::ReportDescription& d = *reports::reportByWord(QString::fromLatin1(word));
    QStringList refused;
    qsizetype rows = 0;
    const double ours = best([&] {
        rows = reports::exportCsv(db, d, reports::runStreamed(db, d, reports::withInitials(d, p), &refused), file).rows;
    });
    const double plain = best([&] {
        for (const Bare& b : bare)
            readAll(db, b.sql, b.params);
    });
    report(qPrintable(QStringLiteral("%1 (%2), CSV as it comes, %3 rows").arg(what, QString::fromLatin1(word)).arg(rows)), ours, plain);
}

} // namespace kolva::bench
