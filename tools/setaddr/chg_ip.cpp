/*
 * Lets the operator type a server name or address and writes it as the single line of the kIp
 * hand-off file. The edit is reset on each show. 确定 runs chg_ip, which checks the text, writes it
 * and reports, leaving the window open for another try; 退出 accepts the dialog.
 */
#include "chg_ip.h"
#include "errors.h"
#include "handoff.h"
#include "messageservice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kolva {

Tchg_ipForm::Tchg_ipForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("chg_ipForm"));
    setWindowTitle(QStringLiteral("修改ip地址或服务器名"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(10);
    auto* label = new QLabel(QStringLiteral("请输入服务器名或者IP地址"), this);
    label->setObjectName(QStringLiteral("Label1"));
    v->addWidget(label);
    ipEdit_ = new QLineEdit(this);
    ipEdit_->setObjectName(QStringLiteral("ipEdit"));
    ipEdit_->setAccessibleName(label->text());
    ipEdit_->setMinimumWidth(300);
    label->setBuddy(ipEdit_);
    v->addWidget(ipEdit_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* yes = new QPushButton(QStringLiteral("确定"), this);
    yes->setObjectName(QStringLiteral("YesBitBtn"));
    yes->setDefault(true);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("BitBtn1"));
    row->addWidget(yes);
    row->addWidget(quit);
    v->addSpacing(6);
    v->addLayout(row);
    connect(yes, &QPushButton::clicked, this, &Tchg_ipForm::chg_ip);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
}

void Tchg_ipForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every show starts from "." selected, so typing replaces it and a plain Enter submits it
    // through the default button.
    ipEdit_->setText(QStringLiteral("."));
    ipEdit_->selectAll();
    ipEdit_->setFocus();
}

void Tchg_ipForm::chg_ip() {
    // A name or address never has blanks around it; blanks alone are no address.
    const QString address = ipEdit_->text().trimmed();
    if (address.isEmpty()) {
        ui::service().inform(QStringLiteral("ip地址不能为空"), windowTitle());
        return;
    }
    try {
        // On a write error the warning is shown and the success message is skipped.
        handoff::writeLine(QString::fromLatin1(handoff::kIp), address);
    } catch (const Error& e) {
        ui::service().warn(e.text(), windowTitle());
        return;
    }
    ui::service().inform(QStringLiteral("ip地址修改完毕"), windowTitle());
}

} // namespace kolva
