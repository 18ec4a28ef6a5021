/*
 * Builds a modal help dialog for the master-data windows: a read-only text box with fixed help
 * lines and a button that accepts the dialog. The lines come from a function-local static list
 * that is built on the first call and shared by every dialog, so the constructor only joins and
 * shows them.
 */
#include "remarksform.h"
#include "codelistwidgets.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kolva {

// Holds one entry per displayed line. The empty QString entries become blank lines between the
// sections once joined with newlines. The returned reference stays valid for the whole process.
const QStringList& TremarksForm::lines() {
    static const QStringList text{
        QStringLiteral("可以用enter 键移动光标  每次修改数据时，必须存盘"),
        QStringLiteral("导入导出数据是cvs格式,可以用excel和txt文件阅读"),
        QStringLiteral("导出导入的步骤是: 先导出到excel表，根据导出的格式做好数据再导入数据"),
        QStringLiteral("注：商品资料中的条形码，excel表的格式是T+条形码，比如条形码是1234，则"),
        QStringLiteral("excel表条形码那里应填写为T1234"),
        QStringLiteral("商品资料："),
        QString(),
        QStringLiteral(
            "  1.参考进价指进货单中默认进货价格,  参考售价指销售单中默认销售价格, 销售折扣指销售单中"),
        QStringLiteral("的默认折扣值"),
        QStringLiteral("  2.进货税率指进仓单中默认税率,  库存告警点指该商品库存少于多少时需要进货 "),
        QStringLiteral("  3.商品代码和商品名称必须唯一,不得相同  查找只是对商品代码和商品名称的模糊查找"),
        QString(),
        QStringLiteral("供应商资料和客户资料："),
        QString(),
        QStringLiteral("  1.代码和全称必须唯一,不得相同"),
        QStringLiteral("  2.发邮件指发邮件到该客户,   上网址指上该客户的单位网址"),
        QStringLiteral("  3.查找只适用于代码和全称的模糊查找"),
        QString(),
        QStringLiteral("员工资料："),
        QString(),
        QStringLiteral("  1.工号和姓名必须唯一,不得相同"),
        QStringLiteral("  2.发邮件指发邮件到该员工邮箱"),
        QStringLiteral("  3.查找只适用于工号和姓名的模糊查找"),
    };
    return text;
}

TremarksForm::TremarksForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("remarksForm"));
    setWindowTitle(QStringLiteral("说明"));
    resize(720, 540);
    auto* v = new QVBoxLayout(this);
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("Memo1"));
    // Read-only, so the help text cannot be edited. The joined text has no trailing newline.
    memo->setReadOnly(true);
    memo->setPlainText(lines().join(QLatin1Char('\n')));
    v->addWidget(memo);
    auto* row = new QHBoxLayout;
    // The stretch pushes the button to the right end of the row.
    row->addStretch();
    // A click on the button that codelist::button returns closes the dialog through accept(), so
    // exec() reports acceptance.
    connect(codelist::button(this, row, QStringLiteral("okBitBtn"), QStringLiteral("确定")),
            &QPushButton::clicked, this, &QDialog::accept);
    v->addLayout(row);
}

} // namespace kolva
