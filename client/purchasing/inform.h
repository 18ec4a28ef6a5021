#pragma once
#include "docwindow.h"

class QComboBox;
class QLineEdit;

namespace kolva {

// 进仓单: the stock-in document window.
class TinForm : public DocumentWindow {
    Q_OBJECT
public:
    explicit TinForm(QWidget* parent = nullptr);

    void selegfdmBitBtnClick(); // the supplier picker
    // Chooses a purchase order of the supplier and takes its lines.
    void takePurchaseOrder(const QString& number);
    // For tests and scripts: the supplier by code.
    void setSupplier(const QString& code);

protected:
    void buildHeader() override;
    QVariantMap header() const override;
    void showHeader(const QVariantMap& header) override;
    void clearHeader() override;
    void fillPrint(DocumentPrint& p) const override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QComboBox* department_ = nullptr;
    QComboBox* buyer_ = nullptr;
    QLineEdit* supplierName_ = nullptr;
    QString supplierCode_;
    QComboBox* store_ = nullptr;
    QLineEdit* explain_ = nullptr;
    QComboBox* order_ = nullptr;
};

namespace purchasing {
void registerWindows();
}

} // namespace kolva
