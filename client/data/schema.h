#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace kolva {

class Db;

// The program's schema, described once; DDL for each engine is generated from it.
namespace schema {

enum class Kind { Text, Number, Date };

struct Column {
    QString name;
    Kind kind = Kind::Text;
    int length = 0; // stated maximum length of a text column; 0 = none stated
    QString caption;
};

enum class Role { Master, Header, Line, Work, Stock };

struct Table {
    QString name;
    Role role = Role::Work;
    std::vector<Column> columns;

    const Column* column(const QString& name) const;
    QStringList columnNames() const;
};

struct Index {
    QString name;
    QString table;
    QStringList columns;
    bool unique = false;
};

// Every table of the program, in a stable order.
const std::vector<Table>& tables();
// The table of that name, or nullptr.
const Table* table(const QString& name);
// The indexes the program creates.
const std::vector<Index>& indexes();
// Header tables of documents, whose number (code) is unique in the table.
const QStringList& documentHeaders();

// SQL type of a column on the engine. Text columns are unbounded so that both engines accept the same
// values; the stated lengths are kept in the description for the windows that limit input.
QString columnType(const Db& db, const Column& c);
// CREATE TABLE statement for a table of the description.
QString createTableSql(const Db& db, const Table& t);
QString createIndexSql(const Index& ix);

} // namespace schema
} // namespace kolva
