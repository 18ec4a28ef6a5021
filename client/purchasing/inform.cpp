#include "inform.h"
#include "codelistboxes.h"
#include "commands.h"
#include "db.h"
#include "docprint.h"
#include "errors.h"
#include "handoff.h"
#include "inkind.h"
#include "linemodel.h"
#include "messages.h"
#include "pickerforms.h"
#include "purchaseorders.h"
#include "tdm1.h"
#include "windows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace kolva {

namespace {
DocumentWindow::Labels inLabels() {
    return {QStringLiteral("进仓"), QStringLiteral("进仓日期"), QStringLiteral("进仓单号"), QStringLiteral("进价方式"),
            QStringLiteral("没有进仓单"), QStringLiteral("没有你要查找的进货单")};
}
} // namespace

TinForm::TinForm(QWidget* parent) : DocumentWindow(inKind(), inLabels(), parent) {
    setObjectName(QStringLiteral("inForm"));
    setUp();
}

void TinForm::buildHeader() {
    department_ = new QComboBox(this);
    department_->setObjectName(QStringLiteral("departmentBox"));
    department_->setEditable(true);
    select11OnEntry(department_, QStringLiteral("department"), QStringLiteral("department"));
    select11(department_, QStringLiteral("department"), QStringLiteral("department"));
    department_->setCurrentIndex(-1);
    place(QStringLiteral("采购部门"), department_);
    connect(department_, &QComboBox::textActivated, this, [this](const QString& d) { setNumberForDepartment(d); });

    buyer_ = new QComboBox(this);
    buyer_->setObjectName(QStringLiteral("name1Box"));
    buyer_->setEditable(true);
    place(QStringLiteral("采购人"), buyer_);
    ui::whenEntered(buyer_, [this] {
        if (department_->currentText().isEmpty()) {
            get_department_name(department_, buyer_); // says "请先选择部门", once
            department_->setFocus();
            return;
        }
        const QString keep = buyer_->currentText();
        get_department_name(department_, buyer_);
        buyer_->setCurrentIndex(buyer_->findText(keep));
    });

    auto* supplier = new QWidget(this);
    auto* sr = new QHBoxLayout(supplier);
    sr->setContentsMargins(0, 0, 0, 0);
    supplierName_ = new QLineEdit(supplier);
    supplierName_->setObjectName(QStringLiteral("gfmcEdit"));
    supplierName_->setReadOnly(true);
    supplierName_->installEventFilter(this);
    sr->addWidget(supplierName_, 1);
    auto* pick = new QPushButton(QStringLiteral("选择"), supplier);
    pick->setObjectName(QStringLiteral("selegfdmBitBtn"));
    pick->setAutoDefault(false);
    sr->addWidget(pick);
    place(QStringLiteral("供货单位"), supplier);
    connect(pick, &QPushButton::clicked, this, &TinForm::selegfdmBitBtnClick);

    store_ = new QComboBox(this);
    store_->setObjectName(QStringLiteral("storeBox"));
    store_->setEditable(true);
    select11(store_, QStringLiteral("ck"), QStringLiteral("storename"));
    select11OnEntry(store_, QStringLiteral("ck"), QStringLiteral("storename"));
    store_->setCurrentIndex(-1);
    place(QStringLiteral("进仓仓库"), store_);
    connect(store_, &QComboBox::currentTextChanged, this, [](const QString& s) {
        try {
            handoff::writeLine(QString::fromLatin1(handoff::kCk), s);
        } catch (const Error& e) {
            messages().inform(e.text());
        }
    });

    explain_ = new QLineEdit(this);
    explain_->setObjectName(QStringLiteral("ExplainEdit"));
    takesChinese(explain_);
    place(QStringLiteral("说明"), explain_, 2);

    order_ = new QComboBox(this);
    order_->setObjectName(QStringLiteral("buy1_codeBox"));
    order_->installEventFilter(this);
    place(QStringLiteral("进货订单号导入"), order_);
    connect(order_, &QComboBox::textActivated, this, &TinForm::takePurchaseOrder);
}

bool TinForm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress) {
        if (watched == order_ && e->type() == QEvent::FocusIn) {
            const QSignalBlocker block(order_);
            order_->clear();
            try {
                order_->addItems(purchaseorders::openOrders(Tdm1::instance().db(), supplierCode_));
            } catch (const DbError&) {
                messages().inform(QStringLiteral("数据库出错,恢复原来数据库"));
            }
            order_->setCurrentIndex(-1);
        }
    }
    if (watched == supplierName_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            selegfdmBitBtnClick();
            return true;
        }
    }
    return DocumentWindow::eventFilter(watched, e);
}

void TinForm::selegfdmBitBtnClick() {
    const QStringList picked = masterdata::pickCodes(QStringLiteral("TgfdmselForm"), this);
    if (!picked.isEmpty()) // a cancelled pick changes nothing
        setSupplier(picked.first());
}

void TinForm::setSupplier(const QString& code) {
    try {
        const QVariant name =
            Tdm1::instance().db().scalar(QStringLiteral("SELECT unitname FROM gfdm WHERE code = ?"), {code});
        if (!name.isValid())
            return;
        supplierCode_ = code;
        supplierName_->setText(name.toString());
    } catch (const DbError&) {
        messages().inform(QStringLiteral("数据库出错,恢复原来数据库"));
    }
}

void TinForm::takePurchaseOrder(const QString& number) {
    if (number.isEmpty() || !editable())
        return;
    try {
        QList<DocLine> lines = purchaseorders::orderLines(Tdm1::instance().db(), number);
        for (DocLine& l : lines) {
            l.values[QStringLiteral("code")] = this->number();
            store().fillFromGoods(l);
        }
        setLines(lines);
    } catch (const DbError&) {
        messages().inform(QStringLiteral("数据库出错,恢复原来数据库"));
    }
}

QVariantMap TinForm::header() const {
    return {{QStringLiteral("department"), department_->currentText()},
            {QStringLiteral("name1"), buyer_->currentText()},
            {QStringLiteral("gfdm"), supplierCode_},
            {QStringLiteral("store"), store_->currentText()},
            {QStringLiteral("explain"), explain_->text()},
            {QStringLiteral("buy1_code"), order_->currentText()}};
}

void TinForm::showHeader(const QVariantMap& h) {
    department_->setCurrentText(h.value(QStringLiteral("department")).toString());
    buyer_->setCurrentText(h.value(QStringLiteral("name1")).toString());
    supplierCode_ = h.value(QStringLiteral("gfdm")).toString();
    supplierName_->setText(h.value(QStringLiteral("gfmc")).toString());
    store_->setCurrentText(h.value(QStringLiteral("store")).toString());
    explain_->setText(h.value(QStringLiteral("explain")).toString());
    const QSignalBlocker block(order_);
    order_->setCurrentText(h.value(QStringLiteral("buy1_code")).toString());
    if (const QDate d = h.value(QStringLiteral("date1")).toDate(); d.isValid() && d != dateBox()->date()) {
        const QSignalBlocker b(dateBox());
        dateBox()->setDate(d);
    }
}

void TinForm::clearHeader() {
    department_->setCurrentIndex(-1);
    department_->setEditText(QString());
    buyer_->clear();
    supplierCode_.clear();
    supplierName_->clear();
    explain_->clear();
}

void TinForm::fillPrint(DocumentPrint& p) const {
    fillInPrint(p, number(), store_->currentText(), supplierName_->text());
}

namespace purchasing {
void registerWindows() {
    registerWindow(QStringLiteral("TinForm"), [](QWidget* p) { return new TinForm(p); });
}
} // namespace purchasing

} // namespace kolva
