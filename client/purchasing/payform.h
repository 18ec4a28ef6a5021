#pragma once
#include "settlewindow.h"

namespace kolva {

// 进货付款: the settlement window over supplierPaymentKind().
class Tin_fkForm : public SettlementWindow {
public:
    explicit Tin_fkForm(QWidget* parent = nullptr);
};

namespace purchasing {
void registerPaymentWindow();
}

} // namespace kolva
