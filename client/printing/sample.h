#pragma once
#include "report.h"

namespace kolva::printing {

// A built-in sample: 60 books with code, name, quantity, list price and list-price amount.
RowList sampleRows();
// The sample list on A4 portrait: title, column header, one line per book, a summary with the totals and
// the amount in capital numerals, and page footers with the page number. Takes two pages.
Report sampleReport(const RowList& rows);
// Writes the sample as a PDF file (FileError when it cannot be written).
void printSamplePdf(const QString& fileName);

} // namespace kolva::printing
