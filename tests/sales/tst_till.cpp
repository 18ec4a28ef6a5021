// The retail till as a cashier works it, by keys and scanner, on both engines; its receipt byte for byte.
#include "gbk.h"
#include "grobals.h"
#include "linemodel.h"
#include "settings.h"
#include "tillform.h"
#include "tillsale.h"
#include "widgets.h"
#include "windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace kolva;
using test::child;

class TestTill : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> f;
    Db& db() { return f->db(); }
    QStringList said() const { return f->rec->said(); }
    QString printerFile() const { return f->t->dir() + "/till.prn"; }
    QString today() const { return QDate::currentDate().toString("yyMMdd"); }

    // The shift's header, set once at the start of the day.
    static void openShift(Tshow_lsForm& w) {
        child<QComboBox>(w, "departmentBox")->setCurrentText("门市部");
        child<QComboBox>(w, "storeBox")->setCurrentText("总仓");
    }
    // Keys typed where the focus is, as a keyboard or a scanner types them.
    static void type(const QString& text, Qt::Key end = Qt::Key_Return) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (!text.isEmpty())
            QTest::keyClicks(focus, text);
        QTest::keyClick(QApplication::focusWidget(), end);
    }
    static void show(Tshow_lsForm& w) {
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() { test::registerPicker("TxfdmselForm"); }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        f = std::make_unique<test::WindowFixture>(engine);
        db().exec("UPDATE sfk SET bank_name = '现金—人民币'");
        // 收款类型 comes with a new database, as it does for a new shop.
        db().exec("UPDATE xfdm SET card = '8888'");
        db().exec("INSERT INTO xfdm (code, unitname, card) VALUES ('C00002', '无卡客户', '')");
        db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00001', '总仓', 10), ('A-00002', '总仓', 2)");
        Settings s = Settings::load();
        s.setValue("till_printer", printerFile());
        s.setValue("signer", "收银员签字");
        s.save();
    }
    void cleanup() { f.reset(); }

    // Scan, scan, quantity, pay, Enter: the sale is stored whole and its receipt printed.
    void aSessionByKeysAlone() {
        Tshow_lsForm w;
        openShift(w);
        show(w);
        const QString number = "MS-ls01-" + today() + "0001";
        QCOMPARE(w.number(), number);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("txm_codeEdit"));
        type("", Qt::Key_Up); // to the member card
        type("8888");         // the customer's card, then on to the scan box
        QCOMPARE(child<QLineEdit>(w, "xfmcEdit")->text(), QString("城南中学"));
        type("9787020024759"); // 围城: reference price 28 at the book's discount 90
        type("A-00002");       // 边城: 17 at 85, scanned as its code
        QCOMPARE(w.lines()->rowCount(), 2);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("txm_codeEdit"));
        type("");    // Enter on the empty scan box: on to the quantity
        type("2");   // two copies of the last book; Enter goes on to the price
        type("");    // price as it is
        type("");    // discount as it is, on to 实收
        QCOMPARE(w.totalText(), QString("54.1")); // 25.2 + 2 x 14.45
        type("100"); // paid; the change panel shows, the focus goes to 打印
        QVERIFY(child<QWidget>(w, "skPanel")->isVisible());
        QCOMPARE(w.changeText(), QString("45.9"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("printBitBtn"));
        type(""); // Enter: stored, then printed
        QCOMPARE(said(), QStringList());

        QCOMPARE(db().scalar("SELECT type1 FROM show_name WHERE code = ?", {number}).toString(), QString("零售"));
        QCOMPARE(db().scalar("SELECT table1 FROM show_name WHERE code = ?", {number}).toString(), QString("1"));
        QCOMPARE(db().scalar("SELECT name1 FROM show_name WHERE code = ?", {number}).toString(), QString("超级用户"));
        QCOMPARE(db().scalar("SELECT xfdm FROM show_name WHERE code = ?", {number}).toString(), QString("C00001"));
        QCOMPARE(db().number("SELECT wz_money FROM show_name WHERE code = ?", {number}), 54.1);
        QCOMPARE(db().scalar("SELECT count(*) FROM show_all WHERE code = ? AND type1 = '零售'", {number}).toInt(), 2);
        QCOMPARE(db().number("SELECT wz_money FROM show_all WHERE code = ? AND wz_code = 'A-00002'", {number}), 28.9);
        QCOMPARE(db().number("SELECT rate FROM show_all WHERE code = ? AND wz_code = 'A-00001'", {number}), 90.0);
        const auto receipt = db().rows("SELECT sk_money, all_money, sk_lx, sk_source, sk_type, show_code, name1 FROM show_sk WHERE code = ?", {number});
        QCOMPARE(receipt.size(), 1);
        QCOMPARE(receipt[0][0].toDouble(), 54.1);
        QCOMPARE(receipt[0][1].toDouble(), 54.1);
        QCOMPARE(receipt[0].mid(2, 5), (QVariantList{"应收款", "现金—人民币", "现金", number, "超级用户"}));
        QCOMPARE(f->stock("A-00001"), 9.0);
        QCOMPARE(f->stock("A-00002"), 0.0);

        // The receipt went to the till printer, read back from what was stored.
        QFile prn(printerFile());
        QVERIFY(prn.open(QIODevice::ReadOnly));
        const QStringList printed = gbk::decode(prn.readAll()).split('\n');
        QCOMPARE(printed.mid(0, 3), (QStringList{"新华路书店小票", "", "台号:1 收银:超级用户 核价:超级用户"}));
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d No:" + QRegularExpression::escape(number) + "$")
                    .match(printed.value(3))
                    .hasMatch());
        QCOMPARE(printed.mid(6, 2), (QStringList{"围城         1      25.2", "边城         2      28.9"}));
        QCOMPARE(printed.mid(9, 2), (QStringList{" 总数量:3   总金额:54.1元", " 实收:100元   找款:45.9元"}));
        QCOMPARE(printed.value(13), QString("收银员签字"));

        // Ready for the next customer: lines and payment cleared, the header kept, the next number.
        QCOMPARE(w.number(), "MS-ls01-" + today() + "0002");
        QCOMPARE(w.totalText(), QString("0"));
        QCOMPARE(child<QComboBox>(w, "storeBox")->currentText(), QString("总仓"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("txm_codeEdit"));

        // Opened again, the till shows the day's sale read-only; the next scan starts a new sale.
        Tshow_lsForm again;
        openShift(again);
        QCOMPARE(again.number(), number);
        QVERIFY(!child<QPushButton>(again, "okBitBtn")->isEnabled());
        child<QLineEdit>(again, "cardEdit")->setText("8888");
        child<QLineEdit>(again, "txm_codeEdit")->setText("A-00001");
        QCOMPARE(again.number(), "MS-ls01-" + today() + "0002");
        QCOMPARE(again.lines()->rowCount(), 1);
        QCOMPARE(again.lines()->at(0).goods(), QString("A-00001"));
        QVERIFY(child<QPushButton>(again, "okBitBtn")->isEnabled());
    }

    void scanningNeedsTheHeaderAndEachScanIsALine() {
        Tshow_lsForm w;
        openShift(w);
        show(w);
        // A scan before the header is complete: its messages come with the scanner's Enter (a box shown
        // at once would be closed by it), and the code waits in the box, selected.
        auto* scanBox = child<QLineEdit>(w, "txm_codeEdit");
        QTest::keyClicks(scanBox, "A-00001");
        QCOMPARE(said(), QStringList());
        type("");
        QCOMPARE(said(), QStringList{"客户不能为空"});
        QCOMPARE(w.lines()->at(0).goods(), QString());
        QCOMPARE(scanBox->text(), QString("A-00001"));
        QCOMPARE(scanBox->selectedText(), QString("A-00001"));
        // A card box emptied again picks nobody (not the customer without a card).
        auto* card = child<QLineEdit>(w, "cardEdit");
        card->setText("8888");
        card->clear();
        QCOMPARE(child<QLineEdit>(w, "xfmcEdit")->text(), QString("城南中学"));
        // With the header complete, Enter takes the code kept; each scan is a line of its own, and
        // 删除图书 on one of the same book leaves the other.
        scanBox->setFocus();
        type("");
        QCOMPARE(w.lines()->rowCount(), 1);
        type("A-00001");
        QCOMPARE(w.lines()->rowCount(), 2);
        QCOMPARE(w.totalText(), QString("50.4"));
        child<QPushButton>(w, "deleteBitBtn")->click();
        QCOMPARE(w.lines()->rowCount(), 1);
        QCOMPARE(w.lines()->at(0).goods(), QString("A-00001"));
        QCOMPARE(w.totalText(), QString("25.2"));
        // A book without a sales discount sells at full price; a total of 0 stores no receipt row.
        db().exec("UPDATE wzdm SET rate_show = 0, ck_show = 0 WHERE code = 'A-00002'");
        child<QPushButton>(w, "deleteBitBtn")->click();
        type("A-00002");
        QCOMPARE(w.lines()->at(w.lines()->rowCount() - 1).values.value("rate").toDouble(), 100.0);
        QVERIFY(w.okBitBtnClick());
        QCOMPARE(db().scalar("SELECT count(*) FROM show_name").toInt(), 1);
        QCOMPARE(db().scalar("SELECT count(*) FROM show_sk").toInt(), 0);
        QCOMPARE(f->stock("A-00002"), 1.0);
    }

    void tillNumbers_data() {
        QTest::addColumn<QString>("till");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("one digit") << "1" << "门市部" << "MS-ls01-%1" << "";
        QTest::newRow("two digits, no department") << "12" << "" << "ls12-%1" << "";
        QTest::newRow("department without short code") << "7" << "后勤部" << "ls07-%1" << "";
        QTest::newRow("three digits: no scheme") << "123" << "门市部" << "" << "";
        QTest::newRow("four digits") << "1234" << "" << "" << "收款台编号必须为数字，不得超过3位";
        QTest::newRow("not a number") << "a1" << "" << "" << "请输入数字";
        QTest::newRow("emptied") << "" << "" << "" << "请输入数字";
    }
    void tillNumbers() {
        QFETCH(QString, till);
        QFETCH(QString, department);
        QFETCH(QString, number);
        QFETCH(QString, refusal);
        db().exec("INSERT INTO department (department) VALUES ('后勤部')");
        const QDate day(2006, 3, 15);
        QCOMPARE(till::tillRefusal(till), refusal);
        QCOMPARE(till::firstNumber(db(), department, till, day), number.isEmpty() ? QString() : number.arg("0603150001"));
        // A number taken by any kind of sale moves the till on to the next.
        if (!number.isEmpty()) {
            db().exec("INSERT INTO show_name (code, type1) VALUES (?, '销售')", {number.arg("0603150001")});
            QCOMPARE(till::freeNumber(db(), department, till, day), number.arg("0603150002"));
        }
    }

    void aThreeDigitTillCannotSave() {
        Tshow_lsForm w;
        openShift(w);
        child<QLineEdit>(w, "tableEdit")->setText("123");
        QCOMPARE(w.number(), QString());
        w.lines()->append(DocLine{0, {{"wz_code", "A-00001"}, {"wz_name", "围城"}, {"wz_num", 1.0}, {"wz_price", 28.0}, {"rate", 100.0}}});
        QVERIFY(!w.okBitBtnClick());
        QVERIFY(said().contains("销售单号不能为空"));
        QCOMPARE(db().scalar("SELECT count(*) FROM show_name").toInt(), 0);
    }

    // A browse-only cashier prints no unsaved sale; a printer that fails leaves the sale stored.
    void printingFollowsTheDatabase() {
        db().exec("INSERT INTO empowers (name, menu2, empowers) VALUES ('周敏', 'show_ls', '查询')");
        handoff::writeLine("name.txt", "周敏");
        {
            Tshow_lsForm w; // an empty day: a new sale is shown
            openShift(w);
            child<QPushButton>(w, "printBitBtn")->click();
            QCOMPARE(said(), QStringList{"对不起,你无权使用"});
            QVERIFY(!QFile::exists(printerFile()));
            QVERIFY(!child<QPushButton>(w, "okBitBtn")->isEnabled());
            QVERIFY(!child<QPushButton>(w, "print1BitBtn")->isEnabled());
        }
        f->rec->clear();
        handoff::writeLine("name.txt", "超级用户");
        Settings s = Settings::load();
        s.setValue("till_printer", f->t->dir() + "/no such folder/till.prn");
        s.save();
        Tshow_lsForm w;
        openShift(w);
        show(w);
        type("", Qt::Key_Up);
        type("8888");
        type("A-00001");
        child<QPushButton>(w, "printBitBtn")->click();
        QCOMPARE(said().size(), 1);
        // Said in the program's words, with the sale stored.
        QVERIFY2(said().first().startsWith("小票没有打印：小票打印机") && said().first().contains("已存盘"),
                 qPrintable(said().first()));
        QCOMPARE(db().scalar("SELECT count(*) FROM show_name").toInt(), 1);
        QCOMPARE(db().scalar("SELECT count(*) FROM show_sk").toInt(), 1);
        QCOMPARE(f->stock("A-00001"), 9.0);
    }

    // The receipt of Part's example, byte for byte in GBK: widths count GBK bytes, a long name keeps
    // two blanks.
    void receiptBytes() {
        till::Receipt r;
        r.company = "新华路书店";
        r.till = "1";
        r.cashier = "周敏";
        r.printedAt = QDateTime(QDate(2006, 3, 15), QTime(9, 30, 5));
        r.number = "XS-ls01-0603150001";
        r.lines = {{"围城", 1, 20}, {"边城", 1, 12.5}, {"中国古代文学史", 2, 0}};
        r.total = 32.5;
        r.paid = 50;
        r.signer = "签字：";
        const QByteArray expected = gbk::encode(
            "新华路书店小票\n"
            "\n"
            "台号:1 收银:周敏 核价:周敏\n"
            "2006-03-15 09:30:05 No:XS-ls01-0603150001\n"
            "===================\n"
            " 书名       数量   合计\n"
            "围城         1      20\n"
            "边城         1      12.5\n"
            "中国古代文学史  2      0\n"
            "--------------------\n"
            " 总数量:4   总金额:32.5元\n"
            " 实收:50元   找款:17.5元\n"
            "\n"
            "小票是退货唯一凭证请保留\n"
            "签字：\n");
        QCOMPARE(till::receiptBytes(r), expected);
    }

    // 汇总打印: every sale of the day, of any kind, by category.
    void daySummary() {
        db().exec("UPDATE wzdm SET type = 'A' WHERE code = 'A-00001'");
        db().exec("INSERT INTO show_all (code, date1, wz_code, wz_num, wz_money, type1) VALUES "
                  "('a', ?, 'A-00001', 2, 50, '销售'), ('b', ?, 'A-00001', 1, 25.2, '零售'), ('c', ?, 'X-1', 1, 3, '现款'), "
                  "('d', ?, 'A-00001', 9, 99, '销售')",
                  {QDate::currentDate(), QDate::currentDate(), QDate::currentDate(), QDate::currentDate().addDays(-1)});
        const QList<till::SummaryRow> rows = till::daySummary(db(), QDate::currentDate());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].category, QString());
        QCOMPARE(rows[1].category, QString("A"));
        QCOMPARE(rows[1].num, 3.0);
        QCOMPARE(rows[1].amount, 75.2);
        Tshow_lsForm w;
        child<QPushButton>(w, "print1BitBtn")->click();
        QFile prn(printerFile());
        QVERIFY(prn.open(QIODevice::ReadOnly));
        const QStringList printed = gbk::decode(prn.readAll()).split('\n');
        QCOMPARE(printed.mid(0, 2), (QStringList{"", "新华路书店汇总"}));
        QCOMPARE(printed.mid(3, 5), (QStringList{"商品类别   数量   金额", QString(13, ' ') + "1" + QString(5, ' ') + "3",
                                                 "A" + QString(12, ' ') + "3" + QString(5, ' ') + "75.2", "-----------------",
                                                 " 总数量:4  总金额:78.2元"}));
    }

    // The print system's own words go to the log; the cashier reads what happened in Chinese.
    void printFailuresInTheProgramsWords_data() {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("told");
        QTest::newRow("no default") << "" << "lp: Error - No default destination." << "没有设置默认打印机";
        QTest::newRow("unknown queue") << "till" << "lp: Error - The printer or class does not exist." << "打印机 till 不存在";
        QTest::newRow("no scheduler") << "" << "lp: Error - Unable to connect to server" << "打印服务没有运行";
        QTest::newRow("paused") << "till" << "lp: Error - Destination \"till\" is not accepting jobs." << "打印机 till 暂停使用";
        QTest::newRow("anything else") << "" << "lp: something odd" << "打印机出错";
    }
    void printFailuresInTheProgramsWords() {
        QFETCH(QString, printer);
        QFETCH(QString, said);
        QFETCH(QString, told);
        QCOMPARE(till::printFailure(printer, said), told);
    }
};

QTEST_MAIN(TestTill)
#include "tst_till.moc"
