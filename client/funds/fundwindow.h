#pragma once
#include "funds.h"
#include "windows.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kolva::reports {
class ResultModel;
}

namespace kolva::funds {

using reports::ResultModel;

// The entry window of other income (Tzj2_inForm) or other expense (Tzj2_outForm): the entries of the
// chosen day in a grid, the boxes of the row shown, 增加 proposing the next free number, 存盘 storing
// the boxes as a new entry, and the voucher of the entry shown.
class FundEntryWindow : public ui::WorkWindow {
    Q_OBJECT
public:
    explicit FundEntryWindow(const funds::Side& side, QWidget* parent = nullptr);

    void loadDay();
    void addBitBtnClick();
    void okBitBtnClick();
    // Previews the voucher of the boxes; with pdfPath, writes it to that PDF file instead.
    void print(const QString& pdfPath = {});
    void first();
    void prior();
    void next();
    void last();
    // The rows of the grid: the day's stored entries, and the one being added.
    int rowCount() const { return int(rows_.size()); }
    int current() const { return current_; }

protected:
    bool unsavedWork() const override;

private:
    void showRow(int row);
    void clearBoxes();
    void applyRights();
    void refreshGrid();
    funds::Entry boxes() const;

    funds::Side side_;
    bool entryRight_ = false;
    QList<funds::Entry> rows_;
    bool adding_ = false; // the last row is the one being added
    int current_ = -1;
    QDateEdit* date_ = nullptr;
    QComboBox* department_ = nullptr;
    QLineEdit* brief_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* money_ = nullptr;
    QComboBox* name1_ = nullptr;
    QLineEdit* remarks_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* ok_ = nullptr;
    QTableView* grid_ = nullptr;
    ResultModel* model_ = nullptr;
};

// Registers both entry windows with the command table.
void registerWindows();

} // namespace kolva::funds
