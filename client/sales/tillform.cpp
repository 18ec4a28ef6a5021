/*
 * Runs the retail till (前台零售): a per-shift header, an entry strip where a scanned or picked book
 * becomes a grid line, and a payment box that works out change. Lines live in a LineModel over a
 * DocumentStore built on showLsKind(); strip edits go through cacu1(), which lets the store
 * recompute the line, and the model's amountsChanged signal refreshes the total and change.
 * DayNavigator moves among the sales stored on the input date. Saving stores header() plus the
 * lines and prepares the next number from till::freeNumber. Keyboard and scanner flow is driven by
 * eventFilter, with ready_, editable_, stored_ and mayEnter_ deciding what each action may do.
 */
#include "tillform.h"
#include "basecheck.h"
#include "commands.h"
#include "csv.h"
#include "db.h"
#include "delegates.h"
#include "errors.h"
#include "grobals.h"
#include "linemodel.h"
#include "logon.h"
#include "messages.h"
#include "operatortexts.h"
#include "printlabels.h"
#include "shell.h"
#include "settings.h"
#include "tdm1.h"
#include "tillsale.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace kolva {

namespace {
// A typed number; empty or not a number counts as 0 (ok false for text that is not a number).
double typed(const QLineEdit* e, bool* ok = nullptr) {
    // Examples: empty text gives 0 with ok true, "abc" gives 0 with ok false, "12.5" gives 12.5
    // with ok true.
    bool good = false;
    const double v = csv::number(e->text(), &good);
    if (ok)
        *ok = good || e->text().trimmed().isEmpty();
    return good ? v : 0.0;
}

// Up to twelve significant digits with no padding: 12.5 shows as 12.5 and 100.0 as 100.
QString shown(double v) { return QString::number(v, 'g', 12); }

template <class Widget> Widget* named(QWidget* parent, const QString& objectName) {
    // The parent owns the widget through Qt's object tree, so no caller deletes it.
    auto* w = new Widget(parent);
    w->setObjectName(objectName);
    return w;
}

// The font is taken by value, so the caller's font stays as it was.
QFont larger(QFont f, int points) {
    f.setPointSize(points);
    f.setBold(true);
    return f;
}
} // namespace

// The order matters: day_ holds a reference to *store_, the line model must exist before build()
// gives it to the grid, and ready_ is set only after loadDay() so date changes made before that do
// not reload the day.
Tshow_lsForm::Tshow_lsForm(QWidget* parent) : ui::WorkWindow(parent) {
    setObjectName(QStringLiteral("show_lsForm"));
    store_ = std::make_unique<DocumentStore>(Tdm1::instance().db(), showLsKind());
    day_ = std::make_unique<DayNavigator>(*store_);
    QList<LineModel::Column> columns;
    for (const LineColumn& c : showLsKind().columns)
        columns.append({c.key, c.title, false, c.decimals});
    lines_ = new LineModel(*store_, columns, this);
    connect(lines_, &LineModel::amountsChanged, this, &Tshow_lsForm::showTotals);
    build();
    // Without write rights only the quit button works, scanning is off, no day is loaded and
    // ready_ stays unset.
    if (!base_writed(this)) {
        for (QPushButton* b : findChildren<QPushButton*>())
            b->setEnabled(b->objectName() == QLatin1String("quitBitBtn"));
        scan_->setEnabled(false);
        return;
    }
    loadDay();
    ready_ = true;
    scan_->setFocus();
}

// Cuts every child's connections to this form first, so signals the children emit while they are
// destroyed do not reach a form that is already going away.
Tshow_lsForm::~Tshow_lsForm() {
    for (QObject* o : findChildren<QObject*>())
        o->disconnect(this);
}

// fillLists() runs before connectEntry(), so filling the boxes and setting the till number to 1
// fire no handlers; the entry right and the superuser test are read once, here.
void Tshow_lsForm::build() {
    setWindowTitle(QStringLiteral("前台零售") + get_software_name());
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(1180, 700);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 2);
    root->addLayout(headerFields());
    root->addWidget(entryStrip());
    root->addLayout(linesAndPayment(), 1);
    root->addLayout(commandButtons());
    root->addWidget(shell::statusBar(this));
    fillLists();
    connectEntry();

    const QString op = TgrobalsForm::currentOperator();
    mayEnter_ = holdsEntryRight(op, showLsKind().word, Tdm1::instance().grobals());
    print1_->setEnabled(op == kSuperUser);
}


// place() puts six fields on a row, each label in an even column and its field in the next odd
// one: the seventh field (cell 6) goes to row 1, columns 0 and 1.
QGridLayout* Tshow_lsForm::headerFields() {
    // The header: set once per shift, then left alone.
    auto* head = new QGridLayout;
    head->setHorizontalSpacing(6);
    head->setVerticalSpacing(4);
    int cell = 0;
    auto place = [&](const QString& label, QWidget* field, QWidget* input = nullptr) {
        auto* l = new QLabel(label, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // When the field is a row widget, the label and accessible name go to the input inside it.
        QWidget* named = input ? input : field;
        l->setBuddy(named);
        named->setAccessibleName(label);
        head->addWidget(l, cell / 6, (cell % 6) * 2);
        head->addWidget(field, cell / 6, (cell % 6) * 2 + 1);
        ++cell;
    };
    // The sale date cannot be typed: it is set to today or taken from a loaded sale. The input
    // date below picks the day that is navigated and numbered.
    date_ = shell::dateBox(this, QStringLiteral("DateTimePicker1"), false);
    date_->setEnabled(false);
    place(QStringLiteral("销售日期"), date_);
    inputDate_ = shell::dateBox(this, QStringLiteral("inputDateTimePicker"));
    place(QStringLiteral("录入日期"), inputDate_);
    QWidget* codeRow = nullptr;
    QPushButton* find = nullptr;
    code_ = shell::numberBox(this, &codeRow, &find);
    code_->setObjectName(QStringLiteral("codeEdit"));
    place(QStringLiteral("单号"), codeRow, code_);
    till_ = named<QLineEdit>(this, QStringLiteral("tableEdit"));
    // Four characters at most, and the box is only as wide as four zeros plus a margin.
    till_->setMaxLength(4);
    till_->setMaximumWidth(till_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 24);
    place(QStringLiteral("收款台编号"), till_);
    card_ = named<QLineEdit>(this, QStringLiteral("cardEdit"));
    place(QStringLiteral("卡号"), card_);
    auto* customerRow = new QWidget(this);
    auto* cur = new QHBoxLayout(customerRow);
    cur->setContentsMargins(0, 0, 0, 0);
    customer_ = named<QLineEdit>(customerRow, QStringLiteral("xfmcEdit"));
    // Read-only so the name shown only comes from a card or the picker, which also set
    // customerCode_.
    customer_->setReadOnly(true);
    customer_->setMinimumWidth(customer_->fontMetrics().horizontalAdvance(QStringLiteral("城南第一中学图书馆")));
    cur->addWidget(customer_, 1);
    auto* pick = new QPushButton(QStringLiteral("选择"), customerRow);
    pick->setObjectName(QStringLiteral("NewxfdmBitBtn"));
    pick->setAutoDefault(false);
    cur->addWidget(pick);
    place(QStringLiteral("客户"), customerRow, customer_);
    department_ = named<QComboBox>(this, QStringLiteral("departmentBox"));
    place(QStringLiteral("销售部门"), department_);
    store_box_ = named<QComboBox>(this, QStringLiteral("storeBox"));
    place(QStringLiteral("出仓仓库"), store_box_);
    sfk_ = named<QComboBox>(this, QStringLiteral("sfkBox"));
    place(QStringLiteral("收款方式"), sfk_);
    skType_ = named<QComboBox>(this, QStringLiteral("sfk_lxBox"));
    place(QStringLiteral("收款类型"), skType_);
    skSource_ = named<QComboBox>(this, QStringLiteral("sfk_sourceBox"));
    place(QStringLiteral("收款来源"), skSource_);
    for (int c = 1; c < 12; c += 2)
        head->setColumnStretch(c, c == 11 ? 3 : 1); // the customer's name wants the room
    connect(pick, &QPushButton::clicked, this, &Tshow_lsForm::pickCustomer);
    connect(find, &QPushButton::clicked, this, &Tshow_lsForm::findBitBtnClick);
    return head;
}

// Labels sit on row 0 above their boxes on row 1; the column stretches 3, 5, 1, 1, 1, 1 give the
// scan and name boxes most of the width.
QGroupBox* Tshow_lsForm::entryStrip() {
    // The entry strip: what the scanner and the cashier's keys work on.
    auto* strip = new QGroupBox(this);
    auto* sl = new QGridLayout(strip);
    sl->setContentsMargins(6, 4, 6, 4);
    const QFont big = larger(font(), font().pointSize() + 5);
    int col = 0;
    auto stripField = [&](const QString& label, QLineEdit* e, int stretch) {
        auto* l = new QLabel(label, strip);
        l->setBuddy(e);
        e->setAccessibleName(label);
        e->setFont(big);
        sl->addWidget(l, 0, col);
        sl->addWidget(e, 1, col);
        sl->setColumnStretch(col, stretch);
        ++col;
    };
    scan_ = named<QLineEdit>(strip, QStringLiteral("txm_codeEdit"));
    scan_->setPlaceholderText(QStringLiteral("扫描条形码"));
    stripField(QStringLiteral("条形码扫描"), scan_, 3);
    name_ = named<QLineEdit>(strip, QStringLiteral("wz_nameEdit"));
    // Name and amount are outputs: read-only and out of the focus chain, so the keyboard path
    // skips them.
    name_->setReadOnly(true);
    name_->setFocusPolicy(Qt::NoFocus);
    stripField(QStringLiteral("商品名称"), name_, 5);
    num_ = named<QLineEdit>(strip, QStringLiteral("wz_numEdit"));
    stripField(QStringLiteral("数量"), num_, 1);
    price_ = named<QLineEdit>(strip, QStringLiteral("wz_priceEdit"));
    stripField(QStringLiteral("单价"), price_, 1);
    rate_ = named<QLineEdit>(strip, QStringLiteral("show_rateEdit"));
    stripField(QStringLiteral("折扣"), rate_, 1);
    money_ = named<QLineEdit>(strip, QStringLiteral("moneyEdit"));
    money_->setReadOnly(true);
    money_->setFocusPolicy(Qt::NoFocus);
    stripField(QStringLiteral("金额"), money_, 1);
    for (QLineEdit* e : {num_, price_, rate_})
        ui::selectAllOnEntry(e);
    return strip;
}

QHBoxLayout* Tshow_lsForm::linesAndPayment() {
    // The lines beside the payment.
    auto* middle = new QHBoxLayout;
    // No edit triggers below: lines change only through the strip and cacu1(), never by typing
    // into the grid.
    grid_ = new ui::TabLeavingTable(this); // Tab leaves the lines: no keyboard trap
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(lines_);
    grid_->setAccessibleName(QStringLiteral("零售明细"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setAlternatingRowColors(true);
    grid_->setFont(larger(font(), font().pointSize() + 2));
    grid_->verticalHeader()->setDefaultSectionSize(30);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed); // rows of one height: no measuring per line
    grid_->verticalHeader()->hide();
    // Fixed widths for the figures: a column sized to its contents would measure every line at each scan.
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Only the first column stretches; the others fit a figure as wide as 000000.00 plus padding.
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < lines_->columnCount(); ++c)
        grid_->setColumnWidth(c, QFontMetrics(grid_->font()).horizontalAdvance(QStringLiteral("000000.00")) + 16);
    middle->addWidget(grid_, 3);

    auto* pay = new QGroupBox(this);
    auto* pl = new QGridLayout(pay);
    const QFont huge = larger(font(), font().pointSize() + 10);
    auto payField = [&](int row, const QString& label, QLineEdit* e) {
        auto* l = new QLabel(label, pay);
        l->setFont(larger(font(), font().pointSize() + 4));
        l->setBuddy(e);
        e->setAccessibleName(label);
        e->setFont(huge);
        e->setAlignment(Qt::AlignRight);
        pl->addWidget(l, row, 0);
        pl->addWidget(e, row, 1);
    };
    total_ = named<QLineEdit>(pay, QStringLiteral("all_moneyEdit"));
    total_->setReadOnly(true);
    total_->setFocusPolicy(Qt::NoFocus);
    payField(0, QStringLiteral("小计"), total_);
    paid_ = named<QLineEdit>(pay, QStringLiteral("sk_moneyEdit"));
    ui::selectAllOnEntry(paid_);
    payField(1, QStringLiteral("实收金额"), paid_);
    change_ = named<QLineEdit>(pay, QStringLiteral("rest_moneyEdit"));
    change_->setReadOnly(true);
    change_->setFocusPolicy(Qt::NoFocus);
    change_->setStyleSheet(QStringLiteral("QLineEdit { color: #b00000; }"));
    payField(2, QStringLiteral("找零"), change_);
    // Checked by default; the choice decides whether Enter in 实收金额 leads on to printing or to
    // saving.
    printNow_ = new QRadioButton(QStringLiteral("收款即打印"), pay);
    printNow_->setObjectName(QStringLiteral("now_printButton"));
    printNow_->setChecked(true);
    printLater_ = new QRadioButton(QStringLiteral("以后打印"), pay);
    printLater_->setObjectName(QStringLiteral("now_unprintButton"));
    auto* radios = new QHBoxLayout;
    radios->addWidget(printNow_);
    radios->addWidget(printLater_);
    pl->addLayout(radios, 3, 0, 1, 2);
    // A large summary of total, paid and change, hidden until paid is confirmed; a click on it
    // hides it through eventFilter.
    panel_ = new QFrame(pay);
    panel_->setObjectName(QStringLiteral("skPanel"));
    panel_->setFrameShape(QFrame::Box);
    panel_->setStyleSheet(QStringLiteral("QFrame#skPanel { background: #fff8d0; }"));
    auto* pv = new QVBoxLayout(panel_);
    // Takes the address of each label pointer, so the loop creates the three labels into the
    // members themselves.
    for (QLabel** l : {&panelTotal_, &panelPaid_, &panelChange_}) {
        *l = new QLabel(panel_);
        (*l)->setFont(huge);
        pv->addWidget(*l);
    }
    panel_->installEventFilter(this);
    panel_->hide();
    pl->addWidget(panel_, 4, 0, 1, 2);
    pl->setRowStretch(5, 1);
    middle->addWidget(pay, 1);
    return middle;
}

QHBoxLayout* Tshow_lsForm::commandButtons() {
    auto button = [this](QHBoxLayout* row, const QString& name, const QString& text, const QKeySequence& key = {}) {
        return shell::button(this, row, name, text, key);
    };
    auto* commands = new QHBoxLayout;
    // Shortcuts: F2 saves, F3 prints, Ctrl+Delete drops the current line and Ctrl+N starts a new
    // sale.
    ok_ = button(commands, QStringLiteral("okBitBtn"), QStringLiteral("存盘"), QKeySequence(Qt::Key_F2));
    print_ = button(commands, QStringLiteral("printBitBtn"), QStringLiteral("打印"), QKeySequence(Qt::Key_F3));
    deleteLine_ = button(commands, QStringLiteral("deleteBitBtn"), QStringLiteral("删除图书"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    print1_ = button(commands, QStringLiteral("print1BitBtn"), QStringLiteral("汇总打印"));
    commands->addStretch();
    auto* first = button(commands, QStringLiteral("firstBitBtn"), QStringLiteral("第一张单"));
    auto* prior = button(commands, QStringLiteral("priorSpeedButton"), QStringLiteral("上一张单"));
    auto* next = button(commands, QStringLiteral("nextBitBtn"), QStringLiteral("下一张单"));
    auto* last = button(commands, QStringLiteral("lastBitBtn"), QStringLiteral("最后一张单"));
    append_ = button(commands, QStringLiteral("appendBitBtn"), QStringLiteral("增加一张单"), QKeySequence(Qt::CTRL | Qt::Key_N));
    discard_ = button(commands, QStringLiteral("deleteBitBtn1"), QStringLiteral("删除本单"));
    commands->addStretch();
    auto* quit = button(commands, QStringLiteral("quitBitBtn"), QStringLiteral("退出"));
    quit->setToolTip(QStringLiteral("退出 (Esc)"));
    connect(ok_, &QPushButton::clicked, this, [this] { okBitBtnClick(); });
    connect(print_, &QPushButton::clicked, this, &Tshow_lsForm::printBitBtnClick);
    connect(print1_, &QPushButton::clicked, this, &Tshow_lsForm::print1BitBtnClick);
    connect(deleteLine_, &QPushButton::clicked, this, &Tshow_lsForm::deleteBitBtnClick);
    connect(append_, &QPushButton::clicked, this, &Tshow_lsForm::appendBitBtnClick);
    connect(discard_, &QPushButton::clicked, this, &Tshow_lsForm::discardBitBtnClick);
    // Going to the first sale reloads the day from the start, which also shows its first stored
    // sale when there is one.
    connect(first, &QPushButton::clicked, this, [this] {
        showPanel(false);
        loadDay();
    });
    // Each move returns either a sale number or a refusal text, handled by go().
    connect(prior, &QPushButton::clicked, this, [this] { go(day_->prior(QStringLiteral("没有零售单"))); });
    connect(next, &QPushButton::clicked, this, [this] { go(day_->next(QStringLiteral("没有零售单"))); });
    connect(last, &QPushButton::clicked, this, [this] { go(day_->last(QStringLiteral("没有零售单"))); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    return commands;
}

// Departments and warehouses get a blank first entry, then each non-empty value once; the three
// payment lists keep their own first entry selected.
void Tshow_lsForm::fillLists() {
    // The lists: every entry, nothing chosen but the payment lists' first entries.
    guarded([&] {
        Db& db = Tdm1::instance().db();
        auto fill = [&](QComboBox* box, const QString& sql) {
            box->addItem(QString());
            for (const QVariantList& row : db.rows(sql, {}))
                if (const QString v = row.value(0).toString(); !v.isEmpty() && box->findText(v) < 0)
                    box->addItem(v);
        };
        fill(department_, QStringLiteral("SELECT department FROM department ORDER BY %1").arg(db.storedOrder()));
        fill(store_box_, QStringLiteral("SELECT storename FROM ck ORDER BY %1").arg(db.storedOrder()));
        const QMap<QString, QStringList> lists = till::paymentLists(db);
        for (auto [box, key] : {std::pair{sfk_, "sfk"}, std::pair{skType_, "sk_lx"}, std::pair{skSource_, "sk_source"}}) {
            box->addItems(lists.value(QString::fromLatin1(key)));
            box->setCurrentIndex(0);
        }
    });
    // Set outside guarded and before connectEntry(), so no number is fetched here; loadDay()
    // fetches it later.
    till_->setText(QStringLiteral("1"));

}

// What the cashier's keys and the scanner do in the boxes.
void Tshow_lsForm::connectEntry() {
    // These boxes and buttons send their keys through eventFilter for the Enter, Down and Up path.
    for (QWidget* w : std::initializer_list<QWidget*>{card_, scan_, num_, price_, rate_, paid_, ok_, print_, print1_})
        w->installEventFilter(this);
    ui::selectAllOnEntry(scan_); // a code kept there is replaced by the next scan
    // Called on every character; goodsForScan returns nothing until the text is a whole code.
    connect(scan_, &QLineEdit::textChanged, this, &Tshow_lsForm::scan);
    // Each key in 数量 and 折扣 recomputes the line once the text is a number other than 0.
    for (QLineEdit* box : {num_, rate_})
        connect(box, &QLineEdit::textEdited, this, [this, box](const QString& t) {
            bool ok = false;
            typed(box, &ok);
            if (!ok)
                messages().inform(QStringLiteral("请输入数字"));
            else if (!t.trimmed().isEmpty() && t.trimmed() != QLatin1String("0"))
                cacu1();
        });
    // Also fires on setText; for "" or "0" the change is left as it was and only the panel texts
    // follow.
    connect(paid_, &QLineEdit::textChanged, this, [this](const QString& t) {
        bool ok = false;
        const double paid = typed(paid_, &ok);
        if (!ok) {
            messages().inform(QStringLiteral("请输入数字"));
            return;
        }
        if (!t.trimmed().isEmpty() && t.trimmed() != QLatin1String("0"))
            change_->setText(till::amountText(paid - typed(total_)));
        panelTotal_->setText(QStringLiteral("小计:") + total_->text() + QStringLiteral("元"));
        panelPaid_->setText(QStringLiteral("实收:") + paid_->text() + QStringLiteral("元"));
        panelChange_->setText(QStringLiteral("找零:") + change_->text() + QStringLiteral("元"));
    });
    connect(till_, &QLineEdit::textChanged, this, &Tshow_lsForm::tillChanged);
    // Only an editable sale shown after start-up is renumbered when the department changes;
    // loadSale() blocks this signal while it restores the department.
    connect(department_, &QComboBox::currentTextChanged, this, [this] {
        if (ready_ && editable_)
            tillChanged();
    });
    connect(card_, &QLineEdit::textChanged, this, &Tshow_lsForm::cardChanged);
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) { lineChosen(i.row()); });
    connect(grid_, &QTableView::doubleClicked, this, [this] { pickGoods(); });
    // A new input date reloads that day's sales, but not before the constructor has finished.
    connect(inputDate_, &QDateEdit::dateChanged, this, [this] {
        if (ready_)
            loadDay();
    });

}

// The input date, not the sale date, selects the day navigated and the day a number is taken for.
QDate Tshow_lsForm::day() const { return inputDate_->date(); }

QString Tshow_lsForm::number() const { return code_->text(); }
QString Tshow_lsForm::totalText() const { return total_->text(); }
QString Tshow_lsForm::changeText() const { return change_->text(); }

// Both operator columns get the current operator. The customer code goes out only while a name is
// shown, so a stale customerCode_ with a cleared name stores no customer.
QVariantMap Tshow_lsForm::header() const {
    const QString op = TgrobalsForm::currentOperator();
    return {{QStringLiteral("code"), code_->text()},
            {QStringLiteral("date1"), date_->date()},
            {QStringLiteral("input_date"), inputDate_->date()},
            {QStringLiteral("name1"), op},
            {QStringLiteral("input_name"), op},
            {QStringLiteral("store"), store_box_->currentText()},
            {QStringLiteral("xfdm"), customer_->text().isEmpty() ? QString() : customerCode_},
            {QStringLiteral("explain"), QString()},
            {QStringLiteral("check_code"), QString()},
            {QStringLiteral("sk_name"), QString()},
            {QStringLiteral("department"), department_->currentText()},
            {QStringLiteral("sfk"), sfk_->currentText()},
            {QStringLiteral("table1"), till_->text()},
            {QStringLiteral("sk_lx"), skType_->currentText()},
            {QStringLiteral("sk_source"), skSource_->currentText()}};
}

// Only an editable sale counts, and only once a line names a book: the blank starting line is not
// unsaved work.
bool Tshow_lsForm::unsavedWork() const {
    if (!editable_)
        return false;
    for (const DocLine& l : lines_->lines())
        if (!l.goods().isEmpty())
            return true;
    return false;
}

void Tshow_lsForm::setEditable(bool on) {
    // Without the entry right nothing is ever editable, and starting a new sale depends on the
    // right alone.
    editable_ = on && mayEnter_;
    for (QPushButton* b : {ok_, deleteLine_, discard_})
        b->setEnabled(editable_);
    append_->setEnabled(mayEnter_);
}

// Change is paid minus total, read back from the boxes: paid 50 against a total of 37.5 gives
// 12.5.
void Tshow_lsForm::showTotals() {
    total_->setText(till::amountText(store_->totals(lines_->lines()).net));
    change_->setText(till::amountText(typed(paid_) - typed(total_)));
}

// Discount 100 means full price; the price box is unlocked again after a scan locked it.
void Tshow_lsForm::resetStrip() {
    for (QLineEdit* e : {name_, scan_})
        e->clear();
    for (QLineEdit* e : {num_, price_, money_, paid_, change_})
        e->setText(QStringLiteral("0"));
    rate_->setText(QStringLiteral("100"));
    price_->setReadOnly(false);
}

void Tshow_lsForm::showPanel(bool on) {
    // The panel texts are refreshed only when it is shown; hiding leaves them as they are.
    if (on) {
        panelTotal_->setText(QStringLiteral("小计:") + total_->text() + QStringLiteral("元"));
        panelPaid_->setText(QStringLiteral("实收:") + paid_->text() + QStringLiteral("元"));
        panelChange_->setText(QStringLiteral("找零:") + change_->text() + QStringLiteral("元"));
    }
    panel_->setVisible(on);
}

void Tshow_lsForm::scan(const QString& text) { takeScan(text, false); }

// Returns Added when a line was taken, HeaderIncomplete when the header check failed or refused,
// and Unknown otherwise. entered is true when the text came with Enter or from the picker, which
// decides between messages and a beep.
Tshow_lsForm::ScanResult Tshow_lsForm::takeScan(const QString& text, bool entered) {
    if (text.isEmpty() || !mayEnter_)
        return ScanResult::Unknown;
    QString goods;
    if (!guarded([&] { goods = store_->goodsForScan(text); }) || goods.isEmpty())
        return ScanResult::Unknown; // still being typed
    // A book scanned while a stored sale is shown starts the next sale.
    if (!editable_) {
        appendBitBtnClick();
        if (!editable_)
            return ScanResult::Unknown;
    }
    // While the header is incomplete the code stays in the box. Its messages come with Enter: a box
    // shown while the code is still arriving would be closed at once by the scanner's own Enter.
    QStringList refused;
    // A check that throws is treated like an incomplete header, so the code stays in the box.
    if (!guarded([&] { refused = store_->checkHeader(header()); }))
        return ScanResult::HeaderIncomplete;
    if (!refused.isEmpty()) {
        if (entered)
            for (const QString& m : refused)
                messages().inform(m);
        else
            QApplication::beep();
        scan_->selectAll(); // the next scan takes its place
        return ScanResult::HeaderIncomplete;
    }
    DocLine line;
    line.values[QStringLiteral("wz_code")] = goods;
    line.values[QStringLiteral("code")] = number();
    QString shape;
    // The line takes its name, price and discount from the book through the kind's scan rule.
    if (!guarded([&] {
            store_->fillFromGoods(line, showLsKind().scanRule);
            shape = line.values.value(QStringLiteral("wz_type")).toString();
        }))
        return ScanResult::Unknown;
    // A book without a sales discount sells at the full price.
    if (line.values.value(QStringLiteral("rate")).toDouble() == 0)
        line.values[QStringLiteral("rate")] = 100.0;
    line.values[QStringLiteral("wz_num")] = 1.0;
    // Each scan is a line of its own: the same book scanned twice gives two lines.
    int row = grid_->currentIndex().row();
    // A current line without a book, such as the blank line of a new sale, is filled in place;
    // otherwise the book is added as a new row.
    if (row >= 0 && row < lines_->rowCount() && lines_->at(row).goods().isEmpty())
        lines_->replace(row, line);
    else
        row = lines_->append(line);
    grid_->setCurrentIndex(lines_->index(row, 0));
    // The name box shows the name followed by the book's wz_type.
    name_->setText(line.values.value(QStringLiteral("wz_name")).toString() + QLatin1Char(' ') + shape);
    price_->setText(shown(line.values.value(QStringLiteral("wz_price")).toDouble()));
    rate_->setText(shown(line.values.value(QStringLiteral("rate")).toDouble()));
    num_->setText(QStringLiteral("1"));
    // The price comes from the book, so it cannot be typed until the strip is reset.
    price_->setReadOnly(true);
    cacu1();
    // Blocked so clearing the box does not call scan() again through textChanged.
    const QSignalBlocker b(scan_);
    scan_->clear();
    // A typed-in code is followed by the scanner's own Enter; this flag lets eventFilter swallow
    // it. After Enter it stays unset.
    scan_->setProperty("justScanned", !entered);
    scan_->setFocus();
    return ScanResult::Added;
}

// The picker opens on the search text; each chosen code then goes through takeScan as if entered.
void Tshow_lsForm::pickGoods(const QString& search) {
    if (!mayEnter_)
        return;
    const QStringList picked = pickCodes(QStringLiteral("TwzdmselForm3"), this, search);
    if (picked.isEmpty()) {
        messages().inform(QStringLiteral("你没有选择图书"));
        return;
    }
    // Each book picked is sold as if scanned; an incomplete header stops at the first, with its messages.
    for (const QString& code : picked)
        if (takeScan(code, true) != ScanResult::Added)
            break;
    // Reset here as well, since a loop stopped early may leave the flag as a scan set it.
    scan_->setProperty("justScanned", false);
    scan_->setFocus();
}

// Copies the current line, or starts from an empty one when no row is current, applies the strip's
// quantity, price and discount and lets the store recompute the amounts. The result goes back into
// the model only for an editable line with a book; otherwise only the amount box changes.
void Tshow_lsForm::cacu1() {
    const int row = grid_->currentIndex().row();
    DocLine line;
    if (row >= 0 && row < lines_->rowCount())
        line = lines_->at(row);
    line.values[QStringLiteral("wz_num")] = typed(num_);
    line.values[QStringLiteral("wz_price")] = typed(price_);
    line.values[QStringLiteral("rate")] = typed(rate_);
    store_->recompute(line);
    money_->setText(till::amountText(line.values.value(QStringLiteral("wz_money")).toDouble()));
    if (row >= 0 && row < lines_->rowCount() && editable_ && !line.goods().isEmpty())
        lines_->replace(row, line);
    showTotals();
}

// Shows the line as stored, without recomputing it, and zeroes paid and change, since they belong
// to a new payment.
void Tshow_lsForm::lineChosen(int row) {
    if (row < 0 || row >= lines_->rowCount())
        return;
    const DocLine& l = lines_->at(row);
    name_->setText(l.values.value(QStringLiteral("wz_name")).toString());
    num_->setText(shown(l.num()));
    price_->setText(shown(l.values.value(QStringLiteral("wz_price")).toDouble()));
    rate_->setText(shown(l.values.value(QStringLiteral("rate")).toDouble()));
    money_->setText(till::amountText(l.values.value(QStringLiteral("wz_money")).toDouble()));
    paid_->setText(QStringLiteral("0"));
    change_->setText(QStringLiteral("0"));
}

// The row below moves up into place: removing row 2 of 3 selects the new last row, 1.
void Tshow_lsForm::deleteBitBtnClick() {
    showPanel(false);
    const int row = grid_->currentIndex().row();
    if (!editable_ || row < 0 || row >= lines_->rowCount())
        return;
    lines_->removeAt(row); // this line, whatever other lines hold the same book
    scan_->clear();
    if (lines_->rowCount() > 0)
        grid_->setCurrentIndex(lines_->index(std::min(row, lines_->rowCount() - 1), 0));
    showTotals();
    scan_->setFocus();
}

// A refused till number is reported even for a stored sale; only an editable sale gets a new
// number.
void Tshow_lsForm::tillChanged() {
    const QString till = till_->text();
    if (const QString refusal = till::tillRefusal(till); !refusal.isEmpty()) {
        messages().inform(refusal);
        return;
    }
    if (!editable_)
        return;
    // A till of three digits has no number scheme: the number stays empty and the save says so.
    guarded([&] { code_->setText(till::freeNumber(Tdm1::instance().db(), department_->currentText(), till, day())); });
}

// The first customer with this card is taken; a card that matches nobody leaves the current
// customer as it was.
void Tshow_lsForm::cardChanged(const QString& card) {
    // An empty card names nobody (customers without a card are not chosen by it).
    if (card.trimmed().isEmpty())
        return;
    guarded([&] {
        const auto rows = Tdm1::instance().db().rows(QStringLiteral("SELECT code, unitname FROM xfdm WHERE card = ?"), {card});
        if (rows.isEmpty())
            return;
        customerCode_ = rows.first().value(0).toString();
        customer_->setText(rows.first().value(1).toString());
    });
}

// Only the first code picked is used, and only if that customer's name is found.
void Tshow_lsForm::pickCustomer() {
    const QStringList picked = pickCodes(QStringLiteral("TxfdmselForm"), this);
    if (picked.isEmpty())
        return;
    guarded([&] {
        const QVariant name = Tdm1::instance().db().scalar(QStringLiteral("SELECT unitname FROM xfdm WHERE code = ?"), {picked.first()});
        if (!name.isValid())
            return;
        customerCode_ = picked.first();
        customer_->setText(name.toString());
    });
}

// Starts from an empty strip dated today. If reading the day fails or it has no sales, a blank
// editable sale is prepared and numbered; otherwise the day's first sale is shown.
void Tshow_lsForm::loadDay() {
    lines_->clear();
    resetStrip();
    date_->setDate(QDate::currentDate());
    stored_ = false;
    if (!guarded([&] { day_->read(day()); }) || day_->empty()) {
        DocLine blank;
        blank.values[QStringLiteral("rate")] = 100.0;
        lines_->append(blank);
        grid_->setCurrentIndex(lines_->index(0, 0));
        setEditable(true);
        tillChanged();
        return;
    }
    go(day_->first(QString()));
}

// Any move hides the payment panel; a refusal is shown and the current sale stays on screen.
void Tshow_lsForm::go(const DayNavigator::Move& move) {
    showPanel(false);
    if (!move.refusal.isEmpty())
        messages().inform(move.refusal);
    else
        loadSale(move.number);
}

// A number with no stored header still shows in the box, with its lines, as an editable sale. For
// a stored one, department and till are restored with their signals blocked, so they do not fetch
// a new number.
void Tshow_lsForm::loadSale(const QString& number) {
    DocumentStore::Loaded sale;
    if (!guarded([&] { sale = store_->load(number); }))
        return;
    resetStrip();
    code_->setText(number);
    stored_ = !sale.header.isEmpty();
    if (stored_) {
        const QVariantMap& h = sale.header;
        date_->setDate(h.value(QStringLiteral("date1")).toDate());
        customerCode_ = h.value(QStringLiteral("xfdm")).toString();
        customer_->setText(h.value(QStringLiteral("partyname")).toString());
        store_box_->setCurrentText(h.value(QStringLiteral("store")).toString());
        {
            const QSignalBlocker b(department_);
            department_->setCurrentText(h.value(QStringLiteral("department")).toString());
        }
        sfk_->setCurrentText(h.value(QStringLiteral("sfk")).toString());
        skType_->setCurrentText(h.value(QStringLiteral("sk_lx")).toString());
        skSource_->setCurrentText(h.value(QStringLiteral("sk_source")).toString());
        const QSignalBlocker b(till_);
        till_->setText(h.value(QStringLiteral("table1")).toString());
    }
    lines_->setLines(sale.lines);
    if (lines_->rowCount() > 0)
        grid_->setCurrentIndex(lines_->index(0, 0));
    // Tells the navigator which sale is shown, so prior and next move from it.
    day_->show(number);
    // Stored sales are read-only; only a new sale can be edited.
    setEditable(!stored_);
}

bool Tshow_lsForm::okBitBtnClick() {
    showPanel(false);
    if (!editable_)
        return false;
    // Kept before the strip and number are reset, for the status message.
    const QString saved = number();
    QStringList refused;
    // The store returns refusal texts; each one is shown and nothing is cleared.
    if (!guarded([&] { refused = store_->save(header(), lines_->lines()); }))
        return false;
    for (const QString& m : refused)
        messages().inform(m);
    if (!refused.isEmpty())
        return false;
    // Ready for the next customer: the header stays, the number moves on.
    lines_->clear();
    DocLine blank;
    blank.values[QStringLiteral("rate")] = 100.0;
    lines_->append(blank);
    grid_->setCurrentIndex(lines_->index(0, 0));
    resetStrip();
    stored_ = false;
    // Re-reading the day puts the new sale into the navigation; the next number comes from the
    // same department, till and day.
    guarded([&] { day_->read(day()); });
    guarded([&] { code_->setText(till::freeNumber(Tdm1::instance().db(), department_->currentText(), till_->text(), day())); });
    if (auto* status = findChild<QStatusBar*>())
        status->showMessage(QStringLiteral("单号 %1 已存盘").arg(saved), 8000);
    scan_->setFocus();
    // True only when the sale was stored, which printBitBtnClick relies on before printing.
    return true;
}

// True only when reading the receipt raised nothing and the printer did not fail; nothing to print
// still counts as success.
bool Tshow_lsForm::printReceipt(const QString& number, double paid) {
    bool ok = true;
    return guarded([&] {
        Db& db = Tdm1::instance().db();
        till::Receipt r = till::storedReceipt(db, number, paid, TgrobalsForm::currentOperator(), QDateTime::currentDateTime(),
                                              get_print_label1());
        if (r.number.isEmpty()) {
            messages().inform(texts::kNothingToPrint);
            return;
        }
        // With no amount paid entered, total 37.5 prints as paid 37.5 and change 0.
        if (paid <= 0)
            r.paid = r.total; // a receipt printed later: paid exactly
        try {
            till::sendToTillPrinter(till::receiptBytes(r), Settings::load());
        } catch (const FileError& e) {
            // The sale is stored whatever the printer does; its receipt can be printed again later.
            messages().inform(QStringLiteral("小票没有打印：%1。\n销售单 %2 已存盘，打印机修好后可以再打印小票。").arg(e.text(), number));
            ok = false;
        }
    }) && ok;
}

void Tshow_lsForm::printBitBtnClick() {
    showPanel(false);
    // Number and paid are read before saving, because a successful save clears the strip and moves
    // to the next number.
    const QString n = number();
    const double paid = typed(paid_);
    // A stored sale is only reprinted, never saved again.
    if (stored_) {
        printReceipt(n, paid);
        return;
    }
    // A new sale is stored first; what is printed is read back from the database. A printer that
    // fails leaves the sale stored.
    if (!mayEnter_) {
        messages().inform(texts::kRefused);
        return;
    }
    if (okBitBtnClick())
        printReceipt(n, paid);
}

// The day summary covers the sale date shown, while today's date is printed on it; only the
// superuser gets it.
void Tshow_lsForm::print1BitBtnClick() {
    showPanel(false);
    if (TgrobalsForm::currentOperator() != kSuperUser)
        return;
    guarded([&] {
        Db& db = Tdm1::instance().db();
        const QString company = companyName(db);
        till::sendToTillPrinter(till::summaryBytes(company, QDate::currentDate(), till::daySummary(db, date_->date()), get_print_label1()),
                                Settings::load());
    });
}

// A stored number is loaded; otherwise the screen is cleared and locked until a new sale is
// started.
void Tshow_lsForm::findBitBtnClick() {
    showPanel(false);
    bool found = false;
    if (!guarded([&] { found = store_->existsAsMode(number()); }))
        return;
    if (found) {
        loadSale(number());
        return;
    }
    lines_->clear();
    resetStrip();
    customer_->clear();
    customerCode_.clear();
    stored_ = false;
    setEditable(false);
    messages().inform(QStringLiteral("没有你要查找的销售单"));
}

// day_->leave() drops the navigator's position, and tillChanged() numbers the new sale.
void Tshow_lsForm::appendBitBtnClick() {
    showPanel(false);
    if (!mayEnter_)
        return;
    lines_->clear();
    DocLine blank;
    blank.values[QStringLiteral("rate")] = 100.0;
    lines_->append(blank);
    grid_->setCurrentIndex(lines_->index(0, 0));
    resetStrip();
    date_->setDate(QDate::currentDate());
    stored_ = false;
    day_->leave();
    setEditable(true);
    tillChanged();
    scan_->setFocus();
}

void Tshow_lsForm::discardBitBtnClick() {
    // A sale not stored yet is thrown away; stored sales are removed by the deletion tool, which puts
    // their books back into stock.
    showPanel(false);
    if (!editable_ || !messages().confirm(texts::kDeleteQuestion, texts::kConfirmCaption))
        return;
    appendBitBtnClick();
}

// A click on the panel hides it and moves to printing. Return, Enter and Down go forward, Up goes
// back: card, scan, quantity, price, discount, paid, then print or save, then back to scan.
bool Tshow_lsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::MouseButtonPress) {
        showPanel(false);
        print_->setFocus();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return ui::WorkWindow::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool back = key == Qt::Key_Up;
    if (!forward && !back)
        return ui::WorkWindow::eventFilter(watched, event);
    // The keyboard path: the box reached is selected whole, so what is typed replaces it.
    auto to = [](QWidget* w) {
        w->setFocus();
        if (auto* box = qobject_cast<QLineEdit*>(w))
            box->selectAll();
        return true;
    };
    // Up in the card box is swallowed and focus stays there.
    if (watched == card_)
        return forward ? to(scan_) : true;
    if (watched == scan_) {
        if (back)
            return to(card_);
        // The scanner's Enter after a code just taken keeps the box for the next book.
        if (enter && scan_->property("justScanned").toBool()) {
            scan_->setProperty("justScanned", false);
            return true;
        }
        // Enter with text in the box retries the code; both an added line and an incomplete header
        // consume the key.
        if (enter && !scan_->text().trimmed().isEmpty()) {
            // A code kept while the header was incomplete is taken now, or its messages are shown.
            const QString text = scan_->text();
            if (takeScan(text, true) != ScanResult::Unknown)
                return true;
            // Pinyin initials or part of a name: the goods picker on the books they match.
            QStringList named;
            guarded([&] { named = goodsNamedBy(Tdm1::instance().db(), text, 1); });
            scan_->clear();
            if (!named.isEmpty() && mayEnter_) {
                pickGoods(text);
                return true;
            }
            QApplication::beep();
            messages().inform(QStringLiteral("没有此商品"));
            return true;
        }
        // Enter or Down on an empty box moves to the quantity.
        return to(num_);
    }
    // Any key on the path outside the scan box means the next Enter there is typed, not the
    // scanner's.
    scan_->setProperty("justScanned", false);
    if (watched == num_ || watched == price_ || watched == rate_) {
        // Enter checks the number and recomputes the line; Down only moves on.
        if (enter) {
            bool ok = false;
            typed(static_cast<QLineEdit*>(watched), &ok);
            if (!ok) {
                messages().inform(QStringLiteral("请输入数字"));
                return true;
            }
            cacu1();
        }
        if (watched == num_)
            return to(forward ? price_ : scan_);
        if (watched == price_)
            return to(forward ? rate_ : num_);
        return to(forward ? paid_ : price_);
    }
    if (watched == paid_) {
        if (back)
            return to(rate_);
        // Leaving 实收金额 forward shows the big summary and goes to print or save, following the
        // radio choice.
        showPanel(true);
        return to(printNow_->isChecked() ? print_ : ok_);
    }
    if (watched == ok_ || watched == print_ || watched == print1_) {
        if (back)
            return to(paid_);
        // Enter presses the button; Enter or Down then returns to scanning.
        if (enter)
            static_cast<QPushButton*>(watched)->click();
        return to(scan_);
    }
    return ui::WorkWindow::eventFilter(watched, event);
}

namespace sales {
// Called from registerWindows(), so the till is created by its class name like the other sales
// windows.
void registerTill() {
    registerWindow(QStringLiteral("Tshow_lsForm"), [](QWidget* p) { return new Tshow_lsForm(p); });
}
} // namespace sales

} // namespace kolva
