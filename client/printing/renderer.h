#pragma once
#include "printerdefaults.h"
#include "report.h"

#include <QList>

class QPagedPaintDevice;
class QPrinter;

namespace kolva::printing {

// Where each band of a report lands: one entry per printed band.
struct Placement {
    enum class Kind { PageHeader, Title, ColumnHeader, Detail, Summary, PageFooter };
    Kind kind;
    qreal top; // mm from the top of the page
    int row;   // Detail: the row; otherwise -1
};
using PagePlan = QList<Placement>;

// Breaks the report into pages of the given size (mm, orientation applied). Always at least one page;
// a summary that does not fit below the last row goes to a page of its own, under the page and column
// headers.
QList<PagePlan> paginate(const Report& report, int rowCount, const QSizeF& pageMm);

// Paints every page of the report on the device as it is set up (page size from its page layout;
// pages after the first with newPage()). Used for print preview, printers and PDF alike.
void paint(const Report& report, const RowSource& rows, QPagedPaintDevice& device);

// Number of pages the report takes on its job format.
int pageCount(const Report& report, const RowSource& rows, const PrinterDefaults& defaults = printerDefaults());

// Sets the printer up for the job (page format, no margins; manual feed when the defaults say so and the
// report has no format of its own) and prints. A printer writing PDF gets extractable text as printToPdf.
// Throws FileError when a PDF output file cannot be rewritten.
void print(const Report& report, const RowSource& rows, QPrinter& printer,
           const PrinterDefaults& defaults = printerDefaults());

// Writes the report as a PDF file with embedded fonts whose text extracts as printed.
// Throws FileError when the file cannot be written.
void printToPdf(const Report& report, const RowSource& rows, const QString& fileName,
                const PrinterDefaults& defaults = printerDefaults());

} // namespace kolva::printing
