// The sales document and the sales order, driven as a clerk drives them, on both engines.
#include "commands.h"
#include "docheader.h"
#include "linedialog.h"
#include "linemodel.h"
#include "salesforms.h"
#include "widgets.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kolva;
using test::child;

namespace {
// Fills the header a sale needs before lines are taken: department, operator, customer C00001
// unless customer is false, and the store only when the window has a storeBox. Passing false
// leaves the party empty so the customer check can fire.
void fillHeader(DocumentWindow& w, bool customer = true) {
    auto* department = child<QComboBox>(w, "departmentBox");
    department->setCurrentText("门市部");
    // setCurrentText does not emit textActivated, so the signal is emitted here as a clerk's pick
    // in the list would emit it.
    emit department->textActivated("门市部");
    child<QComboBox>(w, "name1Box")->setCurrentText("周敏");
    if (customer)
        w.headerPanel().setParty("C00001");
    // findChild returns null when the window has no storeBox, and the store is then left as it is.
    if (auto* store = w.findChild<QComboBox*>("storeBox"))
        store->setCurrentText("总仓");
}

// Writes the quantity through the model's setData in EditRole on the wz_num column, as the grid's
// editor does. A refused value fails the running test, but the QVERIFY returns only from this
// helper.
void setQuantity(DocumentWindow& w, int row, const QString& qty) {
    QVERIFY(w.lines()->setData(w.lines()->index(row, w.lines()->columnOf("wz_num")), qty, Qt::EditRole));
}
} // namespace

// Each test runs once per engine row; init builds a fresh WindowFixture and cleanup drops it, so
// no test sees another's rows.
class TestSales : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> f;
    Db& db() { return f->db(); }
    // The messages the program has said to the user so far, in order, as the fixture's recorder
    // collected them.
    QStringList said() const { return f->rec->said(); }
    // Puts a balance for the goods straight into kc_name_all in store 总仓, without any document.
    void receive(const QString& goods, double num) {
        db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES (?, '总仓', ?)", {goods, num});
    }

private slots:
    // Global data rows, one per engine, that QFETCH_GLOBAL reads in init.
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() {
        test::registerPicker("TwzdmselForm3");
        test::registerPicker("TxfdmselForm");
    }
    // Every test starts with A-00001 at 10 and A-00002 at 2 in 总仓, and its stock checks count down
    // from these.
    void init() {
        QFETCH_GLOBAL(QString, engine);
        f = std::make_unique<test::WindowFixture>(engine);
        receive("A-00001", 10);
        receive("A-00002", 2);
    }
    void cleanup() { f.reset(); }

    void aSaleLowersTheStockAndStoresItsColumns() {
        TshowForm w;
        QCOMPARE(w.windowTitle(), QString("销售-Orvik图书进销存"));
        fillHeader(w);
        QVERIFY(w.number().startsWith("MS-"));
        auto* scan = child<QLineEdit>(w, "txm_codeEdit");
        scan->setText("9787020024759"); // list price 29.80 at the book's sales discount 90
        setQuantity(w, 0, "3");
        scan->setText("A-00002");
        // A discount of 0 is stored as 100 while its net amount stays 0.
        QVERIFY(w.lines()->setData(w.lines()->index(1, w.lines()->columnOf("rate")), "0", Qt::EditRole));
        // Net and list totals: 29.80 × 3 = 89.40 at 90 gives 80.46; A-00002's one copy adds 18.00
        // to the list total and 0 to the net, so the totals are 80.46 and 107.40.
        QCOMPARE(child<QLineEdit>(w, "All_MoneyEdit")->text(), QString("80.46"));
        QCOMPARE(child<QLineEdit>(w, "all_money1Edit")->text(), QString("107.40"));
        const QString number = w.number();
        // An empty message list means every check passed, and stock falls by the quantities sold:
        // 10 − 3 = 7 and 2 − 1 = 1.
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(f->stock("A-00001"), 7.0);
        QCOMPARE(f->stock("A-00002"), 1.0);
        // Sales tables keep the net amount in wz_money and the list amount in all_money.
        QCOMPARE(db().number("SELECT wz_money FROM show_name WHERE code = ?", {number}), 80.46);
        QCOMPARE(db().number("SELECT all_money FROM show_name WHERE code = ?", {number}), 107.40);
        QCOMPARE(db().number("SELECT wz_money FROM show_all WHERE wz_code = 'A-00001'"), 80.46);
        QCOMPARE(db().number("SELECT all_money FROM show_all WHERE wz_code = 'A-00001'"), 89.40);
        QCOMPARE(db().number("SELECT rate FROM show_all WHERE wz_code = 'A-00002'"), 100.0);
        QCOMPARE(db().number("SELECT wz_money FROM show_all WHERE wz_code = 'A-00002'"), 0.0);
        QCOMPARE(db().scalar("SELECT type1 FROM show_name").toString(), QString("销售"));
        QCOMPARE(db().scalar("SELECT count(*) FROM show_all WHERE type1 = '销售'").toInt(), 2);
        // A stored sale turns read-only.
        QVERIFY(!w.editable());
        // 实洋算折扣 in the grid: a typed net amount gives the discount to four decimals.
        w.appendBitBtnClick();
        fillHeader(w);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        QVERIFY(w.lines()->setData(w.lines()->index(0, w.lines()->columnOf("wz_price")), "25", Qt::EditRole));
        setQuantity(w, 0, "3");
        child<QComboBox>(w, "cacu_typeBox")->setCurrentText("实洋算折扣");
        QVERIFY(w.lines()->setData(w.lines()->index(0, w.lines()->columnOf("wz_money")), "50", Qt::EditRole));
        // Price 25 × 3 gives a list amount of 75, and a typed net of 50 gives 50 / 75 × 100 =
        // 66.6667; the typed net and the list amount stay as they are.
        QCOMPARE(w.lines()->at(0).values.value("rate").toDouble(), 66.6667);
        QCOMPARE(w.lines()->at(0).values.value("wz_money").toDouble(), 50.0);
        QCOMPARE(w.lines()->at(0).values.value("all_money").toDouble(), 75.0);
    }

    void checksInTheirOrder_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("customer");
        QTest::addColumn<QStringList>("messages");
        // The messages come in the order the checks run. An empty number fails all three number
        // checks, and so does "MS-1": it is only 4 long and its last 4 characters are not digits.
        // The missing customer is said before any of them.
        QTest::newRow("empty number") << "" << true
                                      << QStringList{"销售单号不能为空", "销售单号长度必须大于4位", "销售单号最后4位必须为数字"};
        QTest::newRow("no customer, short number") << "MS-1" << false << QStringList{"客户不能为空", "销售单号长度必须大于4位", "销售单号最后4位必须为数字"};
    }
    void checksInTheirOrder() {
        QFETCH(QString, number);
        QFETCH(bool, customer);
        QFETCH(QStringList, messages);
        TshowForm w;
        fillHeader(w, customer);
        w.setNumber(number);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        w.okBitBtnClick();
        QCOMPARE(said(), messages);
        // A refused save writes no header row and leaves the stock at its starting 10.
        QCOMPARE(db().scalar("SELECT count(*) FROM show_name").toInt(), 0);
        QCOMPARE(f->stock("A-00001"), 10.0);
    }

    // A quantity equal to the balance is accepted and leaves 0. The second sale keeps the line's
    // default quantity, which exceeds the 0 left. It is refused with a message naming the code,
    // the first sale stays the only header row, and the window stays editable.
    void notEnoughStockStoresNothing() {
        TshowForm w;
        fillHeader(w);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00002");
        setQuantity(w, 0, "2"); // exactly the balance: accepted
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(f->stock("A-00002"), 0.0);
        w.appendBitBtnClick();
        fillHeader(w);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00002");
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList{"代码A-00002数量超出库存,不能存盘"});
        QCOMPARE(db().scalar("SELECT count(*) FROM show_name").toInt(), 1);
        QCOMPARE(f->stock("A-00002"), 0.0);
        QVERIFY(w.editable());
    }

    void aReceiptOfTheSameNumberSurvives() {
        // A receipt row already stored under the same code as the sale; saving the sale must keep
        // it.
        db().exec("INSERT INTO show_sk (code, show_code, sk_money, xfdm) VALUES ('MS-2612140001', 'MS-2612140001', 50, 'C00001')");
        TshowForm w;
        fillHeader(w);
        w.setNumber("MS-2612140001");
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(db().scalar("SELECT count(*) FROM show_sk WHERE code = 'MS-2612140001'").toInt(), 1);
    }

    void pickingNeedsAWarehouseAndPrintsSixLayouts() {
        TshowForm w;
        auto* department = child<QComboBox>(w, "departmentBox");
        department->setCurrentText("门市部");
        emit department->textActivated("门市部");
        child<QComboBox>(w, "name1Box")->setCurrentText("周敏");
        w.headerPanel().setParty("C00001");
        // test::picks() sets the codes the goods picker hands back. The first pickGoods runs with
        // no store chosen and is refused.
        test::picks() = {"A-00001"};
        w.pickGoods();
        QCOMPARE(said(), QStringList{"请先选择仓库"});
        // Clears the recorder so later said() checks see only the messages that follow.
        f->rec->clear();
        child<QComboBox>(w, "storeBox")->setCurrentText("总仓");
        w.pickGoods();
        QCOMPARE(w.lines()->at(0).goods(), QString("A-00001"));
        QCOMPARE(w.lines()->at(0).values.value("wz_price").toDouble(), 28.0); // 售价转入: reference price at 100
        QCOMPARE(w.lines()->at(0).values.value("rate").toDouble(), 100.0);
        setQuantity(w, 0, "2");
        // Printing a new document stores it first, through the stock test.
        const QStringList layouts{"打印(a4)", "打印(24x9)", "打印(24x14)", "打印5", "打印6", "打印7"};
        // Each layout is printed to its own PDF, and its text must carry the shop's title, the
        // customer, the contact and phone, and exactly one 页码. Only the first print stores the
        // document.
        for (const QString& layout : layouts) {
            const QString pdf = f->t->dir() + "/" + layout + ".pdf";
            w.print(layout, pdf);
            const QString text = test::pdfText(pdf);
            QVERIFY2(text.contains("新华路书店销售单"), qPrintable(layout + text));
            QVERIFY2(text.contains("城南中学"), qPrintable(layout));
            QVERIFY(text.contains("王老师"));
            QVERIFY(text.contains("021-5551234/021-5551235"));
            QCOMPARE(text.count("页码"), 1);
        }
        QCOMPARE(said(), QStringList());
        // Two copies at 28 are sold once across all six prints: the stock goes from 10 to 8 and
        // there is one header row, and 2 × 28 = 56.00 shows in capitals on the a4 layout.
        QCOMPARE(f->stock("A-00001"), 8.0);
        QCOMPARE(db().scalar("SELECT count(*) FROM show_name").toInt(), 1);
        QVERIFY(test::pdfText(f->t->dir() + "/打印(a4).pdf").contains("收款方式"));
        QVERIFY(test::pdfText(f->t->dir() + "/打印(a4).pdf").contains("伍拾陆元")); // 码洋 56.00 in capitals
        QVERIFY(!test::pdfText(f->t->dir() + "/打印6.pdf").contains("大写"));
    }

    void csvRoundTripInTheSalesFormat() {
        TshowForm w;
        fillHeader(w);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        setQuantity(w, 0, "4");
        const QString csv = f->t->dir() + "/sale";
        // The file answer has no suffix, and the export writes it as sale.csv.
        f->rec->fileAnswers = {csv};
        w.exportLines();
        QCOMPARE(f->rec->last(), QString("数据导出完毕"));
        QVERIFY(QFile::exists(csv + ".csv"));
        TshowForm other;
        f->rec->clear();
        f->rec->fileAnswers = {csv + ".csv"};
        // The import asks before it reads the file and says two notices about stock checking, and
        // the same line comes back with quantity 4 and the same net amount.
        other.importLines();
        QCOMPARE(said(), (QStringList{"确定要导入数据吗?", "提示：导入数据后，请运行 系统维护-〉库存校验",
                                      "数据导入完毕，请运行 系统维护-〉库存校验"}));
        QCOMPARE(other.lines()->rowCount(), 1);
        QCOMPARE(other.lines()->at(0).num(), 4.0);
        QCOMPARE(other.lines()->at(0).values.value("wz_money").toDouble(), w.lines()->at(0).values.value("wz_money").toDouble());
    }

    void takingAnOrder() {
        // An open order of 5 at 29.8, net 119.2 at 80 and list amount 149; taking it into a sale
        // copies its amounts and looks the name up from the goods.
        db().exec("INSERT INTO reshow_name (code, date1, xfdm, status) VALUES ('DD-0001', '2026-12-01', 'C00001', '未交货')");
        db().exec("INSERT INTO reshow_all (code, wz_code, wz_num, wz_price, rate, wz_money, my_money) VALUES "
                  "('DD-0001', 'A-00001', 5, 29.8, 80, 119.2, 149)");
        TshowForm w;
        fillHeader(w);
        w.takeOrder("DD-0001");
        QCOMPARE(w.lines()->rowCount(), 1);
        QCOMPARE(w.lines()->at(0).values.value("wz_name").toString(), QString("围城"));
        QCOMPARE(w.lines()->at(0).values.value("all_money").toDouble(), 149.0);
        QCOMPARE(w.store().openOrders("C00001"), QStringList{"DD-0001"});
        // Saving the sale moves stock (10 − 5 = 5) but leaves the order's status as it was.
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(f->stock("A-00001"), 5.0);
        QCOMPARE(db().scalar("SELECT status FROM reshow_name").toString(), QString("未交货")); // the order is unchanged
    }

    void browseOnlyOperator() {
        // Grants 周敏 only 查询 on both the sales and the order windows, and name.txt makes 周敏 the
        // operator for the windows opened next.
        db().exec("INSERT INTO empowers (name, menu2, empowers) VALUES ('周敏', 'show', '查询'), ('周敏', 'reshow', '查询')");
        handoff::writeLine("name.txt", "周敏");
        db().exec("INSERT INTO reshow_name (code, date1, xfdm, status) VALUES ('DD-0001', ?, 'C00001', '未交货')",
                  {QDate::currentDate()});
        TreshowForm orders;
        QVERIFY(!orders.editable());
        QVERIFY(!child<QPushButton>(orders, "okBitBtn")->isEnabled());
        // An unknown number does not unlock editing.
        orders.setNumber("nothing-0001");
        orders.findBitBtnClick();
        QVERIFY(!orders.editable());
        TshowForm sales;
        QVERIFY(!sales.editable());
    }

    void ordersReplaceOnSaveAndLockWhenDelivered() {
        TreshowForm w;
        QCOMPARE(w.windowTitle(), QString("销售订单-Orvik图书进销存"));
        fillHeader(w);
        child<QComboBox>(w, "statusBox")->setCurrentText("未交货");
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        // Storing an order moves no stock, and its list total is 20 × 29.8 = 596.
        setQuantity(w, 0, "20"); // an order may exceed the stock: it moves none
        const QString number = w.number();
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(f->stock("A-00001"), 10.0);
        QCOMPARE(db().number("SELECT my_money FROM reshow_name"), 596.0);
        // A stored order shows editable; saving again replaces it.
        QVERIFY(w.editable());
        // A second save of the same number replaces the header and its lines, so there is still
        // one header row and the line shows the new quantity 3.
        setQuantity(w, 0, "3");
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(db().scalar("SELECT count(*) FROM reshow_name").toInt(), 1);
        QCOMPARE(db().number("SELECT wz_num FROM reshow_all"), 3.0);
        // Delivered: read-only.
        db().exec("UPDATE reshow_name SET status = '已交货'");
        // Reloading after the status becomes 已交货 makes the order read-only and disables saving.
        w.loadDocument(number);
        QVERIFY(!w.editable());
        QVERIFY(!child<QPushButton>(w, "okBitBtn")->isEnabled());
        // Printing an order stores nothing.
        db().exec("DELETE FROM reshow_all");
        w.print("打印(A4)", f->t->dir() + "/order.pdf");
        QVERIFY(test::pdfText(f->t->dir() + "/order.pdf").contains("新华路书店销售订单"));
        QCOMPARE(db().scalar("SELECT count(*) FROM reshow_all").toInt(), 0);
    }
};

QTEST_MAIN(TestSales)
#include "tst_sales.moc"
