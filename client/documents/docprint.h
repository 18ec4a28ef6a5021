#pragma once
#include "document.h"

#include <QString>

namespace kolva {

class Db;
namespace printing {
struct Report;
class RowList;
struct PageFormat;
} // namespace printing

// The printed form of a document: company heading, header lines, the lines, totals in figures and in
// capital numerals, signer line and page numbers.
struct DocumentPrint {
    QString title;                           // heading after the company name ("进仓单")
    QList<QPair<QString, QString>> info;     // header lines: label, value
    QVariantMap header;                      // the document's header (totals, note, people)
    QList<DocLine> lines;
    QString company;                         // userunit.userunit
    QString operatorName;                    // who saved it
};

// Company name and address lines from the database.
void fillCompany(Db& db, DocumentPrint& p);
// The report and its rows, on the given page format ("a4", "24x9", "24x14").
printing::Report documentReport(const DocumentPrint& p, const QString& format);
printing::RowList documentRows(const DocumentPrint& p);

} // namespace kolva
