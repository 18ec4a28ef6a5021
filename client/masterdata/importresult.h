#pragma once
#include "csv.h"

#include <functional>

namespace kolva::masterdata {

// What a CSV import did: rows stored, and rows left out (already stored, or without the fields a row needs).
struct ImportResult {
    int imported = 0;
    int skipped = 0;
};

// The first line of an import file lacks the header word; nothing was imported.
using ImportFormatError = csv::FormatError;

// Called now and then while a long file is imported: lines done, lines in all.
using ImportProgress = std::function<void(int done, int total)>;

} // namespace kolva::masterdata
