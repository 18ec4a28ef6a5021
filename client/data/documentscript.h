#pragma once
#include "document.h"

namespace kolva {

// The kinds of document this program has, by rights word ("in", "show" …). Each subsystem registers
// its kinds once at start.
void registerDocumentKind(const DocumentKind& kind);
const DocumentKind* documentKind(const QString& word);
QStringList documentKindWords();

// A document saved without its window (kolvactl, demo data): the lines of a CSV file in the window's
// format and the header's values, through the same store, checks and messages as the window.
struct DocumentImport {
    QString file;
    QVariantMap header;   // header columns: code, date1, department, name1, the party column, store …
    QString priceSource;  // a price rule of the kind: prices and discounts taken from the goods ("" = as in the file)
    QString mode;         // the mode of a kind with modes ("" = its first)
    QString fromDocument; // a document whose lines come first (the kind's orderImport tables); file may then be ""
};

// Reads the lines and saves the document. Returns the refusals (the window's texts; unknown party or
// goods codes named), empty when saved; with saved, the number it was saved under (the kind may choose
// it). Throws Error for an unreadable file, DbError when the database fails (nothing stored).
QStringList importDocument(DocumentStore& store, const DocumentImport& in, QString* saved = nullptr);

// The header values of a script that must come from a list, checked as the window's boxes offer them
// (departments, the department's people, employees, warehouses, code lists, the operator); the refusals.
QStringList unknownHeaderValues(Db& db, const DocumentKind& kind, const QVariantMap& header);

} // namespace kolva
