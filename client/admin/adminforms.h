#pragma once
#include "rights.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSqlTableModel;
class QStandardItemModel;
class QTableView;
class QTabWidget;

namespace kolva {

// 授权: which employees may use the program.
class TEmpowersForm : public QDialog {
    Q_OBJECT
public:
    explicit TEmpowersForm(QWidget* parent = nullptr);
    void okBitBtnClick();
    QSqlTableModel* model() const { return model_; }

private:
    QSqlTableModel* model_;
    QTableView* grid_;
};

// 权限设置: rights per operator and kind.
class Tempower1Form : public QDialog {
    Q_OBJECT
public:
    explicit Tempower1Form(QWidget* parent = nullptr);
    // Loads the boxes of a work-list row (the grid's current row).
    void selectRow(int row);
    void okBitBtnClick();
    void allBitBtnClick();
    void noallBitBtnClick();
    int rowCount() const { return rows_.size(); }

private:
    void dbtocheckbox();

    QList<WorkRow> rows_;
    int current_ = -1;
    QStandardItemModel* list_;
    QTableView* grid_;
    QTabWidget* tabs_;
    QHash<QString, QCheckBox*> boxes_; // by rights word
};

// 修改口令: the operator changes his own password.
class Tchg_passwForm : public QDialog {
    Q_OBJECT
public:
    explicit Tchg_passwForm(QWidget* parent = nullptr);
    void yesBitBtnClick();

private:
    QLabel* nameLabel_;
    QLineEdit* old_;
    QLineEdit* new_;
    QLineEdit* confirm_;
};

// 设置所有用户密码: the super user sets employees' passwords (stored ones are never shown).
class Tchg_passw_allForm : public QDialog {
    Q_OBJECT
public:
    explicit Tchg_passw_allForm(QWidget* parent = nullptr);
    void okBitBtnClick();
    void refreshBitBtnClick();
    QStandardItemModel* model() const { return model_; }

private:
    QStandardItemModel* model_;
};

// 功能设置: three switches written to function.txt.
class Tfunction_setForm : public QDialog {
    Q_OBJECT
public:
    explicit Tfunction_setForm(QWidget* parent = nullptr);
    void yesBitBtnClick();

private:
    QRadioButton* inFkNo_;
    QRadioButton* showNo_;
    QRadioButton* showSkNo_;
};

namespace admin {
// Registers the administration windows with the command table.
void registerWindows();
} // namespace admin

} // namespace kolva
