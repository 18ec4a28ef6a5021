#pragma once
// Windows of goods categories and goods.
#include "goodsservice.h"
#include "recordwindows.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace kolva::masterdata {

// 商品类别.
class TwzdmlForm : public RecordWindow {
    Q_OBJECT
public:
    explicit TwzdmlForm(QWidget* parent = nullptr);
    void FormActivate() override;

private:
    QStringList loadCodes() override;
    // The category codes in the order the grid shows them.
    QStringList gridCodes() const;
    void showCurrent() override;
    void codeEditChange();
    void setBoxesReadOnly(bool on);
    void addBitBtnClick();
    void okBitBtnClick();

    bool entry_ = false;
    QList<Category> rows_; // in stored order, as in model_
    int shownRow_ = -1;    // the row of rows_ the boxes show
    QStandardItemModel* model_;
    QTableView* grid_;
    QLineEdit* code_;
    QLineEdit* name_;
    QLineEdit* short_;
    ChoiceBox* unit_;
    QLineEdit* remark_;
    QPushButton* ok_;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* import_;
};

// The boxes of a book with the category, short-code and price/discount behaviour of the goods windows.
class GoodsBoxes : public QWidget {
    Q_OBJECT
public:
    enum class Mode {
        Edit,   // goods and add windows: pinyin short code, code proposal, unknown-category message
        Search, // search window: a chosen category sets the unit
    };
    GoodsBoxes(Mode mode, QWidget* parent);

    Record record() const;
    void showRecord(const Record& r);
    void showDefaults();
    // Code and title fixed for a stored book; format and barcode fixed when they hold a value.
    void lockStored();
    void setAllWritable(bool on);
    // A new book is being entered: choosing a category proposes its code.
    void setAdding(bool on) { adding_ = on; }
    void clearColumn(const QString& column);
    QLineEdit* edit(const QString& column) const { return edits_.value(column); }
    QWidget* lastBox() const;

private:
    QLineEdit* newEdit(const QString& column, const QString& box);
    void categoryChosen(const QString& name);
    void priceChanged(PriceChange which);

    Mode mode_;
    bool adding_ = false;
    bool loading_ = false;
    QHash<QString, QLineEdit*> edits_;
    ChoiceBox* category_;
    ChoiceBox* units_;
    QRadioButton* byShort_;
    QRadioButton* byName_;
    QRadioButton* rateToPrice_;
    QRadioButton* priceToRate_;
};

// 图书资料 (record window) and, with addOnly, the add window that hands the new code back in code.txt.
class GoodsRecordForm : public RecordWindow {
    Q_OBJECT
public:
    GoodsRecordForm(bool addOnly, QWidget* parent);
    void FormActivate() override;
    // "存盘"; true when the book was stored.
    bool okBitBtnClick();

private:
    QStringList loadCodes() override;
    void showCurrent() override;
    Record boxValues() const override;
    void addBitBtnClick();
    void printBitBtnClick();
    void findBitBtnClick();
    void quitBitBtnClick();

    bool addOnly_;
    bool entry_ = false;
    GoodsBoxes* boxes_;
    QPushButton* ok_;
    QPushButton* add_;
    QPushButton* delete_ = nullptr;
    QPushButton* import_ = nullptr;
};

class TWzdmform : public GoodsRecordForm {
    Q_OBJECT
public:
    explicit TWzdmform(QWidget* parent = nullptr) : GoodsRecordForm(false, parent) {}
};

class TWzdm_addform : public GoodsRecordForm {
    Q_OBJECT
public:
    explicit TWzdm_addform(QWidget* parent = nullptr) : GoodsRecordForm(true, parent) {}
};

// 图书资料 search window.
class TWzdm_cxform : public SearchWindow {
    Q_OBJECT
public:
    explicit TWzdm_cxform(QWidget* parent = nullptr);

private:
    QList<Record> search(const QString& text) override;
    void showMatch(int row) override;
    void okBitBtnClick();
    void deleteBitBtnClick();

    bool entry_ = false;
    GoodsBoxes* boxes_;
    QPushButton* ok_;
    QPushButton* delete_;
};

} // namespace kolva::masterdata
