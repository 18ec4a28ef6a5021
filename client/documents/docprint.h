#pragma once
#include "document.h"

#include <QMap>
#include <QString>

namespace kolva {

namespace printing {
struct Report;
class RowList;
} // namespace printing

// The printed form of a document: company heading, header fields, the lines, totals in figures and in
// capital numerals, signer line and page numbers.
struct DocumentPrint {
    const DocumentKind* kind = nullptr;
    QString title;                           // heading after the company name ("进仓单")
    QList<QPair<QString, QString>> info;     // header fields: label, value
    QVariantMap header;                      // the document's header (totals, note, people)
    QList<DocLine> lines;
    QString company;                         // userunit.userunit
    QString operatorName;                    // who saved it
    QList<QPair<QString, QString>> company_info; // the own company's address, telephone, e-mail, fax
    QMap<QString, QString> titles;           // printed column titles of the document's mode
};

// Everything a layout prints of a document: the kind's header fields resolved (party record read once),
// company lines, totals.
DocumentPrint documentPrint(DocumentStore& store, const QVariantMap& header, const QList<DocLine>& lines,
                            const QString& operatorName);
// The kind's layout of that menu text or format ("打印(a4)", "a4" …), or nullptr.
const PrintLayout* layoutOf(const DocumentKind& kind, const QString& nameOrFormat);
// The report of a layout, and its rows.
printing::Report documentReport(const DocumentPrint& p, const PrintLayout& layout);
printing::RowList documentRows(const DocumentPrint& p);

// A stored document printed to a PDF file (kolvactl); throws Error when the number is not stored.
void printStoredDocument(DocumentStore& store, const QString& number, const QString& layout, const QString& pdfPath);

} // namespace kolva
