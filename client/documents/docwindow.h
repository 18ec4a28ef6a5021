#pragma once
#include "document.h"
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

namespace kolva {

class LineModel;
struct DocumentPrint;


// A document window: header fields, the line grid, the editing buttons, the navigation bar over the
// documents of a day, saving, CSV, printing. One class for every kind; a kind's window adds its own
// header fields through the hooks.
class DocumentWindow : public ui::WorkWindow {
    Q_OBJECT
public:
    struct Labels {
        QString caption;     // window caption before the product title ("进仓")
        QString date;        // "进仓日期"
        QString number;      // "进仓单号"
        QString priceType;   // "进价方式"
        QString none;        // day list empty ("没有进仓单")
        QString notFound;    // "查找单号" without result ("没有你要查找的进货单")
    };
    DocumentWindow(const DocumentKind& kind, const Labels& labels, QWidget* parent = nullptr);
    ~DocumentWindow() override;

    // The parts a test or the line-edit dialog drives.
    LineModel* lines() const { return lines_; }
    DocumentStore& store() { return *store_; }
    QTableView* grid() const { return grid_; }
    QString number() const;
    void setNumber(const QString& number);
    bool editable() const { return editable_; }
    bool mayEnter() const { return mayEnter_; }
    QString priceType() const;
    QString cacuType() const;
    int currentRow() const;
    void setCurrentRow(int row);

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
    void exportLines();       // 导出数据
    void importLines();       // 导入数据
    // Prints ("a4", "24x9", "24x14"); a new document is saved first. With pdfPath, writes a PDF
    // instead of showing the preview.
    void print(const QString& format, const QString& pdfPath = {});
    // Picks goods into the grid from code.txt after the goods picker (grid double-click).
    void pickGoods();
    // The barcode / goods-code box.
    void scan(const QString& text);
    void setRemark(const QString& remark);
    // Loads the documents of the date chosen in the date box.
    void loadDay();
    void loadDocument(const QString& number);
    // Recomputes and shows the totals.
    void showTotals();

protected:
    // Kind-specific header fields: placed with place().
    virtual void buildHeader() = 0;
    // Puts a labelled field in the next cell of the header (four fields to a row).
    void place(const QString& label, QWidget* field, int span = 1);
    // The header to store (code, dates, input_name are added by the window).
    virtual QVariantMap header() const = 0;
    virtual void showHeader(const QVariantMap& header) = 0;
    // Clears the fields that a new day or a loaded document clears.
    virtual void clearHeader() = 0;
    // Print heading and header lines.
    virtual void fillPrint(DocumentPrint& p) const = 0;
    // Called once the window and its empty day are set up.
    virtual void opened() {}

    void setEditable(bool on);
    bool eventFilter(QObject* watched, QEvent* e) override;
    // A new document with lines is not thrown away without a question.
    bool unsavedWork() const override;
    // The box switches to the input method chosen at log-on when it gets the focus.
    void takesChinese(QWidget* w);
    // Sets the window up (layout, rights) and shows today; the kind's constructor calls it last.
    void setUp();
    QDateEdit* dateBox() const { return date_; }
    void setNumberForDepartment(const QString& department);
    // Replaces the lines (new ids), fills names from the goods table, recomputes.
    void setLines(QList<DocLine> lines);

    const DocumentKind& kind_;
    const Labels labels_;

private:
    void build();
    QVariantMap fullHeader() const;
    // Saves the new document shown; shows the refusals or the failure.
    bool storeNew();
    void showDocumentAt(int index);
    void clearForNewDay();
    QLineEdit* readOnlyBox(const QString& name);
    void commitGridEdit();
    // The scan box's Enter: a code that is no goods is refused aloud.
    void scanEntered();

    std::unique_ptr<DocumentStore> store_;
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
    QList<QPushButton*> editButtons_;
    QGridLayout* headerGrid_ = nullptr;
    int cell_ = 0;
    QStringList day_;
    int dayIndex_ = -1;
    bool editable_ = false;
    bool mayEnter_ = false;
    bool ready_ = false;
    bool updatingRemark_ = false;
};

} // namespace kolva
