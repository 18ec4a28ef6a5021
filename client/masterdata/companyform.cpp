/*
 * Builds the own-company window: one line edit per mycompany column, laid out by kBoxes, with
 * save, refresh and quit buttons. The edits sit in edits_ in CompanyService::columns() order, so
 * values move between the boxes and the service by position. load() fills them from CompanyService
 * and keeps a snapshot of the shown values in loaded_. unsavedWork() compares the boxes with that
 * snapshot, and a save reloads so the snapshot matches what is stored. When 存盘 is enabled, done()
 * copies the stored name back to the report heading as the window closes.
 */
#include "companyform.h"
#include "codelistwidgets.h"
#include "companyservice.h"
#include "errors.h"
#include "messages.h"
#include "tdm1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kolva {

namespace {

// One box of the form: its object name, its label, the mycompany column it edits, and whether it
// takes a whole row.
struct CompanyBox {
    const char* objectName;
    const char* label;
    const char* column;
    bool wide;
};

// In the order they are laid out.
const CompanyBox kBoxes[] = {
    {"unitnameEdit", "公司名称", "unitname", true},
    {"addressEdit", "地址", "address", true},
    {"telEdit", "电话", "tel", false},
    {"faxEdit", "传真", "fax", false},
    {"postEdit", "邮编", "post", false},
    {"emailEdit", "电子邮箱", "email", false},
    {"unitnetEdit", "单位网址", "unitnet", true},
    {"banknameEdit", "开户银行", "bankname", false},
    {"bankcodeEdit", "银行账号", "bankcode", false},
    {"taxcodeEdit", "纳税号", "taxcode", true},
};
} // namespace

TmycompanyForm::TmycompanyForm(QWidget* parent) : ui::WorkWindow(parent) {
    setObjectName(QStringLiteral("mycompanyForm"));
    setWindowTitle(QStringLiteral("公司信息"));
    resize(600, 330);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    codelist::TwoColumnForm form(g);
    // kBoxes names each of the ten columns, so every slot is filled below; load() and shown()
    // dereference every entry.
    for (int i = 0; i < CompanyService::columns().size(); ++i)
        edits_ << nullptr;
    for (const CompanyBox& b : kBoxes) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(b.objectName));
        form.add(QString::fromUtf8(b.label), e, b.wide);
        // Slots follow column order, not layout order: telEdit is laid out third but lands in slot
        // 1, right after unitname.
        edits_[CompanyService::columns().indexOf(QString::fromLatin1(b.column))] = e;
    }
    v->addLayout(g);
    v->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = codelist::button(this, buttons, QStringLiteral("okBitBtn"), QStringLiteral("存盘"));
    connect(ok_, &QPushButton::clicked, this, &TmycompanyForm::okBitBtnClick);
    connect(codelist::button(this, buttons, QStringLiteral("refreshBitBtn"), QStringLiteral("刷新")),
            &QPushButton::clicked, this, &TmycompanyForm::refreshBitBtnClick);
    connect(codelist::button(this, buttons, QStringLiteral("quitBitBtn"), QStringLiteral("退出")),
            &QPushButton::clicked, this, &TmycompanyForm::quitBitBtnClick);
    v->addLayout(buttons);

    FormActivate();
}

void TmycompanyForm::FormActivate() {
    // Only an operator with the entry right on mycompany can save; the boxes stay editable either
    // way.
    ok_->setEnabled(codelist::holdsEntryRight(QStringLiteral("mycompany")));
    load();
}

void TmycompanyForm::load() {
    for (QLineEdit* e : edits_)
        e->clear();
    try {
        const QStringList values = CompanyService(Tdm1::instance().db()).load();
        for (int i = 0; i < edits_.size(); ++i)
            edits_[i]->setText(values.value(i));
    } catch (const Error& e) {
        codelist::report(e);
    }
    // Taken even after a failed load, so the cleared boxes become the baseline and an untouched
    // window reports no unsaved work.
    loaded_ = shown();
}

QStringList TmycompanyForm::shown() const {
    QStringList values;
    for (QLineEdit* e : edits_)
        values << e->text();
    return values;
}

bool TmycompanyForm::unsavedWork() const { return ok_->isEnabled() && shown() != loaded_; }

void TmycompanyForm::okBitBtnClick() {
    const QStringList values = shown();
    try {
        CompanyService(Tdm1::instance().db()).save(values);
    } catch (const Error& e) {
        codelist::report(e);
        return;
    }
    // Reloading makes loaded_ equal to the stored record, so unsavedWork() turns false after a
    // good save.
    load();
}

void TmycompanyForm::refreshBitBtnClick() {
    load();
}

void TmycompanyForm::quitBitBtnClick() { reject(); }

void TmycompanyForm::done(int r) {
    // Reports are headed by the stored name: a name typed but not saved goes nowhere.
    if (ok_->isEnabled()) {
        try {
            CompanyService(Tdm1::instance().db()).syncHeading();
        } catch (const Error& e) {
            codelist::report(e);
        }
    }
    ui::WorkWindow::done(r);
}

} // namespace kolva
