#pragma once
#include <QString>

namespace kolva {

struct DocumentKind;
struct DocumentPrint;

// The stock-in document: goods received from a supplier into a warehouse, adding to its stock.
const DocumentKind& inKind();

// Heading and header lines of a printed stock-in document.
void fillInPrint(DocumentPrint& p, const QString& number, const QString& store, const QString& supplierName);

} // namespace kolva
