#pragma once
// CSV exchange of goods categories, goods, suppliers and customers, and the short-code fill: the very code
// the master-data windows run, for kolvactl. No widgets.
//
// Imports read the file itself (GBK), run in one transaction and skip rows whose key is already stored.
// They throw ImportFormatError (first line lacks the header word), EncodingError (UTF-8 or not GBK),
// FileError (unreadable) or DbError (rolled back); the error's text() is the window's message.
#include "records.h"

#include <QString>

namespace kolva {
class Db;
}

namespace kolva::masterdata {

ImportResult importCsv_categories(Db& db, const QString& path, const ImportProgress& progress = {});
ImportResult importCsv_goods(Db& db, const QString& path, const ImportProgress& progress = {});
ImportResult importCsv_suppliers(Db& db, const QString& path, const ImportProgress& progress = {});
ImportResult importCsv_customers(Db& db, const QString& path, const ImportProgress& progress = {});

// Write the file (header line, then one line per row in stored order); return the number of rows written.
int exportCsv_categories(Db& db, const QString& path);
int exportCsv_goods(Db& db, const QString& path);
int exportCsv_suppliers(Db& db, const QString& path);
int exportCsv_customers(Db& db, const QString& path);

// Fills the empty short codes of books, suppliers and customers from their names (pinyin initials), in one
// transaction; returns the number of rows changed.
int fillShortCodes(Db& db);

} // namespace kolva::masterdata
