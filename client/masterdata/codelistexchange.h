#pragma once
#include "records.h"

#include <QString>
#include <QStringList>

namespace kolva {
class Db;
}

// CSV files (GBK, header line of titles, values joined by ",") of units, regions and employees: the
// code the windows and kolvactl share. No widgets.
//
// Imports read the chosen file itself, store the rows whose key is not stored yet and skip the others,
// all in one transaction. They throw ImportFormatError when the first line lacks the header word
// ("计量单位", "地区", "工号"), EncodingError for a file that is not GBK (UTF-8 included), FileError for a
// file that cannot be read, DbError when a statement fails (nothing is stored then).
// Exports write the header and one line per stored row and return the number of rows; they throw
// EncodingError for text GBK cannot hold (no file is written then) or FileError.
namespace kolva::masterdata {

ImportResult importCsv_units(Db& db, const QString& path, const ImportProgress& progress = {});
ImportResult importCsv_regions(Db& db, const QString& path, const ImportProgress& progress = {});
ImportResult importCsv_employees(Db& db, const QString& path, const ImportProgress& progress = {});

int exportCsv_units(Db& db, const QString& path);
int exportCsv_regions(Db& db, const QString& path);
int exportCsv_employees(Db& db, const QString& path);

// The 17 values of an employee line by position; missing ones are empty, and the last one takes the rest
// of the line, commas included.
QStringList employeeFields(const QString& line);

} // namespace kolva::masterdata
