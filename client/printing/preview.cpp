/*
 * Opens a maximised, modal Qt print preview on a printer set up for the report's job format. The
 * preview pages and the pages printed from the dialog are both painted through
 * detail::printAsSetUp, so a PDF target chosen in the dialog also gets its text maps rewritten.
 */
#include "preview.h"
#include "errors.h"
#include "messages.h"
#include "printing_p.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace kolva::printing {

void preview(const Report& report, const RowSource& rows, QWidget* parent, const PrinterDefaults& defaults) {
    QPrinter printer(QPrinter::HighResolution);
    detail::setUpPrinter(report, printer, defaults);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("printPreviewDialog"));
    dialog.setWindowTitle(report.documentName.isEmpty() ? QStringLiteral("打印预览") : report.documentName);
    // The same routine paints the preview pages and, after "print", the printer's pages.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        try {
            detail::printAsSetUp(report, rows, *target);
        } catch (const Error& e) {
            messages().inform(e.text());
        }
    });
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

} // namespace kolva::printing
