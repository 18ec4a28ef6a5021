#pragma once
#include "windows.h"
#include "codelistservice.h"

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QSqlTableModel;
class QTableView;

namespace kolva {

class CodeListModel;

// A code list typed straight into a grid. The grid sorts by a clicked column title; what the clerk
// deletes or edits is the row shown. What differs between the lists is the CodeListKind of the window
// class.
class CodeListGridForm : public QDialog {
    Q_OBJECT
public:
    const CodeListKind& kind() const { return kind_; }
    // The rows in stored order (the grid shows them through a sorting proxy).
    CodeListModel* model() const { return model_; }
    QTableView* gridView() const { return grid_; }

    void addBitBtnClick();
    void okBitBtnClick();
    void deleteBitBtnClick();
    void out_dataBitBtnClick();
    void in_dataBitBtnClick();
    void helpBitBtnClick();

    // Closing drops what was typed but not confirmed.
    void done(int result) override;

protected:
    CodeListGridForm(const QString& windowClass, QWidget* parent);

private:
    void FormActivate();
    // Reads the stored rows again and fits the columns; a failure is reported.
    bool reload();
    // First, prior, next, last, insert, delete, post, cancel, refresh.
    void navigatorButtons(QWidget* bar);
    // Writes the typed rows in one transaction: a value the list would hold twice is refused and nothing
    // is stored; a failure is reported and the rows stay in the grid.
    bool submit();

    const CodeListKind& kind_;
    CodeListModel* model_;
    QTableView* grid_;
    QWidget* navigator_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* ok_;
    QPushButton* add_;
    QPushButton* delete_;
};

class TunitsForm : public CodeListGridForm {
    Q_OBJECT
public:
    explicit TunitsForm(QWidget* parent = nullptr) : CodeListGridForm(QStringLiteral("TunitsForm"), parent) {}
};

class TregionForm : public CodeListGridForm {
    Q_OBJECT
public:
    explicit TregionForm(QWidget* parent = nullptr)
        : CodeListGridForm(QStringLiteral("TregionForm"), parent) {}
};

class TsfkForm : public CodeListGridForm {
    Q_OBJECT
public:
    explicit TsfkForm(QWidget* parent = nullptr) : CodeListGridForm(QStringLiteral("TsfkForm"), parent) {}
};

class TrmbForm : public CodeListGridForm {
    Q_OBJECT
public:
    explicit TrmbForm(QWidget* parent = nullptr) : CodeListGridForm(QStringLiteral("TrmbForm"), parent) {}
};

class TbaseForm : public CodeListGridForm {
    Q_OBJECT
public:
    explicit TbaseForm(QWidget* parent = nullptr) : CodeListGridForm(QStringLiteral("TbaseForm"), parent) {}
};

// A code list kept one row at a time in two boxes, with navigation buttons and a grid of every row.
// The boxes are read-only until "增加".
class CodeListRecordForm : public ui::WorkWindow {
    Q_OBJECT
public:
    const CodeListKind& kind() const { return kind_; }
    QSqlTableModel* model() const { return model_; }
    // The row of the table object the boxes show (-1: none) and whether they hold a new row.
    int currentRow() const { return current_; }
    bool adding() const { return adding_; }

    void firstBitBtnClick();
    void priorSpeedButtonClick();
    void nextBitBtnClick();
    void lastBitBtnClick();
    void addBitBtnClick();
    void okBitBtnClick();
    void deleteBitBtnClick();
    // Shows a row of the grid in the boxes (a click on the grid).
    void DBGrid1CellClick(int row);

protected:
    CodeListRecordForm(const QString& windowClass, QWidget* parent);
    // A new row typed but not stored is not thrown away without a question.
    bool unsavedWork() const override;

private:
    void FormActivate();
    void entryRightTest();
    void setBoxesReadOnly(bool readOnly);
    void clearBoxes();
    void showRow(int row);
    CodeListRow rowAt(int row) const;
    int findRow(const CodeListRow& row) const;
    // The table-object row shown at that grid row; the grid row of the current row.
    int rowAtView(int viewRow) const;
    int viewRowOfCurrent() const;

    const CodeListKind& kind_;
    QSqlTableModel* model_;
    QTableView* grid_;
    QLineEdit* first_;
    QLineEdit* second_;
    QPushButton* ok_;
    QPushButton* add_;
    bool entry_ = false;
    int current_ = -1;
    bool adding_ = false;
    bool syncing_ = false;
};

class TdepartmentForm : public CodeListRecordForm {
    Q_OBJECT
public:
    explicit TdepartmentForm(QWidget* parent = nullptr)
        : CodeListRecordForm(QStringLiteral("TdepartmentForm"), parent) {}
};

class TckForm : public CodeListRecordForm {
    Q_OBJECT
public:
    explicit TckForm(QWidget* parent = nullptr) : CodeListRecordForm(QStringLiteral("TckForm"), parent) {}
};

// Registers the code-list, company, employee and help windows with the command table.
void registerCodeListWindows();

} // namespace kolva
