/*
 * Builds the two kinds of code-list windows and registers the window classes. CodeListGridForm
 * edits a CodeListModel in a grid: typed values stay in the model until OK, which drops blank new
 * rows, checks duplicates and stores inside one transaction, then reselects; deleting removes one
 * row by its identity in its own transaction; import and export go through the CSV functions
 * chosen by table name. CodeListRecordForm shows a shared table object in a read-only grid with
 * two line edits: navigation and clicks copy the chosen row into the boxes, OK checks and saves
 * through CodeListService, and delete goes by the name box's text.
 */
#include "codelists.h"
#include "basiclists.h"
#include "codelistboxes.h"
#include "codelistexchange.h"
#include "codelistmodel.h"
#include "codelistwidgets.h"
#include "commands.h"
#include "csv.h"
#include "companyform.h"
#include "db.h"
#include "employeeform.h"
#include "errors.h"
#include "gridsort.h"
#include "grobals.h"
#include "messages.h"
#include "messageservice.h"
#include "printlabels.h"
#include "remarksform.h"
#include "tdm1.h"

#include <QCoreApplication>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kolva {

namespace {

// Shown when the record window's table object fails to select.
const QString kDbFault = QStringLiteral("数据库出错,恢复原来数据库");
const QString kCsvFilter = QStringLiteral("csv file (*.csv)");

// The CSV files of the lists that have them.
struct Exchange {
    ImportResult (*import)(Db&, const QString&, const ImportProgress&);
    int (*exportTo)(Db&, const QString&);
};

// Only "region" picks the region functions; every other table gets the unit ones. The import and
// export buttons exist only for kinds with a header word.
Exchange exchangeOf(const QString& table) {
    if (table == QLatin1String("region"))
        return {&masterdata::importCsv_regions, &masterdata::exportCsv_regions};
    return {&masterdata::importCsv_units, &masterdata::exportCsv_units};
}

// A number typed into a grid cell: any finite decimal, an empty cell stores 0.
class NumberDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A C-locale validator in standard notation takes "." as the decimal point whatever the system
    // locale, and refuses exponents.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(parent);
        auto* v = new QDoubleValidator(e);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(QLocale::c());
        e->setValidator(v);
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QVariant v = index.data(Qt::EditRole);
        // Shows the number with 15 significant digits, the same as the model's display text, so
        // starting an edit does not change how the value reads.
        static_cast<QLineEdit*>(editor)->setText(v.isNull() ? QString()
                                                            : QString::number(v.toDouble(), 'g', 15));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        bool ok = false;
        const double v = csv::number(static_cast<QLineEdit*>(editor)->text(), &ok);
        if (!ok) {
            // Not a finite number (half-typed text the validator let through): the cell keeps its value.
            messages().inform(QStringLiteral("请输入数字"));
            return;
        }
        model->setData(index, v);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Numbers are right-aligned in their cells.
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

} // namespace

// --- grid windows

CodeListGridForm::CodeListGridForm(const QString& windowClass, QWidget* parent)
    : QDialog(parent), kind_(codeListKind(windowClass)),
      model_(new CodeListModel(Tdm1::instance().db(), kind_, this)) {
    // The object name is the window class without its first letter, e.g. "TunitsForm" gives
    // "unitsForm".
    setObjectName(windowClass.mid(1));
    setWindowTitle(kind_.caption);
    // Width grows by 150 per column plus 160, at least 380: two columns give 460, one column gives
    // 310 and so 380.
    resize(std::max(380, 150 * int(kind_.columns.size()) + 160), 420);

    auto* h = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    grid_ = codelist::grid(this);
    // The grid may be sorted, so later code maps grid rows to model rows with viewIndex and
    // sourceRow.
    sortable(grid_, model_);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    for (int c = 0; c < model_->columnCount(); ++c)
        if (model_->isNumberColumn(c))
            grid_->setItemDelegateForColumn(c, new NumberDelegate(grid_));
    left->addWidget(grid_, 1);
    // The navigator bar is built only for kinds that ask for it; navigator_ stays null otherwise
    // and FormActivate checks for that.
    if (kind_.navigator) {
        auto* navigator = new QWidget(this);
        navigator->setObjectName(QStringLiteral("DBNavigator1"));
        navigatorButtons(navigator);
        left->addWidget(navigator);
        navigator_ = navigator;
    }
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->hide();
    left->addWidget(progress_);
    h->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    ok_ = codelist::button(this, buttons, QStringLiteral("okBitBtn"), kind_.okCaption);
    add_ = codelist::button(this, buttons, QStringLiteral("addBitBtn"), QStringLiteral("增加"));
    delete_ = codelist::button(this, buttons, QStringLiteral("deleteBitBtn"), QStringLiteral("删除"));
    connect(ok_, &QPushButton::clicked, this, &CodeListGridForm::okBitBtnClick);
    connect(add_, &QPushButton::clicked, this, &CodeListGridForm::addBitBtnClick);
    connect(delete_, &QPushButton::clicked, this, &CodeListGridForm::deleteBitBtnClick);
    // Export, import and help appear only for kinds with a header word, the same kinds exchangeOf
    // serves.
    if (!kind_.headerWord.isEmpty()) {
        buttons->addSpacing(12);
        connect(codelist::button(this, buttons, QStringLiteral("out_dataBitBtn"), QStringLiteral("导出数据")),
                &QPushButton::clicked, this, &CodeListGridForm::out_dataBitBtnClick);
        connect(codelist::button(this, buttons, QStringLiteral("in_dataBitBtn"), QStringLiteral("导入数据")),
                &QPushButton::clicked, this, &CodeListGridForm::in_dataBitBtnClick);
        connect(codelist::button(this, buttons, QStringLiteral("helpBitBtn"), QStringLiteral("帮助")),
                &QPushButton::clicked, this, &CodeListGridForm::helpBitBtnClick);
    }
    buttons->addStretch();
    connect(codelist::button(this, buttons, QStringLiteral("quitBitBtn"), QStringLiteral("退出")),
            &QPushButton::clicked, this, &QDialog::reject);
    h->addLayout(buttons);

    // Loads the rows and applies the entry right once the widgets exist.
    FormActivate();
}

void CodeListGridForm::navigatorButtons(QWidget* bar) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // Each button calls action through connect with this as context, so no click runs after the
    // form is gone.
    auto tool = [&](const char* name, const char* text, const char* tip, auto action) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(tip));
        b->setMinimumSize(30, 26);
        row->addWidget(b);
        connect(b, &QToolButton::clicked, this, action);
    };
    // Moves along the rows as the grid shows them.
    auto go = [this](int viewRow) {
        const int rows = grid_->model()->rowCount();
        if (rows == 0)
            return;
        const int col = std::max(0, grid_->currentIndex().column());
        grid_->setCurrentIndex(grid_->model()->index(std::clamp(viewRow, 0, rows - 1), col));
    };
    tool("First", "|◀", "第一条", [go] { go(0); });
    tool("Prior", "◀", "上一条", [this, go] { go(grid_->currentIndex().row() - 1); });
    tool("Next", "▶", "下一条", [this, go] { go(grid_->currentIndex().row() + 1); });
    tool("Last", "▶|", "最后一条", [this, go] { go(grid_->model()->rowCount() - 1); });
    tool("Insert", "＋", "增加", [this] { addBitBtnClick(); });
    tool("Delete", "－", "删除", [this] { deleteBitBtnClick(); });
    tool("Post", "✔", "保存", [this] { okBitBtnClick(); });
    // Cancel and Refresh both reselect, dropping whatever was typed.
    tool("Cancel", "✘", "取消", [this] { reload(); });
    tool("Refresh", "⟳", "刷新", [this] { reload(); });
    row->addStretch();
}

// Reports a failed select and returns false; columns are fitted only after a successful one.
bool CodeListGridForm::reload() {
    try {
        model_->select();
    } catch (const Error& e) {
        codelist::report(e);
        return false;
    }
    fitColumns(grid_, 260);
    return true;
}

void CodeListGridForm::FormActivate() {
    reload();
    // An empty rights word means no check. Without the right, the buttons, cell editing and the
    // navigator are disabled.
    if (!kind_.rightsWord.isEmpty() && !codelist::holdsEntryRight(kind_.rightsWord)) {
        ok_->setEnabled(false);
        add_->setEnabled(false);
        delete_->setEnabled(false);
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        if (navigator_)
            navigator_->setEnabled(false);
    }
    // An empty list gets a blank row to type into only when adding is allowed; if nothing is
    // typed, dropBlankNewRows removes it before any store.
    if (kind_.appendWhenEmpty && model_->rowCount() == 0 && add_->isEnabled())
        model_->appendRow();
    // Puts the cursor on the first row as the grid shows it.
    if (grid_->model()->rowCount() > 0)
        grid_->setCurrentIndex(grid_->model()->index(0, 0));
}

// Nothing unsaved: true without opening a transaction. Duplicates are checked in the same
// transaction as the store. On duplicates only the first message is shown and the transaction is
// left uncommitted, so nothing is stored.
bool CodeListGridForm::submit() {
    if (!model_->isDirty())
        return true;
    Db& db = Tdm1::instance().db();
    try {
        Db::Transaction tx(db);
        // A value the list would hold twice is refused; nothing is stored then.
        const QStringList twice = model_->duplicates();
        if (!twice.isEmpty()) {
            messages().inform(twice.first());
            return false;
        }
        model_->store();
        tx.commit();
        return true;
    } catch (const Error& e) {
        codelist::report(e);
        return false;
    }
}

void CodeListGridForm::addBitBtnClick() {
    model_->dropBlankNewRows();
    // Blank new rows are dropped first so repeated clicks do not pile up empty rows; the new model
    // row is mapped to its place in a possibly sorted grid, and editing starts at once.
    const QModelIndex at = viewIndex(grid_, model_->index(model_->appendRow(), 0));
    grid_->setCurrentIndex(at);
    grid_->scrollTo(at);
    grid_->setFocus();
    grid_->edit(at);
}

void CodeListGridForm::okBitBtnClick() {
    model_->dropBlankNewRows();
    // Reselects only after a successful store; on failure the typed rows stay in the model so they
    // can be corrected.
    if (submit())
        reload();
}

void CodeListGridForm::deleteBitBtnClick() {
    const QModelIndex cur = grid_->currentIndex();
    // The grid row is mapped to the model row; a negative row, as when no cell is current, does
    // nothing.
    const int row = sourceRow(grid_, cur);
    if (row < 0 || model_->rowCount() == 0)
        return;
    if (!messages().confirm(QStringLiteral("确定要删除吗?"), QStringLiteral("操作提示")))
        return;
    Db& db = Tdm1::instance().db();
    try {
        Db::Transaction tx(db);
        model_->removeRowAt(row); // that row only, by its identity
        tx.commit();
    } catch (const Error& e) {
        codelist::report(e);
        // The grid is reselected after a failure, since the row may already be gone from the
        // table.
        reload();
    }
}

void CodeListGridForm::out_dataBitBtnClick() {
    Db& db = Tdm1::instance().db();
    const Exchange ex = exchangeOf(kind_.table);
    try {
        // An empty list exports nothing, without asking for a file.
        if (basicListEmpty(db, kind_.table))
            return;
        const QString path = ui::service().saveFileName(QStringLiteral("导出数据"), kCsvFilter);
        if (path.isEmpty())
            return;
        ex.exportTo(db, csv::withCsvSuffix(path));
    } catch (const Error& e) {
        codelist::report(e);
    }
}

void CodeListGridForm::in_dataBitBtnClick() {
    const QString path = ui::service().openFileName(QStringLiteral("导入数据"), kCsvFilter);
    if (path.isEmpty())
        return;
    progress_->setValue(0);
    progress_->show();
    try {
        // The callback sizes and fills the bar and processes pending events except user input, so
        // the bar repaints while clicks and keys wait until the import ends.
        exchangeOf(kind_.table).import(Tdm1::instance().db(), path, [this](int done, int total) {
            progress_->setMaximum(total);
            progress_->setValue(done);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error& e) {
        codelist::report(e);
    }
    progress_->hide();
    // Runs FormActivate again so the imported rows show and the entry right is applied again.
    FormActivate();
}

void CodeListGridForm::helpBitBtnClick() {
    TremarksForm help(this);
    help.exec();
}

void CodeListGridForm::done(int result) {
    QDialog::done(result);
}

// --- record windows

CodeListRecordForm::CodeListRecordForm(const QString& windowClass, QWidget* parent)
    : ui::WorkWindow(parent), kind_(codeListKind(windowClass)), model_(Tdm1::instance().table(kind_.tableObject)) {
    // As in the grid window, the object name drops the first letter of the window class.
    setObjectName(windowClass.mid(1));
    resize(520, 460);

    auto* v = new QVBoxLayout(this);
    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(10);
    auto box = [&](const CodeListBox& b, int row) {
        auto* e = new QLineEdit(this);
        e->setObjectName(b.objectName);
        auto* label = new QLabel(b.label, this);
        label->setBuddy(e);
        boxes->addWidget(label, row, 0, Qt::AlignRight);
        boxes->addWidget(e, row, 1);
        return e;
    };
    // The kind must list at least two boxes; only the first two are used.
    first_ = box(kind_.boxes[0], 0);
    second_ = box(kind_.boxes[1], 1);
    boxes->setColumnStretch(1, 1);
    v->addLayout(boxes);

    auto* nav = new QHBoxLayout;
    codelist::navigationButtons(this, nav);
    nav->addStretch();
    v->addLayout(nav);

    grid_ = codelist::grid(this);
    sortable(grid_, model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    codelist::showColumns(grid_, model_, kind_.columns, 200);
    v->addWidget(grid_, 1);
    // The grid may be sorted: a row of the grid is mapped to its row of the table object.
    connect(grid_, &QTableView::clicked, this,
            [this](const QModelIndex& i) { DBGrid1CellClick(sourceRow(grid_, i)); });
    // syncing_ is set while showRow moves the grid, so that move does not come back here as a
    // click.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                if (!syncing_ && i.isValid())
                    DBGrid1CellClick(sourceRow(grid_, i));
            });

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    add_ = codelist::button(this, actions, QStringLiteral("addBitBtn"), QStringLiteral("增加"));
    ok_ = codelist::button(this, actions, QStringLiteral("okBitBtn"), kind_.okCaption);
    connect(add_, &QPushButton::clicked, this, &CodeListRecordForm::addBitBtnClick);
    connect(ok_, &QPushButton::clicked, this, &CodeListRecordForm::okBitBtnClick);
    connect(codelist::button(this, actions, QStringLiteral("deleteBitBtn"), QStringLiteral("删除")),
            &QPushButton::clicked, this, &CodeListRecordForm::deleteBitBtnClick);
    connect(codelist::button(this, actions, QStringLiteral("quitBitBtn"), QStringLiteral("退出")),
            &QPushButton::clicked, this, &QDialog::reject);
    v->addLayout(actions);

    // Enter moves from the first box to the second, then to OK.
    codelist::onEnter(first_, [this] { second_->setFocus(); });
    codelist::onEnter(second_, [this] { ok_->setFocus(); });
    imefirstOnFocus(first_);
    if (kind_.imeOnSecond)
        imefirstOnFocus(second_);

    FormActivate();
}

// Unsaved only in the adding state and only when a box holds more than spaces.
bool CodeListRecordForm::unsavedWork() const {
    return adding_ && (!first_->text().trimmed().isEmpty() || !second_->text().trimmed().isEmpty());
}

void CodeListRecordForm::FormActivate() {
    setWindowTitle(kind_.caption + get_software_name());
    // A failed select shows kDbFault, and the window still goes on with whatever rows the table
    // object holds.
    if (!model_->select())
        messages().inform(kDbFault);
    fitColumns(grid_, 260);
    entryRightTest();
    clearBoxes();
    current_ = -1;
    adding_ = false;
    if (model_->rowCount() > 0)
        showRow(rowAtView(0));
    // Browsing starts read-only even with the entry right; an empty list that appends at once
    // becomes editable only with the right.
    setBoxesReadOnly(true);
    if (kind_.appendWhenEmpty && model_->rowCount() == 0) {
        // An empty list: the first row can be typed at once.
        adding_ = true;
        setBoxesReadOnly(!entry_);
    }
}

// Also unlocks the boxes when the right is held, which is how addBitBtnClick makes them editable.
void CodeListRecordForm::entryRightTest() {
    entry_ = codelist::holdsEntryRight(kind_.rightsWord);
    ok_->setEnabled(entry_);
    add_->setEnabled(entry_);
    setBoxesReadOnly(!entry_);
}

void CodeListRecordForm::setBoxesReadOnly(bool readOnly) {
    first_->setReadOnly(readOnly);
    second_->setReadOnly(readOnly);
}

void CodeListRecordForm::clearBoxes() {
    first_->clear();
    second_->clear();
}

// The two box columns of a model row, as text.
CodeListRow CodeListRecordForm::rowAt(int row) const {
    const QSqlRecord rec = model_->record(row);
    return {rec.value(kind_.boxes[0].column).toString(), rec.value(kind_.boxes[1].column).toString()};
}

// Searches from the last row, so when the same pair is stored twice the later one is found; -1
// when none matches.
int CodeListRecordForm::findRow(const CodeListRow& row) const {
    for (int r = model_->rowCount() - 1; r >= 0; --r)
        if (rowAt(r) == row)
            return r;
    return -1;
}

void CodeListRecordForm::showRow(int row) {
    // An out-of-range row, such as -1 from findRow, leaves the boxes and the grid as they were.
    if (row < 0 || row >= model_->rowCount())
        return;
    current_ = row;
    const CodeListRow values = rowAt(row);
    first_->setText(values.first);
    second_->setText(values.second);
    syncing_ = true; // the grid follows the boxes here, not the other way round
    // The name column's model index, mapped to the grid's possibly sorted view.
    const QModelIndex at =
        viewIndex(grid_, model_->index(row, model_->fieldIndex(kind_.boxes[0].column)));
    grid_->setCurrentIndex(at);
    grid_->selectRow(at.row());
    syncing_ = false;
}

// Navigation follows the rows in the order the grid shows them.
int CodeListRecordForm::rowAtView(int viewRow) const {
    return sourceRow(grid_, grid_->model()->index(viewRow, 0));
}

int CodeListRecordForm::viewRowOfCurrent() const {
    // -1 when no row is shown.
    return current_ < 0 ? -1 : viewIndex(grid_, model_->index(current_, 0)).row();
}

void CodeListRecordForm::firstBitBtnClick() {
    if (model_->rowCount() > 0) {
        adding_ = false;
        showRow(rowAtView(0));
    }
    setBoxesReadOnly(true);
}

void CodeListRecordForm::priorSpeedButtonClick() {
    if (model_->rowCount() > 0) {
        adding_ = false;
        const int at = viewRowOfCurrent();
        // at is -1 as well when nothing is shown, which gets the first-record message too.
        if (at <= 0)
            messages().inform(QStringLiteral("这是第一条记录"));
        else
            showRow(rowAtView(at - 1));
    }
    setBoxesReadOnly(true);
}

void CodeListRecordForm::nextBitBtnClick() {
    if (model_->rowCount() == 0)
        return;
    adding_ = false;
    const int at = viewRowOfCurrent();
    // With nothing shown, at is -1 and Next goes to view row 0 as long as a row exists.
    if (at >= model_->rowCount() - 1)
        messages().inform(QStringLiteral("这是最后一条记录"));
    else
        showRow(rowAtView(at + 1));
}

void CodeListRecordForm::lastBitBtnClick() {
    if (model_->rowCount() == 0)
        return;
    adding_ = false;
    if (viewRowOfCurrent() >= model_->rowCount() - 1)
        messages().inform(QStringLiteral("这是最后一条记录"));
    else
        showRow(rowAtView(model_->rowCount() - 1));
}

void CodeListRecordForm::DBGrid1CellClick(int row) {
    adding_ = false;
    showRow(row);
}

void CodeListRecordForm::addBitBtnClick() {
    // entryRightTest unlocks the boxes when the right is held.
    adding_ = true;
    clearBoxes();
    first_->setFocus();
    entryRightTest();
}

void CodeListRecordForm::okBitBtnClick() {
    const CodeListRow row{first_->text(), second_->text()};
    // Outside the adding state the boxes change the row they show; without one, they make a new row.
    std::optional<CodeListRow> editing;
    if (!adding_ && current_ >= 0)
        editing = rowAt(current_);
    try {
        CodeListService service(Tdm1::instance().db());
        const QStringList problems = service.check(kind_, row, editing);
        // Every problem is shown in turn, and nothing is saved.
        for (const QString& p : problems)
            messages().inform(p);
        if (!problems.isEmpty())
            return;
        service.save(kind_, row, editing);
    } catch (const Error& e) {
        codelist::report(e);
        return;
    }
    adding_ = false;
    // After reselecting, the saved row is found by its values, since its position may have
    // changed.
    model_->select();
    fitColumns(grid_, 260);
    showRow(findRow(row));
}

void CodeListRecordForm::deleteBitBtnClick() {
    if (model_->rowCount() == 0)
        return;
    if (!messages().confirm(QStringLiteral("确定要删除吗?"), QStringLiteral("操作提示")))
        return;
    // The view row is kept so the row now at that grid place is shown; deleting view row 4 of 5
    // shows the new view row 3.
    const int remembered = viewRowOfCurrent();
    // Deletes by the text of the name box, whichever row the grid highlights.
    Tdm1::instance().grobals().deletefromtable3(kind_.table, kind_.boxes[0].column, first_->text());
    model_->select();
    adding_ = false;
    current_ = -1;
    if (model_->rowCount() == 0)
        clearBoxes();
    else
        showRow(rowAtView(std::clamp(remembered, 0, model_->rowCount() - 1)));
}

// --- registration

void registerCodeListWindows() {
    // Each window class name maps to a function that builds that window under the given parent.
    registerWindow(QStringLiteral("TunitsForm"), [](QWidget* p) { return new TunitsForm(p); });
    registerWindow(QStringLiteral("TregionForm"), [](QWidget* p) { return new TregionForm(p); });
    registerWindow(QStringLiteral("TsfkForm"), [](QWidget* p) { return new TsfkForm(p); });
    registerWindow(QStringLiteral("TrmbForm"), [](QWidget* p) { return new TrmbForm(p); });
    registerWindow(QStringLiteral("TbaseForm"), [](QWidget* p) { return new TbaseForm(p); });
    registerWindow(QStringLiteral("TdepartmentForm"), [](QWidget* p) { return new TdepartmentForm(p); });
    registerWindow(QStringLiteral("TckForm"), [](QWidget* p) { return new TckForm(p); });
    registerWindow(QStringLiteral("TmycompanyForm"), [](QWidget* p) { return new TmycompanyForm(p); });
    registerWindow(QStringLiteral("TNameForm"), [](QWidget* p) { return new TNameForm(p); });
    registerWindow(QStringLiteral("TremarksForm"), [](QWidget* p) { return new TremarksForm(p); });
}

} // namespace kolva
