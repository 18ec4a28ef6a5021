#pragma once
#include "docprint.h"
#include "settlement.h"

namespace kolva {

// A settlement printed through its kind's layouts: one line per document of the list, the sum settled
// now in figures ("￥…元") and in capital numerals.
DocumentPrint settlementPrint(SettlementStore& store, const QVariantMap& header, const QList<SettleRow>& rows,
                              const QString& operatorName);
// A stored settlement printed to a PDF file (kolvactl); throws Error when the number is not stored.
void printStoredSettlement(SettlementStore& store, const QString& number, const QString& layout, const QString& pdfPath);

} // namespace kolva
