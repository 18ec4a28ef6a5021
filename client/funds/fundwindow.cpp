/*
 * Builds the entry window for one Side: a form of boxes over a grid of the chosen day's entries,
 * and a row of buttons. rows_ holds the day as funds::day() read it, and the grid model is rebuilt
 * from it, so current_ indexes both the grid and rows_. Adding appends one blank placeholder entry
 * that adding_ tracks. Saving or changing the date reloads the day through loadDay(), which drops
 * that placeholder. The entry right read at construction decides whether the add and save buttons
 * and the text boxes are usable.
 */
#include "fundwindow.h"
#include "commands.h"
#include "db.h"
#include "grobals.h"
#include "messageservice.h"
#include "operatortexts.h"
#include "preview.h"
#include "printlabels.h"
#include "renderer.h"
#include "reportwindow.h"
#include "tdm1.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace kolva::funds {

using reports::ResultColumn;

namespace {
Db& dataDb() { return Tdm1::instance().db(); }

// Runs the query under guarded(), so a failing statement reaches no caller. The list then holds
// whatever rows were read before the failure, possibly none.
QStringList listOf(const QString& sql, const QVariantList& params = {}) {
    QStringList items;
    guarded([&] {
        QSqlQuery q = dataDb().exec(sql, params);
        while (q.next())
            items << q.value(0).toString();
    });
    return items;
}
} // namespace

FundEntryWindow::FundEntryWindow(const funds::Side& side, QWidget* parent) : ui::WorkWindow(parent), side_(side) {
    setObjectName(side_.windowClass());
    setWindowTitle(side_.caption() + get_software_name());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    // Each label takes grid column column*2 and its box the next one, spanning span cells. For
    // example, the summary at row 1, column 0, span 3 fills grid columns 1 to 3, beside the amount
    // box in grid column 5.
    auto labelled = [&](QWidget* w, const char* name, const QString& label, int row, int column, int span = 1) {
        w->setObjectName(QString::fromLatin1(name));
        w->setAccessibleName(label);
        auto* l = new QLabel(label, this);
        l->setBuddy(w);
        form->addWidget(l, row, column * 2);
        form->addWidget(w, row, column * 2 + 1, 1, span);
    };
    date_ = new QDateEdit(QDate::currentDate(), this);
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    labelled(date_, "DateTimePicker1", QStringLiteral("日期:"), 0, 0);
    department_ = new QComboBox(this);
    department_->setEditable(true);
    department_->setInsertPolicy(QComboBox::NoInsert);
    labelled(department_, "departmentBox", QStringLiteral("部门"), 0, 1);
    code_ = new QLineEdit(this);
    labelled(code_, "codeEdit", QStringLiteral("单号"), 0, 2);
    brief_ = new QLineEdit(this);
    labelled(brief_, "briefEdit", QStringLiteral("摘要"), 1, 0, 3);
    money_ = new QLineEdit(this);
    money_->setAlignment(Qt::AlignRight);
    labelled(money_, side_.income ? "in_moneyEdit" : "out_moneyEdit", side_.amountLabel(), 1, 2);
    name1_ = new QComboBox(this);
    name1_->setEditable(true);
    name1_->setInsertPolicy(QComboBox::NoInsert);
    labelled(name1_, "name1Box", QStringLiteral("经手人"), 2, 0);
    remarks_ = new QLineEdit(this);
    labelled(remarks_, "remarksEdit", QStringLiteral("备注"), 2, 1, 3);
    // Grid column 3 holds the department box and part of the summary and remark spans, so it takes
    // the spare width.
    form->setColumnStretch(3, 1);
    layout->addLayout(form);

    // The departments and, for the department chosen, its employees, each time the box is entered.
    ui::whenEntered(department_, [this] {
        // The typed text is kept first because clear() empties the edit text too. It is put back
        // after the refill, so entering the box never changes the department shown.
        const QString keep = department_->currentText();
        department_->clear();
        department_->addItems(listOf(QStringLiteral("SELECT department FROM department WHERE department IS NOT NULL AND "
                                                    "department <> '' ORDER BY department")));
        department_->setEditText(keep);
    });
    ui::whenEntered(name1_, [this] {
        const QString dept = department_->currentText().trimmed();
        // With no department typed, the employee list is left as it was.
        if (dept.isEmpty())
            return;
        const QString keep = name1_->currentText();
        name1_->clear();
        name1_->addItems(listOf(QStringLiteral("SELECT name FROM name WHERE department = ? ORDER BY code"), {dept}));
        name1_->setEditText(keep);
    });

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setAccessibleName(side_.caption());
    // The list is built once and copied for each window. The amount is keyed "money" rather than
    // by the table's money column, matching the key refreshGrid() writes.
    static const QList<ResultColumn> columns{
        {QStringLiteral("date1"), QStringLiteral("日期"), printing::NumberFormat::text(), Qt::AlignLeft, 90},
        {QStringLiteral("department"), QStringLiteral("部门"), printing::NumberFormat::text(), Qt::AlignLeft, 80},
        {QStringLiteral("brief"), QStringLiteral("摘要"), printing::NumberFormat::text(), Qt::AlignLeft, 200},
        {QStringLiteral("code1"), QStringLiteral("单号"), printing::NumberFormat::text(), Qt::AlignLeft, 110},
        {QStringLiteral("money"), QStringLiteral("金额"), printing::NumberFormat::money(), Qt::AlignRight, 90},
        {QStringLiteral("name1"), QStringLiteral("经手人"), printing::NumberFormat::text(), Qt::AlignLeft, 70},
        {QStringLiteral("remarks"), QStringLiteral("备注"), printing::NumberFormat::text(), Qt::AlignLeft, 120}};
    QList<ResultColumn> shown = columns;
    // Index 4 is the amount column; only its title differs between the two sides.
    if (!side_.income)
        shown[4].title = QStringLiteral("支出金额");
    model_ = new ResultModel(shown, this);
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int i = 0; i < shown.size(); ++i)
        grid_->setColumnWidth(i, shown[i].width);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // No sorting proxy sits between model and view, so the clicked model row is the index into
    // rows_.
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) { showRow(i.row()); });
    layout->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& text, void (FundEntryWindow::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // No button is auto-default, so Enter in a box presses none of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button("firstBitBtn", QStringLiteral("第一条"), &FundEntryWindow::first);
    button("priorSpeedButton", QStringLiteral("上一条"), &FundEntryWindow::prior);
    button("nextBitBtn", QStringLiteral("下一条"), &FundEntryWindow::next);
    button("lastBitBtn", QStringLiteral("最后一条"), &FundEntryWindow::last);
    buttons->addStretch();
    add_ = button("addBitBtn", QStringLiteral("增加"), &FundEntryWindow::addBitBtnClick);
    ok_ = button("okBitBtn", QStringLiteral("存盘"), &FundEntryWindow::okBitBtnClick);
    auto* printButton = new QPushButton(QStringLiteral("打印"), this);
    printButton->setObjectName(QStringLiteral("printBitBtn"));
    printButton->setAutoDefault(false);
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    buttons->addWidget(printButton);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("quitBitBtn"));
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &FundEntryWindow::reject);
    buttons->addWidget(quit);
    layout->addLayout(buttons);

    TgrobalsForm g(dataDb());
    // When the right cannot be read, the failure stays inside guarded() and entryRight_ keeps the
    // value it held before.
    guarded([&] { entryRight_ = holdsEntryRight(TgrobalsForm::currentOperator(), side_.word(), g); });
    applyRights();
    // The date signal is connected after the rights are applied, and loadDay() is called directly
    // for the first day. Every later date change reloads the day.
    connect(date_, &QDateEdit::dateChanged, this, &FundEntryWindow::loadDay);
    loadDay();
    resize(900, 520);
}

void FundEntryWindow::applyRights() {
    add_->setEnabled(entryRight_);
    ok_->setEnabled(entryRight_);
    // Only the four line edits turn read-only; the date and the two choice boxes stay editable
    // either way.
    for (QLineEdit* e : {brief_, code_, money_, remarks_})
        e->setReadOnly(!entryRight_);
}

funds::Entry FundEntryWindow::boxes() const {
    return {date_->date(),        department_->currentText(), brief_->text(), code_->text(),
            money_->text(),       name1_->currentText(),      remarks_->text()};
}

void FundEntryWindow::clearBoxes() {
    department_->setEditText(QString());
    name1_->setEditText(QString());
    for (QLineEdit* e : {brief_, code_, money_, remarks_})
        e->clear();
}

void FundEntryWindow::refreshGrid() {
    QList<QVariantMap> rows;
    for (const funds::Entry& e : rows_)
        rows << QVariantMap{{QStringLiteral("date1"), e.date},
                            {QStringLiteral("department"), e.department},
                            {QStringLiteral("brief"), e.brief},
                            {QStringLiteral("code1"), e.code},
                            {QStringLiteral("money"), e.amount.isEmpty() ? QVariant() : QVariant(e.amount.toDouble())},
                            {QStringLiteral("name1"), e.name1},
                            {QStringLiteral("remarks"), e.remarks}};
    model_->setRows(reports::Rows::fromMaps(rows));
}

void FundEntryWindow::loadDay() {
    rows_.clear();
    adding_ = false;
    current_ = -1;
    clearBoxes();
    guarded([&] { rows_ = funds::day(dataDb(), side_, date_->date()); });
    refreshGrid();
    // An empty day puts its first number in the number box, ready for a first entry. Otherwise the
    // first entry is shown.
    if (rows_.isEmpty())
        code_->setText(funds::firstNumber(date_->date()));
    else
        showRow(0);
}

void FundEntryWindow::showRow(int row) {
    // A row out of range only clears the boxes; current_ and the grid selection keep their values.
    if (row < 0 || row >= rows_.size()) {
        clearBoxes();
        return;
    }
    current_ = row;
    const funds::Entry& e = rows_[row];
    {
        const QSignalBlocker block(date_); // shows the row's date without loading that day again
        if (e.date.isValid())
            date_->setDate(e.date);
    }
    department_->setEditText(e.department);
    brief_->setText(e.brief);
    code_->setText(e.code);
    money_->setText(e.amount);
    name1_->setEditText(e.name1);
    remarks_->setText(e.remarks);
    grid_->selectRow(row);
}

void FundEntryWindow::first() {
    if (rows_.isEmpty()) {
        clearBoxes();
        return;
    }
    showRow(0);
    // Moving to the first or previous row locks the text boxes. addBitBtnClick() unlocks them
    // again through applyRights().
    for (QLineEdit* e : {brief_, code_, money_, remarks_})
        e->setReadOnly(true);
}

void FundEntryWindow::prior() {
    if (rows_.isEmpty())
        return;
    // current_ is -1 when no row is shown, and that also counts as being at the first row.
    if (current_ <= 0) {
        messages().inform(QStringLiteral("这是第一条记录"));
        return;
    }
    showRow(current_ - 1);
    for (QLineEdit* e : {brief_, code_, money_, remarks_})
        e->setReadOnly(true);
}

void FundEntryWindow::next() {
    if (rows_.isEmpty())
        return;
    if (current_ >= rows_.size() - 1) {
        messages().inform(QStringLiteral("这是最后一条记录"));
        return;
    }
    showRow(current_ + 1);
}

void FundEntryWindow::last() {
    if (rows_.isEmpty())
        return;
    // When the last row is already shown, this gives the last-record message instead of moving.
    if (current_ >= rows_.size() - 1) {
        messages().inform(QStringLiteral("这是最后一条记录"));
        return;
    }
    showRow(int(rows_.size()) - 1);
}

void FundEntryWindow::addBitBtnClick() {
    // The next number is worked out from the number shown before the boxes are cleared. If the
    // lookup fails, nothing in the window changes.
    const QString shown = code_->text();
    QString next;
    if (!guarded([&] { next = funds::nextFreeNumber(dataDb(), side_, shown, date_->date()); }))
        return;
    // Only one placeholder is appended per round of adding, and pressing add again reuses it. So a
    // day of 3 entries becomes 4 rows with current_ 3, however often the button is pressed.
    if (!adding_) {
        rows_ << funds::Entry{date_->date(), {}, {}, {}, {}, {}, {}};
        adding_ = true;
    }
    current_ = int(rows_.size()) - 1;
    refreshGrid();
    grid_->selectRow(current_);
    clearBoxes();
    code_->setText(next);
    applyRights();
    brief_->setFocus();
}

void FundEntryWindow::okBitBtnClick() {
    if (!entryRight_)
        return;
    const funds::Entry e = boxes();
    QStringList no;
    if (!guarded([&] { no = funds::refusals(dataDb(), side_, e); }))
        return;
    // Every refusal is shown, one message after another, and any refusal stops the save.
    for (const QString& t : no)
        messages().inform(t);
    if (!no.isEmpty())
        return;
    if (!guarded([&] { funds::save(dataDb(), side_, e); }))
        return; // nothing stored; the entry stays in the boxes
    // The day of the entry again, the saved entry shown.
    const QString code = e.code.trimmed();
    {
        // The date is set with signals blocked and loadDay() is called directly, so the day is
        // read exactly once whether or not the date changed. The reload also drops the placeholder
        // row and ends adding.
        const QSignalBlocker block(date_);
        date_->setDate(e.date);
    }
    loadDay();
    // The saved number is compared trimmed, as save() stored it.
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].code == code)
            showRow(i);
}

void FundEntryWindow::print(const QString& pdfPath) {
    // rows_ counts the placeholder too, so an unsaved entry can be printed while adding. The
    // voucher is built from the boxes, not from the stored row.
    if (rows_.isEmpty()) {
        messages().inform(texts::kNothingToPrint);
        return;
    }
    guarded([&] {
        const printing::Report v = funds::voucher(dataDb(), side_, boxes());
        const printing::RowList none;
        // An empty pdfPath opens the preview; any other path writes the voucher to that file.
        if (pdfPath.isEmpty())
            printing::preview(v, none, this);
        else
            printing::printToPdf(v, none, pdfPath);
    });
}

bool FundEntryWindow::unsavedWork() const {
    // Only an added entry with a summary or an amount counts as unsaved work. Changes to a stored
    // entry that is shown never do.
    return adding_ && (!brief_->text().trimmed().isEmpty() || !money_->text().trimmed().isEmpty());
}

void registerWindows() {
    // Registers one window class per side, and each factory captures its own Side by value.
    for (const bool income : {true, false}) {
        funds::Side side;
        side.income = income;
        registerWindow(side.windowClass(), [side](QWidget* parent) -> QDialog* { return new FundEntryWindow(side, parent); });
    }
}

} // namespace kolva::funds
