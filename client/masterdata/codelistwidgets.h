#pragma once
#include <QObject>
#include <QPushButton>
#include <QString>

#include <functional>
#include <vector>

class QBoxLayout;
class QGridLayout;
class QSqlTableModel;
class QTableView;
class QWidget;

namespace kolva {
class Error;
struct CodeListColumn;
} // namespace kolva

// Small pieces the code-list, company and employee windows share.
namespace kolva::codelist {

// A push button named for tests; Enter on it clicks it, and it is never a dialog's default button, so
// Enter in a box does not press it.
QPushButton* button(QWidget* parent, QBoxLayout* row, const QString& name, const QString& text);
QTableView* grid(QWidget* parent);
// Shows only these columns of the model, with their titles.
void showColumns(QTableView* grid, QSqlTableModel* model, const std::vector<CodeListColumn>& columns,
                 int width);

// "第一条", "上一条", "下一条", "最后一条" calling the form's navigation slots.
template <class Form> void navigationButtons(Form* form, QBoxLayout* row) {
    QObject::connect(button(form, row, QStringLiteral("firstBitBtn"), QStringLiteral("第一条")),
                     &QPushButton::clicked, form, &Form::firstBitBtnClick);
    QObject::connect(button(form, row, QStringLiteral("priorSpeedButton"), QStringLiteral("上一条")),
                     &QPushButton::clicked, form, &Form::priorSpeedButtonClick);
    QObject::connect(button(form, row, QStringLiteral("nextBitBtn"), QStringLiteral("下一条")),
                     &QPushButton::clicked, form, &Form::nextBitBtnClick);
    QObject::connect(button(form, row, QStringLiteral("lastBitBtn"), QStringLiteral("最后一条")),
                     &QPushButton::clicked, form, &Form::lastBitBtnClick);
}

// Labelled boxes two to a row; a wide box takes a row of its own.
class TwoColumnForm {
public:
    explicit TwoColumnForm(QGridLayout* grid);
    void add(const QString& label, QWidget* box, bool wide);
    int rows() const { return col_ == 0 ? row_ : row_ + 1; }

private:
    QGridLayout* grid_;
    int row_ = 0;
    int col_ = 0;
};

// Tells the operator about a failure: a database fault by the recovery message, anything else by its text.
void report(const Error& e);
// Runs action when Enter or Return is pressed in w (the key goes no further).
void onEnter(QWidget* w, std::function<void()> action);
// The operator of this client (name.txt), "" when nobody is recorded.
// True for the super user and for an operator holding the entry right ("录入") on word.
bool holdsEntryRight(const QString& word);

} // namespace kolva::codelist
