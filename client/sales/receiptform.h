#pragma once
#include "settlewindow.h"

namespace kolva {

// 销售收款: the settlement window over customerReceiptKind().
class Tshow_skForm : public SettlementWindow {
public:
    explicit Tshow_skForm(QWidget* parent = nullptr);
};

namespace sales {
void registerReceiptWindow();
}

} // namespace kolva
