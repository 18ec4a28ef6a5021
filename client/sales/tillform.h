#pragma once
#include "daynavigator.h"
#include "document.h"
#include "windows.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace kolva {

class LineModel;

// 前台零售: the retail till. A counter worked by keyboard and barcode scanner: each scan adds a line,
// quantity and discount keys change it, 实收 gives 找零, Enter saves (and prints the receipt). It saves
// through the document store with the description showLsKind(), like every document.
class Tshow_lsForm : public ui::WorkWindow {
    Q_OBJECT
public:
    explicit Tshow_lsForm(QWidget* parent = nullptr);
    ~Tshow_lsForm() override;

    LineModel* lines() const { return lines_; }
    QString number() const;
    // The total (小计), what was paid (实收) and the change (找零) as shown.
    QString totalText() const;
    QString changeText() const;

    // Commands.
    void scan(const QString& text);   // 条形码扫描: a goods code or barcode
    void cacu1();                     // the current line from the strip's quantity, price and discount
    bool okBitBtnClick();             // 存盘; whether the sale was stored
    void printBitBtnClick();          // 打印: saves a new sale first, then prints its receipt
    void print1BitBtnClick();         // 汇总打印
    void deleteBitBtnClick();         // 删除图书
    void findBitBtnClick();           // 查找单号
    void pickGoods(const QString& search = {}); // the goods picker (grid double-click), each book sold as scanned
    void appendBitBtnClick();         // 增加一张单
    void discardBitBtnClick();        // 删除本单 (a sale not stored yet)
    void loadDay();
    void loadSale(const QString& number);

protected:
    bool unsavedWork() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window in parts: header fields, entry strip, lines beside the payment, command buttons, the
    // lists filled, the entry boxes connected.
    void build();
    QGridLayout* headerFields();
    QGroupBox* entryStrip();
    QHBoxLayout* linesAndPayment();
    QHBoxLayout* commandButtons();
    void fillLists();
    void connectEntry();
    QVariantMap header() const;
    // A scanned or typed code: added as a line, kept in the box because the header is incomplete
    // (entered: its messages shown), or not a book (yet).
    enum class ScanResult { Added, HeaderIncomplete, Unknown };
    ScanResult takeScan(const QString& text, bool entered);
    void showTotals();
    void resetStrip();
    void showPanel(bool on);
    void setEditable(bool on);
    void tillChanged();
    void cardChanged(const QString& card);
    void pickCustomer();
    void lineChosen(int row);
    // Prints the stored sale's receipt with the amount paid; false after saying why it did not.
    bool printReceipt(const QString& number, double paid);
    void go(const DayNavigator::Move& move);
    QDate day() const;

    std::unique_ptr<DocumentStore> store_;
    std::unique_ptr<DayNavigator> day_;
    LineModel* lines_ = nullptr;
    QTableView* grid_ = nullptr;
    QDateEdit* date_ = nullptr;
    QDateEdit* inputDate_ = nullptr;
    QLineEdit* customer_ = nullptr;
    QString customerCode_;
    QComboBox* store_box_ = nullptr;
    QComboBox* department_ = nullptr;
    QComboBox* sfk_ = nullptr;
    QComboBox* skType_ = nullptr;
    QComboBox* skSource_ = nullptr;
    QLineEdit* till_ = nullptr;
    QLineEdit* card_ = nullptr;
    QLineEdit* scan_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* num_ = nullptr;
    QLineEdit* price_ = nullptr;
    QLineEdit* rate_ = nullptr;
    QLineEdit* money_ = nullptr;
    QLineEdit* total_ = nullptr;
    QLineEdit* paid_ = nullptr;
    QLineEdit* change_ = nullptr;
    QRadioButton* printNow_ = nullptr;
    QRadioButton* printLater_ = nullptr;
    QFrame* panel_ = nullptr;
    QLabel* panelTotal_ = nullptr;
    QLabel* panelPaid_ = nullptr;
    QLabel* panelChange_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* print1_ = nullptr;
    QPushButton* deleteLine_ = nullptr;
    QPushButton* append_ = nullptr;
    QPushButton* discard_ = nullptr;
    bool mayEnter_ = false;
    bool editable_ = false;
    bool ready_ = false;
    bool stored_ = false; // the sale shown was read from the database
};

namespace sales {
// Makes the till known to the command gate.
void registerTill();
} // namespace sales

} // namespace kolva
