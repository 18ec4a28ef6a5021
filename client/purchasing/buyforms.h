#pragma once
#include "docwindow.h"

namespace kolva {

// 采购订购单, its description being buy1Kind().
class Tbuy1Form : public DocumentWindow {
    Q_OBJECT
public:
    explicit Tbuy1Form(QWidget* parent = nullptr);
};

// 进货退货退款单, its description being togfKind().
class TtogfForm : public DocumentWindow {
    Q_OBJECT
public:
    explicit TtogfForm(QWidget* parent = nullptr);
    // Takes the lines of a stock-in document of the supplier (由进仓单号导入).
    void takeStockIn(const QString& number) { takeOrder(number); }
};

namespace purchasing {
void registerBuyWindows();
}

} // namespace kolva
