/*
 * A window for settlement documents: for the chosen party and status it lists open documents with
 * what each owed, has settled and still owes, and takes the amount settled now for each row, then
 * stores all of them under one number. rows_ holds the list; the grid model is rebuilt from it by
 * showRows and showRow, and the amount box mirrors the current row's amount. filling_ is raised
 * around each write made by code so the itemChanged and setAmount handlers skip it, and viewing_
 * marks that the grid shows another document's lines instead of rows_. editable_ separates a new
 * settlement being entered from a stored one shown read-only, and the DayNavigator steps through
 * the stored numbers of the date shown.
 */
#include "settlewindow.h"
#include "basecheck.h"
#include "commands.h"
#include "db.h"
#include "delegates.h"
#include "docheader.h"
#include "errors.h"
#include "grobals.h"
#include "messages.h"
#include "operatortexts.h"
#include "preview.h"
#include "printlabels.h"
#include "renderer.h"
#include "report.h"
#include "settleprint.h"
#include "shell.h"
#include "tdm1.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace kolva {

namespace {

// Column order of the list grid; showRow and RowDialog fill their six values in this order.
enum Col { Date, Doc, Owed, Settled, Open, Now };

QString cents(qint64 c) { return fromCents(c); }

// 编辑: the six figures of one list row; only the amount settled now is typed. Enter or Down in it
// moves to 存盘.
class RowDialog : public QDialog {
public:
    // The dialog edits its own copy row_; the caller reads row().now only after Accepted. Labels
    // come from dialogLabels by index, and a missing label is empty.
    RowDialog(const SettlementKind& kind, const SettleRow& row, QWidget* parent) : QDialog(parent), row_(row) {
        setObjectName(kind.texts.dialogName);
        setWindowTitle(QStringLiteral("编辑"));
        auto* form = new QFormLayout;
        const QStringList values{row.date.toString(QStringLiteral("yyyy-MM-dd")), row.doc, cents(row.owed),
                                 cents(row.settled), cents(row.open()), row.now};
        const QStringList names{"date1Edit", "codeEdit", "all_moneyEdit", "moneyedEdit", "unmoneyEdit", "sfk_moneyEdit"};
        // The first five boxes are read-only; only the sixth (index 5) is kept as now_.
        for (int i = 0; i < 6; ++i) {
            auto* e = new QLineEdit(values[i], this);
            e->setObjectName(names[i]);
            e->setReadOnly(i < 5);
            e->setAccessibleName(kind.texts.dialogLabels.value(i));
            form->addRow(kind.texts.dialogLabels.value(i), e);
            if (i == 5)
                now_ = e;
        }
        auto* v = new QVBoxLayout(this);
        v->addLayout(form);
        auto* buttons = new QHBoxLayout;
        ok_ = shell::button(this, buttons, QStringLiteral("okBitBtn"), QStringLiteral("存盘"));
        auto* quit = shell::button(this, buttons, QStringLiteral("quitBitBtn"), QStringLiteral("退出"));
        v->addLayout(buttons);
        // Checked on every edit, so a bad keystroke is reported at once.
        connect(now_, &QLineEdit::textEdited, this, [this] { numberTyped(); });
        now_->installEventFilter(this);
        // An invalid amount keeps the dialog open with focus back in the box; an accepted amount
        // is stored trimmed.
        connect(ok_, &QPushButton::clicked, this, [this] {
            if (!numberTyped()) {
                now_->setFocus();
                return;
            }
            row_.now = now_->text().trimmed();
            accept();
        });
        connect(quit, &QPushButton::clicked, this, &QDialog::reject);
        now_->setFocus();
    }
    const SettleRow& row() const { return row_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == now_ && e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // These keys are consumed even when the amount is invalid, so they never reach the
            // dialog's default handling.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
                if (numberTyped())
                    ok_->setFocus();
                return true;
            }
        }
        return QDialog::eventFilter(o, e);
    }

private:
    // An empty box or a number; otherwise says "请输入数字".
    bool numberTyped() {
        const QString t = now_->text().trimmed();
        // An empty box passes: it means nothing is settled now for that row.
        if (t.isEmpty() || TgrobalsForm::isfloat(t))
            return true;
        messages().inform(QStringLiteral("请输入数字"));
        return false;
    }

    SettleRow row_;
    QLineEdit* now_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace

SettlementWindow::SettlementWindow(const SettlementKind& kind, QWidget* parent) : ui::WorkWindow(parent), kind_(kind) {
    setObjectName(kind_.word + QStringLiteral("Form"));
    // The store and navigator exist before build, which uses store_->documents().
    store_ = std::make_unique<SettlementStore>(Tdm1::instance().db(), kind_);
    day_ = std::make_unique<DayNavigator>(store_->documents());
    build();
    // Without base_writed the window stays read-only with only 退出 enabled, and no day is loaded.
    if (!base_writed(this)) {
        setEditable(false);
        for (QPushButton* b : findChildren<QPushButton*>())
            b->setEnabled(b->objectName() == QLatin1String("quitBitBtn"));
        return;
    }
    loadDay();
}

SettlementWindow::~SettlementWindow() {
    // Drops every connection from the children to this window, and all of the header panel's, so
    // signals sent while children are destroyed do not run this window's handlers.
    for (QObject* o : findChildren<QObject*>())
        o->disconnect(this);
    if (header_)
        header_->disconnect();
}

void SettlementWindow::build() {
    const DocumentKind& doc = kind_.header;
    setWindowTitle(doc.labels.caption + get_software_name());
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(1060, 640);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 2);

    shell::HeaderGrid grid(this);
    date_ = shell::dateBox(this, QStringLiteral("DateTimePicker1"));
    grid.place(doc.labels.date, date_);
    QWidget* codeRow = nullptr;
    QPushButton* find = nullptr;
    code_ = shell::numberBox(this, &codeRow, &find);
    grid.place(doc.labels.number, codeRow);
    // The callback refers to the local grid, so it is valid only while build runs.
    header_ = new HeaderPanel(doc, store_->documents(), this,
                              [&grid](const QString& label, QWidget* field, int span) { grid.place(label, field, span); });
    inputDate_ = shell::dateBox(this, QStringLiteral("inputDateTimePicker"));
    grid.place(QStringLiteral("录入日期"), inputDate_);
    amount_ = new QLineEdit(this);
    amount_->setObjectName(QStringLiteral("sfk_moneyEdit"));
    amount_->setAlignment(Qt::AlignRight);
    grid.place(kind_.texts.amountLabel, amount_);
    status_ = new QComboBox(this);
    status_->setObjectName(QStringLiteral("sfk_statusBox"));
    status_->addItems(kind_.texts.statuses);
    grid.place(kind_.texts.statusLabel, status_);
    root->addLayout(grid.layout());

    model_ = new QStandardItemModel(this);
    grid_ = new ui::TabLeavingTable(this); // Tab leaves the list: no keyboard trap
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    grid_->setAccessibleName(doc.labels.caption);
    grid_->setToolTip(QStringLiteral("双击鼠标左键选择物资名称"));
    grid_->setAlternatingRowColors(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setDefaultSectionSize(24);
    grid_->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(grid_, 1);

    auto* commands = new QHBoxLayout;
    auto* ok = shell::button(this, commands, QStringLiteral("okBitBtn"), QStringLiteral("存盘"), QKeySequence(Qt::Key_F2));
    auto* write = shell::button(this, commands, QStringLiteral("writeBitBtn"), QStringLiteral("编辑"), QKeySequence(Qt::Key_F4));
    auto* printButton = shell::button(this, commands, QStringLiteral("printBitBtn"), QStringLiteral("打印"),
                                      QKeySequence(Qt::CTRL | Qt::Key_P));
    commands->addStretch();
    auto* quit = shell::button(this, commands, QStringLiteral("quitBitBtn"), QStringLiteral("退出"));
    quit->setToolTip(QStringLiteral("退出 (Esc)"));
    root->addLayout(commands);

    auto* nav = new QHBoxLayout;
    auto* first = shell::button(this, nav, QStringLiteral("firstBitBtn"), QStringLiteral("第一张单"));
    auto* prior = shell::button(this, nav, QStringLiteral("priorSpeedButton"), QStringLiteral("上一张单"));
    auto* next = shell::button(this, nav, QStringLiteral("nextBitBtn"), QStringLiteral("下一张单"));
    auto* last = shell::button(this, nav, QStringLiteral("lastBitBtn"), QStringLiteral("最后一张单"));
    auto* append = shell::button(this, nav, QStringLiteral("appendBitBtn"), QStringLiteral("增加一张单"),
                                 QKeySequence(Qt::CTRL | Qt::Key_N));
    auto* view = shell::button(this, nav, kind_.texts.viewObjectName, kind_.texts.viewDocument);
    shell::linkButtons(this, nav, doc.links);
    nav->addStretch();
    root->addLayout(nav);
    statusBar_ = shell::statusBar(this);
    root->addWidget(statusBar_);

    editButtons_ = {ok, write};
    connect(ok, &QPushButton::clicked, this, &SettlementWindow::okBitBtnClick);
    connect(write, &QPushButton::clicked, this, &SettlementWindow::writeBitBtnClick);
    shell::printMenu(printButton, doc.layouts, [this](const QString& layout) { print(layout); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(find, &QPushButton::clicked, this, &SettlementWindow::findBitBtnClick);
    connect(first, &QPushButton::clicked, this, &SettlementWindow::firstBitBtnClick);
    connect(prior, &QPushButton::clicked, this, &SettlementWindow::priorSpeedButtonClick);
    connect(next, &QPushButton::clicked, this, &SettlementWindow::nextBitBtnClick);
    connect(last, &QPushButton::clicked, this, &SettlementWindow::lastBitBtnClick);
    connect(append, &QPushButton::clicked, this, &SettlementWindow::appendBitBtnClick);
    connect(view, &QPushButton::clicked, this, &SettlementWindow::viewDocument);
    // Changing the date reloads that day, discarding any amounts typed and not stored.
    connect(date_, &QDateEdit::dateChanged, this, [this] { loadDay(); });
    connect(header_, &HeaderPanel::departmentChosen, this, &SettlementWindow::setNumberForDepartment);
    // Party and status changes relist open documents only while a new settlement is being entered;
    // status index 1 is passed to openDocuments as true.
    connect(header_, &HeaderPanel::partyChosen, this, [this] {
        if (editable_)
            rebuild();
    });
    connect(status_, &QComboBox::currentIndexChanged, this, [this] {
        if (editable_)
            rebuild();
    });
    connect(amount_, &QLineEdit::textEdited, this, &SettlementWindow::setAmount);
    connect(grid_, &QTableView::doubleClicked, this, [this] {
        if (!viewing_)
            amount_->setFocus();
    });
    // Copies the row's amount into the box under filling_ so setAmount does not treat it as
    // typing; skipped while another document's lines are shown.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
        if (!viewing_ && now.isValid() && now.row() < rows_.size()) {
            filling_ = true;
            amount_->setText(rows_[now.row()].now);
            filling_ = false;
        }
    });
    // The amount settled now may also be typed in the grid.
    connect(model_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (filling_ || viewing_ || item->column() != Now || item->row() >= rows_.size())
            return;
        const QString text = item->text().trimmed();
        // A bad entry is reported and showRow rewrites the row from rows_, which still holds the
        // previous amount.
        if (!text.isEmpty() && !TgrobalsForm::isfloat(text)) {
            messages().inform(kind_.texts.amountWrong);
            showRow(item->row());
            return;
        }
        rows_[item->row()].now = text;
        // The box mirrors the grid only for the current row.
        if (item->row() == currentRow()) {
            filling_ = true;
            amount_->setText(text);
            filling_ = false;
        }
    });

    // Computed after all else is built; setEditable ANDs with it, so an operator without the entry
    // right never gets an editable window.
    mayEnter_ = holdsEntryRight(TgrobalsForm::currentOperator(), kind_.word, Tdm1::instance().grobals());
}

QString SettlementWindow::number() const { return code_->text(); }
void SettlementWindow::setNumber(const QString& number) { code_->setText(number); }
int SettlementWindow::currentRow() const { return grid_->currentIndex().row(); }
void SettlementWindow::setCurrentRow(int row) {
    // Rows out of range are ignored.
    if (row >= 0 && row < model_->rowCount())
        grid_->setCurrentIndex(model_->index(row, 0));
}

bool SettlementWindow::unsavedWork() const {
    // A stored settlement shown read-only never counts as unsaved, whatever its rows hold.
    if (!editable_)
        return false;
    for (const SettleRow& r : rows_)
        if (!r.now.trimmed().isEmpty())
            return true;
    return false;
}

void SettlementWindow::setEditable(bool on) {
    // The flag is stored already ANDed with mayEnter_, so callers passing editable_ back keep it
    // off for operators without the right.
    editable_ = on && mayEnter_;
    for (QPushButton* b : editButtons_)
        b->setEnabled(editable_);
    amount_->setReadOnly(!editable_);
    grid_->setEditTriggers(editable_ ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

void SettlementWindow::showRow(int row) {
    const SettleRow& r = rows_[row];
    const QStringList values{r.date.toString(QStringLiteral("yyyy-MM-dd")), r.doc, cents(r.owed), cents(r.settled),
                             cents(r.open()), r.now};
    // Each of the six items is recreated; only the Now column stays editable, and columns from
    // Owed on are right-aligned.
    filling_ = true;
    for (int c = 0; c < values.size(); ++c) {
        auto* item = new QStandardItem(values[c]);
        if (c >= Owed)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c != Now)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        model_->setItem(row, c, item);
    }
    filling_ = false;
}

void SettlementWindow::showRows() {
    // Leaves the view of a document's lines: rows_ is shown again.
    viewing_ = false;
    const int keep = currentRow();
    filling_ = true;
    model_->clear();
    model_->setHorizontalHeaderLabels(kind_.texts.listTitles);
    model_->setRowCount(int(rows_.size()));
    filling_ = false;
    for (int r = 0; r < rows_.size(); ++r)
        showRow(r);
    grid_->setColumnWidth(Date, 100);
    grid_->setColumnWidth(Doc, 160);
    for (int c = Owed; c <= Now; ++c)
        grid_->setColumnWidth(c, 120);
    // The former current row is clamped: 7 with 3 rows gives row 2, and -1 gives 0; with no rows
    // the result 0 is out of range and setCurrentRow ignores it.
    setCurrentRow(std::max(0, std::min(keep, int(rows_.size()) - 1)));
    filling_ = true;
    amount_->setText(rows_.isEmpty() || currentRow() < 0 ? QString() : rows_[currentRow()].now);
    filling_ = false;
    setEditable(editable_); // the grid takes typing again after a document's lines were shown
}

void SettlementWindow::rebuild() {
    // Cleared first so a failed query leaves an empty list instead of stale rows.
    rows_.clear();
    guarded([&] { rows_ = store_->openDocuments(header_->values().value(kind_.partyColumn).toString(), status_->currentIndex() == 1); });
    showRows();
}

void SettlementWindow::setAmount(const QString& text) {
    if (filling_ || viewing_)
        return;
    const int row = currentRow();
    if (row < 0 || row >= rows_.size())
        return;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return; // an empty box changes nothing
    // A non-number clears the box; the row keeps its previous amount.
    if (!TgrobalsForm::isfloat(t)) {
        messages().inform(kind_.texts.amountWrong);
        amount_->clear();
        return;
    }
    // showRow replaces the row's items, so the row is made current again afterwards.
    rows_[row].now = t;
    showRow(row);
    setCurrentRow(row);
}

void SettlementWindow::writeBitBtnClick() {
    const int row = currentRow();
    // Ignored while another document's lines are shown or when no row is current.
    if (viewing_ || row < 0 || row >= rows_.size())
        return;
    RowDialog d(kind_, rows_[row], this);
    if (d.exec() == QDialog::Accepted) {
        rows_[row].now = d.row().now;
        showRow(row);
        setCurrentRow(row);
        filling_ = true;
        amount_->setText(rows_[row].now);
        filling_ = false;
    }
}

// The header panel's values plus the number, the date under the kind's date column, the entry date
// and the current operator.
QVariantMap SettlementWindow::fullHeader() const {
    QVariantMap h = header_->values();
    h.insert(QStringLiteral("code"), code_->text());
    h.insert(kind_.dateColumn, date_->date());
    h.insert(QStringLiteral("input_date"), inputDate_->date());
    h.insert(QStringLiteral("input_name"), TgrobalsForm::currentOperator());
    return h;
}

// Order: checks, then the optional save question, then the store, then the day is re-read so the
// navigator holds and points at the new number. Returns false when any step refuses or throws; ask
// false skips the question.
bool SettlementWindow::storeShown(bool ask) {
    const QVariantMap header = fullHeader();
    // Runs the checks (or the store, which runs them again); false when they refuse, after saying why.
    const auto passes = [](const std::function<QStringList()>& step) {
        QStringList refused;
        if (!guarded([&] { refused = step(); }))
            return false;
        for (const QString& m : refused)
            messages().inform(m);
        return refused.isEmpty();
    };
    if (!passes([&] { return store_->check(header, rows_); }))
        return false;
    if (ask && !kind_.header.saveQuestion.isEmpty() && !messages().confirm(kind_.header.saveQuestion, texts::kConfirmCaption))
        return false;
    // Another client may have settled these documents or taken the number since the list was read.
    if (!passes([&] { return store_->store(header, rows_); }))
        return false;
    return guarded([&] {
        day_->read(date_->date());
        day_->show(header.value(QStringLiteral("code")).toString());
    });
}

void SettlementWindow::okBitBtnClick() {
    if (!editable_)
        return;
    if (!storeShown(true))
        return;
    // The stored settlement stays in view, read-only, ready to print; 增加一张单 starts the next one of
    // the same party.
    const QString stored = code_->text();
    // Reloading by number shows the stored settlement read-only.
    loadDocument(stored);
    statusBar_->showMessage(QStringLiteral("单号 %1 已存盘").arg(stored), 8000);
}

void SettlementWindow::print(const QString& layoutName, const QString& pdfPath) {
    const PrintLayout* layout = layoutOf(kind_.header, layoutName);
    // An unknown layout does nothing, without a message.
    if (!layout)
        return;
    if (rows_.isEmpty()) {
        messages().inform(QStringLiteral("没有数据，不能打印"));
        return;
    }
    // A new settlement is stored first, through the save checks; what prints is what is stored.
    if (editable_) {
        // Stored without the save question, then reloaded read-only.
        if (!storeShown(false))
            return;
        loadDocument(code_->text());
    }
    guarded([&] {
        // Printing always reads the settlement back from the store; an empty header prints
        // nothing.
        const SettlementStore::Loaded stored = store_->load(code_->text());
        if (stored.header.isEmpty())
            return;
        const DocumentPrint p = settlementPrint(*store_, stored.header, stored.rows,
                                                stored.header.value(QStringLiteral("input_name")).toString());
        const printing::Report report = documentReport(p, *layout);
        // An empty pdfPath shows a preview in place of the file.
        if (!pdfPath.isEmpty())
            printing::printToPdf(report, documentRows(p), pdfPath);
        else
            printing::preview(report, documentRows(p), this);
    });
}

void SettlementWindow::clearForNew() {
    header_->clear();
    inputDate_->setDate(QDate::currentDate());
    // filling_ keeps setAmount from running on the cleared box.
    filling_ = true;
    amount_->clear();
    status_->setCurrentIndex(0);
    filling_ = false;
}

void SettlementWindow::loadDay() {
    clearForNew();
    rows_.clear();
    showRows();
    code_->clear();
    // The day starts ready for a new settlement; when stored numbers exist the first is loaded
    // read-only, and the empty text means no refusal message.
    setEditable(true);
    if (!guarded([&] { day_->read(date_->date()); }))
        return;
    if (!day_->empty())
        go(day_->first(QString()));
}

void SettlementWindow::loadDocument(const QString& number) {
    SettlementStore::Loaded s;
    // On a failed load nothing in the window changes.
    if (!guarded([&] { s = store_->load(number); }))
        return;
    code_->setText(number);
    rows_ = s.rows;
    // A number not stored leaves the window editable, showing whatever rows the load returned.
    if (s.header.isEmpty()) {
        setEditable(true);
        showRows();
        return;
    }
    setEditable(false);
    header_->show(s.header);
    if (const QDate d = s.header.value(QStringLiteral("input_date")).toDate(); d.isValid())
        inputDate_->setDate(d);
    if (const QDate d = s.header.value(kind_.dateColumn).toDate(); d.isValid() && d != date_->date()) {
        // The signal is blocked so the dateChanged handler does not run loadDay and wipe the
        // document just loaded; the navigator is re-read for the new date instead.
        const QSignalBlocker block(date_);
        date_->setDate(d);
        guarded([&] { day_->read(d); });
    }
    day_->show(number);
    showRows();
}

void SettlementWindow::findBitBtnClick() {
    const QString number = code_->text().trimmed();
    bool stored = false;
    if (!guarded([&] { stored = store_->documents().exists(number); }))
        return;
    // Only a stored number is loaded; any other says notFound.
    if (!stored) {
        messages().inform(kind_.header.labels.notFound);
        return;
    }
    loadDocument(number);
}

void SettlementWindow::go(const DayNavigator::Move& move) {
    // A refusal and a number may both be present: the message shows first, then the document
    // loads.
    if (!move.refusal.isEmpty())
        messages().inform(move.refusal);
    if (!move.number.isEmpty())
        loadDocument(move.number);
}

// labels.none is the refusal text when there is no document to move to.
void SettlementWindow::firstBitBtnClick() { go(day_->first(kind_.header.labels.none)); }
void SettlementWindow::priorSpeedButtonClick() { go(day_->prior(kind_.header.labels.none)); }
void SettlementWindow::nextBitBtnClick() { go(day_->next(kind_.header.labels.none)); }
void SettlementWindow::lastBitBtnClick() { go(day_->last(kind_.header.labels.none)); }

// The party is kept across the reset; the new number follows the current one through codenext and
// freeNumber, and an empty current number leaves it empty until a department is chosen.
// day_->leave() runs before the fields are cleared, and rebuild lists the party's open documents.
void SettlementWindow::appendBitBtnClick() {
    const QString party = header_->values().value(kind_.partyColumn).toString();
    const QString from = code_->text();
    setEditable(true);
    day_->leave();
    clearForNew();
    header_->setParty(party);
    code_->setText(from.isEmpty() ? QString() : freeNumber(TgrobalsForm::codenext(from)));
    rebuild();
}

void SettlementWindow::viewDocument() {
    const int row = currentRow();
    if (viewing_ || row < 0 || row >= rows_.size())
        return;
    // On a failed read the list stays shown.
    QList<DocLine> lines;
    if (!guarded([&] { lines = store_->documentLines(rows_[row].doc); }))
        return;
    // rows_ is untouched, so any later showRows brings the list back; until then amount edits and
    // grid edits are ignored.
    viewing_ = true;
    filling_ = true;
    model_->clear();
    QStringList titles;
    for (const LineColumn& c : kind_.docLineColumns)
        titles << c.title;
    model_->setHorizontalHeaderLabels(titles);
    for (const DocLine& l : lines) {
        QList<QStandardItem*> items;
        for (const LineColumn& c : kind_.docLineColumns) {
            const QVariant v = l.values.value(c.key);
            auto* item = new QStandardItem(c.decimals >= 0 && !v.isNull() ? QString::number(v.toDouble(), 'f', c.decimals)
                                                                          : v.toString());
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            items << item;
        }
        model_->appendRow(items);
    }
    filling_ = false;
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void SettlementWindow::setNumberForDepartment(const QString& department) {
    // A number already present, or a read-only window, is left as it is.
    if (!editable_ || !code_->text().isEmpty())
        return;
    guarded([&] { code_->setText(freeNumber(Tdm1::instance().grobals().cac_codefirst(department, date_->date()))); });
}

QString SettlementWindow::freeNumber(QString number) {
    guarded([&] {
        // Advances with codenext until the number is not stored, at most 10000 steps; an empty
        // number stays empty, and on an error the last number reached is returned.
        for (int guard = 0; guard < 10000 && !number.isEmpty() && store_->documents().exists(number); ++guard)
            number = TgrobalsForm::codenext(number);
    });
    return number;
}

} // namespace kolva
