/*
 * Edits one line of a document window in a dialog. The code box and the goods picker fill the
 * descriptive boxes from the goods table through the store, and the number boxes drive the store's
 * arithmetic. 存盘 then writes the line into the host's line model. The host bundles the window's
 * lines, store, number, selectors and current row, so the dialog changes the window directly.
 * Every box made by box() has the dialog as event filter, so Enter, the arrows and Esc are handled
 * in eventFilter. The computing_ flag is set around every filling done in code, so textChanged
 * handlers do not recompute from half-filled boxes.
 */
#include "linedialog.h"
#include "csv.h"
#include "commands.h"
#include "errors.h"
#include "gbk.h"
#include "handoff.h"
#include "linemodel.h"
#include "messages.h"
#include "rounding.h"
#include "windows.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kolva {

namespace {
// The text of a box as a finite number; text that is not one counts as 0 (ok false).
double value(const QLineEdit* e, bool* ok = nullptr) {
    // ok is true only when the text parses and is not blank, so an empty box gives 0 but counts as
    // not typed; numberChanged, eventFilter and okBitBtnClick use this to tell a blank box from a
    // wrong one.
    bool good = false;
    const double v = csv::number(e->text(), &good);
    if (ok)
        *ok = good && !e->text().trimmed().isEmpty();
    return good ? v : 0.0;
}

// Twelve significant digits without trailing zeros: 3 shows as "3" and 12.5 as "12.5", unlike the
// fixed two decimals used for computed amounts.
QString numberText(double v) { return QString::number(v, 'g', 12); }
} // namespace

// store_ is bound from host_.store and kind_ from the store, so both rely on host_ being
// initialised first.
LineDialog::LineDialog(Host host, QWidget* parent)
    : QDialog(parent), host_(std::move(host)), store_(host_.store), kind_(store_.kind()) {
    const DocumentKind& kind = kind_;
    using V = DocumentKind::Valuation;
    setObjectName(kind.dialogName);
    setWindowTitle(QStringLiteral("编辑"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(box(QStringLiteral("wz_codeEdit")), 1);
    auto* seek = new QPushButton(QStringLiteral("查找"), this);
    seek->setObjectName(QStringLiteral("seek_cxBitBtn"));
    seek->setAutoDefault(false);
    codeRow->addWidget(seek);
    form->addRow(kind.dialogCodeLabel, codeRow);
    form->addRow(kind.dialogNameLabel, box(QStringLiteral("wz_nameEdit"), {}, false));
    form->addRow(QStringLiteral("规格/型号"), box(QStringLiteral("wz_typeEdit"), {}, false));
    form->addRow(QStringLiteral("计量单位"), box(QStringLiteral("wz_unitEdit"), {}, false));
    form->addRow(QStringLiteral("货位"), box(QStringLiteral("hw_codeEdit"), {}, false));
    // Box names are the kind's column names plus "Edit", so a box and the line value it holds
    // share a name.
    discountBox_ = kind.discountColumn + QStringLiteral("Edit");
    netBox_ = kind.netAmountColumn + QStringLiteral("Edit");
    // Without dialogShowsList, listBox_ stays empty and every list-amount step below is skipped.
    if (kind.dialogShowsList)
        listBox_ = kind.listAmountColumn + QStringLiteral("Edit");
    // The boxes a kind's lines have: quantity always; price and amount where lines have a value;
    // discount, calculation and price selectors where they have discounts. The others exist, hidden.
    const bool priced = kind.valuation != V::None;
    const bool discounted = kind.valuation == V::Discounted;
    auto formRow = [&](bool shown, const QString& label, QWidget* w) {
        if (shown)
            form->addRow(label, w);
        else
            w->hide();
    };
    formRow(true, QStringLiteral("数量"), box(QStringLiteral("wz_numEdit"), QStringLiteral("0")));
    formRow(priced, QStringLiteral("单价"), box(QStringLiteral("wz_priceEdit"), QStringLiteral("0")));
    formRow(discounted, kind.dialogDiscountLabel, box(discountBox_, kind.dialogDiscountDefault));
    if (!listBox_.isEmpty())
        formRow(discounted, QStringLiteral("码洋"), box(listBox_, QStringLiteral("0"), false));
    // The net box is enabled only for discounted kinds; okBitBtnClick takes a net amount from it
    // only when it is enabled.
    formRow(priced, kind.dialogNetLabel, box(netBox_, QStringLiteral("0"), discounted));
    form->addRow(QStringLiteral("备注"), box(QStringLiteral("remarkEdit")));
    // The calculation selector is created even when hidden, and cacu1 always reads it. A
    // non-editable combo ignores a text it lacks, so it keeps its first item, 折扣算实洋, unless the
    // host's text matches the other.
    cacuType_ = new QComboBox(this);
    cacuType_->setObjectName(QStringLiteral("cacu_typeBox"));
    cacuType_->addItems({QStringLiteral("折扣算实洋"), QStringLiteral("实洋算折扣")});
    formRow(discounted && kind.priceSelectors, QStringLiteral("计算方式"), cacuType_);
    priceType_ = new QComboBox(this);
    priceType_->setObjectName(QStringLiteral("price_typeBox"));
    for (const PriceRule& r : kind.priceRules)
        priceType_->addItem(r.name);
    formRow(discounted && kind.priceSelectors, kind.labels.priceType, priceType_);
    v->addLayout(form);

    auto* row = new QHBoxLayout;
    auto add = [&](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        ui::onEnter(b, [b] { b->click(); }); // Enter on a button presses it, as Space does
        row->addWidget(b);
        return b;
    };
    auto* ok = add(QStringLiteral("okBitBtn"), QStringLiteral("存盘"));
    auto* more = add(QStringLiteral("addBitBtn"), QStringLiteral("增加"));
    auto* cancel = add(QStringLiteral("deleteBitBtn"), QStringLiteral("取消"));
    auto* quit = add(QStringLiteral("quitBitBtn"), QStringLiteral("退出"));
    v->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &LineDialog::okBitBtnClick);
    // 增加 only empties the boxes for another line; nothing is stored.
    connect(more, &QPushButton::clicked, this, [this] {
        clearFields();
        field(QStringLiteral("wz_codeEdit"))->setFocus();
    });
    // 取消 also resets editingId_ to 0 through clearFields, so the next 存盘 adds a line instead of
    // replacing the one opened.
    connect(cancel, &QPushButton::clicked, this, &LineDialog::clearFields);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    connect(seek, &QPushButton::clicked, this, &LineDialog::seekGoods);
    // Quantity, price and discount recompute on each change. The net box is left out here because
    // a typed net amount recomputes only in 实洋算折扣 mode, connected below.
    for (const QString& name : {QStringLiteral("wz_numEdit"), QStringLiteral("wz_priceEdit"), discountBox_}) {
        QLineEdit* e = field(name);
        connect(e, &QLineEdit::textChanged, this, [this, e] { numberChanged(e); });
    }
    for (const QString& name : {QStringLiteral("wz_numEdit"), QStringLiteral("wz_priceEdit"), discountBox_, netBox_})
        ui::selectAllOnEntry(field(name));
    connect(field(netBox_), &QLineEdit::textChanged, this, [this] {
        if (cacuType_->currentText() == QStringLiteral("实洋算折扣"))
            cacu1();
    });
    // Another price rule re-reads the goods, so the shown price and discount follow the rule;
    // showGoods then recomputes the amounts.
    connect(priceType_, &QComboBox::currentTextChanged, this, [this] {
        const QString code = field(QStringLiteral("wz_codeEdit"))->text();
        if (!code.isEmpty())
            showGoods(code);
    });

    // Lines taken from an order keep its prices.
    field(QStringLiteral("wz_priceEdit"))->setReadOnly(host_.lines.priceLocked());
    // Opening: selectors from the window; the window's current line when it has goods.
    cacuType_->setCurrentText(host_.cacuType);
    {
        const QSignalBlocker block(priceType_);
        priceType_->setCurrentText(host_.priceType);
    }
    // A current line with goods is opened for editing: editingId_ records its id, and computing_
    // keeps the fills from recomputing, so its stored amounts show unchanged.
    const int current = host_.currentRow();
    if (current >= 0 && !host_.lines.at(current).goods().isEmpty()) {
        const DocLine& l = host_.lines.at(current);
        editingId_ = l.id;
        computing_ = true;
        field(QStringLiteral("wz_codeEdit"))->setText(l.goods());
        // Each pair maps a box name to the line column it shows.
        for (const auto& [box, col] : {std::pair{"wz_nameEdit", "wz_name"}, {"wz_typeEdit", "wz_type"},
                                       {"wz_unitEdit", "wz_unit"}, {"hw_codeEdit", "hw_code"}, {"remarkEdit", "remark"}})
            field(QString::fromLatin1(box))->setText(l.values.value(QString::fromLatin1(col)).toString());
        field(QStringLiteral("wz_numEdit"))->setText(numberText(l.num()));
        field(QStringLiteral("wz_priceEdit"))->setText(numberText(l.values.value(QStringLiteral("wz_price")).toDouble()));
        field(discountBox_)->setText(numberText(l.values.value(kind.discountColumn).toDouble()));
        field(netBox_)->setText(numberText(l.values.value(kind.netAmountColumn).toDouble()));
        if (!listBox_.isEmpty())
            field(listBox_)->setText(numberText(l.values.value(kind.listAmountColumn).toDouble()));
        computing_ = false;
    }
}

QLineEdit* LineDialog::box(const QString& name, const QString& initial, bool enabled) {
    auto* e = new QLineEdit(initial, this);
    e->setObjectName(name);
    e->setEnabled(enabled);
    e->setMinimumWidth(220);
    e->installEventFilter(this);
    return e;
}

// Looked up by object name on every call; a name that box() did not create gives null.
QLineEdit* LineDialog::field(const QString& name) const { return findChild<QLineEdit*>(name); }

// Blank text is ignored silently; text that is not a number warns and leaves the amounts as they
// were; only a number recomputes.
void LineDialog::numberChanged(QLineEdit* e) {
    if (computing_)
        return;
    bool ok = false;
    value(e, &ok);
    if (!ok) {
        if (!e->text().trimmed().isEmpty())
            messages().inform(QStringLiteral("请输入数字"));
        return;
    }
    cacu1();
}

// The window's arithmetic on the dialog's values: amounts from the discount, or the discount from a
// typed net amount.
void LineDialog::cacu1() {
    // Guards re-entry: writing the discount or net box here fires textChanged, which would call
    // back into this method.
    if (computing_)
        return;
    computing_ = true;
    const DocumentKind& kind = kind_;
    DocLine line = typedLine();
    // In 实洋算折扣 mode the typed net amount gives the discount, with the kind's number of decimals,
    // and the net box itself is not rewritten. Otherwise the net amount is recomputed and shown
    // with two decimals, e.g. 37.5 as "37.50".
    if (cacuType_->currentText() == QStringLiteral("实洋算折扣")) {
        line.values[kind.netAmountColumn] = value(field(netBox_));
        field(discountBox_)->setText(numberText(store_.discountFor(line, kind.dialogDiscountDecimals)));
        store_.recompute(line);
    } else {
        store_.recompute(line);
        field(netBox_)->setText(QString::number(line.values.value(kind.netAmountColumn).toDouble(), 'f', 2));
    }
    if (!listBox_.isEmpty())
        field(listBox_)->setText(QString::number(line.values.value(kind.listAmountColumn).toDouble(), 'f', 2));
    computing_ = false;
}

// Only the inputs of the store's arithmetic: quantity, price and discount, each 0 when its box is
// not a number.
DocLine LineDialog::typedLine() const {
    DocLine line;
    line.values[QStringLiteral("wz_num")] = value(field(QStringLiteral("wz_numEdit")));
    line.values[QStringLiteral("wz_price")] = value(field(QStringLiteral("wz_priceEdit")));
    line.values[kind_.discountColumn] = value(field(discountBox_));
    return line;
}

// A code the goods table does not fill (fillFromGoods false) leaves every box unchanged. Otherwise
// the goods' fields and the price and discount of the selected price rule are shown, and cacu1
// recomputes with the quantity already typed.
void LineDialog::showGoods(const QString& goods) {
    DocLine line;
    line.values[QStringLiteral("wz_code")] = goods;
    if (!store_.fillFromGoods(line, priceType_->currentText()))
        return;
    computing_ = true;
    field(QStringLiteral("wz_codeEdit"))->setText(goods);
    field(QStringLiteral("wz_nameEdit"))->setText(line.values.value(QStringLiteral("wz_name")).toString());
    field(QStringLiteral("wz_typeEdit"))->setText(line.values.value(QStringLiteral("wz_type")).toString());
    field(QStringLiteral("wz_unitEdit"))->setText(line.values.value(QStringLiteral("wz_unit")).toString());
    field(QStringLiteral("hw_codeEdit"))->setText(line.values.value(QStringLiteral("hw_code")).toString());
    field(QStringLiteral("wz_priceEdit"))->setText(numberText(line.values.value(QStringLiteral("wz_price")).toDouble()));
    field(discountBox_)->setText(numberText(line.values.value(kind_.discountColumn).toDouble()));
    computing_ = false;
    cacu1();
}

// For discounted kinds both selectors must have a text before picking, because the goods' price
// depends on them.
void LineDialog::seekGoods() {
    if (kind_.valuation != DocumentKind::Valuation::Discounted) {
        // no selectors to fill first
    } else if (cacuType_->currentText().isEmpty()) {
        messages().inform(QStringLiteral("请选择计算方式"));
        return;
    }
    if (kind_.valuation == DocumentKind::Valuation::Discounted && priceType_->currentText().isEmpty()) {
        messages().inform(QStringLiteral("请选择") + kind_.labels.priceType);
        return;
    }
    // Of several goods picked, only the last is shown.
    const QStringList picked = pickCodes(QStringLiteral("TwzdmselForm3"), this);
    if (picked.isEmpty()) {
        messages().inform(QStringLiteral("你没有选择商品"));
        return;
    }
    showGoods(picked.last());
    field(QStringLiteral("wz_numEdit"))->setFocus();
}

// computing_ keeps the resets from recomputing; the defaults restored are those the constructor
// starts with.
void LineDialog::clearFields() {
    computing_ = true;
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->clear();
    field(QStringLiteral("wz_numEdit"))->setText(QStringLiteral("0"));
    field(QStringLiteral("wz_priceEdit"))->setText(QStringLiteral("0"));
    field(discountBox_)->setText(kind_.dialogDiscountDefault);
    field(netBox_)->setText(QStringLiteral("0"));
    if (!listBox_.isEmpty())
        field(listBox_)->setText(QStringLiteral("0"));
    computing_ = false;
    editingId_ = 0;
}

// Refuses a goods code already on another line (the edited line is excluded by its id), a remark
// that is too long, or a quantity that is not a number; an empty code does nothing.
void LineDialog::okBitBtnClick() {
    const QString goods = field(QStringLiteral("wz_codeEdit"))->text().trimmed();
    LineModel* lines = &host_.lines;
    if (lines->containsGoods(goods, editingId_) && !goods.isEmpty()) {
        messages().inform(QStringLiteral("商品重复,不能存盘"));
        return;
    }
    bool qtyOk = false;
    const double qty = value(field(QStringLiteral("wz_numEdit")), &qtyOk);
    if (goods.isEmpty())
        return;
    const QString remark = field(QStringLiteral("remarkEdit"))->text();
    // A remark GBK can encode is limited to 30 bytes, i.e. 15 Chinese characters at two bytes
    // each; any other remark to 15 characters. A kind without a message skips the check.
    if (const QString& tooLong = kind_.remarkTooLong;
        !tooLong.isEmpty() && (gbk::canEncode(remark) ? gbk::encode(remark).size() > 30 : remark.size() > 15)) {
        messages().inform(tooLong);
        field(QStringLiteral("remarkEdit"))->setFocus();
        return;
    }
    if (!qtyOk) {
        messages().inform(QStringLiteral("请输入数字"));
        field(QStringLiteral("wz_numEdit"))->setFocus();
        return;
    }
    if (qty == 0) {
        // Quantity 0 on a line of the document takes the line out; a new line is not added.
        if (const int at = editingId_ ? lines->rowOf(editingId_) : -1; at >= 0) {
            lines->removeAt(at);
            // The row that followed the removed one becomes current, or the new last row when the
            // last was removed; an emptied model gives -1.
            host_.setCurrentRow(std::min(at, lines->rowCount() - 1));
            clearFields();
            field(QStringLiteral("wz_codeEdit"))->setFocus();
        }
        return;
    }
    DocLine line;
    // The line carries the window's document number in its code column.
    line.values[QStringLiteral("code")] = host_.number;
    line.values[QStringLiteral("wz_code")] = goods;
    line.values[QStringLiteral("wz_name")] = field(QStringLiteral("wz_nameEdit"))->text();
    line.values[QStringLiteral("wz_type")] = field(QStringLiteral("wz_typeEdit"))->text();
    line.values[QStringLiteral("wz_unit")] = field(QStringLiteral("wz_unitEdit"))->text();
    line.values[QStringLiteral("hw_code")] = field(QStringLiteral("hw_codeEdit"))->text();
    line.values[QStringLiteral("wz_num")] = value(field(QStringLiteral("wz_numEdit")));
    line.values[QStringLiteral("wz_price")] = value(field(QStringLiteral("wz_priceEdit")));
    line.values[kind_.discountColumn] = value(field(discountBox_));
    line.values[QStringLiteral("remark")] = field(QStringLiteral("remarkEdit"))->text();
    if (QLineEdit* net = field(netBox_); net->isEnabled()) {
        // The net amount shown is the line's: worked out from the discount, or typed.
        line.values[kind_.netAmountColumn] = value(net);
        store_.keepNet(line);
    }
    // An edited line is found again by its id rather than by row; without one, the window's
    // current blank row is reused, else the line is appended at the end.
    int row = editingId_ ? lines->rowOf(editingId_) : -1;
    if (row < 0) {
        // A blank line of the window takes the new line.
        const int current = host_.currentRow();
        if (current >= 0 && lines->at(current).goods().isEmpty())
            row = current;
    }
    if (row >= 0)
        lines->replace(row, line);
    else
        row = lines->append(line);
    // The stored line becomes the window's current row, and the boxes are emptied for the next
    // line.
    host_.setCurrentRow(row);
    clearFields();
    field(QStringLiteral("wz_codeEdit"))->setFocus();
}

// Receives the key presses of every box made by box(); keys it does not handle go on to the
// dialog.
bool LineDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    const bool back = key == Qt::Key_Up;
    const QString name = watched->objectName();
    // Esc is handled in any box.
    if (key == Qt::Key_Escape) {
        // Esc clears what was typed; on an empty dialog it closes it.
        if (field(QStringLiteral("wz_codeEdit"))->text().trimmed().isEmpty())
            accept();
        else
            clearFields();
        return true;
    }
    if (!forward && !back)
        return QDialog::eventFilter(watched, e);
    // The boxes visited by Enter and the arrows, of those shown.
    QStringList order;
    for (const QString& n : {QStringLiteral("wz_codeEdit"), QStringLiteral("wz_numEdit"), QStringLiteral("wz_priceEdit"),
                             discountBox_, QStringLiteral("remarkEdit")})
        if (!field(n)->isHidden())
            order << n;
    const int at = int(order.indexOf(name));
    if (at < 0)
        return QDialog::eventFilter(watched, e);
    // Enter or Down in the code box: with no code, a fresh press opens the picker. With a code,
    // the goods are looked up only if no name is shown yet, then focus moves to the quantity.
    if (name == QLatin1String("wz_codeEdit") && forward) {
        const QString code = field(name)->text().trimmed();
        // An Enter held down after 存盘 repeats into the emptied box: only a new press opens the picker.
        if (code.isEmpty()) {
            if (!static_cast<QKeyEvent*>(e)->isAutoRepeat())
                seekGoods();
        } else {
            if (field(QStringLiteral("wz_nameEdit"))->text().isEmpty())
                showGoods(code);
            field(QStringLiteral("wz_numEdit"))->setFocus();
        }
        return true;
    }
    // Boxes between the code and the remark: Enter checks the number and recomputes before moving
    // on, while Down only moves.
    if (forward && at >= 1 && at < order.size() - 1) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)) {
            bool ok = false;
            value(field(name), &ok);
            if (!ok && !field(name)->text().trimmed().isEmpty()) {
                messages().inform(QStringLiteral("请输入数字"));
                return true;
            }
            cacu1();
        }
        field(order[at + 1])->setFocus();
        return true;
    }
    if (forward && name == QLatin1String("remarkEdit")) {
        // Enter on the last field stores the line; Down only moves on.
        if (key == Qt::Key_Down)
            findChild<QPushButton*>(QStringLiteral("okBitBtn"))->setFocus();
        else
            okBitBtnClick();
        return true;
    }
    // Up moves to the previous box; in the code box it falls through to the dialog.
    if (back && at >= 1) {
        field(order[at - 1])->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace kolva
