/*
 * Drives the purchase-receipt window (TinForm) through its user-facing behaviour, once for each
 * database engine that test::addEngines registers as global test data. Each test gets a fresh
 * fixture in init(), which holds a test database and a message recorder, and loses it in
 * cleanup(). Most tests fill the header with fillHeader, enter lines by barcode, picker, grid
 * edit, dialog, CSV or purchase order, and then save with okBitBtnClick. They check the recorded
 * message texts and the rows written to in_name, in_all, kc_name_all and buy1_name. The recorder's
 * confirmAnswers and fileAnswers queues stand in for the user's answers to confirmations and file
 * dialogs.
 */
#include "commands.h"
#include "db.h"
#include "handoff.h"
#include "inform.h"
#include "linedialog.h"
#include "linemodel.h"
#include "messageservice.h"
#include "tdm1.h"
#include "testdb.h"
#include "windowfixture.h"
#include "widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using namespace kolva;
using test::child;

// Qt's test runner calls the private slots in order. initTestCase_data and initTestCase run once,
// init and cleanup wrap every other slot, and each remaining slot is a test.
class TestInForm : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> f;
    // Set in init from the fixture and cleared in cleanup, so it is valid only while a test is
    // running.
    test::TestDb* t = nullptr;
    ui::MessageRecorder* rec = nullptr;

    Db& db() { return t->db(); }
    // Sets department, purchaser, supplier and store so that a save passes the header checks.
    // textActivated is emitted by hand because setCurrentText does not emit it, and the
    // department's activation is what gives the document its number (see
    // anEmptyDayStartsANewDocument).
    static void fillHeader(TinForm& w, const QString& department = "采购部") {
        child<QComboBox>(w, "departmentBox")->setCurrentText(department);
        emit child<QComboBox>(w, "departmentBox")->textActivated(department);
        child<QComboBox>(w, "name1Box")->setCurrentText("李建国");
        w.setSupplier("C00001");
        child<QComboBox>(w, "storeBox")->setCurrentText("总仓");
    }
    // Quantity of a goods code held in the 总仓 store, the store fillHeader picks.
    double stock(const QString& goods) {
        return db().number("SELECT num FROM kc_name_all WHERE code1 = ? AND store = '总仓'", {goods});
    }

private slots:
    // Each row added here reruns every test, and init reads the row's engine name with
    // QFETCH_GLOBAL.
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() {
        test::registerPicker("TwzdmselForm3");
        test::registerPicker("TgfdmselForm");
    }

    void init() {
        QFETCH_GLOBAL(QString, engine);
        f = std::make_unique<test::WindowFixture>(engine);
        t = f->t.get();
        rec = f->rec.get();
        // This runs before any window opens, so the first 门市部 number in
        // anEmptyDayStartsANewDocument is the bare date plus sequence.
        db().exec("UPDATE department SET short = '' WHERE department = '门市部'"); // numbers without a prefix
    }
    void cleanup() {
        f.reset();
        t = nullptr;
        rec = nullptr;
    }

    // With no documents for today the window opens editable, with one blank line and no number
    // until a department is chosen.
    void anEmptyDayStartsANewDocument() {
        TinForm w;
        QCOMPARE(w.windowTitle(), QString("进仓-Orvik图书进销存"));
        QCOMPARE(w.lines()->rowCount(), 1);
        QCOMPARE(w.number(), QString());
        QVERIFY(w.editable());
        QVERIFY(child<QPushButton>(w, "okBitBtn")->isEnabled());
        fillHeader(w);
        // 采购部 keeps its short prefix, so today's first number is 'CG-' + yyMMdd + 0001. Switching
        // to 门市部, whose prefix init blanked, drops the prefix and keeps the sequence at 0001.
        QCOMPARE(w.number(), QDate::currentDate().toString("'CG-'yyMMdd") + "0001");
        emit child<QComboBox>(w, "departmentBox")->textActivated("门市部");
        QCOMPARE(w.number(), QDate::currentDate().toString("yyMMdd") + "0001");
        QCOMPARE(rec->texts(), QStringList());
    }

    void browseOnlyOperator() {
        // Makes 李建国 the operator and gives him only a 查询 permission row for this menu, so the
        // window must stay read-only even after 增加一张单.
        handoff::writeLine("name.txt", "李建国");
        db().exec("INSERT INTO empowers (code, name, menu1, menu2, empowers) VALUES ('001', '李建国', 'in', 'in', '查询')");
        TinForm w;
        QVERIFY(!w.editable());
        w.appendBitBtnClick();
        QVERIFY(!w.editable());
        QVERIFY(!child<QPushButton>(w, "okBitBtn")->isEnabled());
    }

    void enteringAndSaving() {
        TinForm w;
        fillHeader(w);
        // A barcode fills the blank line with the goods at its list price and purchase discount.
        child<QLineEdit>(w, "txm_codeEdit")->setText("9787020024759");
        QCOMPARE(w.lines()->rowCount(), 1);
        QCOMPARE(w.lines()->at(0).goods(), QString("A-00001"));
        QCOMPARE(w.lines()->at(0).values.value("wz_price").toDouble(), 29.8);
        QCOMPARE(child<QLineEdit>(w, "txm_codeEdit")->text(), QString());
        // Column 3 is the quantity (wz_num) column. Ten copies at 29.80 give 298.00 at list price
        // and 238.40 after the 80% purchase discount (10 × 29.8 × 0.8).
        QVERIFY(w.lines()->setData(w.lines()->index(0, 3), "10", Qt::EditRole));
        QCOMPARE(child<QLineEdit>(w, "All_MoneyEdit")->text(), QString("238.40"));
        QCOMPARE(child<QLineEdit>(w, "all_money1Edit")->text(), QString("298.00"));

        // Picking goods: a goods item already in the document is refused by name.
        test::picks() = {"A-00002", "A-00001"};
        w.setCurrentRow(0);
        w.pickGoods();
        QCOMPARE(w.lines()->rowCount(), 2);
        QCOMPARE(rec->texts(), QStringList{"A-00001数据重复,不能存盘"});
        rec->clear();
        QCOMPARE(w.lines()->at(1).values.value("wz_price").toDouble(), 12.0); // 进价转入
        // Zero quantity keeps this row in the window, but the save must leave it out, as the
        // in_all count of 1 shows.
        QVERIFY(w.lines()->setData(w.lines()->index(1, 3), "0", Qt::EditRole));

        // A remark longer than 30 bytes is refused.
        w.setCurrentRow(0);
        // Sixteen CJK characters take at least two bytes each, so at least 32 bytes, over the
        // 30-byte limit.
        child<QLineEdit>(w, "remarksEdit")->setText(QString(16, QChar(u'书')));
        QCOMPARE(rec->texts(), QStringList{"备注太长"});
        rec->clear();
        child<QLineEdit>(w, "remarksEdit")->setText("封面破损");
        QCOMPARE(w.lines()->at(0).values.value("remark").toString(), QString("封面破损"));

        // Captured before the save because the later checks compare the shown and the stored
        // document against it.
        const QString number = w.number();
        w.okBitBtnClick();
        QCOMPARE(rec->texts(), QStringList());
        QCOMPARE(stock("A-00001"), 10.0);
        // The line of quantity 0 stays out of the stored document and the stock.
        QCOMPARE(db().scalar("SELECT count(*) FROM in_all WHERE code = ?", {number}).toInt(), 1);
        QCOMPARE(db().scalar("SELECT count(*) FROM kc_name_all WHERE code1 = 'A-00002'").toInt(), 0);
        QCOMPARE(db().scalar("SELECT remark FROM in_all").toString(), QString("封面破损"));
        QCOMPARE(db().scalar("SELECT gfdm FROM in_name").toString(), QString("C00001"));
        // The saved document stays shown, read-only, ready to print; 增加一张单 starts the next one.
        QVERIFY(!w.editable());
        QCOMPARE(w.number(), number);
        QCOMPARE(w.lines()->rowCount(), 1);
        QCOMPARE(w.lines()->at(0).num(), 10.0);
        QCOMPARE(child<QStatusBar>(w, "StatusBar1")->currentMessage(), QString("单号 %1 已存盘").arg(number));
        w.appendBitBtnClick();
        // After a save, 增加一张单 takes the next sequence for the day, 0002.
        QCOMPARE(w.number(), QDate::currentDate().toString("'CG-'yyMMdd") + "0002");

        // A second document under the same number is refused and changes nothing.
        w.appendBitBtnClick();
        fillHeader(w);
        // Reuses the stored number so that okBitBtnClick hits the existing-number check. The stock
        // must stay at 10 and the five new copies must not be booked.
        w.setNumber(number);
        w.addBitBtnClick();
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        QVERIFY(w.lines()->setData(w.lines()->index(0, 3), "5", Qt::EditRole));
        w.okBitBtnClick();
        QCOMPARE(rec->texts(), QStringList{"此进仓单号已经存在，不能存盘"});
        QCOMPARE(stock("A-00001"), 10.0);
        QCOMPARE(w.lines()->rowCount(), 1); // the window keeps its lines
    }

    void scanning() {
        TinForm w;
        fillHeader(w);
        auto* scanBox = child<QLineEdit>(w, "txm_codeEdit");
        // Each scan counts one copy; the same book again adds to its line.
        scanBox->setText("9787020024759");
        scanBox->setText("A-00002");
        scanBox->setText("9787020024759");
        QCOMPARE(w.lines()->rowCount(), 2);
        QCOMPARE(w.lines()->at(0).num(), 2.0);
        QCOMPARE(w.lines()->at(1).num(), 1.0);
        QCOMPARE(child<QLineEdit>(w, "all_numEdit")->text(), QString("3"));
        // A code that is no goods: said once on Enter, the box emptied for the next scan.
        QTest::keyClicks(scanBox, "978000");
        QTest::keyClick(scanBox, Qt::Key_Return);
        QCOMPARE(rec->texts(), QStringList{"没有此商品"});
        QCOMPARE(scanBox->text(), QString());
        QCOMPARE(w.lines()->rowCount(), 2);
        rec->clear();
        // After 存盘 and after 增加一张单 the keyboard is in the barcode box, and a book scanned into the
        // stored document starts the next one with the same header.
        w.grid()->setFocus();
        w.okBitBtnClick();
        QCOMPARE(rec->texts(), QStringList());
        QVERIFY(!w.editable());
        QCOMPARE(w.focusWidget(), scanBox);
        const QString stored = w.number();
        // Scanning into a saved, read-only document opens a new editable one with a new number,
        // keeps the header, and holds only the scanned line.
        scanBox->setText("A-00002");
        QVERIFY(w.editable());
        QVERIFY(w.number() != stored);
        QCOMPARE(w.lines()->rowCount(), 1);
        QCOMPARE(w.lines()->at(0).goods(), QString("A-00002"));
        QCOMPARE(child<QStatusBar>(w, "StatusBar1")->currentMessage(), QString("新单 %1").arg(w.number()));
        w.okBitBtnClick();
        w.grid()->setFocus();
        w.appendBitBtnClick();
        QVERIFY(w.editable());
        QCOMPARE(w.focusWidget(), scanBox);
    }

    void tabLeavesTheGrid() {
        TinForm w;
        fillHeader(w);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTableView* grid = w.grid();
        grid->setFocus();
        grid->setCurrentIndex(w.lines()->index(0, w.lines()->columnOf("wz_num")));
        // A printable key on the current cell opens its editor, and Tab from the editor must
        // commit the 5 and move focus out of the grid entirely.
        QTest::keyClick(grid, Qt::Key_5); // typing opens the cell's editor
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && grid->isAncestorOf(editor));
        QTest::keyClick(editor, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() && !grid->isAncestorOf(QApplication::focusWidget()) &&
                QApplication::focusWidget() != grid);
        QCOMPARE(w.lines()->at(0).num(), 5.0); // the typed value was kept
        QCOMPARE(rec->texts(), QStringList());
        // Tab from the scan box passes the grid once and goes round the window to 采购部门.
        child<QLineEdit>(w, "txm_codeEdit")->setFocus();
        QStringList visited;
        // The 40-step cap ends the loop if Tab never reaches the department box, and the QCOMPARE
        // below then fails instead of hanging.
        for (int i = 0; i < 40 && QApplication::focusWidget() != child<QComboBox>(w, "departmentBox"); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(QApplication::focusWidget(), child<QComboBox>(w, "departmentBox"));
        // The grid must appear exactly once in the Tab order walk, so it neither traps Tab nor is
        // skipped.
        QVERIFY2(visited.count("DBGrid1") == 1, qPrintable(visited.join(' ')));
        // Ctrl+Tab, the way out of controls that keep Tab, leaves it too.
        w.grid()->setFocus();
        // Ctrl+Tab from the grid must land on the save button.
        QTest::keyClick(w.grid(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(w, "okBitBtn"));
        // Destroyed while shown, with the focus in the header: no field's hook outlives the window's parts.
    }

    // Entering 采购人 before a department says so once and goes back to 采购部门; the focus coming back
    // after the message box does not say it again.
    void personBeforeDepartment() {
        TinForm w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* person = child<QComboBox>(w, "name1Box");
        // A Tab-reason focus on the purchaser box with no department set gives the warning and
        // sends focus back to the department box.
        person->setFocus(Qt::TabFocusReason);
        QCOMPARE(rec->texts(), QStringList{"请先选择部门"});
        QCOMPARE(QApplication::focusWidget(), child<QComboBox>(w, "departmentBox"));
        // Focus that returns when the window is reactivated must not repeat the warning, so the
        // recorder still holds one text.
        person->setFocus(Qt::ActiveWindowFocusReason);
        QCOMPARE(rec->texts(), QStringList{"请先选择部门"});
        w.hide();
    }

    void nothingToStoreAndClosing() {
        TinForm w;
        fillHeader(w);
        // Goods without a quantity store nothing: refused, no empty header.
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        // The only line has quantity 0, so the save finds nothing to store and must not write a
        // header row either.
        QVERIFY(w.lines()->setData(w.lines()->index(0, 3), "0", Qt::EditRole));
        w.okBitBtnClick();
        QCOMPARE(rec->texts(), QStringList{"没有数据, 不能存盘"});
        QCOMPARE(db().scalar("SELECT count(*) FROM in_name").toInt(), 0);
        rec->clear();
        // Not a finite number: refused in the grid with the window's text.
        for (const char* bad : {"nan", "inf", "-inf", "1e309", "十八"}) {
            QVERIFY(!w.lines()->setData(w.lines()->index(0, 3), bad, Qt::EditRole));
            QCOMPARE(rec->last(), QString("请输入数字"));
        }
        QCOMPARE(w.lines()->at(0).num(), 0.0);
        rec->clear();
        // Closing with unsaved lines asks first; Cancel keeps the window and its lines.
        w.show();
        // The recorder answers the unsaved-data confirmation with these values in order. false
        // keeps the window open, and the next reject gets true and closes it.
        rec->confirmAnswers = {false};
        w.reject();
        QCOMPARE(rec->texts(), QStringList{"数据还没有存盘，确定要退出吗?"});
        QVERIFY(w.isVisible());
        QCOMPARE(w.lines()->rowCount(), 1);
        rec->confirmAnswers = {true};
        w.reject();
        QVERIFY(!w.isVisible());
    }

    void checksInTheWindow() {
        TinForm w;
        w.setSupplier("C00001");
        child<QComboBox>(w, "name1Box")->setCurrentText("李建国");
        child<QComboBox>(w, "storeBox")->setCurrentText("总仓");
        // 123 has only three characters. With no department either, both header checks report in
        // this order, and nothing is written.
        w.setNumber("123");
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        w.okBitBtnClick();
        QCOMPARE(rec->texts(), (QStringList{"采购部门空，不能存盘", "进仓单号长度必须大于4位"}));
        QCOMPARE(db().scalar("SELECT count(*) FROM in_name").toInt(), 0);
    }

    void navigatingADay() {
        const QDate today = QDate::currentDate();
        // Seeds two documents for today. The window then opens on the first, read-only, with the
        // goods name and supplier name looked up from the codes.
        for (const char* n : {"CG-0001", "CG-0002"}) {
            db().exec("INSERT INTO in_name (code, date1, department, name1, gfdm, store) VALUES (?, ?, '采购部', '李建国', 'C00001', '总仓')",
                      {n, today});
            db().exec("INSERT INTO in_all (code, date1, wz_code, wz_num, wz_price, tax_rate) VALUES (?, ?, 'A-00001', 2, 10, 100)",
                      {n, today});
        }
        TinForm w;
        QCOMPARE(w.number(), QString("CG-0001"));
        QVERIFY(!w.editable());
        QCOMPARE(w.lines()->at(0).values.value("wz_name").toString(), QString("围城"));
        QCOMPARE(child<QLineEdit>(w, "gfmcEdit")->text(), QString("人民文学出版社"));
        // Moving before the first or after the last document only reports it and stays on the
        // current document.
        w.priorSpeedButtonClick();
        QCOMPARE(rec->texts(), QStringList{"这是第一张单"});
        w.nextBitBtnClick();
        QCOMPARE(w.number(), QString("CG-0002"));
        w.nextBitBtnClick();
        QCOMPARE(rec->texts(), (QStringList{"这是第一张单", "这是最后一张单"}));
        QCOMPARE(w.number(), QString("CG-0002"));
        w.firstBitBtnClick();
        QCOMPARE(w.number(), QString("CG-0001"));
        w.setNumber("NOPE-0001");
        // An unknown number reports that it was not found and leaves the grid empty.
        w.findBitBtnClick();
        QCOMPARE(rec->last(), QString("没有你要查找的进货单"));
        QCOMPARE(w.lines()->rowCount(), 0);
        // Another day without documents.
        rec->clear();
        // Moving the date to a day with no documents makes the window editable for a new one, and
        // next then reports that there are no documents for that day.
        child<QDateEdit>(w, "DateTimePicker1")->setDate(today.addDays(-3));
        QVERIFY(w.editable());
        w.nextBitBtnClick();
        QCOMPARE(rec->texts(), QStringList{"没有进仓单"});
    }

    void lineEditDialog() {
        TinForm w;
        fillHeader(w);
        // The dialog edits lines of w through the host w provides, so its OK writes into w's grid.
        LineDialog d(w.lineDialogHost(), &w);
        d.showGoods("A-00002");
        QCOMPARE(d.field("wz_nameEdit")->text(), QString("边城"));
        QCOMPARE(d.field("wz_priceEdit")->text(), QString("12"));
        d.field("wz_numEdit")->setText("3");
        // Three copies at the price 12 give 36.00.
        QCOMPARE(d.field("all_moneyEdit")->text(), QString("36.00"));
        // In the 实洋算折扣 mode the discount follows from the money. 90 paid for 10 × 10 gives 90, and
        // a quantity of 0 gives 0 instead of a division by zero.
        d.findChild<QComboBox*>("cacu_typeBox")->setCurrentText("实洋算折扣");
        d.field("wz_priceEdit")->setText("10");
        d.field("wz_numEdit")->setText("10");
        d.field("all_moneyEdit")->setText("90");
        QCOMPARE(d.field("tax_rateEdit")->text(), QString("90"));
        d.field("wz_numEdit")->setText("0");
        QCOMPARE(d.field("tax_rateEdit")->text(), QString("0"));
        d.field("wz_numEdit")->setText("x");
        QCOMPARE(rec->texts(), QStringList{"请输入数字"});
        d.field("wz_numEdit")->setText("10");
        d.okBitBtnClick();
        // The blank row of the fresh document takes the dialog's line, so no row is appended.
        QCOMPARE(w.lines()->rowCount(), 1); // the blank line took it
        QCOMPARE(w.lines()->at(0).values.value("all_money").toDouble(), 90.0);
        // The same goods again is refused.
        d.showGoods("A-00002");
        d.field("wz_numEdit")->setText("1");
        d.okBitBtnClick();
        QCOMPARE(rec->last(), QString("商品重复,不能存盘"));
        QCOMPARE(w.lines()->rowCount(), 1);
        rec->clear();

        // Enter on the last field stores the line.
        d.clearFields();
        d.showGoods("A-00001");
        d.field("wz_numEdit")->setText("2");
        QTest::keyClick(d.field("remarkEdit"), Qt::Key_Return);
        QCOMPARE(w.lines()->rowCount(), 2);
        QCOMPARE(w.lines()->at(1).num(), 2.0);
        // The same Enter held down repeats into the emptied code box: no picker. A new press opens it.
        QCOMPARE(d.field("wz_codeEdit")->text(), QString());
        test::picks() = {};
        // The final true marks the event as auto-repeat, like Enter held down after storing the
        // line. It must not open the picker.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QApplication::sendEvent(d.field("wz_codeEdit"), &held);
        QCOMPARE(rec->texts(), QStringList());
        // A fresh Return opens the picker, which has no picks queued, so the no-goods-chosen
        // message follows.
        QTest::keyClick(d.field("wz_codeEdit"), Qt::Key_Return);
        QCOMPARE(rec->texts(), QStringList{"你没有选择商品"});
        rec->clear();
        // Quantity 0 on a line of the document takes that line out.
        w.setCurrentRow(0);
        // Opened with row 0 current, the dialog loads that row. Quantity 0 then removes the row
        // instead of storing it.
        LineDialog onLine(w.lineDialogHost(), &w);
        QCOMPARE(onLine.field("wz_codeEdit")->text(), QString("A-00002"));
        onLine.field("wz_numEdit")->setText("0");
        onLine.okBitBtnClick();
        QCOMPARE(w.lines()->rowCount(), 1);
        QCOMPARE(w.lines()->at(0).goods(), QString("A-00001"));
        QCOMPARE(rec->texts(), QStringList());
    }

    void csvAndPrint() {
        TinForm w;
        fillHeader(w);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        QVERIFY(w.lines()->setData(w.lines()->index(0, 3), "12", Qt::EditRole));
        w.addBitBtnClick();
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00002");
        QVERIFY(w.lines()->setData(w.lines()->index(1, 3), "3", Qt::EditRole));

        const QString csv = t->dir() + "/doc.csv";
        // The queued path answers the save-file dialog, and the next queued path answers the
        // open-file dialog of the second window.
        rec->fileAnswers = {csv};
        w.exportLines();
        QCOMPARE(rec->last(), QString("数据导出完毕"));
        TinForm other;
        fillHeader(other);
        rec->fileAnswers = {csv};
        other.importLines();
        QCOMPARE(rec->last(), QString("数据导入完毕"));
        QCOMPARE(other.lines()->rowCount(), 2);
        QCOMPARE(other.lines()->at(1).values.value("wz_num").toDouble(), 3.0);
        // The imported lines must produce the same discounted total as the window they came from.
        QCOMPARE(child<QLineEdit>(other, "All_MoneyEdit")->text(), child<QLineEdit>(w, "All_MoneyEdit")->text());

        // Printing a new document saves it first, then writes the pages.
        rec->clear();
        const QString pdf = t->dir() + "/in.pdf";
        // Printing an unsaved document stores it first, so the window turns read-only and 12
        // copies reach stock.
        w.print("a4", pdf);
        QCOMPARE(rec->texts(), QStringList());
        QVERIFY(!w.editable());
        QCOMPARE(stock("A-00001"), 12.0);
        const QString text = test::pdfText(pdf);
        QVERIFY2(text.contains("新华路书店进仓单"), qPrintable(text));
        QVERIFY(text.contains("人民文学出版社"));
        QVERIFY(text.contains("￥326.58元")); // 12 x 29.80 x 80% + 3 x 18.00 x 75%
        QVERIFY(text.contains("叁百贰拾陆元伍角捌分"));
        QVERIFY(text.contains("页码 1"));
        QVERIFY(text.contains("围城"));
        // Every form shows the date; the small ones keep a short document on one page.
        for (const char* format : {"a4", "24x9", "24x14"}) {
            const QString out = t->dir() + "/doc-" + format + ".pdf";
            w.print(format, out);
            const QString printed = test::pdfText(out);
            QVERIFY2(printed.contains("日期：" + QDate::currentDate().toString("yyyy-MM-dd")), qPrintable(printed));
            QVERIFY(printed.contains("进仓单号：" + w.number()));
            // Each format must fit this two-line document on one page.
            QCOMPARE(printed.count("页码"), 1);
            QVERIFY(printed.contains("叁百贰拾陆元伍角捌分"));
        }
    }

    void purchaseOrderImport() {
        db().exec("INSERT INTO buy1_name (code, gfdm, status) VALUES ('PO-0001', 'C00001', '未交货'), "
                  "('PO-0002', 'C00001', '已交货'), ('PO-0003', 'C00002', NULL), ('PO-0004', 'C00001', NULL)");
        db().exec("INSERT INTO buy1_all (code, wz_code, wz_num, wz_price, tax_rate, remark) VALUES "
                  "('PO-0001', 'A-00001', 6, 29.8, 70, '首批'), ('PO-0001', 'A-00002', 4, 18, 75, '')");
        TinForm w;
        fillHeader(w);
        auto* box = child<QComboBox>(w, "buy1_codeBox");
        // The order list fills on focus-in. It offers only 未交货 or NULL-status orders of this
        // supplier (C00001), which here are PO-0001 and PO-0004. PO-0002 is delivered and PO-0003
        // belongs to C00002.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(box, &in);
        QStringList offered;
        for (int i = 0; i < box->count(); ++i)
            offered << box->itemText(i);
        QCOMPARE(offered, (QStringList{"PO-0001", "PO-0004"})); // this supplier's orders not yet delivered
        box->setCurrentIndex(0);
        // The order's two lines replace the blank row. The first costs 6 × 29.8 × 70% = 125.16.
        w.takePurchaseOrder("PO-0001");
        QCOMPARE(w.lines()->rowCount(), 2);
        QCOMPARE(w.lines()->at(0).values.value("wz_name").toString(), QString("围城"));
        QCOMPARE(w.lines()->at(0).values.value("all_money").toDouble(), 125.16);
        // The save asks once whether the order is delivered now; OK (the default) closes it with the save.
        w.okBitBtnClick();
        const QString question = "进货订单 PO-0001 标记为已交货吗?(标记后不再导入)";
        QCOMPARE(rec->texts(), QStringList{question});
        QCOMPARE(db().scalar("SELECT buy1_code FROM in_name").toString(), QString("PO-0001"));
        QCOMPARE(stock("A-00002"), 4.0);
        QCOMPARE(db().scalar("SELECT status FROM buy1_name WHERE code = 'PO-0001'").toString(), QString("已交货"));
        // A second focus-in rebuilds the list, which must no longer offer the now delivered
        // PO-0001.
        QApplication::sendEvent(box, &in);
        QCOMPARE(box->findText("PO-0001"), -1);
        // Answered Cancel, the order stays open for the rest still to come.
        rec->clear();
        rec->confirmAnswers = {false};
        // Gives PO-0004 a line so that taking it has something to import and save.
        db().exec("INSERT INTO buy1_all (code, wz_code, wz_num, wz_price, tax_rate) VALUES ('PO-0004', 'A-00001', 1, 29.8, 70)");
        w.appendBitBtnClick();
        box->setCurrentIndex(box->findText("PO-0004"));
        w.takePurchaseOrder("PO-0004");
        w.okBitBtnClick();
        QCOMPARE(rec->texts(), QStringList{"进货订单 PO-0004 标记为已交货吗?(标记后不再导入)"});
        // Cancel on the question still saves the document. Only the order's status stays NULL.
        QCOMPARE(db().scalar("SELECT count(*) FROM in_name").toInt(), 2);
        QCOMPARE(db().scalar("SELECT status FROM buy1_name WHERE code = 'PO-0004'").toString(), QString());
    }

    void aFailedSaveKeepsTheWindow() {
        QFETCH_GLOBAL(QString, engine);
        // Both branches make every insert into kc_name_all fail, each in its engine's own trigger
        // syntax, so the save breaks after its earlier writes.
        if (engine == "postgres") {
            db().exec("CREATE FUNCTION refuse_stock() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                      "LANGUAGE plpgsql");
            db().exec("CREATE TRIGGER refuse BEFORE INSERT ON kc_name_all FOR EACH ROW EXECUTE FUNCTION refuse_stock()");
        } else {
            db().exec("CREATE TRIGGER refuse BEFORE INSERT ON kc_name_all BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        TinForm w;
        fillHeader(w);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        QVERIFY(w.lines()->setData(w.lines()->index(0, 3), "4", Qt::EditRole));
        w.okBitBtnClick();
        QCOMPARE(rec->texts(), QStringList{"数据库出错,恢复原来数据库"});
        // The failed stock write must roll back the header and line rows too, while the window
        // stays editable with its line and quantity 4.
        QCOMPARE(db().scalar("SELECT count(*) FROM in_name").toInt(), 0);
        QCOMPARE(db().scalar("SELECT count(*) FROM in_all").toInt(), 0);
        QVERIFY(w.editable());
        QCOMPARE(w.lines()->rowCount(), 1);
        QCOMPARE(w.lines()->at(0).num(), 4.0);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need. The moc include is required because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestInForm)
#include "tst_inform.moc"
