// The maintenance windows offscreen on both engines: the deletion tool and its log, the stock
// verification with its export, backup and restore, clearing, the data check, price history, and the
// day's backup when the main window closes.
#include "backup.h"
#include "commands.h"
#include "document.h"
#include "documentscript.h"
#include "gbk.h"
#include "inkind.h"
#include "legacyfixture.h"
#include "maintenanceforms.h"
#include "saleskinds.h"
#include "stockcheck.h"
#include "warehousekinds.h"
#include "widgets.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace kolva;
using namespace kolva::maintenance;
using test::child;
using test::click;
using test::edit;

namespace {
// A stock-in of 10 copies of 围城 and 4 of 边城 into 总仓, saved as the window saves it.
void stockIn(Db& db, const QString& number) {
    DocumentStore store(db, *documentKind("in"));
    QVariantMap h{{"code", number},   {"date1", QDate(2026, 12, 14)}, {"input_date", QDate(2026, 12, 14)}, {"name1", "李建国"},
                  {"input_name", "超级用户"}, {"store", "总仓"},  {"department", "采购部"}, {"gfdm", "C00001"}};
    QList<DocLine> lines;
    for (const auto& [goods, num] : {std::pair{"A-00001", 10}, {"A-00002", 4}}) {
        DocLine l;
        l.id = lines.size() + 1;
        l.values = {{"wz_code", goods}, {"wz_name", goods}, {"wz_num", num}, {"wz_price", 20.0}, {"tax_rate", 80.0}};
        lines << l;
    }
    QVERIFY(store.save(h, lines).isEmpty());
}
} // namespace

class TestMaintenanceForms : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> f;
    Db& db() { return f->db(); }
    ui::MessageRecorder& rec() { return *f->rec; }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() {
        purchasing::registerKinds();
        sales::registerKinds();
        warehouse::registerKinds();
        registerWindows();
    }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        f = std::make_unique<test::WindowFixture>(engine);
        qputenv("KOLVA_CONFIG", (f->t->dir() + "/kolva.conf").toUtf8());
        stockIn(db(), "CG-2612140001");
    }
    void cleanup() { f.reset(); }

    // The deletion tool: its checks in order, the question, the deletion and its log; the log viewer for
    // the super user and for others.
    void deletionToolAndLog() {
        Tdelete_codeForm w;
        auto* kinds = child<QComboBox>(w, "functionBox");
        QVERIFY(kinds->count() >= 5);
        QCOMPARE(kinds->itemText(0), QString("进仓单"));
        click(w, "okBitBtn");
        QCOMPARE(rec().last(), QString("单据号不能为空"));
        edit(w, "codeEdit")->setText("CG-2612140001");
        click(w, "okBitBtn");
        QCOMPARE(rec().last(), QString("删除原因不能为空"));
        QCOMPARE(edit(w, "remarksEdit")->maxLength(), 40);
        edit(w, "remarksEdit")->setText("重复录入");
        rec().confirmAnswers = {false};
        rec().clear();
        click(w, "okBitBtn");
        QCOMPARE(rec().said(), QStringList{"确定要删除吗?"});
        QCOMPARE(f->stock("A-00001"), 10.0);
        kinds->setCurrentText("销售单");
        click(w, "okBitBtn");
        QCOMPARE(rec().last(), QString("无此单据,无法删除"));
        kinds->setCurrentText("进仓单");
        rec().clear();
        click(w, "okBitBtn");
        QCOMPARE(rec().said(), (QStringList{"确定要删除吗?", "已经删除此单"}));
        QCOMPARE(f->stock("A-00001"), 0.0);
        QCOMPARE(f->stock("A-00002"), 0.0);
        QVERIFY(edit(w, "codeEdit")->text().isEmpty());

        Tdelete_recordForm log;
        auto* grid = child<QTableWidget>(log, "DBGrid1");
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 2)->text(), QString("进仓单"));
        QCOMPARE(grid->item(0, 3)->text(), QString("CG-2612140001"));
        QCOMPARE(grid->item(0, 4)->text(), QString("重复录入"));
        QVERIFY(QTime::fromString(grid->item(0, 1)->text(), "HH:mm:ss").isValid());

        handoff::writeLine("name.txt", "李建国");
        Tdelete_recordForm other;
        other.show();
        QTRY_COMPARE(rec().last(), QString("你无权查看"));
        QCOMPARE(child<QTableWidget>(other, "DBGrid1")->rowCount(), 0);
        click(other, "printBitBtn");
        QCOMPARE(rec().last(), QString("没有记录，无法打印"));
        // Another operator without the entry right on delete_code may not delete.
        Tdelete_codeForm refused;
        edit(refused, "codeEdit")->setText("CG-2612140001");
        edit(refused, "remarksEdit")->setText("x");
        click(refused, "okBitBtn");
        QCOMPARE(rec().last(), QString("你无权删除此单"));
    }

    // Stock verification puts damaged balances right with progress, and exports them.
    void stockVerificationAndExport() {
        db().exec("UPDATE kc_name_all SET num = 999");
        Tkc_name_allForm w;
        auto* progress = child<QProgressBar>(w, "ProgressBar1");
        QList<int> seen;
        connect(progress, &QProgressBar::valueChanged, this, [&](int v) { seen << v; });
        click(w, "findBitBtn");
        QCOMPARE(child<QLabel>(w, "tjLabel")->text(), QString("统计完成"));
        QCOMPARE(seen.last(), 7);
        QVERIFY(seen.size() >= 7);
        QCOMPARE(f->stock("A-00001"), 10.0);
        QCOMPARE(child<QTableView>(w, "DBGrid1")->model()->rowCount(), 2);

        rec().fileAnswers = {f->t->dir() + "/kc.csv"};
        click(w, "out_dateBitBtn");
        QCOMPARE(rec().last(), QString("数据导出完毕"));
        QFile file(f->t->dir() + "/kc.csv");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(gbk::decode(file.readAll()),
                 QString("商品代码,商品名称,商品规格,计量单位,库存量\r\nA-00001,围城,32开,本,10\r\nA-00002,边城,16开,册,4\r\n"));

        db().exec("INSERT INTO kc_lastnum (code1, store, num) VALUES ('A-00001', '总仓', 1)");
        db().exec("UPDATE kc_name_all SET num = 3");
        click(w, "findBitBtn");
        QCOMPARE(rec().last(), kOpeningBalances);
        QCOMPARE(f->stock("A-00001"), 3.0);
    }

    // Backup: only with the entry right; a path without a file name is refused; a backup is written and
    // checked, and closing the window ends the program.
    void backupWindow() {
        QDialog logon;
        logon.setObjectName("secu_shuForm");
        logon.show();
        auto* w = new TbackupForm(&logon);
        QVERIFY(test::button(*w, "okBitBtn")->isEnabled());
        edit(*w, "backupEdit")->setText(f->t->dir() + "/copies/");
        click(*w, "okBitBtn");
        QCOMPARE(rec().said(), (QStringList{"数据备份只在服务器端才有效，确定要备份么?", "请输入正确的文件名"}));
        const QString file = f->t->dir() + "/copies/shop";
        edit(*w, "backupEdit")->setText(file);
        click(*w, "okBitBtn");
        QCOMPARE(rec().last(), QString("数据备份完成"));
        checkBackup(db(), file);
        QTRY_VERIFY(!logon.isVisible());
        delete w;

        handoff::writeLine("name.txt", "李建国");
        db().exec("INSERT INTO empowers (code, name, menu1, menu2, empowers) VALUES ('001', '李建国', '系统维护', 'backup', '查询')");
        TbackupForm query;
        QVERIFY(!test::button(query, "okBitBtn")->isEnabled());
    }

    // Restore: the confirmation, the file, the data as it was at the backup, the label while it runs.
    void restoreWindow() {
        const QString file = f->t->dir() + "/full";
        backupTo(db(), file);
        Db& dm = Tdm1::instance().db();
        dm.exec("DELETE FROM in_all");
        TrestoreForm w;
        rec().confirmAnswers = {false};
        click(w, "okBitBtn");
        QCOMPARE(rec().said(), QStringList{"数据恢复只在服务器端才有效，要继续么?"});
        rec().fileAnswers = {f->t->dir() + "/full"};
        rec().clear();
        QVERIFY(QDir().mkpath(maintenance::backupFolder(Tdm1::instance().db())));
        click(w, "okBitBtn");
        QVERIFY2(rec().last().startsWith("数据库已还原成功"), qPrintable(rec().said().join(" / ")));
        // The file dialog opened where the backups are.
        const auto opened = std::find_if(rec().shown.cbegin(), rec().shown.cend(), [](const ui::MessageRecorder::Shown& s) {
            return s.kind == QLatin1String("open");
        });
        QVERIFY(opened != rec().shown.cend());
        QCOMPARE(opened->text, maintenance::backupFolder(Tdm1::instance().db()));
        QVERIFY(child<QLabel>(w, "restoreLabel")->isHidden());
        QCOMPARE(Tdm1::instance().db().number("SELECT count(*) FROM in_all"), 2.0);
        // A file that is not a backup: refused, the data stays, the label stays up.
        test::writeFile(f->t->dir() + "/junk", "junk");
        rec().fileAnswers = {f->t->dir() + "/junk"};
        Tdm1::instance().db().exec("DELETE FROM in_all WHERE wz_code = 'A-00002'");
        click(w, "okBitBtn");
        QVERIFY(rec().last().contains("不是本系统的数据库"));
        QVERIFY(!child<QLabel>(w, "restoreLabel")->isHidden());
        QCOMPARE(Tdm1::instance().db().number("SELECT count(*) FROM in_all"), 1.0);
    }

    // 数据迁移 of a damaged export into a database that holds data: the question before replacing it
    // (declined: nothing happens), then the run names the refused row in the grid and the notes, and the
    // data stays as it was.
    void migrateWindow() {
        test::LegacyFixture legacy = test::legacyFixture();
        test::LegacyTable* lines = legacy.table("in_all");
        lines->rows[1][lines->column("wz_num")] = QStringLiteral("5件");
        const QString dir = f->t->dir() + "/export";
        test::writeBcpFolder(legacy, dir);
        f->t->disconnect(); // a replacement wants the window's connection to be the only one
        Db& dm = Tdm1::instance().db();
        TmigrateForm w(dm);
        rec().fileAnswers = {dir};
        click(w, "folderBitBtn");
        QCOMPARE(child<QLineEdit>(w, "folderEdit")->text(), dir);
        rec().confirmAnswers = {false};
        click(w, "okBitBtn");
        QCOMPARE(rec().said(), QStringList{"当前数据库中已有数据。迁移将先备份现有数据库，再用旧数据库的数据替换全部现有数据，确定要继续吗?"});
        QCOMPARE(child<QTableWidget>(w, "DBGrid1")->rowCount(), 0);
        rec().clear();
        click(w, "okBitBtn");
        QVERIFY2(rec().last().startsWith("迁移失败"), qPrintable(rec().said().join(" / ")));
        QVERIFY(child<QPlainTextEdit>(w, "notesMemo")->toPlainText().contains("错误: 表 in_all 第2行: wz_num 不是数字: 5件"));
        auto* grid = child<QTableWidget>(w, "DBGrid1");
        const auto found = grid->findItems("in_all", Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QCOMPARE(grid->item(found.first()->row(), 3)->text(), QString("1"));
        QCOMPARE(dm.rows("SELECT code, wz_code FROM in_all ORDER BY wz_code", {}),
                 (QList<QVariantList>{{"CG-2612140001", "A-00001"}, {"CG-2612140001", "A-00002"}}));
    }

    // Clearing: the question, then the business tables go and the master lists stay.
    void clearWindow() {
        Tclear_db_allForm w;
        rec().confirmAnswers = {false};
        click(w, "clear_db_alltempBitBtn");
        QCOMPARE(rec().said(), QStringList{"确定要全部清空数据库吗?"});
        Db& dm = Tdm1::instance().db();
        QCOMPARE(dm.number("SELECT count(*) FROM in_all"), 2.0);
        if (f->t->isPostgres()) {
            // The fixture's own session is another client: refused, nothing changed, until it is gone.
            click(w, "clear_db_alltempBitBtn");
            QCOMPARE(rec().last(), QString("还有1个其他连接在使用数据库,不能清空数据库"));
            QCOMPARE(dm.number("SELECT count(*) FROM in_all"), 2.0);
            dm.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                    "AND pid <> pg_backend_pid() AND backend_type = 'client backend'");
            QTRY_COMPARE(dm.number("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                   "AND backend_type = 'client backend'"),
                         1.0);
        }
        click(w, "clear_db_alltempBitBtn");
        QCOMPARE(rec().last(), QString("已经清空数据库"));
        QCOMPARE(dm.number("SELECT count(*) FROM in_all") + dm.number("SELECT count(*) FROM kc_name_all"), 0.0);
        QCOMPARE(dm.number("SELECT count(*) FROM wzdm"), 2.0);
    }

    // The data check from its window.
    void dataCheckWindow() {
        db().exec("UPDATE in_name SET all_money = 1");
        Tdatabase_checkForm w;
        click(w, "database_checkBitBtn");
        QCOMPARE(rec().last(), QString("数据校验完毕"));
        QCOMPARE(child<QProgressBar>(w, "ProgressBar1")->value(), 5);
        QCOMPARE(db().number("SELECT all_money FROM in_name"), 224.0); // 14 x 20 x 80%
    }

    // Price history: a book is needed; lines of the period with the highest, lowest and average price;
    // the book picked through its dialog.
    void priceHistoryWindow() {
        Tgfdm_priceForm w;
        QCOMPARE(w.windowTitle(), QString("进货单价查询"));
        click(w, "findBitBtn");
        QCOMPARE(rec().last(), QString("请选择商品"));
        test::picks() = {"A-00001"};
        test::registerPicker("TwzdmselForm3");
        click(w, "selewzdmBitBtn");
        QCOMPARE(edit(w, "wzmcEdit")->text(), QString("A-00001"));
        child<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2026, 12, 14));
        child<QDateEdit>(w, "DateTimePicker2")->setDate(QDate(2026, 12, 14));
        click(w, "findBitBtn");
        auto* grid = child<QTableWidget>(w, "DBGrid1");
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 5)->text(), QString("16"));
        QCOMPARE(grid->item(0, 6)->text(), QString("人民文学出版社"));
        QCOMPARE(edit(w, "average_priceEdit")->text(), QString("16"));
        child<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2026, 12, 15));
        child<QDateEdit>(w, "DateTimePicker2")->setDate(QDate(2026, 12, 15));
        click(w, "findBitBtn");
        QCOMPARE(rec().last(), QString("没有符合条件的记录"));
        QVERIFY(edit(w, "max_priceEdit")->text().isEmpty());

        Txfdm_priceForm sales;
        QCOMPARE(sales.windowTitle(), QString("销售单价查询"));
        QVERIFY(sales.findChild<QCheckBox*>("xfmcCheckBox"));
    }

    // Closing the main window writes the day's backup into the backup folder.
    void dayBackupWhenTheMainWindowCloses() {
        runClosingTasks();
        const QString file = QDir(backupFolder(db())).filePath(dailyBackupName(QDate::currentDate()));
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(rec().said().join(" / ")));
        checkBackup(db(), file);
    }
};

QTEST_MAIN(TestMaintenanceForms)
#include "tst_maintenanceforms.moc"
