/*
 * Replaces one installed program file with a file the operator picks. update2 runs once by itself
 * after the first show, and again on each 更新 click. It confirms, asks for the file, hands it to
 * replaceProgramFile for installDir, and turns the outcome into a message. label1_ holds the
 * reminder to run the data check; it shows only after a replacement and is hidden when a new
 * attempt begins.
 */
#include "update1.h"
#include "messageservice.h"
#include "programupdate.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kolva {

Tupdate1Form::Tupdate1Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("update1Form"));
    setWindowTitle(QStringLiteral("软件更新"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(12);
    label1_ = new QLabel(QStringLiteral("注：软件更新完毕后，请运行软件中的《系统维护》中的《数据校验及升级〉"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setWordWrap(true);
    label1_->setMinimumWidth(420);
    label1_->setStyleSheet(QStringLiteral("font-weight: bold; color: #7a2e00; background: #fff4d6;"
                                          "border: 1px solid #e0c080; padding: 10px;"));
    label1_->hide();
    v->addWidget(label1_);
    auto* dir = new QLabel(QStringLiteral("安装目录: %1").arg(QDir::toNativeSeparators(deploy::installDir())), this);
    dir->setObjectName(QStringLiteral("dirLabel"));
    dir->setStyleSheet(QStringLiteral("color: #555;"));
    v->addWidget(dir);
    v->addStretch();
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* again = new QPushButton(QStringLiteral("更新"), this);
    again->setObjectName(QStringLiteral("updateButton"));
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("quitButton"));
    row->addWidget(again);
    row->addWidget(quit);
    v->addLayout(row);
    connect(again, &QPushButton::clicked, this, &Tupdate1Form::update2);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
}

void Tupdate1Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // started_ stops later shows from starting another run. The zero-delay timer lets the window
    // paint before the modal questions appear.
    if (!started_) {
        started_ = true;
        QTimer::singleShot(0, this, &Tupdate1Form::update2);
    }
}

void Tupdate1Form::update2() {
    ui::MessageService& m = ui::service();
    // Declining leaves the window open, and 更新 starts over.
    if (!m.confirm(QStringLiteral("确定要更新吗?如果要更新,请先关闭主程序"), QStringLiteral("操作提示")))
        return;
    label1_->hide();
    m.inform(QStringLiteral("请选择更新文件(解压后的程序文件)"), windowTitle());
    const QString chosen = m.openFileName(QStringLiteral("请选择更新文件"), QStringLiteral("程序文件 (*)"));
    // A cancelled file dialog ends the attempt without a message.
    if (chosen.isEmpty())
        return;
    const deploy::UpdateResult r = deploy::replaceProgramFile(deploy::installDir(), chosen);
    switch (r.outcome) {
    case deploy::UpdateResult::Outcome::NoCounterpart:
        m.warn(QStringLiteral("更新文件选择错误，请重新选择"), windowTitle());
        return;
    case deploy::UpdateResult::Outcome::ClientRunning:
        m.warn(QStringLiteral("主程序正在运行，请先关闭主程序再更新"), windowTitle());
        return;
    // The target is named even when reading the chosen file failed, since replaceProgramFile sets
    // it before anything else.
    case deploy::UpdateResult::Outcome::Failed:
        m.warn(QStringLiteral("软件更新失败，原来的文件没有改动: %1\n%2").arg(QDir::toNativeSeparators(r.target), r.detail),
               windowTitle());
        return;
    case deploy::UpdateResult::Outcome::Replaced:
        // Replaced also comes back when the chosen file already is the installed one.
        m.inform(QStringLiteral("软件更新完毕"), windowTitle());
        label1_->show();
        return;
    }
}

} // namespace kolva
