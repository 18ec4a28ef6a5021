// Printing on real printers (and their print-to-file), through Qt's print support.
#include "printing_p.h"
#include "renderer.h"

#include <QPrinter>

namespace kolva::printing {

namespace detail {

// Full-page mode makes the printer's coordinates start at the paper corner, and printAsSetUp
// passes fullPage() on to paint(). The layout has zero margins from PageFormat::layout().
void setUpPrinter(const Report& report, QPrinter& printer, const PrinterDefaults& defaults) {
    const PageFormat format = jobFormat(report, defaults);
    printer.setFullPage(true);
    printer.setPageLayout(format.layout());
    if (!report.documentName.isEmpty())
        printer.setDocName(report.documentName);
    // Manual feed applies only when the job uses the defaults' format. A report with its own
    // format keeps the printer's paper source.
    if (!report.format && defaults.manualFeed())
        printer.setPaperSource(QPrinter::Manual);
}

void printAsSetUp(const Report& report, const RowSource& rows, QPrinter& printer) {
    TextUse use;
    paint(report, rows, printer, &use, printer.fullPage());
    // The output file name is read after painting. Only a PDF file target is read back and
    // rewritten; a physical print skips fixPdfFile.
    const QString file = printer.outputFileName();
    if (printer.outputFormat() == QPrinter::PdfFormat && !file.isEmpty())
        fixPdfFile(file, use);
}

} // namespace detail

void print(const Report& report, const RowSource& rows, QPrinter& printer, const PrinterDefaults& defaults) {
    // Setup must come first, because printAsSetUp takes the page layout and the full-page flag
    // from the printer.
    detail::setUpPrinter(report, printer, defaults);
    detail::printAsSetUp(report, rows, printer);
}

} // namespace kolva::printing
