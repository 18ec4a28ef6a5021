#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace kolva {

class Db;

// The basic lists a document needs, in the order they are asked for, with the window that fills each.
struct BasicList {
    QString table;
    QString message;
    QString windowClass;
};

const std::vector<BasicList>& basicLists();

// True when the table holds no row. Throws DbError.
bool basicListEmpty(Db& db, const QString& table);

// The non-empty values of column in table, in stored order (the lists of the choice boxes). Throws DbError.
QStringList columnValues(Db& db, const QString& table, const QString& column);
// Names of the employees of a department, in stored order. Throws DbError.
QStringList employeesOf(Db& db, const QString& department);

} // namespace kolva
