#pragma once
// Pick dialogs. They answer through code.txt in the program directory, one code per line; an empty file
// means nothing was chosen. A document window opens one and reads the answer like this:
//
//     const QStringList codes = kolva::pickCodes(QStringLiteral("TwzdmselForm3"), this);
//     if (codes.isEmpty()) { ... "你没有选择图书" ...; return; }
//
// The goods dialog shows the stock of the warehouse named in ck.txt (write it when the document's
// warehouse box changes; no warehouse: the book's first stock row).
#include "commands.h"
#include "recordwindows.h"
#include "partnerservice.h"
#include "pickerservice.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QTableWidget;

namespace kolva::masterdata {

class PartnerPickForm : public QDialog {
    Q_OBJECT
public:
    PartnerPickForm(const PartnerKind& kind, QWidget* parent);
    void okBitBtnClick();
    void addBitBtnClick();

private:
    void list(const PartnerFilter& filter);

    const PartnerKind& kind_;
    QList<PartnerChoice> rows_;
    QLineEdit* find_;
    ChoiceBox* region_;
    QStandardItemModel* model_;
    QTableView* grid_;
};

class TgfdmselForm : public PartnerPickForm {
    Q_OBJECT
public:
    explicit TgfdmselForm(QWidget* parent = nullptr) : PartnerPickForm(PartnerKind::suppliers(), parent) {}
};
class TxfdmselForm : public PartnerPickForm {
    Q_OBJECT
public:
    explicit TxfdmselForm(QWidget* parent = nullptr) : PartnerPickForm(PartnerKind::customers(), parent) {}
};

// 选择商品.
class TwzdmselForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TwzdmselForm3(QWidget* parent = nullptr);
    void okBitBtnClick();
    void addBitBtnClick();
    int page() const { return page_; }

private:
    void list(const GoodsFilter& filter);
    void fill();
    void toggle(int row);
    void tickAll(bool on);
    void nextPage();
    void priorPage();

    GoodsFilter filter_;
    QString store_;
    int count_ = 0;
    int page_ = 0;
    QList<GoodsChoice> rows_;
    ChoiceBox* category_;
    QLineEdit* find_;
    QTableWidget* grid_;
    QLabel* pageAll_;
    QLabel* pageNow_;
};

} // namespace kolva::masterdata
