/*
 * Sets up this machine either as the shop's database server plus a client, or as a client of a
 * server found on the LAN. The server path asks for confirmation, marks the form busy and runs
 * setupCommand as a child process, showing its lines in Label2. It then writes "." to the kIp
 * file, may call attachDatabase, and records the visible servers in ip1.txt. The client path only
 * discovers servers and writes the kIp file and the driver setting. busy_ ties the buttons, the
 * cursor, the close refusal and the label clearing together.
 */
#include "odbc_setup.h"
#include "chg_ip_auto.h"
#include "connection.h"
#include "db.h"
#include "discovery.h"
#include "errors.h"
#include "glyphicon.h"
#include "handoff.h"
#include "inkind.h"
#include "maintenanceforms.h"
#include "messageservice.h"
#include "saleskinds.h"
#include "settings.h"
#include "warehousekinds.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <unistd.h>

namespace kolva {

namespace {

// Looks for kolvactl beside this program first, then on PATH; as root the steps run directly,
// otherwise through pkexec.
QStringList defaultSetupCommand() {
    QString ctl = QCoreApplication::applicationDirPath() + QStringLiteral("/kolvactl");
    if (!QFileInfo(ctl).isExecutable())
        ctl = QStandardPaths::findExecutable(QStringLiteral("kolvactl"));
    const QStringList steps{ctl, QStringLiteral("server-setup"), QStringLiteral("--install")};
    if (::geteuid() == 0)
        return steps;
    // The server steps need the administrator: pkexec asks for the password in the desktop's own way.
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    // runServerSteps takes an empty list to mean there is no way to become the administrator.
    return pkexec.isEmpty() ? QStringList{} : QStringList{pkexec} + steps;
}

// Builds one of the two large choice buttons: a 40-pixel glyph in the given colour, and a font two
// points above the button's default.
QPushButton* bigButton(const QString& name, const QString& text, const QString& glyph, const QColor& color, QWidget* parent) {
    auto* b = new QPushButton(ui::glyphIcon(glyph, color, 40), text, parent);
    b->setObjectName(name);
    b->setIconSize(QSize(40, 40));
    b->setMinimumSize(200, 64);
    QFont f = b->font();
    f.setPointSize(f.pointSize() + 2);
    b->setFont(f);
    return b;
}

} // namespace

Tkolva_odbc_setupForm::Tkolva_odbc_setupForm(QWidget* parent)
    : QDialog(parent), setupCommand(defaultSetupCommand()), attachDatabase([this] { openMigration(); }) {
    setObjectName(QStringLiteral("kolva_odbc_setupForm"));
    setWindowTitle(QStringLiteral("Orvik软件安装"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(32, 24, 32, 20);
    v->setSpacing(18);
    auto* title = new QLabel(QStringLiteral("Orvik进销存软件安装"), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 8);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    network_ = bigButton(QStringLiteral("all_setupSpeedButton1"), QStringLiteral("网络版安装"), QStringLiteral("网"),
                         QColor(0x2f, 0x6f, 0xb5), this);
    network_->setToolTip(QStringLiteral("安装数据库服务器，建立数据库，向局域网开放，再安装本机客户端"));
    client_ = bigButton(QStringLiteral("clientSpeedButton"), QStringLiteral("客户端安装"), QStringLiteral("客"),
                        QColor(0x3a, 0x8f, 0x4a), this);
    client_->setToolTip(QStringLiteral("使用局域网中已有的数据库服务器"));
    // Stacks a button above a wrapped grey note; both columns get stretch 1, so the two choices
    // share the row equally.
    const auto withNote = [this](QPushButton* button, const QString& text) {
        auto* column = new QVBoxLayout;
        column->addWidget(button);
        auto* note = new QLabel(text, this);
        note->setWordWrap(true);
        note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        note->setStyleSheet(QStringLiteral("color: #555;"));
        column->addWidget(note);
        return column;
    };
    row->addLayout(withNote(network_, QStringLiteral("本机作数据库服务器")), 1);
    row->addLayout(withNote(client_, QStringLiteral("使用局域网中的数据库服务器")), 1);
    v->addLayout(row);
    label2_ = new QLabel(this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setWordWrap(true);
    label2_->setMinimumHeight(48);
    label2_->setAlignment(Qt::AlignCenter);
    v->addWidget(label2_);
    connect(network_, &QPushButton::clicked, this, &Tkolva_odbc_setupForm::all_setupSpeedButton1Click);
    connect(client_, &QPushButton::clicked, this, &Tkolva_odbc_setupForm::clientSpeedButtonClick);
}

void Tkolva_odbc_setupForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show while a step is running keeps its progress text; otherwise text left from an earlier
    // step is cleared.
    if (!busy_)
        label2_->clear();
}

void Tkolva_odbc_setupForm::closeEvent(QCloseEvent* event) {
    // Setting up half a server and walking away leaves it half set up: the window stays until the step ends.
    if (busy_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void Tkolva_odbc_setupForm::setBusy(bool busy) {
    // Each setBusy(true) must be followed by exactly one setBusy(false), because override cursors
    // stack and an unmatched call leaves the busy cursor showing.
    busy_ = busy;
    network_->setEnabled(!busy);
    client_->setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool Tkolva_odbc_setupForm::runServerSteps() {
    // An empty list or an empty program name means no runnable command was found, so the operator
    // is given the terminal command to run instead.
    if (setupCommand.isEmpty() || setupCommand.first().isEmpty()) {
        ui::service().warn(QStringLiteral("数据库安装需要管理员权限。请安装 pkexec，或在终端中运行:\n"
                                          "sudo kolvactl server-setup --install"),
                           windowTitle());
        return false;
    }
    QProcess p;
    // A local event loop waits for the child while the window keeps repainting and taking its
    // output; closeEvent refuses to close meanwhile because busy_ is set.
    QEventLoop loop;
    QString failure;
    connect(&p, &QProcess::readyReadStandardOutput, this, [&] {
        // Only whole lines are taken, so a partial line stays buffered until the next signal;
        // blank lines leave the last text in place.
        while (p.canReadLine()) {
            const QString line = QString::fromUtf8(p.readLine()).trimmed();
            if (!line.isEmpty())
                label2_->setText(line);
        }
    });
    connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only a start failure ends the loop here, since finished never follows it. A crash is
    // followed by finished, which ends the loop, and the exit status below then judges it.
    connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            failure = QStringLiteral("无法运行 %1").arg(setupCommand.first());
            loop.quit();
        }
    });
    p.start(setupCommand.first(), setupCommand.mid(1));
    // If the start failure was already reported during start, waiting would never end, so the loop
    // is skipped.
    if (failure.isEmpty())
        loop.exec();
    // The reason is the last line of standard error without its kolvactl prefix: "step
    // 1\nkolvactl: disk full" gives "disk full". With no standard error, the exit code decides.
    if (failure.isEmpty() && (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)) {
        const QString why = QString::fromUtf8(p.readAllStandardError()).trimmed();
        // pkexec says 126 when the administrator's password was refused or the question dismissed.
        failure = !why.isEmpty()               ? why.section(QLatin1Char('\n'), -1).remove(QStringLiteral("kolvactl: "))
                  : p.exitCode() == 126        ? QStringLiteral("没有得到管理员授权")
                                               : QStringLiteral("退出码 %1").arg(p.exitCode());
    }
    if (!failure.isEmpty()) {
        ui::service().warn(QStringLiteral("数据库安装失败: %1").arg(failure), windowTitle());
        return false;
    }
    return true;
}

QStringList Tkolva_odbc_setupForm::recordServers() {
    // The label is set and painted before discovery holds up the event loop.
    label2_->setText(QStringLiteral("正在查找局域网中的数据库服务器..."));
    QApplication::processEvents();
    const QStringList servers = deploy::discoverServers().servers;
    // The list is written even when it is empty, leaving ip1.txt with only the closing empty line.
    // Discovery's problem text is not reported here, and a write failure throws Error to the
    // caller.
    writeServerList(QStringLiteral("ip1.txt"), servers);
    return servers;
}

void Tkolva_odbc_setupForm::all_setupSpeedButton1Click() {
    label2_->setText(QStringLiteral("正在安装，请耐心等待..."));
    if (!ui::service().confirm(QStringLiteral("网络版安装将把本机设为数据库服务器：通过软件包管理器安装 PostgreSQL 15，"
                                              "建立数据库 kolva_shu，只向本机所在的局域网开放并在局域网中发布。\n是否继续?"),
                               QStringLiteral("操作提示"))) {
        // Declining changes nothing, and the buttons stay enabled because setBusy has not run yet.
        label2_->clear();
        return;
    }
    // The busy state lasts through every step, including the attach dialogs, and is lifted after
    // both success and Error.
    setBusy(true);
    label2_->setText(QStringLiteral("安装时间较长，请耐心等待..."));
    // runServerSteps has already warned on its own failure, so only the later hand-off steps need
    // the catch below.
    bool done = runServerSteps();
    if (done) {
        try {
            // The kIp file is pointed at this machine before the attach step and the server
            // record.
            handoff::writeLine(QString::fromLatin1(handoff::kIp), QStringLiteral("."));
            // The shipped database of old was attached here; a shop moving in brings its old one instead.
            if (ui::service().confirm(QStringLiteral("是否进行附加数据库操作?初次安装请选择确定，注：如果附加会覆盖原来的数据库"),
                                      QStringLiteral("操作提示")) &&
                attachDatabase)
                attachDatabase();
            // The returned list is not used on this path; only the file is written.
            recordServers();
        } catch (const Error& e) {
            // An Error from the hand-off writes or the attach step replaces the completion message
            // with this warning.
            ui::service().warn(e.text(), windowTitle());
            done = false;
        }
    }
    setBusy(false);
    label2_->clear();
    if (done)
        ui::service().inform(QStringLiteral("数据库安装完成"), windowTitle());
}

void Tkolva_odbc_setupForm::openMigration() {
    // The stock balances are rebuilt from the documents of every kind the client knows.
    static const bool kinds = [] {
        // The function-local static runs the three registrations once per process, however often
        // the migration window is opened.
        purchasing::registerKinds();
        sales::registerKinds();
        warehouse::registerKinds();
        return true;
    }();
    (void)kinds;
    std::unique_ptr<Db> db;
    try {
        // If the database cannot be opened, the operator is warned and the migration window is
        // skipped.
        db = openDatabase(false);
    } catch (const Error& e) {
        ui::service().warn(e.text(), windowTitle());
        return;
    }
    // db is declared before w, so the database outlives the modal migration window that uses it.
    maintenance::TmigrateForm w(*db, this);
    w.exec();
}

void Tkolva_odbc_setupForm::clientSpeedButtonClick() {
    // No confirmation is asked here, because the client path only writes hand-off files and the
    // settings.
    setBusy(true);
    QString text;
    bool done = false;
    try {
        const QStringList servers = recordServers();
        if (servers.isEmpty()) {
            // When nothing answered, an existing kIp file is kept, and only a missing one gets
            // ".".
            if (!handoff::exists(QString::fromLatin1(handoff::kIp)))
                handoff::writeLine(QString::fromLatin1(handoff::kIp), QStringLiteral("."));
            text = QStringLiteral("没有找到局域网中的数据库服务器，本机使用单机数据库。\n以后可用“修改ip地址或服务器名”输入服务器地址。");
        } else {
            // With servers {A, B}, the kIp file gets A, while ip1.txt keeps A, B and an empty
            // line.
            handoff::writeLine(QString::fromLatin1(handoff::kIp), servers.first());
            Settings settings = Settings::load();
            // The driver is set to postgres only when a server was found; the single-machine path
            // leaves the settings untouched.
            settings.setValue(QStringLiteral("driver"), QStringLiteral("postgres"));
            settings.save();
            text = QStringLiteral("数据库服务器: %1").arg(servers.first());
            // An empty password setting means this machine has no database login yet, so the
            // operator is told where to copy one from.
            if (settings.value(QStringLiteral("password")).isEmpty())
                text += QStringLiteral("\n请把数据库服务器上的设置文件 ~/.config/kolva/kolva.conf 复制到本机的同一位置，以取得数据库登录。");
        }
        done = true;
    } catch (const Error& e) {
        text = e.text();
    }
    // The busy cursor is restored before the final message box opens.
    setBusy(false);
    label2_->clear();
    if (done)
        ui::service().inform(QStringLiteral("客户端安装完毕\n") + text, windowTitle());
    else
        ui::service().warn(text, windowTitle());
}

} // namespace kolva
