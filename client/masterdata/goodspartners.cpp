/*
 * Registers a factory for each goods, category, supplier, customer and pick window under a name
 * string equal to its class name, so a window can be built later from that name alone. Each
 * factory takes the parent widget and returns a new window of that class.
 */
#include "goodspartners.h"
#include "commands.h"
#include "goodsforms.h"
#include "partnerforms.h"
#include "pickerforms.h"

namespace kolva {

void registerGoodsPartnerWindows() {
    using namespace masterdata;
    registerWindow(QStringLiteral("TwzdmlForm"), [](QWidget* p) { return new TwzdmlForm(p); });
    // TWzdmform and TWzdm_addform build the same GoodsRecordForm and differ only in the addOnly
    // flag they pass, false here and true below.
    registerWindow(QStringLiteral("TWzdmform"), [](QWidget* p) { return new TWzdmform(p); });
    registerWindow(QStringLiteral("TWzdm_addform"), [](QWidget* p) { return new TWzdm_addform(p); });
    registerWindow(QStringLiteral("TWzdm_cxform"), [](QWidget* p) { return new TWzdm_cxform(p); });
    registerWindow(QStringLiteral("TgfdmForm"), [](QWidget* p) { return new TgfdmForm(p); });
    registerWindow(QStringLiteral("TxfdmForm"), [](QWidget* p) { return new TxfdmForm(p); });
    registerWindow(QStringLiteral("Tgfdm_cxForm"), [](QWidget* p) { return new Tgfdm_cxForm(p); });
    registerWindow(QStringLiteral("Txfdm_cxForm"), [](QWidget* p) { return new Txfdm_cxForm(p); });
    registerWindow(QStringLiteral("Tgfdm_addForm"), [](QWidget* p) { return new Tgfdm_addForm(p); });
    registerWindow(QStringLiteral("Txfdm_addForm"), [](QWidget* p) { return new Txfdm_addForm(p); });
    registerWindow(QStringLiteral("TgfdmselForm"), [](QWidget* p) { return new TgfdmselForm(p); });
    registerWindow(QStringLiteral("TxfdmselForm"), [](QWidget* p) { return new TxfdmselForm(p); });
    registerWindow(QStringLiteral("TwzdmselForm3"), [](QWidget* p) { return new TwzdmselForm3(p); });
}

} // namespace kolva
