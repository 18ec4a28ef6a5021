#pragma once

namespace kolva {

// Registers the windows of goods categories, goods, suppliers, customers and the pick dialogs.
void registerGoodsPartnerWindows();

} // namespace kolva
