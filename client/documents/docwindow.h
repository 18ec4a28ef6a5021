#pragma once
#include "daynavigator.h"
#include "document.h"
#include "linedialog.h"
#include "windows.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTableView;
class QVBoxLayout;

namespace kolva {

namespace shell {
class HeaderGrid;
}

class LineModel;
struct DocumentPrint;

class HeaderPanel;

// A document window: header fields, the line grid, the editing buttons, the navigation bar over the
// documents of a day, saving, CSV, printing. One class for every kind: everything particular to a
// kind comes from its description.
class DocumentWindow : public ui::WorkWindow {
    Q_OBJECT
public:
    explicit DocumentWindow(const DocumentKind& kind, QWidget* parent = nullptr);
    ~DocumentWindow() override;

    // The parts a test or the line dialog drives.
    LineModel* lines() const { return lines_; }
    DocumentStore& store() { return *store_; }
    HeaderPanel& headerPanel() const { return *header_; }
    QTableView* grid() const { return grid_; }
    QString number() const;
    void setNumber(const QString& number);
    bool editable() const { return editable_; }
    bool mayEnter() const { return mayEnter_; }
    QString priceType() const;
    QString cacuType() const;
    int currentRow() const;
    void setCurrentRow(int row);
    LineDialog::Host lineDialogHost(); // what the line dialog "编辑" works on

    // Commands.
    void okBitBtnClick();     // 存盘
    void addBitBtnClick();    // 增加图书
    void deleteBitBtnClick(); // 删除图书
    void writeBitBtnClick();  // 编辑商品
    void refreshBitBtnClick();
    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    void appendBitBtnClick(); // 增加一张单
    void findBitBtnClick();   // 查找单号
    void discardBitBtnClick(); // 删除本单: throws away the new document shown
    void exportLines();       // 导出数据
    void importLines();       // 导入数据
    // Prints with the layout of that menu text or format ("a4", "24x9", "24x14" …); a new document is
    // saved first where the kind says so. With pdfPath, writes a PDF instead of showing the preview.
    void print(const QString& layout, const QString& pdfPath = {});
    // Picks goods into the grid from code.txt after the goods picker (grid double-click).
    void pickGoods(const QString& search = {}); // the goods picker, listing what search matches
    // The barcode / goods-code box.
    void scan(const QString& text);
    void setRemark(const QString& remark);
    // Loads the documents of the date chosen in the date box.
    void loadDay();
    void loadDocument(const QString& number);
    // Takes the lines of an order of the party.
    void takeOrder(const QString& order);
    // Recomputes and shows the totals.
    void showTotals();
    // Switches a kind with modes to the mode of that index: labels, number and the day of that mode.
    void setMode(int index);
    // Prices the lines again and recomputes the totals ("统计").
    void revalue();
    // The current line's discount to whole percent from its net amount, on every line of its goods.
    void discountFromNet();

protected:
    void setEditable(bool on);
    // A new document with lines is not thrown away without a question.
    bool unsavedWork() const override;
    // Sets the window up (layout, rights) and shows today; the kind's constructor calls it last.
    void setUp();
    QDateEdit* dateBox() const { return date_; }
    void setNumberForDepartment(const QString& department);
    // Replaces the lines (new ids), fills names from the goods table, recomputes.
    void setLines(QList<DocLine> lines);

    const DocumentKind& kind_;

private:
    // The window in parts: header, grid, command and navigation buttons, the entry boxes connected.
    void build();
    QPushButton* buildHeader();
    void modeButtons();
    void buildGrid();
    QList<QPushButton*> commandButtons(QVBoxLayout* root);
    void navigationButtons(QVBoxLayout* root, const QList<QPushButton*>& edits);
    void connectEntry(QPushButton* find);
    // Puts a labelled field in the next cell of the header (four fields to a row).
    QLabel* place(const QString& label, QWidget* field, int span = 1);
    // The balance column of the grid, for the warehouse chosen.
    void refreshStock();
    QVariantMap fullHeader() const;
    // Saves the document shown; shows the refusals or the failure.
    bool storeNew();
    // Shows where a move of the day navigator leads, or says why it cannot move.
    void go(const DayNavigator::Move& move);
    void clearForNewDay();
    void commitGridEdit();
    // The scan box's Enter: a code that is no goods is refused aloud.
    void scanEntered();
    DocLine blankLine() const;

    std::unique_ptr<DocumentStore> store_;
    HeaderPanel* header_ = nullptr;
    LineModel* lines_ = nullptr;
    QTableView* grid_ = nullptr;
    QDateEdit* date_ = nullptr;
    QDateEdit* inputDate_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* netTotal_ = nullptr;
    QLineEdit* listTotal_ = nullptr;
    QLineEdit* numTotal_ = nullptr;
    QLineEdit* scan_ = nullptr;
    QLineEdit* remarks_ = nullptr;
    QComboBox* priceType_ = nullptr;
    QComboBox* cacuType_ = nullptr;
    QStatusBar* status_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QLabel* numberLabel_ = nullptr;
    QList<QPushButton*> editButtons_;
    std::unique_ptr<shell::HeaderGrid> headerGrid_;
    std::unique_ptr<DayNavigator> day_;
    // The stored document shown (an order open for changes) as it was loaded: closing it unchanged
    // loses nothing.
    QVariantMap storedHeader_;
    QList<DocLine> storedLines_;
    bool editable_ = false;
    bool mayEnter_ = false;
    bool ready_ = false;
    bool updatingRemark_ = false;
};

} // namespace kolva
