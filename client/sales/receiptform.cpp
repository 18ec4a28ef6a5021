/*
 * Registers Tshow_skForm under its own class name, with a factory that builds the settlement
 * window over customerReceiptKind().
 */
#include "receiptform.h"
#include "commands.h"
#include "receiptkind.h"

namespace kolva {

Tshow_skForm::Tshow_skForm(QWidget* parent) : SettlementWindow(customerReceiptKind(), parent) {}

namespace sales {
void registerReceiptWindow() {
    registerWindow(QStringLiteral("Tshow_skForm"), [](QWidget* p) { return new Tshow_skForm(p); });
}
} // namespace sales

} // namespace kolva
