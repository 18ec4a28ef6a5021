#pragma once
#include "daynavigator.h"
#include "settlement.h"
#include "windows.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QStatusBar;
class QTableView;

namespace kolva {

class HeaderPanel;

// A settlement window (supplier payments, customer receipts): the document window's header, day list
// and navigation around a list of the party's open documents, the amount settled now typed per
// document. A stored settlement is never changed: corrections are a further settlement.
class SettlementWindow : public ui::WorkWindow {
    Q_OBJECT
public:
    explicit SettlementWindow(const SettlementKind& kind, QWidget* parent = nullptr);
    ~SettlementWindow() override;

    SettlementStore& store() { return *store_; }
    HeaderPanel& headerPanel() const { return *header_; }
    QTableView* grid() const { return grid_; }
    const QList<SettleRow>& rows() const { return rows_; }
    QString number() const;
    void setNumber(const QString& number);
    bool editable() const { return editable_; }
    int currentRow() const;
    void setCurrentRow(int row);

    void okBitBtnClick();     // 存盘
    void writeBitBtnClick();  // 编辑: the row dialog
    void findBitBtnClick();   // 查找单号
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    void appendBitBtnClick(); // 增加一张单
    void viewDocument();      // the lines of the current row's document
    // Prints with the layout of that menu text or format; a new settlement is checked and stored first.
    // With pdfPath, writes a PDF instead of showing the preview.
    void print(const QString& layout, const QString& pdfPath = {});
    // The amount settled now on the current row, as typed in the amount box.
    void setAmount(const QString& text);
    // Rebuilds the list of open documents of the party in the header.
    void rebuild();
    void loadDay();
    void loadDocument(const QString& number);

protected:
    bool unsavedWork() const override;

private:
    void build();
    void setEditable(bool on);
    void showRows();
    void showRow(int row);
    QVariantMap fullHeader() const;
    // Checks and stores the settlement shown (with the question when asked); true when stored.
    bool storeShown(bool ask);
    void clearForNew();
    void go(const DayNavigator::Move& move);
    void setNumberForDepartment(const QString& department);
    // The first number from this one on that nothing in the settlement table holds yet ("" stays "").
    QString freeNumber(QString number);

    const SettlementKind& kind_;
    std::unique_ptr<SettlementStore> store_;
    std::unique_ptr<DayNavigator> day_;
    HeaderPanel* header_ = nullptr;
    QDateEdit* date_ = nullptr;
    QDateEdit* inputDate_ = nullptr;
    QLineEdit* code_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QComboBox* status_ = nullptr;
    QTableView* grid_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QList<QPushButton*> editButtons_;
    QList<SettleRow> rows_;
    bool editable_ = false;
    bool mayEnter_ = false;
    bool viewing_ = false; // the grid shows a document's lines, not the list
    bool filling_ = false; // the window writes the grid or the boxes itself
};

} // namespace kolva
