#pragma once
#include <QString>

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

} // namespace kolva
