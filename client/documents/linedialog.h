#pragma once
#include "document.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;

namespace kolva {

class DocumentStore;
class LineModel;

// "编辑": edits one line of a document and computes its amount or discount. It works on the document's
// store and lines; of the window that opens it, it knows only what Host says.
class LineDialog : public QDialog {
    Q_OBJECT
public:
    struct Host {
        DocumentStore& store;
        LineModel& lines;
        QString number;    // the document's number, written into each line
        QString cacuType;  // the window's selectors: where the dialog's start
        QString priceType;
        std::function<int()> currentRow;         // the window's current line (-1: none)
        std::function<void(int)> setCurrentRow;  // shows a line as current
    };
    LineDialog(Host host, QWidget* parent);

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

    Host host_;
    DocumentStore& store_;
    const DocumentKind& kind_;
    QComboBox* cacuType_;
    QComboBox* priceType_;
    QString discountBox_; // names of the boxes, from the kind's columns
    QString netBox_;
    QString listBox_;     // "" when the dialog shows no list amount
    qint64 editingId_ = 0;
    bool computing_ = false;
};

} // namespace kolva
