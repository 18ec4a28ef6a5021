#pragma once
#include "docwindow.h"

namespace kolva {

// 进仓单: the stock-in document window, its description being inKind().
class TinForm : public DocumentWindow {
    Q_OBJECT
public:
    explicit TinForm(QWidget* parent = nullptr);

    void selegfdmBitBtnClick(); // the supplier picker
    // Chooses a purchase order of the supplier and takes its lines.
    void takePurchaseOrder(const QString& number) { takeOrder(number); }
    // For tests and scripts: the supplier by code.
    void setSupplier(const QString& code);
};

namespace purchasing {
void registerWindows();
}

} // namespace kolva
