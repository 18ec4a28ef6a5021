/*
 * Shared parts of the record (master-data) and search windows. It provides buttons, a sortable
 * grid, a progress bar, a ChoiceBox that refills from its filler on entry, a filter that moves
 * focus on Enter, import and export runs, and RecordCursor over record codes. RecordWindow keeps
 * the cursor over the codes from loadCodes. reload, navigate and deleteShown each end in
 * showCurrent, remember and updateLabels. adding_ and storedCode_ decide what the counters show.
 * SearchWindow keeps matches_ in model order while the grid may be sorted, so navigation goes
 * through view rows mapped back with sourceRow.
 */
#include "recordwindows.h"
#include "codelistboxes.h"
#include "commands.h"
#include "csv.h"
#include "errors.h"
#include "gridsort.h"
#include "grobals.h"
#include "handoff.h"
#include "inputmethods.h"
#include "messages.h"
#include "messageservice.h"
#include "tdm1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>

namespace kolva {

QPushButton* addButton(QBoxLayout* row, QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumWidth(84);
    // Without this, a focused button could become the dialog's default and take Enter from the
    // boxes.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

QLabel* hintLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: #8a4b08;"));
    return l;
}

QTableView* makeGrid(QWidget* parent, QAbstractItemModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    // The view's model is the sort proxy, not model, so callers map view rows back with sourceRow.
    sortable(grid, model);
    grid->setAlternatingRowColors(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QProgressBar* makeProgress(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    // Hidden until runImport shows it.
    bar->hide();
    return bar;
}

// --- choice box

ChoiceBox::ChoiceBox(const QString& objectName, Filler filler, QWidget* parent)
    : QComboBox(parent), filler_(std::move(filler)) {
    setObjectName(objectName);
    // Editable so that a value missing from the list can still be typed. NoInsert keeps typed text
    // out of the list.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(16);
    // Picking an entry from the popup is reported through chosen as well.
    connect(this, &QComboBox::textActivated, this, &ChoiceBox::chosen);
}

void ChoiceBox::setReadOnly(bool on) {
    // readOnly_ also blocks refilling and the popup.
    readOnly_ = on;
    lineEdit()->setReadOnly(on);
}

void ChoiceBox::refill() {
    if (readOnly_ || !filler_) return;
    QStringList items;
    // When the filler fails, the old list stays.
    if (!guarded([&] { items = filler_(); })) return;
    // The typed text is saved, the list is replaced without signals and with nothing selected, and
    // then the text is put back.
    const QString text = currentText();
    const QSignalBlocker block(this);
    clear();
    addItems(items);
    setCurrentIndex(-1);
    setEditText(text);
}

void ChoiceBox::choose(const QString& text) {
    setEditText(text);
    emit chosen(text);
}

void ChoiceBox::focusInEvent(QFocusEvent* e) {
    // Focus coming back from the box's own popup does not refill, which would rebuild the list
    // right after a choice.
    if (e->reason() != Qt::PopupFocusReason) refill();
    QComboBox::focusInEvent(e);
}

void ChoiceBox::showPopup() {
    if (readOnly_) return;
    // A popup opened by the mouse without focus refills first; a box with focus was already
    // refilled on entry.
    if (!hasFocus()) refill();
    QComboBox::showPopup();
}

void ChoiceBox::keyPressEvent(QKeyEvent* e) {
    // Enter reports the text held as chosen before the normal handling. A read-only box reports
    // nothing.
    if (!readOnly_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) emit chosen(currentText());
    QComboBox::keyPressEvent(e);
}

// --- focus and input method

namespace {

class EnterFilter : public QObject {
public:
    EnterFilter(QWidget* target, QObject* parent) : QObject(parent), target_(target) {}
    // Returning true for Enter swallows the key, so the box's own handling never sees it. All
    // other events pass through.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // Enter in a choice box also picks what it holds.
        if (auto* box = qobject_cast<ChoiceBox*>(o); box && !box->isReadOnly())
            box->choose(box->currentText());
        // An explicit target always wins over tab order.
        if (target_) {
            target_->setFocus(Qt::TabFocusReason);
        } else if (auto* w = qobject_cast<QWidget*>(o)) {
            // The next control in tab order, as Tab would choose it (a combo box's own edit is skipped).
            QWidget* from = w;
            // The loop skips hidden, disabled, non-Tab and other-window widgets, and children of
            // the box such as a combo box's line edit. It stops on coming back to the box, so a
            // lone control keeps focus.
            QWidget* next = from->nextInFocusChain();
            while (next && next != from &&
                   !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) &&
                     next->window() == from->window() && next->parentWidget() != from))
                next = next->nextInFocusChain();
            if (next && next != from) next->setFocus(Qt::TabFocusReason);
        }
        return true;
    }

private:
    QWidget* target_;
};


} // namespace

void enterMovesFocus(QWidget* box, QWidget* target) {
    // The filter's parent is the box, so it is deleted with the box.
    box->installEventFilter(new EnterFilter(target, box));
}

void imeOnFocus(QWidget* box) { imefirstOnFocus(box); }

// --- running work

void showFailures(const QList<Failure>& failures) {
    for (const Failure& f : failures)
        messages().inform(f.message);
}

bool runImport(QProgressBar* bar, const std::function<ImportResult(const ImportProgress&)>& work) {
    bar->setValue(0);
    bar->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImportProgress progress = [bar](int done, int total) {
        // A total of 0 still gives a range of 0..1, instead of Qt's busy indicator for 0..0.
        bar->setMaximum(qMax(total, 1));
        bar->setValue(done);
        // The bar repaints during the work, but clicks and keys wait until the import is over.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const bool ok = guarded([&] { work(progress); });
    // The cursor and the bar are restored whatever guarded reported.
    QApplication::restoreOverrideCursor();
    bar->hide();
    return ok;
}

void openHelp(QWidget* parent) {
    std::unique_ptr<QDialog> help(createWindow(QStringLiteral("TremarksForm"), parent));
    // A help window that createWindow does not return is skipped.
    if (help) help->exec();
}

Db& dataDb() {
    return Tdm1::instance().db();
}

// --- cursor

void RecordCursor::reset(const QStringList& codes, int index) {
    codes_ = codes;
    // The index is clamped to the list. With 5 codes, 7 becomes 4 and -1 becomes 0; an empty list
    // gives -1.
    index_ = codes_.isEmpty() ? -1 : qBound(0, index, int(codes_.size()) - 1);
}

bool RecordCursor::go(int index) {
    // An out-of-range index leaves the position as it was.
    if (index < 0 || index >= size()) return false;
    index_ = index;
    return true;
}

bool RecordCursor::first() {
    if (codes_.isEmpty()) return false;
    index_ = 0;
    return true;
}

bool RecordCursor::prior() {
    if (codes_.isEmpty()) return false;
    // With a single record, or at the first one, the user is told and nothing moves.
    if (size() == 1 || index_ <= 0) {
        messages().inform(QStringLiteral("这是第一条记录"));
        return false;
    }
    --index_;
    return true;
}

bool RecordCursor::next() {
    if (codes_.isEmpty()) return false;
    if (size() == 1 || index_ >= size() - 1) {
        messages().inform(QStringLiteral("这是最后一条记录"));
        return false;
    }
    ++index_;
    return true;
}

bool RecordCursor::last(bool warnAtEnd) {
    if (codes_.isEmpty()) return false;
    // Only when the cursor is already at the last record does warnAtEnd give the message;
    // otherwise it jumps to the end.
    if (warnAtEnd && index_ == size() - 1) {
        messages().inform(QStringLiteral("这是最后一条记录"));
        return false;
    }
    index_ = size() - 1;
    return true;
}

// --- record windows

void RecordWindow::reload(const QString& keepCode, int fallbackIndex) {
    QStringList codes;
    guarded([&] { codes = loadCodes(); });
    // A kept code that is still present decides the position. Otherwise fallbackIndex is used,
    // clamped by reset. For example, deleting the last of 4 records calls reload with 3, and with
    // 3 codes left that becomes index 2.
    const int keep = keepCode.isEmpty() ? -1 : int(codes.indexOf(keepCode));
    cursor_.reset(codes, keep >= 0 ? keep : fallbackIndex);
    // The cursor is set before the record is shown and remembered, so both use the new position.
    showCurrent();
    remember();
    updateLabels();
}

void RecordWindow::updateLabels() {
    // A window that never added the count labels skips them.
    if (!allNum_) return;
    const int count = cursor_.size();
    allNum_->setText(countTitle_ + QString::number(count));
    // While adding, "now" is count+1, the place the new record would take. With nothing stored it
    // is 0; otherwise it is the 1-based index.
    const int now = adding_ ? count + 1 : (storedCode_.isEmpty() ? 0 : cursor_.index() + 1);
    nowNum_->setText(QStringLiteral("当前记录数：") + QString::number(now));
}

void RecordWindow::addCountLabels(QVBoxLayout* v) {
    auto* labels = new QHBoxLayout;
    allNum_ = new QLabel(this);
    allNum_->setObjectName(QStringLiteral("all_numLabel"));
    nowNum_ = new QLabel(this);
    nowNum_->setObjectName(QStringLiteral("now_numLabel"));
    labels->addWidget(allNum_);
    labels->addSpacing(40);
    labels->addWidget(nowNum_);
    labels->addStretch();
    v->addLayout(labels);
}

void RecordWindow::addNavigation(QBoxLayout* row, bool warnAtLast) {
    connect(addButton(row, this, QStringLiteral("firstBitBtn"), QStringLiteral("第一条")),
            &QPushButton::clicked, this, [this] { navigate(cursor_.first()); });
    connect(addButton(row, this, QStringLiteral("priorSpeedButton"), QStringLiteral("上一条")),
            &QPushButton::clicked, this, [this] { navigate(cursor_.prior()); });
    connect(addButton(row, this, QStringLiteral("nextBitBtn"), QStringLiteral("下一条")),
            &QPushButton::clicked, this, [this] { navigate(cursor_.next()); });
    connect(addButton(row, this, QStringLiteral("lastBitBtn"), QStringLiteral("最后一条")),
            &QPushButton::clicked, this, [this, warnAtLast] { navigate(cursor_.last(warnAtLast)); });
}

void RecordWindow::navigate(bool moved) {
    // A redraw happens after a move, after leaving an add, or when no record is shown. A refused
    // move from a shown record only refreshes the counters.
    if (moved || adding_ || storedCode_.isEmpty()) {
        adding_ = false;
        showCurrent();
        remember();
    }
    updateLabels();
}

void RecordWindow::deleteShown(const std::function<bool(const QString&)>& remove,
                               const QString& usedMessage) {
    // With no stored record there is nothing to delete, and no question is asked.
    if (storedCode_.isEmpty() ||
        !messages().confirm(QStringLiteral("确定要删除吗?"), QStringLiteral("操作提示")))
        return;
    // The index is saved before removal so that reload can land on the neighbouring record.
    const int old = cursor_.index();
    bool removed = false;
    // On failure there is no message and no reload. A false result from remove gives the caller's
    // message, and the record stays shown.
    if (!guarded([&] { removed = remove(storedCode_); })) return;
    if (!removed) {
        messages().inform(usedMessage);
        return;
    }
    adding_ = false;
    reload({}, old);
}

void RecordWindow::exportChosen(const std::function<void(const QString&)>& work, const QString& doneMessage) {
    bool ok = true;
    // With no records, or with the dialog cancelled, ok stays true, so doneMessage still appears.
    if (cursor_.size() > 0) {
        const QString path =
            ui::service().saveFileName(QStringLiteral("导出数据"), QStringLiteral("csv file (*.csv)"));
        if (!path.isEmpty()) ok = guarded([&] { work(csv::withCsvSuffix(path)); });
    }
    if (ok && !doneMessage.isEmpty()) messages().inform(doneMessage);
}

void RecordWindow::importChosen(
    const std::function<ImportResult(const QString&, const ImportProgress&)>& work,
    const QString& doneMessage) {
    const QString path =
        ui::service().openFileName(QStringLiteral("导入数据"), QStringLiteral("csv file (*.csv)"));
    if (path.isEmpty()) return;
    if (runImport(progress_, [&](const ImportProgress& p) { return work(path, p); }) &&
        !doneMessage.isEmpty())
        messages().inform(doneMessage);
    // Runs after every import, whether it succeeded or failed.
    FormActivate();
}

// --- search windows

void SearchWindow::addSearchParts(QVBoxLayout* v, const QStringList& titles, const QStringList& columns,
                                  bool enterNeedsMatches) {
    // For each match, the value under each of these keys fills one grid column, in the order of
    // titles.
    columns_ = columns;
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查找"), this));
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("findEdit"));
    top->addWidget(find_, 1);
    connect(addButton(top, this, QStringLiteral("findBitBtn"), QStringLiteral("开始查找")),
            &QPushButton::clicked, this, &SearchWindow::findBitBtnClick);
    connect(find_, &QLineEdit::returnPressed, this, [this, enterNeedsMatches] {
        // With enterNeedsMatches set, Enter only repeats a search that already has matches.
        if (!enterNeedsMatches || !matches_.isEmpty()) findBitBtnClick();
    });
    v->addLayout(top);
    model_ = new QStandardItemModel(0, int(titles.size()), this);
    model_->setHorizontalHeaderLabels(titles);
    grid_ = makeGrid(this, model_);
    v->addWidget(grid_, 1);
    // The grid may be sorted by a column title: a grid row is mapped to its match.
    connect(grid_, &QTableView::clicked, this,
            [this](const QModelIndex& i) { showMatch(sourceRow(grid_, i)); });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { showMatch(sourceRow(grid_, i)); });
}

int SearchWindow::matchAtView(int viewRow) const {
    // Converts a view row to a match index, that is, a model row.
    return sourceRow(grid_, grid_->model()->index(viewRow, 0));
}

int SearchWindow::viewRowOfCurrent() const {
    // Converts the current match to its view row, or -1 when none is shown.
    return current_ < 0 ? -1 : viewIndex(grid_, model_->index(current_, 0)).row();
}

QList<QPushButton*> SearchWindow::addNavigation(QBoxLayout* row) {
    QList<QPushButton*> buttons;
    auto nav = [&](const char* name, const char* text, auto step) {
        QPushButton* b = addButton(row, this, QString::fromLatin1(name), QString::fromUtf8(text));
        connect(b, &QPushButton::clicked, this, step);
        buttons << b;
    };
    // In the order the grid shows the matches.
    nav("firstBitBtn", "第一条", [this] { showMatch(matches_.isEmpty() ? -1 : matchAtView(0)); });
    nav("priorSpeedButton", "上一条", [this] {
        if (matches_.isEmpty()) return;
        const int at = viewRowOfCurrent();
        // With a single match, or at the top row, the user is told instead of moving.
        if (matches_.size() == 1 || at <= 0)
            messages().inform(QStringLiteral("这是第一条记录"));
        else
            showMatch(matchAtView(at - 1));
    });
    nav("nextBitBtn", "下一条", [this] {
        if (matches_.isEmpty()) return;
        const int at = viewRowOfCurrent();
        // Likewise at the bottom row.
        if (matches_.size() == 1 || at >= matches_.size() - 1)
            messages().inform(QStringLiteral("这是最后一条记录"));
        else
            showMatch(matchAtView(at + 1));
    });
    nav("lastBitBtn", "最后一条",
        [this] { showMatch(matches_.isEmpty() ? -1 : matchAtView(int(matches_.size()) - 1)); });
    return buttons;
}

void SearchWindow::findBitBtnClick() {
    if (find_->text().isEmpty()) {
        messages().inform(QStringLiteral("请输入要查找的代码"));
        return;
    }
    // A user search has no code to keep and reports when nothing was found.
    runSearch({}, false);
}

void SearchWindow::runSearch(const QString& keepCode, bool quiet) {
    // Cleared first, so a failed search leaves an empty list.
    matches_.clear();
    const QString text = find_->text();
    guarded([&] { matches_ = search(text); });
    {
        // Selection signals are blocked while rows are rebuilt, so showMatch does not run for rows
        // about to vanish.
        const QSignalBlocker block(grid_->selectionModel());
        model_->removeRows(0, model_->rowCount());
        for (const Record& r : std::as_const(matches_)) {
            QList<QStandardItem*> items;
            for (const QString& c : std::as_const(columns_))
                items << new QStandardItem(r.value(c));
            model_->appendRow(items);
        }
    }
    fitColumns(grid_);
    if (matches_.isEmpty()) {
        // -1 shows no match.
        showMatch(-1);
        if (!quiet) messages().inform(QStringLiteral("没有符合条件的数据"));
        return;
    }
    // By default the match shown is the first in view order. A match whose code equals keepCode
    // overrides it; i is a model row, as matchAtView returns.
    int row = matchAtView(0);
    for (int i = 0; i < matches_.size(); ++i)
        if (matches_[i].value(QStringLiteral("code")) == keepCode) row = i;
    showMatch(row);
}

void SearchWindow::selectGridRow(int row) {
    const QSignalBlocker block(grid_->selectionModel());
    // row is a model row and is turned into the view row here. Blocking signals keeps selectRow
    // from calling showMatch again.
    grid_->selectRow(viewIndex(grid_, model_->index(row, 0)).row());
}

QString SearchWindow::currentCode() const {
    // With no match shown, or an index out of range, the code is empty.
    return current_ >= 0 && current_ < matches_.size() ? matches_.at(current_).value(QStringLiteral("code"))
                                                       : QString();
}

} // namespace kolva
