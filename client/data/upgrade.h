#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace kolva {

class Db;

// Brings a database up to the program's schema: the fixed list of guarded changes for databases of
// earlier versions, then every table, column and index of the description that is still missing.
namespace upgrade {

struct ColumnInfo {
    QString type;   // as the catalogue writes it
    int length = 0; // text: declared maximum, -1 when unbounded; 0 for other types
};

struct Catalogue {
    QHash<QString, QHash<QString, ColumnInfo>> tables; // lower-case names
    QSet<QString> indexes;
};

// One catalogue read.
Catalogue readCatalogue(Db& db);

// One unit of work: its statements run together and fail together.
struct Step {
    QString what;
    QStringList sql;
    QString duplicates; // a query listing stored keys that would break a unique key ("" = none)
};

// The steps needed to bring a database with this catalogue up to date; empty when it is up to date.
std::vector<Step> plan(const Db& db, const Catalogue& cat);

struct Report {
    QStringList applied;
    QStringList failed; // skipped, as a failed change of the list is
};

// Reads the catalogue, then runs only the steps needed, in one transaction, each step in a savepoint.
// A database that the last complete run stamped, and whose shape has not changed since, is recognised
// by one query and left alone.
Report run(Db& db);

// The tables the upgrade makes as copies of another table when a database lacks them, in its order:
// (copy, source).
QList<QPair<QString, QString>> tableCopies();

// Fills each of those choice lists that holds no value at all with the values a new database brings (a
// shop moved in from a version without the list). Returns the lists filled ("base.yes1").
QStringList fillEmptyLists(Db& db);

// Whether a table holds nothing but the values a new database brings with it (the choice lists the
// windows need); false for any other row, and for tables that bring none.
bool holdsOnlyItsOwnValues(Db& db, const QString& table);

// Tables ("t") and columns ("t.c") of the description that the database lacks.
QStringList missing(Db& db);

} // namespace upgrade
} // namespace kolva
