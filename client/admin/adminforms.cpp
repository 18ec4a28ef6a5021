/*
 * Builds the administration dialogs: a grid for marking which employees may use the program, a
 * per-operator rights editor made of check boxes, a dialog for changing one's own password, one
 * for setting every employee's password, and a three-switch function settings dialog, then
 * registers each with the command table by class name. Every dialog works on the shared Tdm1
 * database and leaves the rights and password rules to RightsService. Database errors are caught
 * and shown through messages() rather than left to escape. The rights editor keeps its work list,
 * current row and check boxes in step: moving the grid cursor reloads the boxes, and saving writes
 * the boxes of that row only.
 */
#include "adminforms.h"
#include "operatortexts.h"
#include "commands.h"
#include "db.h"
#include "dbnavigator.h"
#include "delegates.h"
#include "errors.h"
#include "grobals.h"
#include "handoff.h"
#include "logon.h"
#include "messages.h"
#include "tdm1.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace kolva {

namespace {

// Creates a named button owned by the dialog, appends it to the row and returns it so the caller
// can connect its clicked signal in the same expression.
QPushButton* addButton(QBoxLayout* row, QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumWidth(88);
    row->addWidget(b);
    return b;
}

// Every grid built here shares the object name DBGrid1 and allows one whole row to be selected at
// a time, with the row header hidden.
QTableView* makeGrid(QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setAlternatingRowColors(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Hint lines under the dialogs: wrapped text in one fixed brown colour.
QLabel* note(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: #8a4b08;"));
    l->setWordWrap(true);
    return l;
}


} // namespace

// --- 授权

TEmpowersForm::TEmpowersForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EmpowersForm"));
    setWindowTitle(QStringLiteral("授权"));
    resize(420, 480);
    auto* v = new QVBoxLayout(this);

    // The model edits the name table directly on the shared connection; with OnRowChange a row is
    // written when the cursor leaves it, so okBitBtnClick only has to submit what is still
    // pending.
    model_ = new QSqlTableModel(this, Tdm1::instance().db().handle());
    model_->setTable(QStringLiteral("name"));
    model_->setEditStrategy(QSqlTableModel::OnRowChange);
    model_->select();
    grid_ = makeGrid(this);
    grid_->setModel(model_);
    // All columns are hidden first and then only name and empowers are shown, so any other columns
    // of the table stay out of view however many there are.
    for (int c = 0; c < model_->columnCount(); ++c)
        grid_->setColumnHidden(c, true);
    const int nameCol = model_->fieldIndex(QStringLiteral("name"));
    const int empCol = model_->fieldIndex(QStringLiteral("empowers"));
    model_->setHeaderData(nameCol, Qt::Horizontal, QStringLiteral("姓名"));
    model_->setHeaderData(empCol, Qt::Horizontal, QStringLiteral("是否有权"));
    grid_->setColumnHidden(nameCol, false);
    grid_->setColumnHidden(empCol, false);
    // moveSection takes visual positions, so each column's current one is looked up; moving
    // empowers to 1 and then name to 0 leaves name first and empowers second whatever their field
    // order.
    grid_->horizontalHeader()->moveSection(grid_->horizontalHeader()->visualIndex(empCol), 1);
    grid_->horizontalHeader()->moveSection(grid_->horizontalHeader()->visualIndex(nameCol), 0);
    grid_->setColumnWidth(nameCol, 180);
    // Editing of the empowers column is limited to the two choices "是" and "否".
    grid_->setItemDelegateForColumn(empCol, new ui::ChoiceDelegate({QStringLiteral("是"), QStringLiteral("否")}, grid_));
    v->addWidget(grid_, 1);

    auto* nav = new ui::DbNavigator(grid_, model_, this);
    nav->setObjectName(QStringLiteral("DBNavigator2"));
    v->addWidget(nav);
    v->addWidget(note(QStringLiteral(" 注: 是否授权栏是表示该职员是否有权使用该软件"), this));
    auto* row = new QHBoxLayout;
    row->addStretch();
    connect(addButton(row, this, QStringLiteral("okBitBtn"), QStringLiteral("存盘")), &QPushButton::clicked, this,
            &TEmpowersForm::okBitBtnClick);
    v->addLayout(row);
}

void TEmpowersForm::okBitBtnClick() {
    // Pending edits are submitted first; if that fails the fault is shown and the dialog stays
    // open with the edits still in the model.
    if (model_->isDirty() && !model_->submitAll()) {
        messages().inform(texts::kDbFault);
        return;
    }
    // After saving, employees left with a blank or NULL empowers get "否"; if guarded reports
    // failure the dialog stays open.
    if (!guarded([] { RightsService(Tdm1::instance().db()).fillEmptyEmpowers(); }))
        return;
    // The reselect pulls back the values just filled in before the dialog closes.
    model_->select();
    accept();
}

// --- 权限设置

Tempower1Form::Tempower1Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("empower1Form"));
    setWindowTitle(QStringLiteral("操作员及授权维护"));
    resize(940, 560);
    auto* h = new QHBoxLayout(this);

    // Work list of code, name and kind, one row per RightsService work row, read only through
    // NoEditTriggers.
    list_ = new QStandardItemModel(0, 3, this);
    list_->setHorizontalHeaderLabels({QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("权限")});
    grid_ = makeGrid(this);
    grid_->setModel(list_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setColumnWidth(0, 70);
    grid_->setColumnWidth(1, 100);
    grid_->setFixedWidth(290);
    h->addWidget(grid_);
    // Moving the cursor calls selectRow, which reloads the boxes from the database, so ticks not
    // yet saved for the previous row are thrown away.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { selectRow(cur.row()); });

    auto* right = new QVBoxLayout;
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("inPageControl"));
    QHash<QString, QGridLayout*> pages;
    QHash<QString, int> counts;
    // A tab page is created the first time its tab name appears in the catalogue, and boxes are
    // laid out three to a row by a per-tab count: the fifth box of a tab (n = 4) goes to row 1,
    // column 1.
    for (const RightBox& b : rightBoxes()) {
        QGridLayout* g = pages.value(b.tab);
        if (!g) {
            auto* page = new QWidget(tabs_);
            page->setObjectName(b.tab);
            g = new QGridLayout(page);
            g->setAlignment(Qt::AlignTop | Qt::AlignLeft);
            g->setHorizontalSpacing(24);
            tabs_->addTab(page, b.tabTitle);
            pages.insert(b.tab, g);
        }
        auto* box = new QCheckBox(b.caption, g->parentWidget());
        box->setObjectName(b.checkBox);
        const int n = counts[b.tab]++;
        g->addWidget(box, n / 3, n % 3);
        // Boxes are keyed by rights word, which is how dbtocheckbox and okBitBtnClick translate
        // between boxes and stored rows.
        boxes_.insert(b.word, box);
    }
    right->addWidget(tabs_, 1);
    right->addWidget(note(QStringLiteral("注:全部选中是全部选项都选中,  全部不选中是全部选项都不选"), this));
    right->addWidget(note(QStringLiteral("注:按<存盘>键才能保存权限设置"), this));
    auto* row = new QHBoxLayout;
    row->addStretch();
    connect(addButton(row, this, QStringLiteral("allBitBtn"), QStringLiteral("全部选中")), &QPushButton::clicked, this,
            &Tempower1Form::allBitBtnClick);
    connect(addButton(row, this, QStringLiteral("noallBitBtn"), QStringLiteral("全部不选中")), &QPushButton::clicked, this,
            &Tempower1Form::noallBitBtnClick);
    connect(addButton(row, this, QStringLiteral("okBitBtn"), QStringLiteral("存盘")), &QPushButton::clicked, this,
            &Tempower1Form::okBitBtnClick);
    connect(addButton(row, this, QStringLiteral("quitBitBtn"), QStringLiteral("退出")), &QPushButton::clicked, this,
            &QDialog::reject);
    right->addLayout(row);
    h->addLayout(right, 1);

    // The work list: two rows per operator.
    try {
        // On a database error rows_ stays empty, so the grid is empty and the save and load paths
        // return at once because current_ is out of range.
        rows_ = RightsService(Tdm1::instance().db()).workList();
    } catch (const DbError&) {
        messages().inform(QStringLiteral("数据重复,恢复原来数据库"));
    }
    for (const WorkRow& r : rows_)
        list_->appendRow({new QStandardItem(r.code), new QStandardItem(r.name), new QStandardItem(r.kind)});
    // Making row 0 current fires currentRowChanged, which loads the first operator's boxes.
    if (!rows_.isEmpty())
        grid_->setCurrentIndex(list_->index(0, 0));
}

void Tempower1Form::selectRow(int row) {
    current_ = row;
    dbtocheckbox();
}

// Every box is cleared first, so words absent from the database show unchecked; an out-of-range
// row leaves all boxes clear, and stored words with no box are ignored.
void Tempower1Form::dbtocheckbox() {
    noallBitBtnClick();
    if (current_ < 0 || current_ >= rows_.size())
        return;
    QSet<QString> words;
    // If the load fails, words stays empty and every box remains clear.
    guarded([&] { words = RightsService(Tdm1::instance().db()).load(rows_[current_].code, rows_[current_].kind); });
    for (const QString& w : words)
        if (QCheckBox* b = boxes_.value(w))
            b->setChecked(true);
}

// The checked boxes' words replace all stored rights of the current operator for this row's kind;
// only this row is saved, not other rows visited earlier.
void Tempower1Form::okBitBtnClick() {
    if (current_ < 0 || current_ >= rows_.size())
        return;
    QSet<QString> words;
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        if (it.value()->isChecked())
            words.insert(it.key());
    // On a database error the message is shown and the boxes keep their ticks, so the user can try
    // again.
    try {
        RightsService(Tdm1::instance().db()).save(rows_[current_], words);
    } catch (const DbError&) {
        messages().inform(QStringLiteral("恢复原来数据库"));
    }
}

void Tempower1Form::allBitBtnClick() {
    for (QCheckBox* b : std::as_const(boxes_))
        b->setChecked(true);
}

// Also used by dbtocheckbox to reset all boxes before loading a row.
void Tempower1Form::noallBitBtnClick() {
    for (QCheckBox* b : std::as_const(boxes_))
        b->setChecked(false);
}

// --- 修改口令

Tchg_passwForm::Tchg_passwForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("chg_passwForm"));
    setWindowTitle(QStringLiteral("修改口令"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 16, 20, 12);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(12);
    g->addWidget(new QLabel(QStringLiteral("用户名称："), this), 0, 0, Qt::AlignRight);
    // Shows the operator logged in when the dialog is built; the same name is passed to the
    // password change.
    nameLabel_ = new QLabel(TgrobalsForm::currentOperator(), this);
    nameLabel_->setObjectName(QStringLiteral("nameLabel"));
    g->addWidget(nameLabel_, 0, 1);
    // Each call adds a password-echo line edit with its label in column 0 of the given grid row;
    // the lambda captures the grid and dialog by reference, so it is only used inside the
    // constructor.
    auto edit = [&](const QString& name, const QString& label, int row) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(200);
        g->addWidget(new QLabel(label, this), row, 0, Qt::AlignRight);
        g->addWidget(e, row, 1);
        return e;
    };
    old_ = edit(QStringLiteral("oldpasswEdit"), QStringLiteral("旧密码"), 1);
    new_ = edit(QStringLiteral("newpasswEdit"), QStringLiteral("新密码"), 2);
    confirm_ = edit(QStringLiteral("newpasswEdit1"), QStringLiteral("确认新密码"), 3);
    v->addLayout(g);
    auto* row = new QHBoxLayout;
    row->addStretch();
    connect(addButton(row, this, QStringLiteral("yesBitBtn"), QStringLiteral("确定")), &QPushButton::clicked, this,
            &Tchg_passwForm::yesBitBtnClick);
    connect(addButton(row, this, QStringLiteral("cancelBitBtn"), QStringLiteral("取消")), &QPushButton::clicked, this,
            &QDialog::reject);
    v->addLayout(row);
}

// Each of the three outcomes shows its own message, and the dialog is accepted in every case,
// errors included, so a retry means opening it again.
void Tchg_passwForm::yesBitBtnClick() {
    using R = RightsService::PasswordChange;
    try {
        switch (RightsService(Tdm1::instance().db())
                    .changeOwnPassword(TgrobalsForm::currentOperator(), old_->text(), new_->text(), confirm_->text())) {
        case R::Mismatch: messages().inform(QStringLiteral("新口令确定不一致")); break;
        case R::WrongOld: messages().inform(QStringLiteral("口令不对，请检查")); break;
        case R::Changed: messages().inform(QStringLiteral("口令修改成功")); break;
        }
    } catch (const Error& e) {
        messages().inform(texts::kDbFault);
        qWarning("%s", qUtf8Printable(e.text()));
    }
    accept();
}

// --- 设置所有用户密码

Tchg_passw_allForm::Tchg_passw_allForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("chg_passw_allForm"));
    setWindowTitle(QStringLiteral("设置所有用户密码"));
    resize(440, 460);
    auto* v = new QVBoxLayout(this);
    // Columns code, name and password; code and name items are made read only when filled, so only
    // the password column, edited through PasswordDelegate, takes input.
    model_ = new QStandardItemModel(0, 3, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("密码")});
    auto* grid = makeGrid(this);
    grid->setModel(model_);
    grid->setItemDelegateForColumn(2, new ui::PasswordDelegate(grid));
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid->setColumnWidth(0, 80);
    grid->setColumnWidth(1, 140);
    v->addWidget(grid, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    connect(addButton(row, this, QStringLiteral("okBitBtn"), QStringLiteral("确定")), &QPushButton::clicked, this,
            &Tchg_passw_allForm::okBitBtnClick);
    connect(addButton(row, this, QStringLiteral("refreshBitBtn"), QStringLiteral("刷新")), &QPushButton::clicked, this,
            &Tchg_passw_allForm::refreshBitBtnClick);
    connect(addButton(row, this, QStringLiteral("quitBitBtn"), QStringLiteral("退出")), &QPushButton::clicked, this,
            &QDialog::reject);
    v->addLayout(row);
    // The grid is filled once at construction and again on each refresh.
    refreshBitBtnClick();
}

void Tchg_passw_allForm::refreshBitBtnClick() {
    // Old rows are removed first, so a refresh replaces the list; on a database error the grid
    // stays empty.
    model_->removeRows(0, model_->rowCount());
    try {
        Db& db = Tdm1::instance().db();
        // Rows follow the order Db::storedOrder gives; the password cell of each row starts empty
        // because stored passwords are never read.
        QSqlQuery q = db.exec(QStringLiteral("SELECT code, name FROM name ORDER BY %1").arg(db.storedOrder()));
        while (q.next()) {
            auto* code = new QStandardItem(q.value(0).toString());
            auto* name = new QStandardItem(q.value(1).toString());
            code->setEditable(false);
            name->setEditable(false);
            model_->appendRow({code, name, new QStandardItem(QString())});
        }
    } catch (const DbError&) {
        messages().inform(texts::kDbFault);
    }
}

// Every row is sent, but RightsService skips blank passwords, so only rows with a typed password
// change; the typed passwords stay in the grid on failure and are cleared only after success.
void Tchg_passw_allForm::okBitBtnClick() {
    QList<RightsService::NewPassword> list;
    for (int r = 0; r < model_->rowCount(); ++r)
        list.append({model_->item(r, 0)->text(), model_->item(r, 1)->text(), model_->item(r, 2)->text()});
    try {
        RightsService(Tdm1::instance().db()).setPasswords(list);
    } catch (const Error&) {
        messages().inform(texts::kDbFault);
        return;
    }
    for (int r = 0; r < model_->rowCount(); ++r)
        model_->item(r, 2)->setText(QString());
}

// --- 功能设置

Tfunction_setForm::Tfunction_setForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("function_setForm"));
    setWindowTitle(QStringLiteral("功能设置"));
    auto* v = new QVBoxLayout(this);
    auto group = [&](const QString& title, const QString& noName, const QString& noText, const QString& yesName,
                     const QString& yesText) {
        auto* box = new QGroupBox(title, this);
        auto* l = new QVBoxLayout(box);
        auto* no = new QRadioButton(noText, box);
        no->setObjectName(noName);
        no->setChecked(true);
        auto* yes = new QRadioButton(yesText, box);
        yes->setObjectName(yesName);
        l->addWidget(no);
        l->addWidget(yes);
        v->addWidget(box);
        return no;
    };
    inFkNo_ = group(QStringLiteral("进仓付款单"), QStringLiteral("in_fk_noRadioButton"), QStringLiteral("现付金额不能大于未付金额"),
                    QStringLiteral("in_fk_yesRadioButton"), QStringLiteral("现付金额能大于未付金额"));
    showNo_ = group(QStringLiteral("销售单"), QStringLiteral("show_noRadioButton"), QStringLiteral("销售数量大于库存数量不能销售"),
                    QStringLiteral("show_yesRadioButton"), QStringLiteral("销售数量大于库存数量能销售"));
    showSkNo_ = group(QStringLiteral("销售收款单"), QStringLiteral("show_sk_noRadioButton"), QStringLiteral("现收金额不能大于未收金额"),
                      QStringLiteral("show_sk_yesRadioButton"), QStringLiteral("现收金额能大于未收金额"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    connect(addButton(row, this, QStringLiteral("yesBitBtn"), QStringLiteral("确定")), &QPushButton::clicked, this,
            &Tfunction_setForm::yesBitBtnClick);
    connect(addButton(row, this, QStringLiteral("quitBitBtn"), QStringLiteral("退出")), &QPushButton::clicked, this,
            &QDialog::reject);
    v->addLayout(row);
}

// The switches are written only when the handoff file does not exist yet; an existing file is left
// untouched and the dialog still accepts. Each line is the name followed by =0 when the first
// button is checked, else =1, for example in_fk=0.
void Tfunction_setForm::yesBitBtnClick() {
    const QString file = QString::fromLatin1(handoff::kFunction);
    if (!handoff::exists(file)) {
        auto line = [](const char* name, QRadioButton* first) {
            return QString::fromLatin1(name) + (first->isChecked() ? QStringLiteral("=0") : QStringLiteral("=1"));
        };
        try {
            handoff::writeLines(file, {line("in_fk", inFkNo_), line("show", showNo_), line("show_sk", showSkNo_)});
        } catch (const Error& e) {
            messages().inform(e.text());
            return;
        }
    }
    accept();
}

namespace admin {
// Each form is registered under its class name with a factory that builds it with the given
// parent.
void registerWindows() {
    registerWindow(QStringLiteral("TEmpowersForm"), [](QWidget* p) { return new TEmpowersForm(p); });
    registerWindow(QStringLiteral("Tempower1Form"), [](QWidget* p) { return new Tempower1Form(p); });
    registerWindow(QStringLiteral("Tchg_passwForm"), [](QWidget* p) { return new Tchg_passwForm(p); });
    registerWindow(QStringLiteral("Tchg_passw_allForm"), [](QWidget* p) { return new Tchg_passw_allForm(p); });
    registerWindow(QStringLiteral("Tfunction_setForm"), [](QWidget* p) { return new Tfunction_setForm(p); });
}
} // namespace admin

} // namespace kolva
