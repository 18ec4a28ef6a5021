#pragma once
#include <QStringList>

namespace kolva {

struct DocumentKind;
struct SettlementKind;

// The contradictions of a description: settings the store, the window or the printed document cannot
// carry out together (a movement without its warehouse field, a side row whose table is not removed
// with the document, a check, total, CSV or printed column the kind does not have, two controls of one
// object name, an order import half filled …). Each as "word: field: what is wrong"; empty when sound.
QStringList validate(const DocumentKind& kind);
// The same for a settlement kind, its header description included.
QStringList validate(const SettlementKind& kind);

} // namespace kolva
