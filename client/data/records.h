#pragma once
// What the record windows and the list services exchange: a record, a refused check, an import's result.
#include "csv.h"

#include <QMap>
#include <QString>

#include <functional>

namespace kolva {

// One record as the windows show it: column name -> text.
using Record = QMap<QString, QString>;

// A refused check: the message to show and the column whose box the window empties ("" for none).
struct Failure {
    QString message;
    QString clearColumn;
    bool operator==(const Failure&) const = default;
};

// What a CSV import did: rows stored, and rows left out (already stored, or without the fields a row needs).
struct ImportResult {
    int imported = 0;
    int skipped = 0;
};

// The first line of an import file lacks the header word; nothing was imported.
using ImportFormatError = csv::FormatError;

// Called now and then while a long file is imported: lines done, lines in all.
using ImportProgress = std::function<void(int done, int total)>;

} // namespace kolva
