/*
 * The stock-in window is a DocumentWindow over inKind() with object name "inForm". Supplier
 * picking and setting go through its header panel, and registerWindows registers it together with
 * the purchase order and return windows.
 */
#include "inform.h"
#include "buyforms.h"
#include "commands.h"
#include "docheader.h"
#include "inkind.h"

namespace kolva {

TinForm::TinForm(QWidget* parent) : DocumentWindow(inKind(), parent) {
    setObjectName(QStringLiteral("inForm"));
    setUp();
}

void TinForm::selegfdmBitBtnClick() { headerPanel().pickParty(); }

void TinForm::setSupplier(const QString& code) { headerPanel().setParty(code); }

namespace purchasing {
void registerWindows() {
    registerWindow(QStringLiteral("TinForm"), [](QWidget* p) { return new TinForm(p); });
    registerBuyWindows();
}
} // namespace purchasing

} // namespace kolva
