/*
 * Builds the pick dialogs that let a clerk choose one supplier or customer, or several goods, and
 * answer through the code handoff file. Each dialog empties that file when it is built. It then
 * lists rows through partnerChoices or GoodsPicker, and lists again whenever the find box gets
 * text or a region or category is chosen. The chosen code or codes are written back just before
 * accept. The partner dialog keeps rows_ in step with its model so that a grid row leads back to a
 * code; the goods dialog keeps filter_, page_ and count_ so that the page buttons fetch the same
 * query again.
 */
#include "pickerforms.h"
#include "commands.h"
#include "errors.h"
#include "gridsort.h"
#include "goodsforms.h"
#include "handoff.h"
#include "messages.h"
#include "partnerforms.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace kolva::masterdata {

namespace {

// Marks a chosen row in column 0 of the goods grid; toggle, tickAll and okBitBtnClick all compare
// against this exact text.
const QString kTick = QStringLiteral("√");

// Empties code.txt so that closing a dialog without a choice never hands back an earlier code.
void emptyCodeFile() {
    // The result of guarded is not checked, so the dialog is built whether or not the file could
    // be emptied.
    guarded([] { handoff::writeLines(QString::fromLatin1(handoff::kCode), {}); });
}

} // namespace

// ===== suppliers and customers

PartnerPickForm::PartnerPickForm(const PartnerKind& kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    // The object name comes from the kind's table, so "gfdm" gives "gfdmselForm".
    setObjectName(kind.table + QStringLiteral("selForm"));
    setWindowTitle(kind.pickCaption);
    resize(560, 520);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* findLabel = new QLabel(QStringLiteral("查找"), this);
    top->addWidget(findLabel);
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("findEdit"));
    find_->setAccessibleName(findLabel->text());
    findLabel->setBuddy(find_);
    top->addWidget(find_, 2);
    top->addSpacing(12);
    auto* regionLabel = new QLabel(QStringLiteral("区域"), this);
    top->addWidget(regionLabel);
    // The box's list comes from this lambda, which asks regionNames only for the names containing
    // the text the box holds at that moment.
    region_ = new ChoiceBox(
        QStringLiteral("regionBox"), [this] { return regionNames(dataDb(), region_->currentText()); }, this);
    region_->setAccessibleName(regionLabel->text());
    regionLabel->setBuddy(region_);
    top->addWidget(region_, 1);
    v->addLayout(top);

    // Two columns, code and full name; model rows follow rows_ one to one, and okBitBtnClick
    // relies on that when it turns a grid row into a code.
    model_ = new QStandardItemModel(0, 2, this);
    model_->setHorizontalHeaderLabels({kind.pickCodeTitle, kind.pickNameTitle});
    grid_ = makeGrid(this, model_);
    grid_->setAccessibleName(kind.pickCaption);
    v->addWidget(grid_, 1);
    connect(grid_, &QTableView::doubleClicked, this, &PartnerPickForm::okBitBtnClick);

    auto* row = new QHBoxLayout;
    connect(addButton(row, this, QStringLiteral("addBitBtn"), QStringLiteral("增加")), &QPushButton::clicked,
            this, &PartnerPickForm::addBitBtnClick);
    row->addStretch();
    QPushButton* ok = addButton(row, this, QStringLiteral("okBitBtn"), QStringLiteral("确定"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &PartnerPickForm::okBitBtnClick);
    connect(addButton(row, this, QStringLiteral("cancelBitBtn"), QStringLiteral("取消")),
            &QPushButton::clicked, this, &QDialog::reject);
    v->addLayout(row);

    // Clearing the find box does not list again, so the grid keeps the last text results until
    // something else is typed or a region is chosen.
    connect(find_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!t.isEmpty()) list({PartnerFilter::By::Text, t});
    });
    connect(region_, &ChoiceBox::chosen, this, [this](const QString& r) {
        list({PartnerFilter::By::Region, r});
    });

    // Emptied before any choice can be made, so closing with 取消 leaves the file empty.
    emptyCodeFile();
    list({});
    find_->setFocus();
}

// Fetches into a local first: when the query fails, rows_ and the grid stay as they were, and on
// success both are replaced together so that they stay in step. The first row is selected so that
// 确定 works without a click.
void PartnerPickForm::list(const PartnerFilter& filter) {
    QList<PartnerChoice> rows;
    if (!guarded([&] { rows = partnerChoices(dataDb(), kind_, filter); })) return;
    rows_ = rows;
    model_->removeRows(0, model_->rowCount());
    for (const PartnerChoice& c : std::as_const(rows_))
        model_->appendRow({new QStandardItem(c.code), new QStandardItem(c.unitname)});
    fitColumns(grid_);
    if (!rows_.isEmpty()) grid_->selectRow(0);
}

void PartnerPickForm::okBitBtnClick() {
    // The row the clerk sees marked (the first one shown when none is), whatever the grid's order.
    const QModelIndex at = grid_->currentIndex().isValid() ? grid_->currentIndex() : grid_->model()->index(0, 0);
    // sourceRow maps the view index back through any sort to the model row, which is also the
    // index into rows_.
    const int row = sourceRow(grid_, at);
    // An out-of-range row, as with an empty list, writes an empty code, which readers take as no
    // choice.
    const QString code = row >= 0 && row < rows_.size() ? rows_.at(row).code : QString();
    // The dialog closes only when the write succeeded; otherwise it stays open.
    if (guarded([&] { handoff::writeLine(QString::fromLatin1(handoff::kCode), code); })) accept();
}

void PartnerPickForm::addBitBtnClick() {
    {
        // The add dialog lives in its own scope, so it is destroyed before accept closes this one;
        // this dialog writes nothing to the code file on this path.
        PartnerAddForm add(kind_, this);
        add.exec();
    }
    accept();
}

// ===== goods

TwzdmselForm3::TwzdmselForm3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wzdmselForm3"));
    setWindowTitle(QStringLiteral("选择商品"));
    resize(860, 600);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("商品类别"), this));
    category_ = new ChoiceBox(
        QStringLiteral("wzdmlBox"), [] { return CategoryService(dataDb()).names(); }, this);
    category_->setMinimumWidth(160);
    top->addWidget(category_);
    top->addSpacing(16);
    auto* findLabel = new QLabel(QStringLiteral("查找"), this);
    top->addWidget(findLabel);
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("findEdit"));
    find_->setAccessibleName(findLabel->text());
    findLabel->setBuddy(find_);
    top->addWidget(find_, 1);
    v->addLayout(top);

    // The grid always has kGoodsPage (30) rows. A short page leaves its tail rows without items,
    // and toggle and tickAll skip those because item() returns null.
    grid_ = new QTableWidget(kGoodsPage, 6, this);
    grid_->setObjectName(QStringLiteral("wzdmGrid"));
    grid_->setAccessibleName(QStringLiteral("图书"));
    grid_->setHorizontalHeaderLabels({QString(), QStringLiteral("商品代码"), QStringLiteral("商品名称"),
                                      QStringLiteral("规格"), QStringLiteral("单位"),
                                      QStringLiteral("库存数量")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    sortable(grid_); // sorts the page shown; the rows move with their cells, ticks included
    v->addWidget(grid_, 1);
    // A click anywhere on a row toggles that row's tick, not only a click in column 0.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) { toggle(row); });

    auto* pages = new QHBoxLayout;
    pageAll_ = new QLabel(this);
    pageAll_->setObjectName(QStringLiteral("page_alllabel"));
    pageNow_ = new QLabel(this);
    pageNow_->setObjectName(QStringLiteral("page_nowlabel"));
    pages->addWidget(pageAll_);
    pages->addSpacing(20);
    pages->addWidget(pageNow_);
    pages->addSpacing(20);
    connect(addButton(pages, this, QStringLiteral("priorBitBtn"), QStringLiteral("上一页")),
            &QPushButton::clicked, this, &TwzdmselForm3::priorPage);
    connect(addButton(pages, this, QStringLiteral("nextBitBtn"), QStringLiteral("下一页")),
            &QPushButton::clicked, this, &TwzdmselForm3::nextPage);
    pages->addStretch();
    connect(addButton(pages, this, QStringLiteral("allBitBtn"), QStringLiteral("全选")),
            &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(addButton(pages, this, QStringLiteral("noallBitBtn"), QStringLiteral("全不选")),
            &QPushButton::clicked, this, [this] { tickAll(false); });
    v->addLayout(pages);
    auto* row = new QHBoxLayout;
    connect(addButton(row, this, QStringLiteral("addBitBtn"), QStringLiteral("增加")), &QPushButton::clicked,
            this, &TwzdmselForm3::addBitBtnClick);
    row->addStretch();
    connect(addButton(row, this, QStringLiteral("okBitBtn"), QStringLiteral("确定")), &QPushButton::clicked,
            this, &TwzdmselForm3::okBitBtnClick);
    connect(addButton(row, this, QStringLiteral("cancelBitBtn"), QStringLiteral("取消")),
            &QPushButton::clicked, this, &QDialog::reject);
    v->addLayout(row);

    imeOnFocus(find_);
    connect(find_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!t.isEmpty()) list({GoodsFilter::By::Text, t});
    });
    connect(category_, &ChoiceBox::chosen, this, [this](const QString& c) {
        list({GoodsFilter::By::Category, c});
    });

    emptyCodeFile();
    // The code1 file is created empty only when it is missing; an existing one keeps what it
    // holds.
    if (!handoff::exists(QString::fromLatin1(handoff::kCode1)))
        guarded([] { handoff::writeLines(QString::fromLatin1(handoff::kCode1), {}); });
    // The warehouse is read once, when the dialog opens; a later change to ck.txt shows only in a
    // dialog opened after it.
    store_ = pickWarehouse();
    list({});
    find_->setFocus();
}

// Every new filter starts again at page 0 and counts again. When the count fails, count_ stays 0,
// pages() still gives 1 so the label reads 共1页, and the page buttons report 没有记录.
void TwzdmselForm3::list(const GoodsFilter& filter) {
    filter_ = filter;
    page_ = 0;
    count_ = 0;
    guarded([&] { count_ = GoodsPicker(dataDb(), store_).count(filter_); });
    pageAll_->setText(QStringLiteral("共%1页").arg(GoodsPicker::pages(count_)));
    fill();
}

// rows_ is cleared first so that a failed page query shows an empty grid rather than the rows of
// the last page.
void TwzdmselForm3::fill() {
    rows_.clear();
    guarded([&] { rows_ = GoodsPicker(dataDb(), store_).page(filter_, page_); });
    // Filled unsorted, then sorted as the clerk chose (rows left empty stay below); a row's cells stay
    // together, the code in column 1.
    grid_->setSortingEnabled(false);
    // clearContents removes the items, ticks included, but keeps the 30 rows, so rows past
    // rows_.size() are left without items.
    grid_->clearContents();
    for (int r = 0; r < rows_.size(); ++r) {
        const GoodsChoice& g = rows_.at(r);
        const QStringList cells{QString(), g.code, g.name, g.shape, g.units, g.stock};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new SortItem(cells[c]);
            if (c == 0 || c == 5)
                item->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignCenter)
                                              : (Qt::AlignRight | Qt::AlignVCenter));
            grid_->setItem(r, c, item);
        }
    }
    // Turning sorting back on sorts the new page again by the column the header currently marks.
    grid_->setSortingEnabled(true);
    fitColumns(grid_, 330);
    pageNow_->setText(QStringLiteral("第%1页").arg(page_ + 1));
}

// The row is the view row; after a sort the items have moved with their rows, so the tick lands on
// the row that was clicked.
void TwzdmselForm3::toggle(int row) {
    QTableWidgetItem* item = row >= 0 && row < grid_->rowCount() ? grid_->item(row, 0) : nullptr;
    if (!item) return;
    item->setText(item->text() == kTick ? QString() : kTick);
}

void TwzdmselForm3::tickAll(bool on) {
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (QTableWidgetItem* item = grid_->item(r, 0)) item->setText(on ? kTick : QString());
}

// With count 61, pages() gives 3, so from page_ 2 the test 3 >= 3 reports the last page. Moving to
// another page refills the grid, so ticks on the page being left are lost.
void TwzdmselForm3::nextPage() {
    if (count_ == 0) {
        messages().inform(QStringLiteral("没有记录"));
        return;
    }
    if (page_ + 1 >= GoodsPicker::pages(count_)) {
        messages().inform(QStringLiteral("这是最后一页"));
        return;
    }
    ++page_;
    fill();
}

void TwzdmselForm3::priorPage() {
    if (count_ == 0) {
        messages().inform(QStringLiteral("没有记录"));
        return;
    }
    // page_ is 0-based, so 0 is the first page.
    if (page_ == 0) {
        messages().inform(QStringLiteral("这是第一页"));
        return;
    }
    --page_;
    fill();
}

// Only the page on screen is read, since fill drops the ticks of earlier pages. Column 1 always
// has an item wherever column 0 has a tick, because fill sets all six cells of a row together.
void TwzdmselForm3::okBitBtnClick() {
    QStringList codes; // in the order the grid shows them
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (grid_->item(r, 0) && grid_->item(r, 0)->text() == kTick) codes << grid_->item(r, 1)->text();
    if (codes.isEmpty()) {
        messages().inform(QStringLiteral("没有选择商品"));
        return;
    }
    if (guarded([&] { handoff::writeLines(QString::fromLatin1(handoff::kCode), codes); })) accept();
}

void TwzdmselForm3::addBitBtnClick() {
    {
        TWzdm_addform add(this);
        add.exec();
    }
    // Closes after the add dialog however it ended, as the partner dialog does.
    accept();
}

} // namespace kolva::masterdata
