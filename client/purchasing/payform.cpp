/*
 * Binds the supplier-payment settlement window to supplierPaymentKind() and registers its factory
 * under the name Tin_fkForm.
 */
#include "payform.h"
#include "commands.h"
#include "paykind.h"

namespace kolva {

Tin_fkForm::Tin_fkForm(QWidget* parent) : SettlementWindow(supplierPaymentKind(), parent) {}

namespace purchasing {
void registerPaymentWindow() {
    registerWindow(QStringLiteral("Tin_fkForm"), [](QWidget* p) { return new Tin_fkForm(p); });
}
} // namespace purchasing

} // namespace kolva
