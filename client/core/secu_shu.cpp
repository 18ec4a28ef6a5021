/*
 * Log-on window that connects to the database and opens the main window for an operator whose
 * password is accepted. The first activation, or the first showing when no activation comes, fills
 * the input-method list and restores the last choice. Every activation then connects if needed,
 * runs the upgrade, and fills the operator list while it is empty. A failed connection is reported
 * once and disables the fields for the rest of the window's life. On success the main window runs
 * modally as this window's child, then this window closes and emits finished, which the third
 * wrong password also does.
 */
#include "secu_shu.h"
#include "commands.h"
#include "db.h"
#include "errors.h"
#include "handoff.h"
#include "inputmethods.h"
#include "logon.h"
#include "menu_shu.h"
#include "messages.h"
#include "settings.h"
#include "tdm1.h"
#include "upgrade.h"
#include "windows.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractItemView>
#include <QTimer>
#include <QVBoxLayout>

namespace kolva {

Tsecu_shuForm::Tsecu_shuForm(QWidget* parent) : QDialog(parent, Qt::Window) {
    setObjectName(QStringLiteral("secu_shuForm"));
    setWindowTitle(QStringLiteral("用户注册"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 16);
    auto* banner = new QLabel(QStringLiteral("Orvik图书进销存"), this);
    banner->setObjectName(QStringLiteral("bannerLabel"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #2c4f7c; padding: 6px;"));
    root->addWidget(banner);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setHorizontalSpacing(12);
    nameBox_ = new QComboBox(this);
    nameBox_->setObjectName(QStringLiteral("nameBox"));
    nameBox_->setMinimumWidth(200);
    // The list is read afresh when the operator enters the box — not while its list is open, which
    // would empty the box under the mouse.
    ui::whenEntered(nameBox_, [this] {
        if (!nameBox_->view()->isVisible())
            nameBoxEnter();
    });
    secuEdit_ = new QLineEdit(this);
    secuEdit_->setObjectName(QStringLiteral("SecuEdit"));
    secuEdit_->setEchoMode(QLineEdit::Password);
    imeBox_ = new QComboBox(this);
    imeBox_->setObjectName(QStringLiteral("ComboBox1"));
    // Editable so a name can be typed, but NoInsert keeps typed text out of the list.
    imeBox_->setEditable(true);
    imeBox_->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("操作员"), nameBox_);
    form->addRow(QStringLiteral("密码"), secuEdit_);
    form->addRow(QStringLiteral("输入法"), imeBox_);
    root->addLayout(form);

    auto* note = new QLabel(QStringLiteral("注：初始操作员为超级用户   初始密码为空"), this);
    note->setObjectName(QStringLiteral("Label4"));
    note->setStyleSheet(QStringLiteral("color: #8a4b08;"));
    root->addWidget(note);

    // A database password that other users of this computer can read is told here as well as on stderr.
    auto* status = new QLabel(Settings::exposureWarning(), this);
    status->setObjectName(QStringLiteral("statusLabel"));
    status->setWordWrap(true);
    status->setMaximumWidth(420);
    status->setStyleSheet(QStringLiteral("color: #b00020;"));
    // Hidden when Settings reports nothing to warn about.
    status->setVisible(!status->text().isEmpty());
    root->addWidget(status);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    yesButton_ = new QPushButton(QStringLiteral("确定"), this);
    yesButton_->setObjectName(QStringLiteral("YesBitBtn"));
    yesButton_->setDefault(true);
    auto* about = new QPushButton(QStringLiteral("&关于"), this);
    about->setObjectName(QStringLiteral("aboutBitBtn"));
    buttons->addWidget(yesButton_);
    buttons->addWidget(about);
    root->addLayout(buttons);

    connect(yesButton_, &QPushButton::clicked, this, &Tsecu_shuForm::yesBitBtnClick);
    connect(secuEdit_, &QLineEdit::returnPressed, this, &Tsecu_shuForm::yesBitBtnClick);
    connect(about, &QPushButton::clicked, this, [this] {
        // When createWindow returns no dialog, nothing opens; otherwise the box is deleted after
        // its modal run.
        if (QDialog* box = createWindow(QStringLiteral("TAbout_shuBox"), this)) {
            box->exec();
            delete box;
        }
    });
    connect(imeBox_, &QComboBox::currentTextChanged, this, &Tsecu_shuForm::ComboBox1Change);
    // Fixed at the layout's natural size, but never narrower than 400 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(400, 0)));
}

bool Tsecu_shuForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    // The first showing counts as an activation even where no window manager activates the window.
    if (e->type() == QEvent::Show && firstActivation_)
        QTimer::singleShot(0, this, [this] {
            if (firstActivation_)
                FormActivate();
        });
    return QDialog::event(e);
}

void Tsecu_shuForm::FormActivate() {
    // Ignores an activation that arrives while connecting or reporting an error.
    if (activating_)
        return;
    activating_ = true;
    if (firstActivation_) {
        firstActivation_ = false;
        // Failures count from 1, so the third wrong password brings counter_ to 4 and passes the
        // counter_ > 3 test.
        counter_ = 1;
        installedIme_ = inputmethods::installed();
        // Signals are blocked while filling, so ComboBox1Change neither switches the input method
        // nor rewrites the saved choice.
        const QSignalBlocker block(imeBox_);
        // First the desktop's own input method (nothing is switched), then those installed.
        imeBox_->addItem(inputmethods::desktopDefault());
        imeBox_->addItems(installedIme_);
        QString last;
        // A missing or unreadable saved choice falls back to the desktop default.
        try {
            last = handoff::readFirstLine(QString::fromLatin1(handoff::kIme));
        } catch (const Error&) {
        }
        imeBox_->setCurrentText(!last.isEmpty() ? last : inputmethods::desktopDefault());
    }
    // After a failed connection the window waits to be closed; it does not retry (and re-report) on
    // every return to it.
    if (!connectFailed_) {
        Tdm1& dm = Tdm1::instance();
        try {
            if (!dm.connected())
                dm.connect();
            upgrade::run(dm.db());
            nameBox_->setEnabled(true);
            secuEdit_->setEnabled(true);
            LogonService(dm.db()).ensureUserunit();
            // The operator list is filled and preselected only while the box is still empty.
            if (nameBox_->count() == 0)
                preselectOperator();
        } catch (const Error& e) {
            qWarning("%s", qUtf8Printable(e.text()));
            connectFailed_ = true;
            nameBox_->setEnabled(false);
            secuEdit_->setEnabled(false);
            messages().inform(QStringLiteral("请输入正确的服务器ip地址"));
        }
    }
    activating_ = false;
}

// Offers the operator who last logged on at this client.
void Tsecu_shuForm::preselectOperator() {
    nameBoxEnter();
    try {
        const QString last = handoff::readFirstLine(QString::fromLatin1(handoff::kName)).trimmed();
        const QSignalBlocker block(nameBox_);
        // findText gives -1 for a name that is no longer listed, which leaves nothing selected;
        // the password field takes focus only when a name was found.
        nameBox_->setCurrentIndex(nameBox_->findText(last));
    } catch (const Error&) {
    }
    if (nameBox_->currentIndex() >= 0)
        secuEdit_->setFocus();
}

// Reloads the operator list and keeps the current name selected when it is still listed. On a
// database error the list ends up empty. Signals are blocked, so refilling fires no change
// handlers.
void Tsecu_shuForm::nameBoxEnter() {
    if (!Tdm1::instance().connected())
        return;
    const QString current = nameBox_->currentText();
    QStringList ops;
    try {
        ops = LogonService(Tdm1::instance().db()).operators();
    } catch (const DbError&) {
        messages().inform(QStringLiteral("数据库出错,恢复原来数据库"));
    }
    const QSignalBlocker block(nameBox_);
    nameBox_->clear();
    nameBox_->addItems(ops);
    nameBox_->setCurrentIndex(ops.indexOf(current));
}

// Activates the input method only when it is one of the installed ones, and saves every choice,
// including the desktop default, for the first activation of the next start.
void Tsecu_shuForm::ComboBox1Change(const QString& text) {
    if (installedIme_.contains(text))
        inputmethods::activate(text);
    try {
        handoff::writeLine(QString::fromLatin1(handoff::kIme), text);
    } catch (const Error& e) {
        messages().inform(e.text());
    }
}

// Checks in order: an input method, an operator, a connection (silently), then the password. An
// error thrown during the attempt is reported without counting as a failure.
void Tsecu_shuForm::yesBitBtnClick() {
    if (imeBox_->currentText().isEmpty()) {
        messages().inform(QStringLiteral("请选择输入法"));
        return;
    }
    const QString op = nameBox_->currentText();
    if (op.isEmpty()) {
        messages().inform(QStringLiteral("请选择操作员"));
        return;
    }
    if (!Tdm1::instance().connected())
        return;
    bool ok = false;
    try {
        ok = LogonService(Tdm1::instance().db()).attempt(op, secuEdit_->text());
    } catch (const Error& e) {
        messages().inform(e.text());
        return;
    }
    if (!ok) {
        ++counter_;
        messages().inform(QStringLiteral("密码错误,无权使用"));
        if (counter_ > 3) {
            // After the third failure the window is hidden and finished is emitted, without
            // closing the window.
            hide();
            emit finished();
        }
        return;
    }
    secuEdit_->clear();
    // The main window is this window's child and hides it on activation. exec blocks until the
    // main window closes; it is then deleted, and this window closes, emitting finished through
    // closeEvent.
    menu_ = new Tmenu_shuForm(this);
    menu_->exec();
    delete menu_;
    menu_ = nullptr;
    close();
}

void Tsecu_shuForm::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e); // not QDialog's, which would turn closing into reject()
    emit finished();
}

} // namespace kolva
