/*
 * Qt dialogs for the maintenance menu: backup, restore, check and upgrade, deleting a failed
 * document, the deletion log, clearing the database, rebuilding stock, price history and migration
 * from the old database. Each constructor builds its widgets and connects its buttons. Each slot
 * works on the data module's Db from Tdm1::instance(), mostly inside busy, which sets a wait
 * cursor and shows any Error instead of letting it escape. Windows built on ProgramEndingWindow
 * can end the whole program once they close, but only when they sit under the log-on window.
 * registerWindows makes every dialog openable by its class name and adds the day's backup as a
 * closing task.
 */
#include "maintenanceforms.h"
#include "backup.h"
#include "basiclists.h"
#include "commands.h"
#include "deletion.h"
#include "document.h"
#include "documentscript.h"
#include "errors.h"
#include "grobals.h"
#include "handoff.h"
#include "logon.h"
#include "logprint.h"
#include "migration.h"
#include "messageservice.h"
#include "operatortexts.h"
#include "preview.h"
#include "pricehistory.h"
#include "stockcheck.h"
#include "tdm1.h"
#include "upgrade.h"
#include "windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QGroupBox>

namespace kolva::maintenance {

namespace {

// Auto-default is off because in a QDialog an auto-default button would otherwise be pressed by an
// Enter typed into a line edit.
QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// The object name is set only when one is given, so unnamed labels keep Qt's empty name.
QLabel* label(QWidget* parent, const QString& text, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// Ends the program as closing the log-on window does (the program ends with it, every window at once,
// without the main window's question or its closing work: the database was just backed up, restored or
// cleared, and the day's backup is not written over with it). Nothing when the window was opened some
// other way.
void endProgram(QWidget* w) {
    // Climbs to the topmost ancestor. Only when that is the log-on window, named secu_shuForm,
    // does the program end.
    QWidget* top = w->parentWidget();
    while (top && top->parentWidget())
        top = top->parentWidget();
    if (top && top->objectName() == QLatin1String("secu_shuForm")) {
        // The hand-off entry under kCode is removed before the window closes.
        handoff::remove(QString::fromLatin1(handoff::kCode));
        // The close is queued, so it runs after the current dialog's done has returned rather than
        // inside it.
        QMetaObject::invokeMethod(top, &QWidget::close, Qt::QueuedConnection);
    }
}

// Shows a failure: the text of the program's own errors, the recovery message for the database's.
void showFailure(const std::exception& e) {
    // A database error is also written to the log with qWarning and shown after the recovery text.
    // An exception that is neither DbError nor Error shows nothing.
    if (const auto* db = dynamic_cast<const DbError*>(&e)) {
        qWarning("%s", qUtf8Printable(db->text()));
        messages().inform(texts::kDbFault + QStringLiteral("\n") + db->text());
    } else if (const auto* own = dynamic_cast<const Error*>(&e)) {
        messages().inform(own->text());
    }
}

// Runs work with a wait cursor; false (after saying why) when it failed.
template <class Work>
bool busy(Work&& work) {
    // Only Error and its derived types are caught here. On a caught failure the cursor is restored
    // before the message, so the message box does not show a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        work();
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const Error& e) {
        QApplication::restoreOverrideCursor();
        showFailure(e);
        return false;
    }
}

// The current operator's name as the grobals form keeps it. It is compared with kSuperUser and
// checked against entry rights.
QString op() { return TgrobalsForm::currentOperator(); }

} // namespace

void ProgramEndingWindow::done(int r) {
    // QDialog::done runs first, so the dialog has closed and its result is set before the program
    // may end.
    QDialog::done(r);
    if (endsProgram_)
        endProgram(this);
}

// ---- 数据备份

TbackupForm::TbackupForm(QWidget* parent) : ProgramEndingWindow(parent) {
    setObjectName(QStringLiteral("backupForm"));
    setWindowTitle(QStringLiteral("数据备份"));
    auto* grid = new QGridLayout(this);
    QLabel* fileLabel = label(this, QStringLiteral("备份文件到 "));
    grid->addWidget(fileLabel, 0, 0);
    backupEdit_ = new QLineEdit(this);
    backupEdit_->setObjectName(QStringLiteral("backupEdit"));
    backupEdit_->setMinimumWidth(420);
    fileLabel->setBuddy(backupEdit_);
    backupEdit_->setAccessibleName(QStringLiteral("备份文件到")); // the label's words, for a screen reader too
    grid->addWidget(backupEdit_, 0, 1);
    auto* folder = button(this, QStringLiteral("folderBitBtn"), QStringLiteral("选择文件夹..."));
    grid->addWidget(folder, 0, 2);
    label3_ = label(this, {}, QStringLiteral("Label3"));
    grid->addWidget(label3_, 1, 1, 1, 2);
    grid->addWidget(label(this, QStringLiteral("注：备份文件名无需后缀")), 2, 1, 1, 2);
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok_ = button(this, QStringLiteral("okBitBtn"), QStringLiteral("开始备份"));
    auto* cancel = button(this, QStringLiteral("CancelBitBtn"), QStringLiteral("取消"));
    row->addWidget(ok_);
    row->addWidget(cancel);
    grid->addLayout(row, 3, 0, 1, 3);
    connect(ok_, &QPushButton::clicked, this, &TbackupForm::okBitBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(folder, &QPushButton::clicked, this, &TbackupForm::folderBitBtnClick);

    // Operators with only the query right see the window but cannot start a backup.
    TgrobalsForm& g = Tdm1::instance().grobals();
    ok_->setEnabled(holdsEntryRight(op(), QStringLiteral("backup"), g));
    // The suggested file is the backup folder plus "kolva_" and today's date as yyyyMMdd. A folder
    // of /srv/bak gives /srv/bak/kolva_ followed by eight digits.
    Db& db = Tdm1::instance().db();
    const QString folderPath = backupFolder(db);
    label3_->setText(folderPath);
    backupEdit_->setText(QDir(folderPath).filePath(QStringLiteral("kolva_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
}

void TbackupForm::folderBitBtnClick() {
    // A cancelled chooser returns an empty string and nothing changes. A chosen folder goes into
    // the edit with a trailing slash, which okBitBtnClick refuses as a file name until a name is
    // typed after it.
    const QString dir = ui::service().directory(QStringLiteral("备份文件到"), label3_->text());
    if (dir.isEmpty())
        return;
    label3_->setText(dir);
    backupEdit_->setText(dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'));
}

void TbackupForm::okBitBtnClick() {
    if (!messages().confirm(QStringLiteral("数据备份只在服务器端才有效，确定要备份么?")))
        return;
    const QString file = backupEdit_->text().trimmed();
    // An empty entry, or one ending in '/' (a folder with no file name), is refused before
    // anything runs.
    if (file.isEmpty() || file.endsWith(QLatin1Char('/'))) {
        messages().inform(QStringLiteral("请输入正确的文件名"));
        return;
    }
    // The button stays disabled while the backup runs so a second click cannot start another. It
    // is enabled again whether the backup worked or not.
    ok_->setEnabled(false);
    const bool done = busy([&] { backupTo(Tdm1::instance().db(), file); });
    ok_->setEnabled(true);
    if (!done)
        return;
    messages().inform(QStringLiteral("数据备份完成"));
    // accept goes through ProgramEndingWindow::done, which ends the program when endsProgram_ is
    // set and the window sits under the log-on window.
    accept();
}


// ---- 数据恢复

TrestoreForm::TrestoreForm(QWidget* parent) : ProgramEndingWindow(parent) {
    setObjectName(QStringLiteral("restoreForm"));
    setWindowTitle(QStringLiteral("数据恢复"));
    auto* box = new QVBoxLayout(this);
    restoreLabel_ = label(this, QStringLiteral("正在恢复数据  请稍候"), QStringLiteral("restoreLabel"));
    restoreLabel_->setAlignment(Qt::AlignCenter);
    restoreLabel_->setMinimumWidth(320);
    restoreLabel_->hide();
    box->addWidget(restoreLabel_);
    ok_ = button(this, QStringLiteral("okBitBtn"), QStringLiteral("恢复kolva_shu"));
    ok_->setMinimumHeight(40);
    box->addWidget(ok_);
    auto* quit = button(this, QStringLiteral("quitBitBtn"), QStringLiteral("退出"));
    box->addWidget(quit);
    connect(ok_, &QPushButton::clicked, this, &TrestoreForm::okBitBtnClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void TrestoreForm::okBitBtnClick() {
    if (!messages().confirm(QStringLiteral("数据恢复只在服务器端才有效，要继续么?")))
        return;
    Tdm1& dm = Tdm1::instance();
    QString folder;
    try {
        // The backup folder is used as the dialog's starting place only when it exists as a
        // directory.
        if (const QString backups = backupFolder(dm.db()); QFileInfo(backups).isDir())
            folder = backups; // where the backups are
    } catch (const Error&) {
        // no folder to start in: the dialog starts where the last one ended
    }
    const QString file = ui::service().openFileName(QStringLiteral("数据恢复"), QStringLiteral("所有文件 (*)"), folder);
    if (file.isEmpty())
        return;
    RestoreOptions options;
    try {
        // Counting the other connections happens before anything changes. A failure here ends the
        // click with the message, and with no other connections cutOffOthers keeps its default.
        if (const int others = otherSessions(dm.db()); others > 0) {
            // A restore takes the database from everyone: only when the operator says they may be cut off.
            if (!messages().confirm(QStringLiteral("还有%1个其他连接在使用数据库,恢复将断开它们,要继续么?").arg(others)))
                return;
            options.cutOffOthers = true;
        }
    } catch (const Error& e) {
        showFailure(e);
        return;
    }
    restoreLabel_->show();
    ok_->setEnabled(false);
    // Shows the label and disables the button. Events other than user input are then processed so
    // they paint before the long busy call holds the event loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The window's own connection does the work; the data module's is closed meanwhile, so that nothing of
    // this program holds the old database.
    std::unique_ptr<Db> db = std::make_unique<Db>(dm.db().params());
    dm.disconnect();
    QString kept;
    const bool done = busy([&] {
        kept = restoreFrom(db, file, options);
        // The upgrade runs on the restored database, so a backup from an older schema is brought
        // to the current one before the data module gets it back.
        upgrade::run(*db);
    });
    // attach runs whether or not the restore worked, so the data module always gets a connection
    // back. db has been moved and is not used after this.
    dm.attach(std::move(db));
    ok_->setEnabled(true);
    if (!done)
        return; // the label stays: the restore did not happen
    restoreLabel_->hide();
    // kept is the place restoreFrom reports for the database it replaced, shown to the operator.
    messages().inform(QStringLiteral("数据库已还原成功\n原来的数据库已备份到 %1").arg(kept));
}


// ---- 数据校验及升级

Tdatabase_checkForm::Tdatabase_checkForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("database_checkForm"));
    setWindowTitle(QStringLiteral("数据校验及升级"));
    auto* box = new QVBoxLayout(this);
    tjLabel_ = label(this, QStringLiteral("选择旧数据库，再按“开始迁移”"), QStringLiteral("tjLabel"));
    tjLabel_->setMinimumWidth(360);
    box->addWidget(tjLabel_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    // Five steps, matching the step numbers that checkAmounts reports through its callback.
    progress_->setRange(0, 5);
    progress_->setValue(0);
    box->addWidget(progress_);
    auto* row = new QHBoxLayout;
    auto* check = button(this, QStringLiteral("database_checkBitBtn"), QStringLiteral("数据校验"));
    auto* update = button(this, QStringLiteral("updateBitBtn"), QStringLiteral("数据升级"));
    auto* quit = button(this, QStringLiteral("quitBitBtn"), QStringLiteral("退出"));
    row->addWidget(check);
    row->addWidget(update);
    row->addStretch();
    row->addWidget(quit);
    box->addLayout(row);
    connect(check, &QPushButton::clicked, this, &Tdatabase_checkForm::database_checkBitBtnClick);
    connect(update, &QPushButton::clicked, this, &Tdatabase_checkForm::updateBitBtnClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void Tdatabase_checkForm::database_checkBitBtnClick() {
    tjLabel_->setText(QStringLiteral("正在数据校验"));
    progress_->setValue(0);
    const bool done = busy([&] {
        // Only the step number is used. Events other than user input are processed so the bar
        // repaints while clicks stay queued.
        checkAmounts(Tdm1::instance().db(), [&](int step, int) {
            progress_->setValue(step);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    // On failure the label is cleared; busy has already said why.
    tjLabel_->setText(done ? QStringLiteral("数据校验完毕") : QString());
    if (done)
        messages().inform(QStringLiteral("数据校验完毕"));
}

void Tdatabase_checkForm::updateBitBtnClick() {
    // The schema upgrade that every log-on runs, on demand.
    upgrade::Report r;
    if (!busy([&] { r = upgrade::run(Tdm1::instance().db()); }))
        return;
    tjLabel_->setText(QStringLiteral("数据升级完毕"));
    // The count of applied items is shown when there are any. Three applied gives "数据升级完毕: 3项".
    messages().inform(r.applied.isEmpty() ? QStringLiteral("数据升级完毕") : QStringLiteral("数据升级完毕: %1项").arg(r.applied.size()));
}

// ---- 系统维护工具

Tdelete_codeForm::Tdelete_codeForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("delete_codeForm"));
    setWindowTitle(QStringLiteral("系统维护工具"));
    auto* grid = new QGridLayout(this);
    auto* heading = label(this, QStringLiteral("删除明细账中失败的单据"));
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    heading->setFont(f);
    grid->addWidget(heading, 0, 0, 1, 2, Qt::AlignHCenter);
    functionBox_ = new QComboBox(this);
    functionBox_->setObjectName(QStringLiteral("functionBox"));
    codeEdit_ = new QLineEdit(this);
    codeEdit_->setObjectName(QStringLiteral("codeEdit"));
    remarksEdit_ = new QLineEdit(this);
    remarksEdit_->setObjectName(QStringLiteral("remarksEdit"));
    remarksEdit_->setMaxLength(40); // the log keeps 40 characters
    const QList<QPair<QString, QWidget*>> rows{{QStringLiteral("单据名称"), functionBox_},
                                               {QStringLiteral("单据号"), codeEdit_},
                                               {QStringLiteral("删除原因"), remarksEdit_}};
    // Rows start at 1 below the heading in row 0. After the loop r is 4, so the buttons go on row
    // 4.
    int r = 1;
    for (const auto& [text, w] : rows) {
        QLabel* l = label(this, text);
        l->setBuddy(w);
        grid->addWidget(l, r, 0);
        grid->addWidget(w, r++, 1);
    }
    codeEdit_->setMinimumWidth(260);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = button(this, QStringLiteral("okBitBtn"), QStringLiteral("执行删除"));
    auto* quit = button(this, QStringLiteral("quitBitBtn"), QStringLiteral("退出"));
    row->addWidget(ok);
    row->addWidget(quit);
    grid->addLayout(row, r, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &Tdelete_codeForm::okBitBtnClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    // The captions come from the database. If loading them fails the box stays empty, and
    // kindOfCaption later finds no kind.
    guarded([&] { functionBox_->addItems(deletionCaptions(Tdm1::instance().db())); });
}

void Tdelete_codeForm::okBitBtnClick() {
    Db& db = Tdm1::instance().db();
    Deletion d;
    d.caption = functionBox_->currentText();
    d.number = codeEdit_->text().trimmed();
    d.reason = remarksEdit_->text().trimmed();
    d.operatorName = op();
    QString refused;
    // A database failure stops here. A non-empty refusal text is the reason the deletion is not
    // allowed and is shown as it is.
    if (!guarded([&] { refused = deletionRefusal(db, d); }))
        return;
    if (!refused.isEmpty()) {
        messages().inform(refused);
        return;
    }
    if (!messages().confirm(texts::kDeleteQuestion))
        return;
    // Null when the caption names no known document kind, for example when the box is empty.
    const DocumentKind* kind = kindOfCaption(d.caption);
    if (!kind) {
        messages().inform(QStringLiteral("无此单据,无法删除"));
        return;
    }
    QString result;
    const bool done = busy([&] { result = deleteDocument(db, *kind, d); });
    if (done && !result.isEmpty()) // an income or expense entry goes without a word
        messages().inform(result);
    // Inputs are cleared only when the document was deleted (kDeleted) or the result was silent.
    // Any other text keeps them so the operator can correct and retry.
    if (done && (result == kDeleted || result.isEmpty())) {
        codeEdit_->clear();
        remarksEdit_->clear();
    }
}

// ---- 删除单据日志

Tdelete_recordForm::Tdelete_recordForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("delete_recordForm"));
    setWindowTitle(QStringLiteral("删除单据日志"));
    resize(860, 480);
    auto* box = new QVBoxLayout(this);
    // Six columns. Column 4, the deletion reason, takes the spare width.
    grid_ = new QTableWidget(0, 6, this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setAccessibleName(windowTitle());
    grid_->setHorizontalHeaderLabels({"日期", "时间", "单据名称", "单据号", "删除原因", "操作人"});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    grid_->verticalHeader()->hide();
    box->addWidget(grid_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* print = button(this, QStringLiteral("printBitBtn"), QStringLiteral("打印"));
    auto* quit = button(this, QStringLiteral("QuitBitBtn"), QStringLiteral("退出"));
    row->addWidget(print);
    row->addWidget(quit);
    box->addLayout(row);
    connect(print, &QPushButton::clicked, this, &Tdelete_recordForm::printBitBtnClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    // Only the super user reads the log.
    if (op() != kSuperUser)
        return;
    QList<LogRow> rows;
    guarded([&] { rows = deletionLog(Tdm1::instance().db()); });
    // The log is read once, when the window is built. Non-super users never reach this, so their
    // grid stays empty.
    grid_->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const LogRow& r = rows[i];
        const QStringList v{r.date.toString(Qt::ISODate), r.time, r.caption, r.number, r.reason, r.operatorName};
        for (int c = 0; c < v.size(); ++c)
            grid_->setItem(i, c, new QTableWidgetItem(v[c]));
    }
    grid_->resizeColumnsToContents();
}

void Tdelete_recordForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // shown_ makes the refusal appear only on the first show. It is queued so it comes after the
    // window is on screen, not from inside showEvent.
    if (!shown_ && op() != kSuperUser)
        QMetaObject::invokeMethod(this, [] { messages().inform(QStringLiteral("你无权查看")); }, Qt::QueuedConnection);
    shown_ = true;
}

void Tdelete_recordForm::printBitBtnClick() {
    // The test uses the grid, but the printout reads the log afresh through deletionLogPrint. A
    // non-super user, whose grid is empty, therefore always gets the no-records message.
    if (grid_->rowCount() == 0) {
        messages().inform(QStringLiteral("没有记录，无法打印"));
        return;
    }
    guarded([&] {
        const LogPrint p = deletionLogPrint(Tdm1::instance().db(), QDate::currentDate());
        printing::preview(p.report, p.rows, this);
    });
}

// ---- 清空数据库

Tclear_db_allForm::Tclear_db_allForm(QWidget* parent) : ProgramEndingWindow(parent) {
    setObjectName(QStringLiteral("clear_db_allForm"));
    setWindowTitle(QStringLiteral("清空数据库"));
    auto* box = new QVBoxLayout(this);
    auto* part = button(this, QStringLiteral("clear_db_alltempBitBtn"), QStringLiteral("清空部分数据库，保留基本数据"));
    auto* all = button(this, QStringLiteral("clear_db_allBitBtn"), QStringLiteral("清空全部数据库"));
    auto* quit = button(this, QStringLiteral("quitBitBtn"), QStringLiteral("退出"));
    for (QPushButton* b : {part, all}) {
        b->setMinimumSize(320, 40);
        box->addWidget(b);
    }
    box->addWidget(label(this, QStringLiteral("清空前先把数据库备份到备份文件夹")));
    box->addWidget(quit);
    connect(part, &QPushButton::clicked, this, &Tclear_db_allForm::clear_db_alltempBitBtnClick);
    connect(all, &QPushButton::clicked, this, &Tclear_db_allForm::clear_db_allBitBtnClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void Tclear_db_allForm::clear(bool keepMaster, const QString& question) {
    // The dialog stays open after clearing. As a ProgramEndingWindow, closing it afterwards may
    // end the program.
    if (!messages().confirm(question))
        return;
    if (busy([&] { clearDatabase(Tdm1::instance().db(), keepMaster); }))
        messages().inform(QStringLiteral("已经清空数据库"));
}

// The partial button passes keepMaster true, so basic data stays.
void Tclear_db_allForm::clear_db_alltempBitBtnClick() { clear(true, QStringLiteral("确定要全部清空数据库吗?")); }

void Tclear_db_allForm::clear_db_allBitBtnClick() {
    clear(false, QStringLiteral("确定要全部清空服务器数据库吗，一旦清空所有服务器，数据都清除，无法恢复"));
}


// ---- 库存校验

Tkc_name_allForm::Tkc_name_allForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("kc_name_allForm"));
    setWindowTitle(QStringLiteral("库存校验"));
    resize(900, 560);
    auto* box = new QVBoxLayout(this);
    model_ = new QSqlQueryModel(this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    box->addWidget(grid_);
    wait_ = label(this, QStringLiteral("正在统计，清稍候．．"), QStringLiteral("waitPanel"));
    wait_->setAlignment(Qt::AlignCenter);
    wait_->hide();
    box->addWidget(wait_);
    auto* row = new QHBoxLayout;
    tjLabel_ = label(this, {}, QStringLiteral("tjLabel"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    // Seven steps, matching the step numbers that rebuildStock reports.
    progress_->setRange(0, 7);
    progress_->setValue(0);
    auto* find = button(this, QStringLiteral("findBitBtn"), QStringLiteral("运行"));
    auto* out = button(this, QStringLiteral("out_dateBitBtn"), QStringLiteral("导出数据"));
    auto* quit = button(this, QStringLiteral("quitBitBtn"), QStringLiteral("退出"));
    row->addWidget(tjLabel_, 1);
    row->addWidget(progress_, 1);
    row->addWidget(find);
    row->addWidget(out);
    row->addWidget(quit);
    box->addLayout(row);
    connect(find, &QPushButton::clicked, this, &Tkc_name_allForm::findBitBtnClick);
    connect(out, &QPushButton::clicked, this, &Tkc_name_allForm::out_dataBitBtnClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    showBalances();
}

void Tkc_name_allForm::showBalances() {
    Db& db = Tdm1::instance().db();
    // The model lets go of its previous result before the new query is run on the same connection.
    model_->setQuery(QSqlQuery(db.handle()));
    QSqlQuery q(db.handle());
    // The query is scrollable, so the model can return to rows it has already passed.
    q.setForwardOnly(false);
    // Ordered by code1 and then store, each wrapped by db.binary.
    q.exec(QStringLiteral("SELECT code1, wz_name, wz_type, wz_unit, store, num FROM kc_name_all ORDER BY %1, %2")
               .arg(db.binary(QStringLiteral("code1")), db.binary(QStringLiteral("store"))));
    model_->setQuery(std::move(q));
    const QStringList titles{"图书代码", "图书名称", "规格", "单位", "仓库", "数量"};
    for (int i = 0; i < titles.size(); ++i)
        model_->setHeaderData(i, Qt::Horizontal, titles[i]);
    grid_->resizeColumnsToContents();
    grid_->horizontalHeader()->setStretchLastSection(true);
}

void Tkc_name_allForm::findBitBtnClick() {
    tjLabel_->setText(QStringLiteral("正在统计，请稍候..."));
    progress_->setValue(0);
    wait_->show();
    grid_->setEnabled(false);
    model_->setQuery(QSqlQuery()); // the grid lets go of the table it shows
    RebuildReport r;
    const bool done = busy([&] {
        r = rebuildStock(Tdm1::instance().db(), [&](int step, int) {
            progress_->setValue(step);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    wait_->hide();
    grid_->setEnabled(true);
    // The balances are shown again whether the rebuild worked or not, since the model was emptied
    // above.
    showBalances();
    if (!done) {
        tjLabel_->clear();
        return;
    }
    // When refused, rebuildStock did no rebuild. The kOpeningBalances text tells the operator why.
    if (r.refused) {
        tjLabel_->clear();
        messages().inform(kOpeningBalances);
        return;
    }
    tjLabel_->setText(QStringLiteral("统计完成"));
    QStringList notes;
    if (!r.unknownStores.isEmpty())
        notes << QStringLiteral("以下仓库不在仓库资料中，其库存已保留: ") + r.unknownStores.join(QStringLiteral("、"));
    // At most 50 book names are listed. With 73 unknown books the note lists 50 and ends with "
    // 等73种". With exactly 50 there is no suffix.
    if (!r.unknownGoods.isEmpty())
        notes << QStringLiteral("以下图书不在图书资料中，其库存已保留: ") + r.unknownGoods.mid(0, 50).join(QStringLiteral("、")) +
                     (r.unknownGoods.size() > 50 ? QStringLiteral(" 等%1种").arg(r.unknownGoods.size()) : QString());
    if (!notes.isEmpty())
        messages().inform(notes.join(QLatin1Char('\n')));
}

void Tkc_name_allForm::out_dataBitBtnClick() {
    // Nothing is exported when the grid is empty. exportBalances writes from the database, not
    // from the model.
    if (model_->rowCount() == 0)
        return;
    const QString file = ui::service().saveFileName(QStringLiteral("导出数据"), QStringLiteral("csv file (*.csv)"));
    if (file.isEmpty())
        return;
    if (busy([&] { exportBalances(Tdm1::instance().db(), file); }))
        messages().inform(texts::kExported);
}

// ---- 进货单价查询 / 销售单价查询

TpriceForm::TpriceForm(bool sales, QWidget* parent) : QDialog(parent), sales_(sales) {
    // sales chooses the object names, captions and party column, and (in selePartyBitBtnClick) the
    // picker and the xfdm or gfdm table.
    setObjectName(sales ? QStringLiteral("xfdm_priceForm") : QStringLiteral("gfdm_priceForm"));
    setWindowTitle(sales ? QStringLiteral("销售单价查询") : QStringLiteral("进货单价查询"));
    resize(1000, 600);
    auto* box = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    from_ = new QDateEdit(QDate::currentDate(), this);
    from_->setObjectName(QStringLiteral("DateTimePicker1"));
    to_ = new QDateEdit(QDate::currentDate(), this);
    to_->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    goods_ = new QLineEdit(this);
    goods_->setObjectName(QStringLiteral("wzmcEdit"));
    goods_->setToolTip(QStringLiteral("可以按关键字查找"));
    auto* pickGoods = button(this, QStringLiteral("selewzdmBitBtn"), QStringLiteral("选择"));
    partyCheck_ = new QCheckBox(sales ? QStringLiteral("客户") : QStringLiteral("供货单位"), this);
    partyCheck_->setObjectName(sales ? QStringLiteral("xfmcCheckBox") : QStringLiteral("gfmcCheckBox"));
    party_ = new QLineEdit(this);
    party_->setObjectName(sales ? QStringLiteral("xfmcEdit") : QStringLiteral("gfmcEdit"));
    // The party field is read-only, so it is filled only through the picker.
    party_->setReadOnly(true);
    party_->setToolTip(QStringLiteral("可以按关键字查找"));
    party_->setAccessibleName(partyCheck_->text());
    auto* pickParty = button(this, sales ? QStringLiteral("selexfdmBitBtn") : QStringLiteral("selegfdmBitBtn"), QStringLiteral("选择"));
    departmentCheck_ = new QCheckBox(QStringLiteral("部门"), this);
    departmentCheck_->setObjectName(QStringLiteral("departmentCheckBox"));
    department_ = new QComboBox(this);
    department_->setObjectName(QStringLiteral("departmentBox"));
    department_->setAccessibleName(QStringLiteral("部门"));
    personCheck_ = new QCheckBox(QStringLiteral("经手人"), this);
    personCheck_->setObjectName(QStringLiteral("nameCheckBox"));
    person_ = new QComboBox(this);
    person_->setObjectName(QStringLiteral("name1Box"));
    person_->setAccessibleName(QStringLiteral("经手人"));
    for (QComboBox* c : {department_, person_})
        c->setMinimumWidth(140);
    QLabel* goodsLabel = label(this, sales ? QStringLiteral("书号") : QStringLiteral("图书代码"));
    goodsLabel->setBuddy(goods_);
    QLabel* fromLabel = label(this, QStringLiteral("查询日期  从"));
    fromLabel->setBuddy(from_);
    QLabel* toLabel = label(this, QStringLiteral("到"));
    toLabel->setBuddy(to_);
    filters->addWidget(fromLabel, 0, 0);
    filters->addWidget(from_, 0, 1);
    filters->addWidget(toLabel, 0, 2);
    filters->addWidget(to_, 0, 3);
    filters->addWidget(goodsLabel, 0, 4);
    filters->addWidget(goods_, 0, 5);
    filters->addWidget(pickGoods, 0, 6);
    filters->addWidget(partyCheck_, 1, 0);
    filters->addWidget(party_, 1, 1, 1, 2);
    filters->addWidget(pickParty, 1, 3);
    filters->addWidget(departmentCheck_, 1, 4);
    filters->addWidget(department_, 1, 5);
    filters->addWidget(personCheck_, 2, 4);
    filters->addWidget(person_, 2, 5);
    auto* find = button(this, QStringLiteral("findBitBtn"), QStringLiteral("查询"));
    auto* quit = button(this, QStringLiteral("quitBitBtn"), QStringLiteral("退出"));
    filters->addWidget(find, 1, 6);
    filters->addWidget(quit, 2, 6);
    filters->setColumnStretch(5, 1);
    box->addLayout(filters);

    grid_ = new QTableWidget(0, 10, this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setAccessibleName(windowTitle());
    grid_->setHorizontalHeaderLabels({"日期", "图书名称", "规格", "计量单位", "定价", "单价", sales ? "客户" : "供货单位", "部门",
                                      "经手人", "单号"});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    box->addWidget(grid_, 1);
    auto* prices = new QHBoxLayout;
    max_ = new QLineEdit(this);
    max_->setObjectName(QStringLiteral("max_priceEdit"));
    min_ = new QLineEdit(this);
    min_->setObjectName(QStringLiteral("min_priceEdit"));
    average_ = new QLineEdit(this);
    average_->setObjectName(QStringLiteral("average_priceEdit"));
    for (const auto& [text, edit] : {std::pair{QStringLiteral("最高价"), max_}, {QStringLiteral("最低价"), min_},
                                     {QStringLiteral("平均价"), average_}}) {
        edit->setReadOnly(true);
        edit->setMaximumWidth(120);
        QLabel* l = label(this, text);
        l->setBuddy(edit);
        prices->addWidget(l);
        prices->addWidget(edit);
    }
    prices->addStretch();
    box->addLayout(prices);

    connect(find, &QPushButton::clicked, this, &TpriceForm::findBitBtnClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(pickGoods, &QPushButton::clicked, this, &TpriceForm::selewzdmBitBtnClick);
    connect(pickParty, &QPushButton::clicked, this, &TpriceForm::selePartyBitBtnClick);
    // Each time the department box is entered, its list is reloaded from the department table
    // while keeping the text already shown.
    ui::whenEntered(department_, [this] {
        const QString keep = department_->currentText();
        department_->clear();
        guarded([&] { department_->addItems(columnValues(Tdm1::instance().db(), QStringLiteral("department"), QStringLiteral("department"))); });
        department_->setCurrentText(keep);
    });
    // The person list is reloaded for the department now shown. With no department it keeps its
    // old items.
    ui::whenEntered(person_, [this] {
        if (department_->currentText().isEmpty())
            return;
        person_->clear();
        guarded([&] { person_->addItems(employeesOf(Tdm1::instance().db(), department_->currentText())); });
    });
}

void TpriceForm::selewzdmBitBtnClick() {
    openModal(QStringLiteral("TwzdmselForm3"), this);
    // The picker leaves its choice in the kCode hand-off entry. Only the first line is used,
    // trimmed.
    if (handoff::exists(QString::fromLatin1(handoff::kCode)))
        goods_->setText(handoff::readFirstLine(QString::fromLatin1(handoff::kCode)).trimmed());
}

void TpriceForm::selePartyBitBtnClick() {
    openModal(sales_ ? QStringLiteral("TxfdmselForm") : QStringLiteral("TgfdmselForm"), this);
    if (!handoff::exists(QString::fromLatin1(handoff::kCode)))
        return;
    const QString code = handoff::readFirstLine(QString::fromLatin1(handoff::kCode)).trimmed();
    if (code.isEmpty())
        return;
    guarded([&] {
        Db& db = Tdm1::instance().db();
        // The first counterpart whose code begins with the picked one.
        const QVariant name = db.scalar(QStringLiteral("SELECT unitname FROM %1 WHERE substr(code, 1, %2) = ? ORDER BY %3 LIMIT 1")
                                            .arg(sales_ ? QStringLiteral("xfdm") : QStringLiteral("gfdm"))
                                            .arg(code.size())
                                            .arg(db.storedOrder()),
                                        {code});
        if (name.isValid())
            party_->setText(name.toString());
    });
}

void TpriceForm::findBitBtnClick() {
    grid_->setRowCount(0);
    for (QLineEdit* e : {max_, min_, average_})
        e->clear();
    if (goods_->text().trimmed().isEmpty()) {
        messages().inform(kChooseGoods);
        return;
    }
    // The book by its code, barcode (ISBN), pinyin initials or name; a text naming several opens the picker.
    QStringList named;
    // Only whether the result holds none, one or several codes matters here. Several opens the
    // picker with the typed text, and only its first pick is kept.
    if (!guarded([&] { named = goodsNamedBy(Tdm1::instance().db(), goods_->text(), 2); }))
        return;
    if (named.size() > 1)
        named = pickCodes(QStringLiteral("TwzdmselForm3"), this, goods_->text().trimmed()).mid(0, 1);
    // Reached both when nothing matched and when the picker was cancelled.
    if (named.isEmpty()) {
        messages().inform(QStringLiteral("没有此商品"));
        return;
    }
    // The field is replaced by the resolved code, so the next search starts from it.
    goods_->setText(named.first());
    PriceQuery q;
    q.side = sales_ ? PriceSide::Sales : PriceSide::Purchase;
    q.goods = named.first();
    q.from = from_->date();
    q.to = to_->date();
    // Each filter is applied only while its box is checked. An unchecked one leaves that
    // PriceQuery field as it was.
    if (partyCheck_->isChecked())
        q.party = party_->text();
    if (departmentCheck_->isChecked())
        q.department = department_->currentText();
    if (personCheck_->isChecked())
        q.person = person_->currentText();
    PriceHistory h;
    if (!guarded([&] { h = priceHistory(Tdm1::instance().db(), q); }))
        return;
    if (h.rows.isEmpty()) {
        messages().inform(kNoRows);
        return;
    }
    grid_->setRowCount(int(h.rows.size()));
    for (int i = 0; i < h.rows.size(); ++i) {
        const PriceRow& r = h.rows[i];
        // Prices show up to 15 significant digits with no padding: 12.5 shows "12.5" and 3 shows
        // "3".
        const QStringList v{r.date.toString(Qt::ISODate), r.name, r.type, r.unit, QString::number(r.listPrice, 'g', 15),
                            QString::number(r.unitPrice, 'g', 15), r.party, r.department, r.person, r.number};
        for (int c = 0; c < v.size(); ++c) {
            auto* item = new QTableWidgetItem(v[c]);
            // Columns 4 and 5 are the list price and the unit price.
            if (c == 4 || c == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(i, c, item);
        }
    }
    grid_->resizeColumnsToContents();
    grid_->horizontalHeader()->setStretchLastSection(true);
    // The highest, lowest and average prices arrive as text from priceHistory and are shown as
    // they come.
    max_->setText(h.highest);
    min_->setText(h.lowest);
    average_->setText(h.average);
}

// ---- 数据迁移

TmigrateForm::TmigrateForm(Db& db, QWidget* parent) : ProgramEndingWindow(parent), db_(db) {
    endsProgram_ = false; // until data has been moved in
    setObjectName(QStringLiteral("migrateForm"));
    setWindowTitle(QStringLiteral("数据迁移"));
    resize(860, 640);
    auto* box = new QVBoxLayout(this);
    auto* sourceBox = new QGroupBox(QStringLiteral("旧数据库"), this);
    auto* grid = new QGridLayout(sourceBox);
    files_ = new QRadioButton(QStringLiteral("旧服务器导出的文件夹"), sourceBox);
    files_->setObjectName(QStringLiteral("filesRadioButton"));
    files_->setChecked(true);
    server_ = new QRadioButton(QStringLiteral("旧SQL Server服务器"), sourceBox);
    server_->setObjectName(QStringLiteral("serverRadioButton"));
    // Puts a caption label at col and its edit at col+1. The label is the edit's buddy, and the
    // caption doubles as the accessible name.
    auto edit = [&](const QString& name, const QString& caption, int row, int col, QWidget* parent) {
        auto* l = label(parent, caption);
        auto* e = new QLineEdit(parent);
        e->setObjectName(name);
        e->setAccessibleName(caption);
        l->setBuddy(e);
        grid->addWidget(l, row, col);
        grid->addWidget(e, row, col + 1);
        return e;
    };
    grid->addWidget(files_, 0, 0, 1, 4);
    folder_ = edit(QStringLiteral("folderEdit"), QStringLiteral("文件夹"), 1, 0, sourceBox);
    // Adding folder_ again with a span of three columns replaces its one-cell place from the
    // helper.
    grid->addWidget(folder_, 1, 1, 1, 3);
    auto* browse = button(sourceBox, QStringLiteral("folderBitBtn"), QStringLiteral("浏览..."));
    grid->addWidget(browse, 1, 4);
    auto* note = label(sourceBox, QStringLiteral("在旧服务器上运行随软件提供的 kolva-export.cmd，它把每个表导出为 .txt 和 .fmt 文件；"
                                                 "把导出的文件夹复制到本机后在这里选择它。"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #555;"));
    grid->addWidget(note, 2, 1, 1, 4);
    grid->addWidget(server_, 3, 0, 1, 4);
    host_ = edit(QStringLiteral("serverEdit"), QStringLiteral("服务器"), 4, 0, sourceBox);
    database_ = edit(QStringLiteral("databaseEdit"), QStringLiteral("数据库"), 4, 2, sourceBox);
    database_->setText(QStringLiteral("kolva_shu"));
    login_ = edit(QStringLiteral("loginEdit"), QStringLiteral("登录名"), 5, 0, sourceBox);
    password_ = edit(QStringLiteral("passwordEdit"), QStringLiteral("密码"), 5, 2, sourceBox);
    password_->setEchoMode(QLineEdit::Password);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    box->addWidget(sourceBox);
    // The folder field is enabled in file mode and the four server fields in server mode. Watching
    // files_ alone is enough, since checking server_ unchecks files_ and fires its toggled too.
    auto enable = [this] {
        const bool files = files_->isChecked();
        folder_->setEnabled(files);
        for (QLineEdit* e : {host_, database_, login_, password_})
            e->setEnabled(!files);
    };
    connect(files_, &QRadioButton::toggled, this, enable);
    enable();

    auto* row = new QHBoxLayout;
    tjLabel_ = label(this, QStringLiteral("选择旧数据库，再按“开始迁移”"), QStringLiteral("tjLabel"));
    tjLabel_->setMinimumWidth(360);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setAccessibleName(QStringLiteral("迁移进度"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    row->addWidget(tjLabel_, 1);
    row->addWidget(progress_, 1);
    box->addLayout(row);
    grid_ = new QTableWidget(0, 5, this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setAccessibleName(QStringLiteral("迁移结果"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("表"), QStringLiteral("读入"), QStringLiteral("写入"), QStringLiteral("拒绝"),
                                      QStringLiteral("行/秒")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    box->addWidget(grid_, 3);
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("notesMemo"));
    notes_->setAccessibleName(QStringLiteral("迁移说明"));
    notes_->setReadOnly(true);
    box->addWidget(notes_, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = button(this, QStringLiteral("okBitBtn"), QStringLiteral("开始迁移"));
    quit_ = button(this, QStringLiteral("quitBitBtn"), QStringLiteral("退出"));
    buttons->addWidget(ok_);
    buttons->addWidget(quit_);
    box->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &TmigrateForm::okBitBtnClick);
    connect(quit_, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &TmigrateForm::folderBitBtnClick);
}

void TmigrateForm::folderBitBtnClick() {
    const QString dir = ui::service().directory(QStringLiteral("选择导出文件所在的文件夹"), folder_->text());
    if (!dir.isEmpty())
        folder_->setText(dir);
}

void TmigrateForm::okBitBtnClick() {
    const bool files = files_->isChecked();
    if (files && folder_->text().trimmed().isEmpty()) {
        messages().inform(QStringLiteral("请选择导出文件所在的文件夹"));
        return;
    }
    // The database field may be left empty, in which case ServerLogin's default database name is
    // kept.
    if (!files && (host_->text().trimmed().isEmpty() || login_->text().trimmed().isEmpty())) {
        messages().inform(QStringLiteral("请输入旧数据库的服务器和登录名"));
        return;
    }
    std::unique_ptr<migrate::Source> source;
    migrate::Options options;
    // Opening the source and checking the current database happen before anything changes. A
    // failure, including a bad server text from parseServer, ends the click here.
    if (!busy([&] {
            if (files) {
                source = migrate::openFolder(folder_->text().trimmed());
            } else {
                migrate::ServerLogin s;
                migrate::parseServer(host_->text(), s);
                if (!database_->text().trimmed().isEmpty())
                    s.database = database_->text().trimmed();
                s.login = login_->text().trimmed();
                // The password is taken untrimmed, since its spaces may be part of it.
                s.password = password_->text();
                source = migrate::openOdbc(migrate::freetdsConnectionString(s),
                                           QStringLiteral("服务器 %1:%2 数据库 %3").arg(s.host).arg(s.port).arg(s.database));
            }
            options.replace = migrate::holdsData(db_);
        }))
        return;
    // Replacing throws away what the database holds now (it is backed up first): only when the operator says so.
    if (options.replace &&
        !messages().confirm(QStringLiteral("当前数据库中已有数据。迁移将先备份现有数据库，再用旧数据库的数据替换全部现有数据，确定要继续吗?")))
        return;
    // Both buttons stay disabled during the migration. User input is kept out of processEvents as
    // well, so the window cannot be closed midway.
    ok_->setEnabled(false);
    quit_->setEnabled(false);
    grid_->setRowCount(0);
    notes_->clear();
    progress_->setValue(0);
    migrate::Report report;
    const bool done = busy([&] {
        report = migrate::migrate(db_, *source, options, [this](const migrate::Progress& p) {
            tjLabel_->setText(migrate::progressLine(p));
            if (p.count > 0)
                progress_->setValue(int(100.0 * (p.index - 1 + std::max(0.0, p.fraction)) / p.count));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    // The source is released before the results are shown, closing its files or server connection.
    source.reset();
    ok_->setEnabled(true);
    quit_->setEnabled(true);
    if (!done) {
        tjLabel_->clear();
        return;
    }
    // The bar reaches 100 only when the migration succeeded; otherwise it stays where the last
    // progress left it.
    progress_->setValue(report.ok ? 100 : progress_->value());
    grid_->setRowCount(int(report.tables.size()));
    for (int i = 0; i < int(report.tables.size()); ++i) {
        const migrate::TableResult& t = report.tables[size_t(i)];
        const QStringList v{t.table, QString::number(t.read), QString::number(t.written), QString::number(t.refused),
                            t.rowsPerSecond()};
        for (int c = 0; c < v.size(); ++c) {
            auto* item = new QTableWidgetItem(v[c]);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A table with any refused rows is coloured red across its whole row.
            if (t.refused > 0)
                item->setForeground(QColor(0xb0, 0x20, 0x20));
            grid_->setItem(i, c, item);
        }
    }
    // Column 0 stretches, so only the number columns are sized to their contents.
    for (int c = 1; c < grid_->columnCount(); ++c)
        grid_->resizeColumnToContents(c);
    // The notes: everything of the summary but its table of rows.
    QStringList notes;
    // Lines holding a tab are the per-table rows already in the grid, so they are left out of the
    // notes.
    for (const QString& line : migrate::summaryLines(report))
        if (!line.contains(QLatin1Char('\t')))
            notes << line;
    notes_->setPlainText(notes.join(QLatin1Char('\n')));
    const QString last = notes.isEmpty() ? QString() : notes.last();
    tjLabel_->setText(last);
    if (report.ok) {
        // Only a successful migration sets endsProgram_, so closing the window then ends the
        // program and the operator logs in again.
        endsProgram_ = true;
        messages().inform(last + QStringLiteral("\n关闭本窗口后请用旧系统的操作员重新登录。"));
    } else {
        messages().inform(last);
    }
}

// ---- registration

void registerWindows() {
    // These names are what window-opening calls use, as openModal does with "TwzdmselForm3".
    registerWindow(QStringLiteral("TbackupForm"), [](QWidget* p) { return new TbackupForm(p); });
    registerWindow(QStringLiteral("TrestoreForm"), [](QWidget* p) { return new TrestoreForm(p); });
    registerWindow(QStringLiteral("Tdatabase_checkForm"), [](QWidget* p) { return new Tdatabase_checkForm(p); });
    registerWindow(QStringLiteral("Tdelete_codeForm"), [](QWidget* p) { return new Tdelete_codeForm(p); });
    registerWindow(QStringLiteral("Tdelete_recordForm"), [](QWidget* p) { return new Tdelete_recordForm(p); });
    registerWindow(QStringLiteral("Tclear_db_allForm"), [](QWidget* p) { return new Tclear_db_allForm(p); });
    registerWindow(QStringLiteral("Tkc_name_allForm"), [](QWidget* p) { return new Tkc_name_allForm(p); });
    registerWindow(QStringLiteral("Tgfdm_priceForm"), [](QWidget* p) { return new Tgfdm_priceForm(p); });
    registerWindow(QStringLiteral("Txfdm_priceForm"), [](QWidget* p) { return new Txfdm_priceForm(p); });
    // The migration window keeps a reference to the data module's Db from the moment it is
    // created.
    registerWindow(QStringLiteral("TmigrateForm"), [](QWidget* p) { return new TmigrateForm(Tdm1::instance().db(), p); });
    // The day's backup when the main window closes; a failure is said and the program still ends.
    registerClosingTask([] {
        Tdm1& dm = Tdm1::instance();
        // No backup is attempted without a connection.
        if (!dm.connected())
            return;
        // busy catches an Error and shows it, so a failed backup does not stop the program from
        // closing.
        busy([&] { dailyBackup(dm.db(), backupFolder(dm.db()), QDate::currentDate()); });
    });
}

} // namespace kolva::maintenance
