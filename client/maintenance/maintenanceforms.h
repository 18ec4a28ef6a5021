#pragma once
#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QRadioButton;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class QTableWidget;

namespace kolva {
class Db;
}

namespace kolva::maintenance {

// The windows of database maintenance. Each gathers input, calls a service of this folder and shows
// what came of it. Backup, restore and clearing end the program when they close, so that it starts
// again on the database as it now is.

// Registers the windows with the command gate and the day's backup as work of the main window's closing.
void registerWindows();

// A window after which the program ends, however it is closed (as closing the log-on window does).
class ProgramEndingWindow : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    void done(int r) override;

protected:
    // Whether closing it ends the program (always, unless a window says otherwise).
    bool endsProgram_ = true;
};

// 数据备份.
class TbackupForm : public ProgramEndingWindow {
    Q_OBJECT
public:
    explicit TbackupForm(QWidget* parent = nullptr);
    void okBitBtnClick();
    void folderBitBtnClick();

private:
    QLineEdit* backupEdit_;
    QLabel* label3_;
    QPushButton* ok_;
};

// 数据恢复.
class TrestoreForm : public ProgramEndingWindow {
    Q_OBJECT
public:
    explicit TrestoreForm(QWidget* parent = nullptr);
    void okBitBtnClick();

private:
    QLabel* restoreLabel_;
    QPushButton* ok_;
};

// 数据校验及升级.
class Tdatabase_checkForm : public QDialog {
    Q_OBJECT
public:
    explicit Tdatabase_checkForm(QWidget* parent = nullptr);
    void database_checkBitBtnClick();
    void updateBitBtnClick();

private:
    QLabel* tjLabel_;
    QProgressBar* progress_;
};

// 系统维护工具: deleting one document.
class Tdelete_codeForm : public QDialog {
    Q_OBJECT
public:
    explicit Tdelete_codeForm(QWidget* parent = nullptr);
    void okBitBtnClick();

private:
    QComboBox* functionBox_;
    QLineEdit* codeEdit_;
    QLineEdit* remarksEdit_;
};

// 删除单据日志.
class Tdelete_recordForm : public QDialog {
    Q_OBJECT
public:
    explicit Tdelete_recordForm(QWidget* parent = nullptr);
    void printBitBtnClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QTableWidget* grid_;
    bool shown_ = false;
};

// 清空数据库.
class Tclear_db_allForm : public ProgramEndingWindow {
    Q_OBJECT
public:
    explicit Tclear_db_allForm(QWidget* parent = nullptr);
    void clear_db_alltempBitBtnClick();
    void clear_db_allBitBtnClick();

private:
    void clear(bool keepMaster, const QString& question);
};

// 库存校验.
class Tkc_name_allForm : public QDialog {
    Q_OBJECT
public:
    explicit Tkc_name_allForm(QWidget* parent = nullptr);
    void findBitBtnClick();
    void out_dataBitBtnClick();

private:
    void showBalances();

    QTableView* grid_;
    QSqlQueryModel* model_;
    QLabel* tjLabel_;
    QLabel* wait_;
    QProgressBar* progress_;
};

// 进货单价查询 and 销售单价查询: one window, two sides.
class TpriceForm : public QDialog {
    Q_OBJECT
public:
    TpriceForm(bool sales, QWidget* parent);
    void findBitBtnClick();
    void selewzdmBitBtnClick();
    void selePartyBitBtnClick();

private:
    bool sales_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLineEdit* goods_;
    QCheckBox* partyCheck_;
    QLineEdit* party_;
    QCheckBox* departmentCheck_;
    QComboBox* department_;
    QCheckBox* personCheck_;
    QComboBox* person_;
    QTableWidget* grid_;
    QLineEdit* max_;
    QLineEdit* min_;
    QLineEdit* average_;
};

class Tgfdm_priceForm : public TpriceForm {
    Q_OBJECT
public:
    explicit Tgfdm_priceForm(QWidget* parent = nullptr) : TpriceForm(false, parent) {}
};
class Txfdm_priceForm : public TpriceForm {
    Q_OBJECT
public:
    explicit Txfdm_priceForm(QWidget* parent = nullptr) : TpriceForm(true, parent) {}
};

// 数据迁移: a shop's old database copied in, from the old server's export folder or from the server itself.
// After a migration the program ends when the window closes, so that the operators log on anew.
class TmigrateForm : public ProgramEndingWindow {
    Q_OBJECT
public:
    TmigrateForm(Db& db, QWidget* parent = nullptr);
    void okBitBtnClick();
    void folderBitBtnClick();

private:
    Db& db_;
    QRadioButton* files_;
    QRadioButton* server_;
    QLineEdit* folder_;
    QLineEdit* host_;
    QLineEdit* database_;
    QLineEdit* login_;
    QLineEdit* password_;
    QLabel* tjLabel_;
    QProgressBar* progress_;
    QTableWidget* grid_;
    QPlainTextEdit* notes_;
    QPushButton* ok_;
    QPushButton* quit_;
};

} // namespace kolva::maintenance
