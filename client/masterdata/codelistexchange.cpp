#include "codelistexchange.h"
#include "csv.h"
#include "db.h"
#include "employeeservice.h"
#include "goodscsv.h"

#include <QSet>
#include <QSqlQuery>

namespace kolva::masterdata {

namespace {

// Progress is sent every 100 lines, not for each line, so a long file does not call back thousands
// of times.
constexpr int kProgressStep = 100;

// Calls progress only when one was given, at each multiple of kProgressStep and at the last line;
// with total 250 it reports 100, 200 and 250.
void report(const ImportProgress& progress, int done, int total) {
    if (progress && (done % kProgressStep == 0 || done == total))
        progress(done, total);
}

// A one-column list: the whole line is the value.
ImportResult importColumn(Db& db, const QString& path, const QString& table, const QString& headerWord,
                          const ImportProgress& progress) {
    const QStringList lines = csv::readImport(path, headerWord);
    const int total = int(lines.size()) - 1;
    ImportResult r;
    Db::Transaction tx(db);
    // The set grows with each insert below, so a value the file holds twice is stored once and
    // skipped the second time.
    QSet<QString> stored = storedValues(db, table, table);
    // The table name is also the name of its single column, e.g. INSERT INTO units (units) VALUES
    // (?).
    const QString insert = QStringLiteral("INSERT INTO %1 (%1) VALUES (?)").arg(checkedIdentifier(table));
    for (int i = 1; i < lines.size(); ++i) {
        const QString& value = lines[i];
        // Blank or all-space lines are skipped, but the key check and the insert use the untrimmed
        // line, so " 本" and "本" count as two values.
        if (value.trimmed().isEmpty() || stored.contains(value)) {
            ++r.skipped;
        } else {
            db.exec(insert, {value});
            stored.insert(value);
            ++r.imported;
        }
        report(progress, i, total);
    }
    // Commits only after every line; a failing exec throws before this, so nothing of the file
    // stays stored.
    tx.commit();
    return r;
}

int exportColumn(Db& db, const QString& path, const QString& table, const QString& headerWord) {
    QStringList lines{headerWord};
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT %1 FROM %1 ORDER BY %2").arg(checkedIdentifier(table), db.storedOrder()));
    while (q.next()) {
        QString v = q.value(0).toString();
        // CR and LF inside a value become spaces so that each value stays on one line of the file.
        v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines << v;
    }
    csv::writeLines(path, lines);
    return int(lines.size()) - 1;
}

} // namespace

ImportResult importCsv_units(Db& db, const QString& path, const ImportProgress& progress) {
    return importColumn(db, path, QStringLiteral("units"), QStringLiteral("计量单位"), progress);
}

ImportResult importCsv_regions(Db& db, const QString& path, const ImportProgress& progress) {
    return importColumn(db, path, QStringLiteral("region"), QStringLiteral("地区"), progress);
}

int exportCsv_units(Db& db, const QString& path) {
    return exportColumn(db, path, QStringLiteral("units"), QStringLiteral("计量单位"));
}

int exportCsv_regions(Db& db, const QString& path) {
    return exportColumn(db, path, QStringLiteral("region"), QStringLiteral("地区"));
}

QStringList employeeFields(const QString& line) {
    return csv::fields(line, int(EmployeeService::columns().size()));
}

ImportResult importCsv_employees(Db& db, const QString& path, const ImportProgress& progress) {
    const QStringList lines = csv::readImport(path, QStringLiteral("工号"));
    const int total = int(lines.size()) - 1;
    // Positions of the name and code fields within EmployeeService::columns(), used to index the
    // split line.
    const int nameAt = EmployeeService::column(QStringLiteral("name"));
    const int codeAt = EmployeeService::column(QStringLiteral("code"));
    // Columns and placeholders both come from EmployeeService::columns(), with secu and empowers
    // fixed to empty text; three columns a, b, c give "(a, b, c, secu, empowers) VALUES (?, ?, ?,
    // '', '')".
    const QString insert = QStringLiteral("INSERT INTO name (%1, secu, empowers) VALUES (%2, '', '')")
                               .arg(EmployeeService::columns().join(QStringLiteral(", ")),
                                    QStringList(EmployeeService::columns().size(), QStringLiteral("?"))
                                        .join(QStringLiteral(", ")));
    ImportResult r;
    Db::Transaction tx(db);
    // A line is stored only when both its name and its code are new; both sets grow with each
    // insert.
    QSet<QString> names = storedValues(db, QStringLiteral("name"), QStringLiteral("name"));
    QSet<QString> codes = storedValues(db, QStringLiteral("name"), QStringLiteral("code"));
    for (int i = 1; i < lines.size(); ++i) {
        report(progress, i, total);
        const QString& line = lines[i];
        const QStringList f = line.contains(QLatin1Char(',')) ? employeeFields(line) : QStringList();
        // A line without a comma, or without a number or name, is no employee.
        if (f.isEmpty() || f[nameAt].isEmpty() || f[codeAt].isEmpty() || names.contains(f[nameAt]) ||
            codes.contains(f[codeAt])) {
            ++r.skipped;
            continue;
        }
        QVariantList params;
        for (const QString& v : f)
            params << (v.isNull() ? QStringLiteral("") : v); // empty fields are stored as empty text
        db.exec(insert, params);
        names.insert(f[nameAt]);
        codes.insert(f[codeAt]);
        ++r.imported;
    }
    tx.commit();
    return r;
}

int exportCsv_employees(Db& db, const QString& path) {
    // The header line is built from the titles, each employee line from list() through csv::join.
    QStringList lines{EmployeeService::titles().join(QLatin1Char(','))};
    for (const QStringList& e : EmployeeService(db).list())
        lines << csv::join(e);
    csv::writeLines(path, lines);
    return int(lines.size()) - 1;
}

} // namespace kolva::masterdata
