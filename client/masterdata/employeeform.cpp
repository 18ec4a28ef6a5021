/*
 * Builds and drives the staff register window, which shows one employee at a time in boxes laid
 * out from kBoxes. The whole register is read into list_ as value lists in
 * EmployeeService::columns() order. current_ indexes the shown row, and adding_ marks boxes that
 * hold a new employee. The navigation buttons move current_ through list_, and save() inserts or
 * updates through EmployeeService and then rereads list_. The count labels are refreshed
 * separately by setCounts(), and a CSV import ends by activating the form again.
 */
#include "employeeform.h"
#include "csv.h"
#include "grobals.h"
#include "codelistboxes.h"
#include "codelistexchange.h"
#include "codelistwidgets.h"
#include "employeeservice.h"
#include "errors.h"
#include "inputmethods.h"
#include "logon.h"
#include "messages.h"
#include "messageservice.h"
#include "remarksform.h"
#include "tdm1.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kolva {

namespace {

const QString kCsvFilter = QStringLiteral("csv file (*.csv)");

// One box of the form; a non-null sourceTable makes it an editable choice box, otherwise it is a
// line edit.
struct EmployeeBox {
    const char* objectName;
    const char* label;
    const char* column;
    const char* sourceTable; // choice boxes: the list they offer
    const char* sourceColumn;
    bool ime;  // takes Chinese text
    bool wide; // a whole row of the form
};

// In the order they are laid out, two to a row.
const EmployeeBox kBoxes[] = {
    {"nameEdit", "姓名", "name", nullptr, nullptr, true, false},
    {"codeEdit", "工号", "code", nullptr, nullptr, false, false},
    {"sexBox", "性别", "sex", "base", "sex", false, false},
    {"departmentBox", "部门", "department", "department", "department", false, false},
    {"DutyEdit", "职务", "duty", nullptr, nullptr, true, false},
    {"postEdit", "岗位", "post", nullptr, nullptr, true, false},
    {"carlendarBox", "学历", "exprience", "base", "experience", false, false},
    {"specialEdit", "专业", "special", nullptr, nullptr, true, false},
    {"TelEdit", "电话", "tel", nullptr, nullptr, false, false},
    {"MobilEdit", "移动电话", "mobil", nullptr, nullptr, false, false},
    {"EmailEdit", "电子邮件", "email", nullptr, nullptr, false, false},
    {"NativeEdit", "籍贯", "native", nullptr, nullptr, true, false},
    {"CallBox", "职称", "call", "base", "dutycall", false, false},
    {"IdcardEdit", "身份证", "idcard", nullptr, nullptr, false, false},
    {"WorkdateEdit", "入职时间", "workdate", nullptr, nullptr, true, false},
    {"AddressEdit", "住址", "address", nullptr, nullptr, true, true},
    {"RemarkEdit", "备注", "remark", nullptr, nullptr, true, true},
};

// Anything that is not a QLineEdit is treated as a QComboBox; the constructor puts only those two
// kinds into boxes_.
QString textOf(const QWidget* w) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    return static_cast<const QComboBox*>(w)->currentText();
}

// Choice boxes are editable with NoInsert, so the text goes into their edit field and the offered
// list is left as it is.
void setTextOf(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else
        static_cast<QComboBox*>(w)->setEditText(text);
}

} // namespace

TNameForm::TNameForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("NameForm"));
    setWindowTitle(QStringLiteral("员工资料"));
    resize(700, 480);
    auto* v = new QVBoxLayout(this);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    auto* g = new QGridLayout(page);
    codelist::TwoColumnForm form(g);
    for (int i = 0; i < EmployeeService::columns().size(); ++i)
        boxes_ << nullptr;
    for (const EmployeeBox& b : kBoxes) {
        QWidget* w = nullptr;
        if (b.sourceTable) {
            auto* box = new QComboBox(page);
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            select11OnEntry(box, QString::fromLatin1(b.sourceTable), QString::fromLatin1(b.sourceColumn));
            w = box;
        } else {
            w = new QLineEdit(page);
        }
        w->setObjectName(QString::fromLatin1(b.objectName));
        if (b.ime)
            imefirstOnFocus(w);
        // Enter moves to the next box in every box but the remark, where the key is left to the
        // box itself.
        if (QLatin1String(b.objectName) != QLatin1String("RemarkEdit"))
            codelist::onEnter(w, [this] { focusNextChild(); });
        form.add(QString::fromUtf8(b.label), w, b.wide);
        // boxes_ is indexed by column, not by layout: WorkdateEdit is laid out before AddressEdit
        // but takes slot 15, and address takes 14.
        boxes_[EmployeeService::column(QString::fromLatin1(b.column))] = w;
    }
    // The row after the last used one takes the spare height, which keeps the boxes at the top of
    // the page.
    g->setRowStretch(form.rows(), 1);
    scroll->setWidget(page);
    v->addWidget(scroll, 1);

    auto* counts = new QHBoxLayout;
    all_ = new QLabel(this);
    all_->setObjectName(QStringLiteral("all_numLabel"));
    now_ = new QLabel(this);
    now_->setObjectName(QStringLiteral("now_numLabel"));
    counts->addWidget(all_);
    counts->addSpacing(24);
    counts->addWidget(now_);
    counts->addStretch();
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->hide();
    counts->addWidget(progress_, 1);
    v->addLayout(counts);

    auto* nav = new QHBoxLayout;
    codelist::navigationButtons(this, nav);
    nav->addStretch();
    add_ = codelist::button(this, nav, QStringLiteral("addBitBtn"), QStringLiteral("增加"));
    ok_ = codelist::button(this, nav, QStringLiteral("okBitBtn"), QStringLiteral("存盘"));
    connect(add_, &QPushButton::clicked, this, &TNameForm::addBitBtnClick);
    connect(ok_, &QPushButton::clicked, this, &TNameForm::okBitBtnClick);
    connect(codelist::button(this, nav, QStringLiteral("refreshBitBtn"), QStringLiteral("刷新")),
            &QPushButton::clicked, this, &TNameForm::refreshBitBtnClick);
    v->addLayout(nav);

    auto* more = new QHBoxLayout;
    connect(codelist::button(this, more, QStringLiteral("out_dataBitBtn"), QStringLiteral("导出数据")),
            &QPushButton::clicked, this, &TNameForm::out_dataBitBtnClick);
    connect(codelist::button(this, more, QStringLiteral("in_dataBitBtn"), QStringLiteral("导入数据")),
            &QPushButton::clicked, this, &TNameForm::in_dataBitBtnClick);
    connect(codelist::button(this, more, QStringLiteral("helpBitBtn"), QStringLiteral("帮助")),
            &QPushButton::clicked, this, &TNameForm::helpBitBtnClick);
    more->addStretch();
    connect(codelist::button(this, more, QStringLiteral("quitBitBtn"), QStringLiteral("退出")),
            &QPushButton::clicked, this, &TNameForm::quitBitBtnClick);
    v->addLayout(more);

    FormActivate();
}

void TNameForm::FormActivate() {
    clearBoxes();
    operator_ = TgrobalsForm::currentOperator();
    EmployeeService service(Tdm1::instance().db());
    // The register and input method are reread on each activation; on a fault list_ is emptied and
    // the window opens as an empty register.
    try {
        list_ = service.list();
        inputmethods::activate(service.inputMethod().trimmed());
    } catch (const Error& e) {
        codelist::report(e);
        list_.clear();
    }
    // An empty register: the first employee can be typed at once.
    adding_ = list_.isEmpty();
    current_ = -1;
    if (list_.isEmpty())
        rightsRule();
    else
        showEmployee(0);
    // Right after activation only the super user keeps 存盘 enabled; showing another employee later
    // runs rightsRule() again.
    if (operator_ != kSuperUser)
        ok_->setEnabled(false);
    setCounts();
}

// Both add and save follow the entry right on name, which the super user always holds.
void TNameForm::rightsRule() {
    const bool entry = codelist::holdsEntryRight(QStringLiteral("name"));
    add_->setEnabled(entry);
    ok_->setEnabled(entry);
}

void TNameForm::showEmployee(int row) {
    // Out-of-range rows, including -1, change nothing, so current_ and the boxes keep their old
    // state.
    if (row < 0 || row >= list_.size())
        return;
    current_ = row;
    for (int i = 0; i < boxes_.size(); ++i)
        setTextOf(boxes_[i], list_[row].value(i));
    rightsRule();
}

void TNameForm::clearBoxes() {
    for (QWidget* w : boxes_)
        setTextOf(w, QString());
}

QStringList TNameForm::boxValues() const {
    QStringList out;
    for (const QWidget* w : boxes_)
        out << textOf(w);
    return out;
}

void TNameForm::setNow() {
    // current_ is 0-based, so -1 shows 0 and the first employee shows 1.
    now_->setText(QStringLiteral("当前记录数：%1").arg(current_ + 1));
}

void TNameForm::setCounts() {
    int n = 0;
    try {
        // count() counts only rows whose code is not NULL, so it can differ from list_.size().
        n = EmployeeService(Tdm1::instance().db()).count();
    } catch (const DbError& e) {
        qWarning("%s", qUtf8Printable(e.text()));
        messages().inform(QStringLiteral("恢复原来数据库"));
    }
    all_->setText(QStringLiteral("员工总数：%1").arg(n));
    setNow();
}

void TNameForm::firstBitBtnClick() {
    // Every navigation button ends an addition, so a later save updates the shown row unless none
    // is shown.
    adding_ = false;
    if (list_.isEmpty())
        clearBoxes();
    else
        showEmployee(0);
    setNow();
}

void TNameForm::priorSpeedButtonClick() {
    adding_ = false;
    // An empty register just clears the boxes; at the first row, or with a single employee, the
    // operator is told instead of the view moving.
    if (list_.isEmpty())
        clearBoxes();
    else if (list_.size() == 1 || current_ <= 0)
        messages().inform(QStringLiteral("这是第一条记录"));
    else
        showEmployee(current_ - 1);
    setNow();
}

void TNameForm::nextBitBtnClick() {
    adding_ = false;
    // Mirrors the prior button: at the last row the message replaces the move.
    if (list_.isEmpty())
        clearBoxes();
    else if (list_.size() == 1 || current_ >= list_.size() - 1)
        messages().inform(QStringLiteral("这是最后一条记录"));
    else
        showEmployee(current_ + 1);
    setNow();
}

void TNameForm::lastBitBtnClick() {
    adding_ = false;
    if (list_.isEmpty())
        clearBoxes();
    else
        showEmployee(int(list_.size()) - 1);
    setNow();
}

void TNameForm::addBitBtnClick() {
    adding_ = true;
    clearBoxes();
    rightsRule();
    boxes_[EmployeeService::column(QStringLiteral("name"))]->setFocus();
}

void TNameForm::okBitBtnClick() {
    if (messages().confirm(QStringLiteral("确定存盘么,一旦存盘就不能修改该条记录了?"),
                           QStringLiteral("操作提示")))
        save();
    setCounts();
}

void TNameForm::save() {
    const QStringList e = boxValues();
    // A refused or failed save keeps what was typed, and a new employee stays new.
    const QString missing = EmployeeService::missing(e);
    if (!missing.isEmpty()) {
        messages().inform(missing);
        return;
    }
    EmployeeService service(Tdm1::instance().db());
    // An empty register also inserts, since there is no shown row to update.
    const bool inserting = adding_ || current_ < 0;
    try {
        if (inserting) {
            // The clash check runs for new employees only, so an update may keep its own number
            // and name.
            const QString clash = service.duplicate(e);
            if (!clash.isEmpty()) {
                messages().inform(clash);
                return;
            }
            service.insert(e);
        } else {
            // The row is addressed by the values read when it was shown, so changes made elsewhere
            // since then make update() throw.
            service.update(list_[current_], e);
        }
        list_ = service.list();
    } catch (const Error& err) {
        codelist::report(err);
        return;
    }
    adding_ = false;
    // The saved employee: a new one is the last row; a changed one is looked up by its values.
    int at = inserting ? int(list_.size()) - 1 : current_;
    if (at < 0 || at >= list_.size() || list_[at] != e)
        at = int(list_.lastIndexOf(e));
    showEmployee(at);
}

void TNameForm::refreshBitBtnClick() {
    try {
        list_ = EmployeeService(Tdm1::instance().db()).list();
    } catch (const Error& e) {
        codelist::report(e);
    }
    // Only the index is clamped to the new length; the boxes keep what they showed, and an emptied
    // register leaves current_ at -1.
    if (current_ >= list_.size())
        current_ = int(list_.size()) - 1;
    setCounts();
}

void TNameForm::quitBitBtnClick() {
    // The operator is asked to save first only when 存盘 is enabled; the window closes whatever the
    // answer.
    if (ok_->isEnabled())
        okBitBtnClick();
    accept();
}

void TNameForm::out_dataBitBtnClick() {
    Db& db = Tdm1::instance().db();
    try {
        // An empty register returns before any file dialog opens.
        if (EmployeeService(db).list().isEmpty())
            return;
        const QString path = ui::service().saveFileName(QStringLiteral("导出数据"), kCsvFilter);
        if (path.isEmpty())
            return;
        masterdata::exportCsv_employees(db, csv::withCsvSuffix(path));
    } catch (const Error& e) {
        codelist::report(e);
    }
}

void TNameForm::in_dataBitBtnClick() {
    const QString path = ui::service().openFileName(QStringLiteral("导入数据"), kCsvFilter);
    bool done = true;
    if (!path.isEmpty()) {
        progress_->setValue(0);
        progress_->show();
        try {
            // Called with the rows done and the total; user input is held back while the bar
            // repaints, so no button can be pressed mid-import.
            masterdata::importCsv_employees(Tdm1::instance().db(), path, [this](int n, int total) {
                progress_->setMaximum(total);
                progress_->setValue(n);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        } catch (const Error& e) {
            codelist::report(e);
            done = false;
        }
        // The bar is hidden whether the import finished or threw.
        progress_->hide();
    }
    if (done)
        messages().inform(QStringLiteral("数据导入完毕"));
    // Rereads the register so imported employees show and the counts update.
    FormActivate();
}

void TNameForm::helpBitBtnClick() {
    TremarksForm help(this);
    help.exec();
}

} // namespace kolva
