/*
 * Runs the entry and viewing window for one kind of document, built entirely from the DocumentKind
 * it is given: a header grid, a grid of lines, command buttons and navigation buttons.
 * DocumentStore does every read and write and DayNavigator walks the documents of the chosen day.
 * LineModel holds the shown lines and signals amountsChanged, which refreshes the totals and,
 * where the kind has a stock column, the stock figures. setUp must run once after construction: it
 * builds the widgets, then loads the day. Loading a day shows its first document or starts a new
 * one. editable_, always limited by mayEnter_, decides whether lines can be changed. Saving runs
 * storeNew and then reloads the saved document, read-only where the kind allows.
 */
#include "docwindow.h"
#include "basecheck.h"
#include "commands.h"
#include "csv.h"
#include "db.h"
#include "delegates.h"
#include "docheader.h"
#include "docprint.h"
#include "codelistboxes.h"
#include "operatortexts.h"
#include "errors.h"
#include "gbk.h"
#include "grobals.h"
#include "handoff.h"
#include "inputmethods.h"
#include "linedialog.h"
#include "linemodel.h"
#include "logon.h"
#include "messages.h"
#include "messageservice.h"
#include "preview.h"
#include "printlabels.h"
#include "renderer.h"
#include "report.h"
#include "settings.h"
#include "shell.h"
#include "tdm1.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace kolva {

namespace {
// Two fixed decimals, e.g. 12.5 becomes "12.50" and 3 becomes "3.00".
QString money(double v) { return QString::number(v, 'f', 2); }

using shell::button;

} // namespace

// store_ must exist before day_ because the navigator keeps a reference to it. lines_ gets the
// kind's columns in the same order, so grid column c is kind_.columns[c]. No widget exists yet, so
// showTotals can be signalled before build; it skips null boxes.
DocumentWindow::DocumentWindow(const DocumentKind& kind, QWidget* parent) : ui::WorkWindow(parent), kind_(kind) {
    setObjectName(kind_.word + QStringLiteral("Form"));
    store_ = std::make_unique<DocumentStore>(Tdm1::instance().db(), kind_);
    day_ = std::make_unique<DayNavigator>(*store_);
    QList<LineModel::Column> columns;
    for (const LineColumn& c : kind_.columns)
        columns.append({c.key, c.title, c.editable, c.decimals});
    lines_ = new LineModel(*store_, columns, this);
    connect(lines_, &LineModel::amountsChanged, this, &DocumentWindow::showTotals);
}

// Disconnecting header_ with no arguments drops every connection leaving the panel, not only those
// to this window. The null test covers a window whose build never ran.
DocumentWindow::~DocumentWindow() {
    // The controls are destroyed after this window's own parts (the store above all); what they still
    // signal on the way out (a combo box losing the focus says it was chosen) must not reach them.
    for (QObject* o : findChildren<QObject*>())
        o->disconnect(this);
    if (header_)
        header_->disconnect();
}

// Only valid once buildHeader has created headerGrid_; each call adds one labelled field, in
// order.
QLabel* DocumentWindow::place(const QString& label, QWidget* field, int span) {
    return headerGrid_->place(label, field, span);
}

// The order matters. buildHeader creates headerGrid_ and header_. commandButtons returns the
// line-editing buttons that navigationButtons adds to editButtons_. connectEntry comes last
// because it wires up date_, grid_, scan_, remarks_ and header_, which must all exist. mayEnter_
// is set at the end; every later setEditable call is limited by it.
void DocumentWindow::build() {
    setWindowTitle(kind_.labels.caption + get_software_name());
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(1120, 700);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 2);
    QPushButton* find = buildHeader();
    root->addLayout(headerGrid_->layout());
    buildGrid();
    root->addWidget(grid_, 1);
    const QList<QPushButton*> edits = commandButtons(root);
    navigationButtons(root, edits);
    status_ = shell::statusBar(this);
    root->addWidget(status_);
    connectEntry(find);

    // Rights: entry needs "录入" on the window's word (one row exactly), or the super user.
    mayEnter_ = holdsEntryRight(TgrobalsForm::currentOperator(), kind_.entryWord.isEmpty() ? kind_.word : kind_.entryWord,
                                Tdm1::instance().grobals());
}

// The header grid: date and number (with the kind's modes), the kind's fields, the entry date, the
// price and calculation selectors, the scan box, the totals and the remark; returns 查找单号.
QPushButton* DocumentWindow::buildHeader() {
    const DocumentKind::Labels& labels = kind_.labels;
    // Created first: every place call below goes through it.
    headerGrid_ = std::make_unique<shell::HeaderGrid>(this);
    date_ = shell::dateBox(this, QStringLiteral("DateTimePicker1"));
    dateLabel_ = place(labels.date, date_);
    QWidget* codeRow = nullptr;
    QPushButton* find = nullptr;
    // numberBox hands back the row holding the number box and its 查找单号 button through the two
    // out-parameters.
    code_ = shell::numberBox(this, &codeRow, &find);
    numberLabel_ = place(labels.number, codeRow);
    // modeButtons relabels dateLabel_ and numberLabel_, so it must come after both are placed.
    if (!kind_.modes.isEmpty())
        modeButtons();
    // The panel places its own fields through this callback, so they land between the number row
    // and 录入日期 in the grid order.
    header_ = new HeaderPanel(kind_, *store_, this, [this](const QString& label, QWidget* field, int span) {
        place(label, field, span);
    });
    connect(header_, &HeaderPanel::departmentChosen, this, &DocumentWindow::setNumberForDepartment);
    connect(header_, &HeaderPanel::orderChosen, this, &DocumentWindow::takeOrder);
    inputDate_ = shell::dateBox(this, QStringLiteral("inputDateTimePicker"));
    place(QStringLiteral("录入日期"), inputDate_);
    priceType_ = new QComboBox(this);
    priceType_->setObjectName(QStringLiteral("price_typeBox"));
    // Rule names go in the kind's order; setUp selects index 0.
    for (const PriceRule& r : kind_.priceRules)
        priceType_->addItem(r.name);
    cacuType_ = new QComboBox(this);
    cacuType_->setObjectName(QStringLiteral("cacu_typeBox"));
    cacuType_->addItems({QStringLiteral("折扣算实洋"), QStringLiteral("实洋算折扣")});
    // Price and discount selectors only where lines have discounts.
    if (kind_.valuation == DocumentKind::Valuation::Discounted && kind_.priceSelectors) {
        place(labels.priceType, priceType_);
        place(QStringLiteral("计算方式"), cacuType_);
    } else {
        priceType_->hide();
        cacuType_->hide();
    }
    // Connected after the items are added, so filling the box sends nothing to lines_. Only the
    // exact text "实洋算折扣" makes the net amount decide the discount; any other text sets it back.
    connect(cacuType_, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { lines_->setNetDecides(t == QStringLiteral("实洋算折扣")); });
    scan_ = new QLineEdit(this);
    scan_->setObjectName(QStringLiteral("txm_codeEdit"));
    scan_->setPlaceholderText(QStringLiteral("扫描条形码或输入图书代码"));
    place(QStringLiteral("条形码扫描"), scan_);
    // Each box goes to one of three pointers: Net to netTotal_, List to listTotal_, anything else
    // to numTotal_. If two boxes share a kind, both are placed but only the later one is filled by
    // showTotals.
    for (const DocumentKind::TotalBox& t : kind_.totalBoxes) {
        QLineEdit* box = shell::figureBox(this, t.objectName);
        (t.of == DocumentKind::TotalBox::Of::Net ? netTotal_ : t.of == DocumentKind::TotalBox::Of::List ? listTotal_ : numTotal_) = box;
        place(t.label, box);
    }
    remarks_ = new QLineEdit(this);
    remarks_->setObjectName(QStringLiteral("remarksEdit"));
    remarks_->setPlaceholderText(QStringLiteral("当前图书的备注，最多30个字节"));
    // The remark field spans two grid cells.
    if (kind_.remarkBox)
        place(QStringLiteral("输入备注"), remarks_, 2);
    else
        remarks_->hide();
    return find;
}

// The modes of the kind, as radio buttons; the first is the default.
void DocumentWindow::modeButtons() {
    // All the buttons share one parent widget, so Qt keeps them mutually exclusive.
    auto* modes = new QWidget(this);
    auto* mr = new QHBoxLayout(modes);
    mr->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kind_.modes.size(); ++i) {
        auto* r = new QRadioButton(kind_.modes[i].name, modes);
        r->setObjectName(kind_.modes[i].objectName);
        // The first button is checked before its toggled connection exists, so building the
        // buttons never calls setMode.
        r->setChecked(i == 0);
        mr->addWidget(r);
        // setMode is reached only when the store is not already in mode i. setMode itself checks
        // the button with signals blocked, so the two never call each other in a loop.
        connect(r, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && store_->modeIndex() != i)
                setMode(i);
        });
    }
    mr->addStretch();
    modes->setAccessibleName(QStringLiteral("单据类型"));
    place(QString(), modes);
    // The first mode's labels replace the kind's date and number labels from the start.
    shell::HeaderGrid::relabel(dateLabel_, kind_.modes.first().dateLabel);
    shell::HeaderGrid::relabel(numberLabel_, kind_.modes.first().numberLabel);
}

void DocumentWindow::buildGrid() {
    grid_ = new ui::TabLeavingTable(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(lines_);
    grid_->setAlternatingRowColors(true);
    grid_->setAccessibleName(QStringLiteral("单据明细"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->verticalHeader()->setDefaultSectionSize(24);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < kind_.columns.size(); ++c) {
        const LineColumn& col = kind_.columns[c];
        // Widths in pixels: 260 for the goods name, 110 for the goods code, 78 for every other
        // column. Index c matches the model column because both follow kind_.columns.
        grid_->setColumnWidth(c, col.key == QLatin1String("wz_name") ? 260 : col.key == QLatin1String("wz_code") ? 110 : 78);
    }
}

// 存盘, the line buttons, 刷新, 打印, the CSV buttons, 帮助 and 退出; returns the buttons that edit lines.
QList<QPushButton*> DocumentWindow::commandButtons(QVBoxLayout* root) {
    const DocumentKind::Labels& labels = kind_.labels;
    auto* commands = new QHBoxLayout;
    auto* ok = button(this, commands, QStringLiteral("okBitBtn"), QStringLiteral("存盘"), QKeySequence(Qt::Key_F2));
    auto* add = button(this, commands, QStringLiteral("addBitBtn"), labels.addLine, QKeySequence(Qt::Key_F3));
    auto* del = button(this, commands, QStringLiteral("deleteBitBtn"), labels.deleteLine, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    auto* write = button(this, commands, QStringLiteral("writeBitBtn"), kind_.editButtonText, QKeySequence(Qt::Key_F4));
    // Always created, but shown only when the kind has a line dialog.
    write->setVisible(kind_.lineDialog);
    if (!kind_.discountButton.isEmpty()) {
        auto* rate = button(this, commands, QStringLiteral("cacu_rateBitBtn"), kind_.discountButton);
        connect(rate, &QPushButton::clicked, this, &DocumentWindow::discountFromNet);
        // The discount button joins editButtons_ directly, so setEditable enables and disables it
        // with the others.
        editButtons_ << rate;
    }
    if (!kind_.revalueButton.isEmpty()) {
        // The revalue button is not added to editButtons_, so setEditable never disables it.
        auto* tj = button(this, commands, QStringLiteral("tjBitBtn"), kind_.revalueButton);
        connect(tj, &QPushButton::clicked, this, &DocumentWindow::revalue);
    }
    auto* refresh = button(this, commands, QStringLiteral("refreshBitBtn"), QStringLiteral("刷新"), QKeySequence(Qt::Key_F5));
    auto* printButton = button(this, commands, QStringLiteral("printBitBtn"), QStringLiteral("打印"),
                               QKeySequence(Qt::CTRL | Qt::Key_P));
    auto* out = button(this, commands, QStringLiteral("out_dataBitBtn"), QStringLiteral("导出数据"));
    auto* in = button(this, commands, QStringLiteral("in_dataBitBtn"), QStringLiteral("导入数据"));
    out->setVisible(kind_.csvButtons);
    in->setVisible(kind_.csvButtons);
    auto* help = button(this, commands, QStringLiteral("helpBitBtn"), QStringLiteral("帮助"), QKeySequence(Qt::Key_F1));
    commands->addStretch();
    auto* quit = button(this, commands, QStringLiteral("quitBitBtn"), QStringLiteral("退出"));
    quit->setToolTip(QStringLiteral("退出 (Esc)"));
    root->addLayout(commands);
    connect(ok, &QPushButton::clicked, this, &DocumentWindow::okBitBtnClick);
    connect(add, &QPushButton::clicked, this, &DocumentWindow::addBitBtnClick);
    connect(del, &QPushButton::clicked, this, &DocumentWindow::deleteBitBtnClick);
    connect(write, &QPushButton::clicked, this, &DocumentWindow::writeBitBtnClick);
    connect(refresh, &QPushButton::clicked, this, &DocumentWindow::refreshBitBtnClick);
    // The menu offers the kind's layouts; the chosen name goes to print with no PDF path, which
    // means a preview.
    shell::printMenu(printButton, kind_.layouts, [this](const QString& layout) { print(layout); });
    connect(out, &QPushButton::clicked, this, &DocumentWindow::exportLines);
    connect(in, &QPushButton::clicked, this, &DocumentWindow::importLines);
    connect(help, &QPushButton::clicked, this, [this] { openModal(QStringLiteral("TremarksForm"), this); });
    // Shown only when the kind asks for help and a TremarksForm is registered.
    help->setVisible(kind_.helpButton && isRegistered(QStringLiteral("TremarksForm")));
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    // These four, with 删除本单, form the rest of editButtons_.
    return {ok, add, write, del};
}

// Moving between the day's documents, a new one, 删除本单 and the links to other windows.
void DocumentWindow::navigationButtons(QVBoxLayout* root, const QList<QPushButton*>& edits) {
    auto* nav = new QHBoxLayout;
    auto* first = button(this, nav, QStringLiteral("firstBitBtn"), QStringLiteral("第一张单"));
    auto* prior = button(this, nav, QStringLiteral("priorSpeedButton"), QStringLiteral("上一张单"));
    auto* next = button(this, nav, QStringLiteral("nextBitBtn"), QStringLiteral("下一张单"));
    auto* last = button(this, nav, QStringLiteral("lastBitBtn"), QStringLiteral("最后一张单"));
    auto* append = button(this, nav, QStringLiteral("appendBitBtn"), QStringLiteral("增加一张单"),
                          QKeySequence(Qt::CTRL | Qt::Key_N));
    auto* deleteDoc = button(this, nav, QStringLiteral("deleteBitBtn1"), QStringLiteral("删除本单"));
    // Created always, shown only for kinds with a discard button; it is still added to
    // editButtons_.
    deleteDoc->setVisible(kind_.discardButton);
    // Windows reached from here, offered once they are built.
    shell::linkButtons(this, nav, kind_.links);
    nav->addStretch();
    root->addLayout(nav);
    // The navigation buttons stay out of editButtons_, so moving between documents works while one
    // is read-only.
    editButtons_ << edits << deleteDoc;
    connect(first, &QPushButton::clicked, this, &DocumentWindow::firstBitBtnClick);
    connect(prior, &QPushButton::clicked, this, &DocumentWindow::priorSpeedButtonClick);
    connect(next, &QPushButton::clicked, this, &DocumentWindow::nextBitBtnClick);
    connect(last, &QPushButton::clicked, this, &DocumentWindow::lastBitBtnClick);
    connect(append, &QPushButton::clicked, this, &DocumentWindow::appendBitBtnClick);
    connect(deleteDoc, &QPushButton::clicked, this, &DocumentWindow::discardBitBtnClick);
}

// The day, the grid, the scan box and the remark.
void DocumentWindow::connectEntry(QPushButton* find) {
    connect(find, &QPushButton::clicked, this, &DocumentWindow::findBitBtnClick);
    // No reload before setUp sets ready_. loadDocument moves the date with signals blocked, so
    // showing a document from another day does not reload the day.
    connect(date_, &QDateEdit::dateChanged, this, [this] {
        if (ready_)
            loadDay();
    });
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double-click on a cell that cannot be edited opens the goods picker; editable cells
        // open their editor instead.
        if (editable_ && index.isValid() && !(lines_->flags(index) & Qt::ItemIsEditable))
            pickGoods();
    });
    // The lookup runs on every keystroke; scanEntered handles what is left when Enter is pressed.
    connect(scan_, &QLineEdit::textChanged, this, &DocumentWindow::scan);
    // Stock figures are refreshed only for kinds with a stock column, on any amount change or
    // warehouse change.
    if (!kind_.stockColumn.isEmpty()) {
        connect(lines_, &LineModel::amountsChanged, this, &DocumentWindow::refreshStock);
        connect(header_, &HeaderPanel::storeChanged, this, &DocumentWindow::refreshStock);
    }
    connect(scan_, &QLineEdit::returnPressed, this, &DocumentWindow::scanEntered);
    connect(remarks_, &QLineEdit::textChanged, this, &DocumentWindow::setRemark);
    // Applies the input-method setting for the remark field when it gains focus.
    imefirstOnFocus(remarks_);
}

void DocumentWindow::setUp() {
    build();
    // When the basic lists are not written, every push button except 退出 is disabled and no day is
    // loaded.
    if (!base_writed(this)) {
        // The basic lists are incomplete: the window stays empty.
        setEditable(false);
        for (QWidget* w : findChildren<QWidget*>())
            if (w->objectName() != QLatin1String("quitBitBtn") && qobject_cast<QPushButton*>(w))
                w->setEnabled(false);
        return;
    }
    priceType_->setCurrentIndex(0);
    cacuType_->setCurrentIndex(0);
    loadDay();
    // Set only after the first load. Before this, date changes do not reload, and setMode neither
    // loads the day nor refills the header.
    ready_ = true;
    scan_->setFocus(); // a clerk starts by scanning
}

// Read-only documents never count as unsaved work. A stored document counts as unchanged when the
// header equals the stored copy and the lines match one by one, in the same order and number.
// Lines are compared as text on goods code, quantity, price, the kind's discount column and
// remark. Anything else counts as unsaved if any line has goods. For example, a new document with
// one blank line returns false, and a stored one with a changed quantity returns true.
bool DocumentWindow::unsavedWork() const {
    if (!editable_)
        return false;
    if (!storedLines_.isEmpty() && header_->values() == storedHeader_) {
        const QList<DocLine> shown = lines_->lines();
        auto same = [this](const DocLine& a, const DocLine& b) {
            for (const QString& c : {QStringLiteral("wz_code"), QStringLiteral("wz_num"), QStringLiteral("wz_price"),
                                     kind_.discountColumn, QStringLiteral("remark")})
                if (a.values.value(c).toString() != b.values.value(c).toString())
                    return false;
            return true;
        };
        if (shown.size() == storedLines_.size() && std::equal(shown.cbegin(), shown.cend(), storedLines_.cbegin(), same))
            return false;
    }
    for (const DocLine& l : lines_->lines())
        if (!l.goods().isEmpty())
            return true;
    return false;
}

QString DocumentWindow::number() const { return code_->text(); }
void DocumentWindow::setNumber(const QString& number) { code_->setText(number); }
QString DocumentWindow::priceType() const { return priceType_->currentText(); }
QString DocumentWindow::cacuType() const { return cacuType_->currentText(); }
int DocumentWindow::currentRow() const { return grid_->currentIndex().row(); }
// Rows out of range, such as -1 on an empty model, are ignored.
void DocumentWindow::setCurrentRow(int row) {
    if (row >= 0 && row < lines_->rowCount())
        grid_->setCurrentIndex(lines_->index(row, 0));
}

void DocumentWindow::setEditable(bool on) {
    // A clerk without the entry right never gets an editable document, whatever the caller asks
    // for.
    editable_ = on && mayEnter_;
    for (QPushButton* b : editButtons_)
        b->setEnabled(editable_);
    // These are the same triggers buildGrid sets, so turning editing back on restores them
    // exactly.
    grid_->setEditTriggers(editable_ ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

void DocumentWindow::showTotals() {
    const Totals t = store_->totals(lines_->lines());
    // A negative totalDecimals prints up to 12 significant digits, e.g. 3.5 as "3.5"; otherwise
    // two decimals, "3.50". The quantity total always uses the 12-digit form.
    auto amount = [this](double v) { return kind_.totalDecimals < 0 ? QString::number(v, 'g', 12) : money(v); };
    if (netTotal_)
        netTotal_->setText(amount(t.net));
    if (listTotal_)
        listTotal_->setText(amount(t.list));
    if (numTotal_)
        numTotal_->setText(QString::number(t.num, 'g', 12));
}

void DocumentWindow::refreshStock() {
    const QString store = header_->store();
    QHash<QString, double> balance;
    // The balances of all shown goods are read in one call. If the read fails, the stock cells
    // keep their old values.
    if (!store.isEmpty() && !guarded([&] { balance = store_->balances(lines_->goodsCodes(), store); }))
        return;
    for (int r = 0; r < lines_->rowCount(); ++r) {
        const QString goods = lines_->at(r).goods();
        // With no warehouse chosen, or on a blank line, the cell is emptied. Goods missing from
        // the result show 0.
        lines_->setShown(r, kind_.stockColumn, goods.isEmpty() || store.isEmpty() ? QVariant() : QVariant(balance.value(goods, 0.0)));
    }
}

void DocumentWindow::revalue() {
    QList<DocLine> priced = lines_->lines();
    // A copy is priced, so the grid changes only when pricing the whole list succeeds.
    if (!guarded([&] { store_->valueLines(priced); }))
        return;
    for (int r = 0; r < priced.size(); ++r)
        lines_->replace(r, priced[r]);
    showTotals();
}

void DocumentWindow::discountFromNet() {
    // Commits first, so a net amount still being typed is the one used.
    commitGridEdit();
    const int row = currentRow();
    if (!editable_ || row < 0 || lines_->at(row).goods().isEmpty())
        return;
    // The whole percent that comes nearest the line's net amount; the net amount stays as it is, and
    // both go to every line of that goods.
    const DocLine current = lines_->at(row);
    const double discount = store_->discountFor(current, 0);
    const QVariant net = current.values.value(kind_.netAmountColumn);
    for (int r = 0; r < lines_->rowCount(); ++r) {
        if (lines_->at(r).goods() != current.goods())
            continue;
        DocLine l = lines_->at(r);
        l.values[kind_.discountColumn] = discount;
        l.values[kind_.netAmountColumn] = net;
        // keepNet is applied to each line after the discount and net amount are set, as the
        // comment above describes.
        store_->keepNet(l);
        lines_->replace(r, l);
    }
    showTotals();
    // Selection returns to the first row afterwards.
    setCurrentRow(0);
}

void DocumentWindow::setMode(int index) {
    if (index < 0 || index >= kind_.modes.size())
        return;
    store_->setMode(index);
    const DocumentKind::Mode& m = kind_.modes[index];
    if (auto* r = findChild<QRadioButton*>(m.objectName); r && !r->isChecked()) {
        // The blocker stops the radio button's toggled handler from calling setMode again.
        const QSignalBlocker b(r);
        r->setChecked(true);
    }
    shell::HeaderGrid::relabel(dateLabel_, m.dateLabel);
    shell::HeaderGrid::relabel(numberLabel_, m.numberLabel);
    // Unsaved lines go; the day of the mode is shown. A new document keeps the department, person and
    // warehouse chosen and gets its number in the new mode.
    const QVariantMap kept = header_->values();
    if (ready_)
        loadDay();
    // The header is refilled only when the new mode's day shows no stored document, i.e. a new
    // document is being entered. The number is then recomputed with the new mode's prefix.
    if (ready_ && editable_ && !day_->showsOneOfTheDay()) {
        QVariantMap shown;
        for (const char* c : {"department", "name1", "store"})
            shown.insert(QString::fromLatin1(c), kept.value(QString::fromLatin1(c)));
        header_->show(shown);
        if (const QString d = kept.value(QStringLiteral("department")).toString(); !d.isEmpty())
            setNumberForDepartment(d);
    }
}

void DocumentWindow::setLines(QList<DocLine> lines) {
    // Moves the list into the model and selects the first row.
    lines_->setLines(std::move(lines));
    setCurrentRow(0);
}

DocLine DocumentWindow::blankLine() const {
    DocLine blank;
    // Only the kind's discount column is set, to 0.0.
    blank.values[kind_.discountColumn] = 0.0;
    return blank;
}

void DocumentWindow::clearForNewDay() {
    // Forgetting the stored copies makes unsavedWork treat what follows as new.
    storedHeader_.clear();
    storedLines_.clear();
    code_->clear();
    remarks_->clear();
    header_->clear();
    inputDate_->setDate(QDate::currentDate());
}

// The documents of the chosen day: the first is shown; an empty day starts a new document.
void DocumentWindow::loadDay() {
    clearForNewDay();
    // A failed read is handled like an empty day: one blank line, ready for entry.
    if (!guarded([&] { day_->read(date_->date()); }) || day_->empty()) {
        setLines({blankLine()});
        setEditable(true);
        return;
    }
    go(day_->first(QString()));
}

void DocumentWindow::go(const DayNavigator::Move& move) {
    // A non-empty refusal is shown and nothing is loaded, so the current document stays in view.
    if (!move.refusal.isEmpty())
        messages().inform(move.refusal);
    else
        loadDocument(move.number);
}

void DocumentWindow::loadDocument(const QString& number) {
    DocumentStore::Loaded doc;
    // On a failed load the window keeps showing what it had.
    if (!guarded([&] { doc = store_->load(number); }))
        return;
    header_->clear();
    code_->setText(number);
    // An empty header means the number is not stored: the fields stay cleared and the number is
    // kept for a new document.
    if (!doc.header.isEmpty()) {
        inputDate_->setDate(doc.header.value(QStringLiteral("input_date")).toDate());
        header_->show(doc.header);
        // A document from another day moves the date box. Signals are blocked so loadDay does not
        // run and wipe what was just loaded.
        if (const QDate d = doc.header.value(QStringLiteral("date1")).toDate(); d.isValid() && d != date_->date()) {
            const QSignalBlocker b(date_);
            date_->setDate(d);
        }
    }
    // The stored header is read back from the panel rather than taken from doc.header, so
    // unsavedWork compares values in the same form.
    storedHeader_ = doc.header.isEmpty() ? QVariantMap() : header_->values();
    storedLines_ = doc.header.isEmpty() ? QList<DocLine>() : doc.lines;
    if (doc.lines.isEmpty())
        doc.lines << blankLine();
    setLines(doc.lines);
    // A stored document is read-only, except where saving replaces it (orders) and its status allows.
    setEditable(doc.header.isEmpty() || (kind_.replaceOnSave && !store_->locked(doc.header)));
}

void DocumentWindow::refreshBitBtnClick() { loadDay(); }

// 第一张单 reloads the day, which shows its first document.
void DocumentWindow::firstBitBtnClick() { loadDay(); }

// The other moves go through the navigator with the kind's labels.none text.
void DocumentWindow::priorSpeedButtonClick() { go(day_->prior(store_->text(kind_.labels.none))); }

void DocumentWindow::nextBitBtnClick() { go(day_->next(store_->text(kind_.labels.none))); }

void DocumentWindow::lastBitBtnClick() { go(day_->last(store_->text(kind_.labels.none))); }

// The header fields are kept for the new document. If nextNumber fails, the number box keeps its
// text but editing is still enabled.
void DocumentWindow::appendBitBtnClick() {
    storedHeader_.clear();
    storedLines_.clear();
    lines_->clear();
    guarded([&] { code_->setText(store_->nextNumber(date_->date())); });
    setEditable(true);
    scan_->setFocus();
}

void DocumentWindow::findBitBtnClick() {
    const QString number = code_->text();
    bool stored = false;
    // The check covers the store's current mode. If it fails, nothing changes.
    if (!guarded([&] { stored = store_->existsAsMode(number); }))
        return;
    if (!stored) {
        // An unknown number leaves an empty, read-only window, so nothing can be entered under it.
        header_->clear();
        lines_->clear();
        setEditable(false);
        messages().inform(store_->text(kind_.labels.notFound));
        return;
    }
    // The number may belong to any day; loadDocument then moves the date box to that document's
    // date.
    day_->leave();
    loadDocument(number);
}

// A new document's number for a department: the first of the day, or the next free one when the
// day already has documents of that department.
void DocumentWindow::setNumberForDepartment(const QString& department) {
    // Only a document being entered gets a new number.
    if (!editable_)
        return;
    guarded([&] {
        TgrobalsForm& g = Tdm1::instance().grobals();
        // The prefix comes from the current mode when there is one, otherwise from the kind;
        // cac_codefirst adds the department's first number for the date.
        QString number = (store_->mode() ? store_->mode()->numberPrefix : kind_.numberPrefix) + g.cac_codefirst(department, date_->date());
        // Steps with codenext while the number is already stored, for at most 10000 tries; after
        // that the last candidate is shown as it is.
        for (int guard = 0; guard < 10000 && store_->exists(number); ++guard)
            number = TgrobalsForm::codenext(number);
        code_->setText(number);
    });
}

void DocumentWindow::addBitBtnClick() {
    // can_add1 decides, from the goods already on the lines, whether another line may be added.
    if (!TgrobalsForm::can_add1(lines_->goodsCodes()))
        return;
    setCurrentRow(lines_->append(blankLine()));
}

void DocumentWindow::deleteBitBtnClick() {
    const int row = currentRow();
    if (row < 0)
        return;
    lines_->removeAt(row);
    scan_->clear();
    // The same index stays selected, or the new last row. For example, deleting row 3 of rows 0–3
    // selects row 2. Emptying the grid gives -1, which is ignored.
    setCurrentRow(std::min(row, lines_->rowCount() - 1));
}

void DocumentWindow::writeBitBtnClick() {
    LineDialog dialog(lineDialogHost(), this);
    dialog.exec();
}

LineDialog::Host DocumentWindow::lineDialogHost() {
    // The dialog gets the store, the model, the number, both selectors and two callbacks that read
    // and move the grid selection.
    return {*store_, *lines_, number(), cacuType(), priceType(), [this] { return currentRow(); },
            [this](int row) { setCurrentRow(row); }};
}

void DocumentWindow::setRemark(const QString& remark) {
    // Set while the box is being cleared below, because clearing fires textChanged again.
    if (updatingRemark_)
        return;
    const int row = currentRow();
    if (row < 0 || !editable_)
        return;
    // The limit is 30 bytes in GBK, or 15 characters when the text cannot be encoded. For example,
    // 16 Chinese characters make 32 bytes and are refused, while 30 ASCII characters pass.
    if (gbk::canEncode(remark) ? gbk::encode(remark).size() > 30 : remark.size() > 15) {
        messages().inform(QStringLiteral("备注太长"));
        updatingRemark_ = true;
        remarks_->clear();
        updatingRemark_ = false;
        return;
    }
    lines_->setRemark(row, remark);
}

void DocumentWindow::scan(const QString& text) {
    if (text.isEmpty() || !mayEnter_)
        return;
    QString goods;
    if (!guarded([&] { goods = store_->goodsForScan(text); }))
        return;
    // An empty result means no goods match yet, so nothing happens until more is typed.
    if (goods.isEmpty())
        return; // still being typed; Enter decides
    // A book scanned while a stored document is shown starts the next document.
    if (!editable_) {
        appendBitBtnClick();
        // If appendBitBtnClick still leaves the window read-only, the scan is dropped.
        if (!editable_)
            return;
        status_->showMessage(QStringLiteral("新单 %1").arg(number()), 8000);
    }
    // The same book scanned again counts one more, unless the shop keeps one line per scan.
    static const bool separateLines = [] {
        try {
            return Settings::load().value(QStringLiteral("scan_separate_lines")) == QLatin1String("1");
        } catch (const Error&) {
            return false;
        }
    }();
    if (!separateLines) {
        for (int r = 0; r < lines_->rowCount(); ++r) {
            if (lines_->at(r).goods() != goods)
                continue;
            // Going through setData uses the model's edit path, so totals and stock update as with
            // a typed quantity. Only the first line with these goods is raised.
            lines_->setData(lines_->index(r, lines_->columnOf(QStringLiteral("wz_num"))), lines_->at(r).num() + 1, Qt::EditRole);
            setCurrentRow(r);
            scan_->clear();
            return;
        }
    }
    int row = currentRow();
    DocLine line;
    // An empty current row is filled in place; otherwise a new blank line is appended.
    if (row >= 0 && lines_->at(row).goods().isEmpty()) {
        line = lines_->at(row);
    } else {
        row = -1;
        line = blankLine();
    }
    line.values[QStringLiteral("wz_code")] = goods;
    line.values[QStringLiteral("code")] = number();
    // Filled using the kind's scan rule. The quantity is set after this, so one copy wins over
    // anything the fill wrote.
    store_->fillFromGoods(line, kind_.scanRule);
    line.values[QStringLiteral("wz_num")] = 1.0; // one copy per scan
    if (row < 0)
        row = lines_->append(line);
    else
        lines_->replace(row, line);
    setCurrentRow(row);
    scan_->clear();
}

void DocumentWindow::scanEntered() {
    const QString text = scan_->text().trimmed();
    if (text.isEmpty())
        return;
    // Someone without the entry right only hears a beep and sees the status message; the text is
    // discarded.
    if (!mayEnter_) {
        // Only looking: nothing is added, and the clerk is told so.
        QApplication::beep();
        scan_->clear();
        status_->showMessage(QStringLiteral("只能查看单据，不能录入"), 8000);
        return;
    }
    // A known code or barcode was taken while it was typed. Pinyin initials or part of a name open the
    // goods picker on the books they match.
    QStringList named;
    if (!guarded([&] { named = goodsNamedBy(store_->db(), text, 1); }))
        return;
    scan_->clear();
    // Any match opens the picker with the typed text as its search, but only for an editable
    // document.
    if (!named.isEmpty() && editable_) {
        pickGoods(text);
    } else {
        QApplication::beep();
        messages().inform(QStringLiteral("没有此商品"));
    }
    scan_->setFocus();
}

void DocumentWindow::pickGoods(const QString& search) {
    // The header's warehouse is written to the handoff under kCode1 before anything else; if that
    // fails, the picker does not open.
    if (!guarded([&] { handoff::writeLine(QString::fromLatin1(handoff::kCode1), header_->store()); }))
        return;
    // Kinds that name pickNeedsStore refuse to pick until a warehouse is chosen.
    if (!kind_.pickNeedsStore.isEmpty() && header_->store().isEmpty()) {
        messages().inform(kind_.pickNeedsStore);
        return;
    }
    const QStringList picked = pickCodes(QStringLiteral("TwzdmselForm3"), this, search);
    if (picked.isEmpty()) {
        messages().inform(QStringLiteral("你没有选择图书"));
        return;
    }
    int row = currentRow();
    for (const QString& goods : picked) {
        // Goods already on a line are skipped with a message; the rest are still added.
        if (lines_->containsGoods(goods)) {
            messages().inform(goods + QStringLiteral("数据重复,不能存盘"));
            continue;
        }
        DocLine line;
        const bool reuse = row >= 0 && row < lines_->rowCount() && lines_->at(row).goods().isEmpty();
        if (reuse)
            line = lines_->at(row);
        line.values[QStringLiteral("wz_code")] = goods;
        line.values[QStringLiteral("code")] = number();
        store_->fillFromGoods(line, priceType());
        if (reuse)
            lines_->replace(row, line);
        else
            row = lines_->append(line);
        // Only the first picked goods may fill the current empty row. For example, picking A and B
        // with an empty row selected puts A there and appends B.
        row = -1; // the next picked goods go on a fresh line
    }
    setCurrentRow(lines_->rowCount() - 1);
}

QVariantMap DocumentWindow::fullHeader() const {
    // The panel's values plus the number, both dates and the current operator, even when a stored
    // document is shown.
    QVariantMap h = header_->values();
    h[QStringLiteral("code")] = number();
    h[QStringLiteral("date1")] = date_->date();
    h[QStringLiteral("input_date")] = inputDate_->date();
    h[QStringLiteral("input_name")] = TgrobalsForm::currentOperator();
    return h;
}

bool DocumentWindow::storeNew() {
    QStringList refused;
    QVariantMap header = fullHeader();
    const QString order = header.value(kind_.orderColumn()).toString();
    const bool closesOrder = !order.isEmpty() && !kind_.orderImport.closeQuestion.isEmpty();
    // The checks and the stock test run here only when a question will be asked, so no question
    // appears for a document that would be refused.
    if (!kind_.saveQuestion.isEmpty() || !kind_.answerQuestion.isEmpty() || closesOrder) {
        // The question comes once the checks and the stock test pass; the save tests again.
        if (!guarded([&] {
                refused = store_->check(header, lines_->lines());
                if (refused.isEmpty())
                    if (const QString s = store_->shortage(header, lines_->lines()); !s.isEmpty())
                        refused << s;
            }))
            return false;
        for (const QString& m : refused)
            messages().inform(m);
        if (!refused.isEmpty() || (!kind_.saveQuestion.isEmpty() && !messages().confirm(kind_.saveQuestion, texts::kConfirmCaption)))
            return false;
        if (!kind_.answerQuestion.isEmpty())
            header[kind_.answerKey] = messages().confirm(kind_.answerQuestion, texts::kConfirmCaption) ? QStringLiteral("是")
                                                                                                       : QStringLiteral("否");
        if (closesOrder)
            header[kCloseOrder] = messages().confirm(QString(kind_.orderImport.closeQuestion).replace(QStringLiteral("{order}"), order),
                                                     texts::kConfirmCaption)
                                      ? QStringLiteral("是")
                                      : QStringLiteral("否");
    }
    if (!guarded([&] { refused = store_->save(header, lines_->lines()); }))
        return false;
    for (const QString& m : refused)
        messages().inform(m);
    // True only when save returned no refusal messages.
    return refused.isEmpty();
}

void DocumentWindow::commitGridEdit() {
    // A value still in the grid's editor (F2 or Ctrl+P pressed while typing it) counts.
    if (QWidget* f = QApplication::focusWidget(); f && grid_->viewport()->isAncestorOf(f))
        grid_->setFocus(); // the editor loses the focus and hands its value to the line
}

// Commits first, so a value still being typed when F2 is pressed is saved.
void DocumentWindow::okBitBtnClick() {
    commitGridEdit();
    if (!editable_ || !storeNew())
        return;
    // The saved document stays in view, read-only, ready to print; 增加一张单 starts the next one.
    const QString saved = number();
    // The day is read again so the navigator lists the new number before it is shown.
    guarded([&] { day_->read(date_->date()); });
    day_->show(saved);
    // loadDocument leaves the document read-only unless the kind replaces on save and its status
    // is not locked.
    loadDocument(saved);
    status_->showMessage(QStringLiteral("单号 %1 已存盘").arg(saved), 8000);
    // The next book scanned starts the next document.
    scan_->setFocus();
}

void DocumentWindow::exportLines() {
    // An empty grid exports nothing and no file dialog opens.
    if (lines_->rowCount() == 0)
        return;
    const QString path = ui::service().saveFileName(QStringLiteral("导出数据"), QStringLiteral("csv file (*.csv)"),
                                                    number() + QStringLiteral(".csv"));
    if (path.isEmpty())
        return;
    // withCsvSuffix makes sure the path ends in the CSV suffix; the suggested file name is the
    // document number.
    if (guarded([&] { store_->exportCsv(csv::withCsvSuffix(path), lines_->lines()); }))
        messages().inform(texts::kExported);
}

void DocumentWindow::importLines() {
    if (!kind_.csvImportQuestion.isEmpty() && !messages().confirm(kind_.csvImportQuestion, texts::kConfirmCaption))
        return;
    if (!kind_.csvImportNotice.isEmpty())
        messages().inform(kind_.csvImportNotice);
    const QString path = ui::service().openFileName(QStringLiteral("导入数据"), QStringLiteral("csv file (*.csv)"));
    if (path.isEmpty())
        return;
    QList<DocLine> read;
    if (!guarded([&] { read = store_->importCsv(path, lines_->lines()); }))
        return;
    // Lines without goods are replaced by what was read.
    QList<DocLine> all;
    for (const DocLine& l : lines_->lines())
        if (!l.goods().isEmpty())
            all << l;
    // Lines that already have goods stay first, in order. Each imported line is stamped with the
    // shown number.
    for (DocLine& l : read) {
        l.values[QStringLiteral("code")] = number();
        all << l;
    }
    setLines(all);
    messages().inform(kind_.csvImportDone);
}

void DocumentWindow::print(const QString& layoutName, const QString& pdfPath) {
    commitGridEdit();
    // Blank lines are dropped from the count; with no goods at all nothing is printed.
    QStringList goods = lines_->goodsCodes();
    goods.removeAll(QString());
    if (goods.isEmpty()) {
        messages().inform(texts::kNothingToPrint);
        return;
    }
    const PrintLayout* layout = layoutOf(kind_, layoutName);
    // An unknown layout name simply does nothing.
    if (!layout)
        return;
    QString operatorName = TgrobalsForm::currentOperator();
    // A document being entered, for kinds that save before printing, is stored first and then made
    // read-only.
    if (editable_ && kind_.printSavesFirst) {
        // A new document is printed only once it is stored, through the same checks as 存盘.
        if (!storeNew())
            return;
        setEditable(false);
    } else if (!guarded([&] {
                   // For a shown document the operator printed is the one who saved it, not the
                   // one printing; an unstored number keeps the current operator.
                   const QVariantMap stored = store_->load(number()).header;
                   if (!stored.isEmpty())
                       operatorName = stored.value(QStringLiteral("input_name")).toString();
               })) {
        return;
    }
    guarded([&] {
        const DocumentPrint p = documentPrint(*store_, fullHeader(), lines_->lines(), operatorName);
        const printing::Report report = documentReport(p, *layout);
        const printing::RowList rows = documentRows(p);
        // An empty PDF path opens the preview; otherwise the report goes straight to the file.
        if (pdfPath.isEmpty())
            printing::preview(report, rows, this);
        else
            printing::printToPdf(report, rows, pdfPath);
    });
}

void DocumentWindow::takeOrder(const QString& order) {
    // An empty order, or a read-only document, takes nothing.
    if (order.isEmpty() || !editable_)
        return;
    guarded([&] {
        QList<DocLine> lines = store_->orderLines(order);
        for (DocLine& l : lines)
            l.values[QStringLiteral("code")] = number();
        // An order with no lines still leaves one blank line to type into.
        if (lines.isEmpty())
            lines << blankLine();
        setLines(lines);
        // Price lock follows the kind: some kinds keep imported order prices fixed.
        lines_->setPriceLocked(kind_.priceLockedAfterOrderImport);
    });
}

void DocumentWindow::discardBitBtnClick() {
    // Only a document not stored yet is thrown away here; stored ones are removed by the deletion tool,
    // which reverses their stock.
    if (!editable_ || !messages().confirm(texts::kDeleteQuestion, texts::kConfirmCaption))
        return;
    // Reloading the day drops the lines entered and shows the day's first document, or a new blank
    // one.
    loadDay();
}

} // namespace kolva
