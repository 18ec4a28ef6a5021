#pragma once
#include "document.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace kolva {

class DocumentWindow;

// "编辑": edits one line of a document window and computes its amount or discount.
class Tin_inForm : public QDialog {
    Q_OBJECT
public:
    explicit Tin_inForm(DocumentWindow& window);

    // The computation of the dialog: amount from the discount, or the discount from the amount.
    void cacu1();
    void seekGoods();      // 查找: the goods picker
    void okBitBtnClick();  // 存盘
    void clearFields();    // 取消
    void showGoods(const QString& goods); // fills the goods fields of a code
    QLineEdit* field(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void numberChanged(QLineEdit* box);
    QLineEdit* box(const QString& name, const QString& initial = {}, bool enabled = true);
    // Quantity, price and discount as typed.
    DocLine typedLine() const;

    DocumentWindow& window_;
    QComboBox* cacuType_;
    QComboBox* priceType_;
    QString discountBox_; // names of the boxes, from the kind's columns
    QString netBox_;
    QString listBox_;     // "" when the dialog shows no list amount
    qint64 editingId_ = 0;
    bool computing_ = false;
};

} // namespace kolva
