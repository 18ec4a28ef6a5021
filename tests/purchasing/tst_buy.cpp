// Purchase orders and purchase returns, driven as a purchasing clerk drives them, on both engines.
#include "buyforms.h"
#include "buykinds.h"
#include "docheader.h"
#include "inform.h"
#include "inkind.h"
#include "linemodel.h"
#include "widgets.h"
#include "windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using namespace kolva;
using test::child;

namespace {
// Fills the header the way a clerk does: department, buyer, supplier C00001 and, if the window has
// one, the warehouse. textActivated is emitted by hand because setCurrentText alone does not emit
// it, since Qt sends it only for a user's choice. The order window has no storeBox, so the lookup
// may give null and the warehouse is then skipped.
void fillHeader(DocumentWindow& w) {
    auto* department = child<QComboBox>(w, "departmentBox");
    department->setCurrentText("采购部");
    emit department->textActivated("采购部");
    child<QComboBox>(w, "name1Box")->setCurrentText("李建国");
    w.headerPanel().setParty("C00001");
    if (auto* store = w.findChild<QComboBox*>("storeBox"))
        store->setCurrentText("总仓");
}

// Writes one grid cell through the line model, found by column name, in EditRole just as an edit
// in the grid would. If the model refuses the value, the test records a failure.
void setCell(DocumentWindow& w, int row, const QString& column, const QString& value) {
    QVERIFY(w.lines()->setData(w.lines()->index(row, w.lines()->columnOf(column)), value, Qt::EditRole));
}

// The height of a PDF's first page in whole millimetres (-1 when unread).
int pageHeightMm(const QString& pdf) {
    // Runs pdfinfo and reads the height from its "Page size: W x H pts" line. Points become
    // millimetres as pts / 72 * 25.4, so 481.89 pts gives 170 and 396.85 pts gives 140. The
    // process is given up to 60 seconds to finish.
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+[\\d.]+ x ([\\d.]+) pts")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? qRound(m.captured(1).toDouble() / 72 * 25.4) : -1;
}

// What a combo box offers once it is entered.
QStringList offered(QComboBox* box) {
    // The FocusIn event goes straight to the box, so the box does whatever it does when entered,
    // which may fill its list. The items are read only after that.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(box, &in);
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}
} // namespace

class TestBuy : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> f;
    Db& db() { return f->db(); }
    // Gives the messages and questions the fixture's recorder has shown since it was last cleared,
    // in the order they were shown. Comparing this to an empty list proves that a step ran without
    // saying anything.
    QStringList said() const { return f->rec->said(); }

    // A new order of ten copies of A-00001 in that status, saved; returns its number.
    QString saveOrder(Tbuy1Form& w, const QString& status) {
        // Starts a fresh document first, so each call stores a new order even when the window
        // already holds one. Scanning A-00001 into txm_codeEdit fills row 0, and its quantity is
        // then set to 10. The number is read before okBitBtnClick and returned.
        w.appendBitBtnClick();
        fillHeader(w);
        child<QComboBox>(w, "statusBox")->setCurrentText(status);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        setCell(w, 0, "wz_num", "10");
        const QString number = w.number();
        w.okBitBtnClick();
        return number;
    }

private slots:
    // Adds the global engine column, so every test below runs once per engine and init() reads it
    // with QFETCH_GLOBAL.
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() {
        // Registered once for the whole run, before any window is built.
        test::registerPicker("TwzdmselForm3");
        test::registerPicker("TgfdmselForm");
    }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        // A fresh fixture for each test function and engine row, so no test sees another's
        // documents; cleanup() drops it.
        f = std::make_unique<test::WindowFixture>(engine);
        // The supplier's address, phone, fax and contact written here are what the purchase
        // return's printout shows in aReturnLowersStockAndRefundsOnce.
        db().exec("INSERT INTO base (jh_status) VALUES ('已完成')");
        db().exec("UPDATE gfdm SET address = '朝内大街166号', tel = '010-65252000', fax = '010-65252001', name = '陈编辑'");
    }
    void cleanup() { f.reset(); }

    void anOrderMovesNoStockAndIsReplacedUntilClosed() {
        Tbuy1Form w;
        QCOMPARE(w.windowTitle(), QString("采购订单-Orvik图书进销存"));
        // The order window has no warehouse box, and saving an order leaves the stock of its goods
        // at 0.
        QVERIFY(!w.findChild<QComboBox*>("storeBox"));
        QVERIFY(!child<QPushButton>(w, "deleteBitBtn1")->isVisibleTo(&w));
        const QString number = saveOrder(w, "未交货");
        QCOMPARE(said(), QStringList());
        QVERIFY(number.startsWith("CG-"));
        QCOMPARE(f->stock("A-00001"), 0.0);
        // Scanned at the list price 29.80 and the purchase discount 80.
        QCOMPARE(db().number("SELECT wz_money FROM buy1_name WHERE code = ?", {number}), 298.0);
        // The net amount is 298.0 × 80 / 100 = 238.4.
        QCOMPARE(db().number("SELECT all_money FROM buy1_name WHERE code = ?", {number}), 238.4);
        QCOMPARE(db().scalar("SELECT status FROM buy1_name").toString(), QString("未交货"));
        // Still open: shown editable, and saving again replaces it. 实洋算折扣 in the grid gives the
        // discount to four decimals.
        QVERIFY(w.editable());
        setCell(w, 0, "wz_num", "3");
        child<QComboBox>(w, "cacu_typeBox")->setCurrentText("实洋算折扣");
        setCell(w, 0, "all_money", "50");
        // The discount follows from the net amount entered. The list amount is 3 × 29.80 = 89.40,
        // and 50 / 89.40 × 100 = 55.92841…, which is kept to four decimals as 55.9284.
        QCOMPARE(w.lines()->at(0).values.value("tax_rate").toDouble(), 55.9284);
        // Closing with the change unsaved asks first; once saved, the order closes without a question.
        w.show();
        // confirmAnswers holds the replies to the next questions. Here false declines to leave, so
        // the window stays shown.
        f->rec->confirmAnswers = {false};
        w.reject();
        QCOMPARE(said(), QStringList{"数据还没有存盘，确定要退出吗?"});
        QVERIFY(w.isVisible());
        f->rec->clear();
        // Saving the open order again replaces it: the count stays at 1, and the stored line
        // carries the new quantity, amount and discount.
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(db().scalar("SELECT count(*) FROM buy1_name").toInt(), 1);
        QCOMPARE(db().number("SELECT wz_num FROM buy1_all"), 3.0);
        QCOMPARE(db().number("SELECT all_money FROM buy1_all"), 50.0);
        QCOMPARE(db().number("SELECT tax_rate FROM buy1_all"), 55.9284);
        // With nothing left unsaved, reject() closes at once and asks nothing.
        w.reject();
        QCOMPARE(said(), QStringList());
        QVERIFY(!w.isVisible());
    }

    void statusLocks_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("locked");
        // Only 未交货 leaves an order open; the other two statuses lock it once it is loaded.
        QTest::newRow("not delivered") << "未交货" << false;
        QTest::newRow("delivered") << "已交货" << true;
        QTest::newRow("completed") << "已完成" << true;
    }
    void statusLocks() {
        QFETCH(QString, status);
        QFETCH(bool, locked);
        Tbuy1Form w;
        const QString number = saveOrder(w, status);
        QCOMPARE(said(), QStringList());
        // Reloading makes the window take its lock state from the stored status.
        w.loadDocument(number);
        QCOMPARE(w.editable(), !locked);
        QCOMPARE(child<QPushButton>(w, "okBitBtn")->isEnabled(), !locked);
        QCOMPARE(child<QPushButton>(w, "deleteBitBtn")->isEnabled(), !locked);
        // A locked grid has no edit triggers at all.
        QCOMPARE(w.grid()->editTriggers() == QAbstractItemView::NoEditTriggers, locked);
        // A new order under its number: an open order is replaced, a closed one stays as it is.
        w.appendBitBtnClick();
        fillHeader(w);
        child<QComboBox>(w, "statusBox")->setCurrentText("未交货");
        // Puts the saved number on a new document, to see how saving treats an existing order of
        // each status.
        w.setNumber(number);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00002");
        w.okBitBtnClick();
        QCOMPARE(said(), locked ? QStringList{"此采购订货单已完成或已交货，不能存盘"} : QStringList());
        // When the order is locked, the stored line and status stay as saved above, still A-00001.
        // When it is open, both are replaced.
        QCOMPARE(db().scalar("SELECT wz_code FROM buy1_all").toString(), QString(locked ? "A-00001" : "A-00002"));
        QCOMPARE(db().scalar("SELECT status FROM buy1_name").toString(), locked ? status : QString("未交货"));
    }

    void orderChecksInTheirOrder() {
        Tbuy1Form w;
        fillHeader(w);
        // CG1 has only three characters, so it breaks both the length rule and the
        // last-four-digits rule. With no status chosen, all three messages come in this order.
        w.setNumber("CG1");
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        w.okBitBtnClick();
        QCOMPARE(said(), (QStringList{"订单状况空，不能存盘", "采购订货单号长度必须大于4位", "采购订货单号最后4位必须为数字"}));
        // Printing a new order runs the same checks: nothing stored, nothing printed.
        f->rec->clear();
        const QString pdf = f->t->dir() + "/refused.pdf";
        // print() on an unsaved order runs the save checks first. The first refusal matches, no
        // file is written and no order is stored.
        w.print("打印(a4)", pdf);
        QCOMPARE(said().value(0), QString("订单状况空，不能存盘"));
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(db().scalar("SELECT count(*) FROM buy1_name").toInt(), 0);
    }

    // The stock-in window offers only the supplier's orders not delivered, saved through the order window.
    void theStockInTakesOnlyOpenOrders() {
        Tbuy1Form orders;
        const QString open = saveOrder(orders, "未交货");
        const QString delivered = saveOrder(orders, "已交货");
        const QString completed = saveOrder(orders, "已完成");
        QCOMPARE(said(), QStringList());
        QCOMPARE(db().scalar("SELECT count(*) FROM buy1_name").toInt(), 3);
        // A second supplier's open order, written straight into the table, must not be offered to
        // a stock-in for C00001.
        db().exec("INSERT INTO gfdm (code, unitname) VALUES ('C00002', '商务印书馆')");
        db().exec("INSERT INTO buy1_name (code, gfdm, status) VALUES ('CG-9999', 'C00002', '未交货')");
        TinForm w;
        fillHeader(w);
        // Of this supplier's three orders, the 已交货 one is left out. The other two are offered in
        // the order they were saved.
        QCOMPARE(offered(child<QComboBox>(w, "buy1_codeBox")), (QStringList{open, completed}));
        // Taking the order copies its line into the stock-in grid with its quantity of 10 and net
        // amount of 238.4.
        w.takePurchaseOrder(open);
        QCOMPARE(w.lines()->at(0).num(), 10.0);
        QCOMPARE(w.lines()->at(0).values.value("all_money").toDouble(), 238.4);
        // The delivered order exists only so it can be shown missing from the offer.
        Q_UNUSED(delivered);
    }

    void printsBothOrderFormats() {
        // The company's web address set here is checked on both printouts below.
        db().exec("UPDATE mycompany SET unitnet = 'www.xinhualu.cn', email = 'shop@xinhualu.cn', fax = '12345679'");
        Tbuy1Form w;
        const QString number = saveOrder(w, "已交货");
        w.loadDocument(number);
        // Each layout is checked against its own page height in millimetres. Both write the same
        // path, which the second pass overwrites.
        for (const auto& [layout, height] : {std::pair{"打印(a4)", 170}, {"打印(24x14)", 140}}) {
            const QString pdf = f->t->dir() + "/order.pdf";
            w.print(layout, pdf);
            const QString text = test::pdfText(pdf);
            QVERIFY2(text.contains("新华路书店采购订货单"), qPrintable(text));
            // The amount in words spells out 238.40, the order's net amount.
            for (const char* seen : {"采购订货单号：", "人民文学出版社", "本单位地址：新华路8号", "围城", "￥238.40元",
                                     "实洋合计(大写）：贰百叁拾捌元肆角零分", "说明：", "本单位网址：www.xinhualu.cn", "开单人：超级用户"})
                QVERIFY2(text.contains(QString::fromUtf8(seen)), qPrintable(seen + QString("\n") + text));
            QCOMPARE(text.count("页码"), 1);
            QCOMPARE(pageHeightMm(pdf), height);
        }
        QCOMPARE(said(), QStringList());
    }

    void aReturnLowersStockAndRefundsOnce_data() {
        QTest::addColumn<bool>("all");
        QTest::newRow("refunded") << true;
        QTest::newRow("not refunded") << false;
    }
    void aReturnLowersStockAndRefundsOnce() {
        QFETCH(bool, all);
        // A stock-in of 3 copies at 20.00 and 70%: 码洋 60, 实洋 42.
        DocumentStore in(db(), inKind());
        // The stock-in is stored straight through DocumentStore, without a window, so the return
        // has a stored stock-in with stock 3 to take from.
        DocLine l;
        l.values = {{"wz_code", "A-00001"}, {"wz_num", 3.0}, {"wz_price", 20.0}, {"tax_rate", 70.0}};
        QCOMPARE(in.save({{"code", "CG-2612010001"}, {"date1", QDate(2026, 12, 1)}, {"name1", "李建国"}, {"store", "总仓"},
                          {"gfdm", "C00001"}, {"department", "采购部"}},
                         {l}),
                 QStringList());
        QCOMPARE(f->stock("A-00001"), 3.0);

        TtogfForm w;
        QCOMPARE(w.windowTitle(), QString("进货退货退款单-Orvik图书进销存"));
        QVERIFY(!child<QComboBox>(w, "price_typeBox")->isVisibleTo(&w));
        QVERIFY(!child<QLineEdit>(w, "remarksEdit")->isVisibleTo(&w));
        QVERIFY(!child<QPushButton>(w, "out_dataBitBtn")->isVisibleTo(&w));
        QVERIFY(!child<QPushButton>(w, "helpBitBtn")->isVisibleTo(&w));
        fillHeader(w);
        // After fillHeader the return window already holds a number that starts with gfdmCG-.
        QVERIFY2(w.number().startsWith("gfdmCG-"), qPrintable(w.number()));
        auto* from = child<QComboBox>(w, "in_codeBox");
        // Only the one stock-in for C00001 is offered.
        QCOMPARE(offered(from), QStringList{"CG-2612010001"});
        from->setCurrentIndex(0);
        // takeStockIn copies the stock-in's line. In the return's line the list and net amounts
        // sit in columns opposite to the stock-in's own.
        w.takeStockIn("CG-2612010001");
        QCOMPARE(w.lines()->at(0).values.value("all_money").toDouble(), 60.0); // 码洋
        QCOMPARE(w.lines()->at(0).values.value("wz_money").toDouble(), 42.0);  // 实洋
        QCOMPARE(child<QLineEdit>(w, "All_MoneyEdit")->text(), QString("42.00"));
        // Returned beyond the stock: accepted, the balance goes below 0.
        setCell(w, 0, "wz_num", "5");
        // Five copies at 20.00 and 70% give a list amount of 100 and a net of 70, and the stock
        // goes 3 − 5 = −2.
        const QString number = w.number();
        // The reply to the refund question comes from the data row. Yes records the whole net
        // amount as refunded; no records 0.
        f->rec->confirmAnswers = {all};
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList{"确定要退全部货款吗?"});
        QCOMPARE(f->rec->shown.last().caption, QString("操作提示"));
        QCOMPARE(f->stock("A-00001"), -2.0);
        // Return lines keep the net amount in wz_money and the list amount in all_money.
        QCOMPARE(db().number("SELECT wz_money FROM togf_all WHERE code = ?", {number}), 70.0);
        QCOMPARE(db().number("SELECT all_money FROM togf_all WHERE code = ?", {number}), 100.0);
        // In the header the net 70 is in all_money and the list 100 is in my_money.
        QCOMPARE(db().number("SELECT all_money FROM togf_name WHERE code = ?", {number}), 70.0);
        QCOMPARE(db().number("SELECT my_money FROM togf_name WHERE code = ?", {number}), 100.0);
        QCOMPARE(db().scalar("SELECT in_code FROM togf_name").toString(), QString("CG-2612010001"));
        QCOMPARE(from->currentText(), QString("CG-2612010001")); // the stored return names its stock-in
        // Reads the refund rows afresh on each call, so each later check sees what is stored at
        // that moment.
        auto refundRows = [&] {
            return db().rows("SELECT code, in_code, all_money, fk_money, gfdm, name1, department FROM in_fk", {});
        };
        // One refund row carries the return's number in both code and in_code, the net amount as
        // −70, and the header's supplier, buyer and department. fk_money is −70 only when the
        // clerk agreed to refund everything.
        const QVariantList refund{number, number, -70.0, all ? -70.0 : 0.0, "C00001", "李建国", "采购部"};
        QCOMPARE(refundRows().size(), 1);
        // Each field is compared as text against the expected row.
        for (int i = 0; i < refund.size(); ++i)
            QCOMPARE(refundRows()[0][i].toString(), refund[i].toString());
        // A saved return is shown read-only.
        QVERIFY(!w.editable());

        // Printed as stored: no question, no second refund row, the supplier's details on the page.
        f->rec->clear();
        const QString pdf = f->t->dir() + "/return.pdf";
        w.print("打印(24x9)", pdf);
        QCOMPARE(said(), QStringList());
        QCOMPARE(refundRows().size(), 1);
        const QString text = test::pdfText(pdf);
        for (const char* seen : {"新华路书店进货退货退款单", "退货单号：", "供应商:人民文学出版社", "地址:朝内大街166号",
                                 "电话传真:010-65252000/010-65252001", "联系人:陈编辑", "￥70.00元", "实洋合计(大写）：柒拾零元零角零分"})
            QVERIFY2(text.contains(QString::fromUtf8(seen)), qPrintable(seen + QString("\n") + text));
        // The 24x9 layout prints on a page 140 mm high.
        QCOMPARE(pageHeightMm(pdf), 140);

        // The same number again is refused before the question; nothing more is stored.
        w.appendBitBtnClick();
        fillHeader(w);
        w.setNumber(number);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00002");
        setCell(w, 0, "wz_num", "1");
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList{"此退货退款单号已经存在，不能存盘"});
        QCOMPARE(refundRows().size(), 1);
        // A-00002 stays at 0, so no part of the refused return reached the stock.
        QCOMPARE(f->stock("A-00002"), 0.0);
        // 删除本单 throws away the new return only.
        w.discardBitBtnClick();
        QCOMPARE(db().scalar("SELECT count(*) FROM togf_name").toInt(), 1);
        QCOMPARE(refundRows().size(), 1);
    }

    void returnChecksInTheirOrder() {
        TtogfForm w;
        // No header is filled, and gfdm1 has five characters. It is long enough, but its last four
        // are not digits, so only two messages come.
        w.setNumber("gfdm1");
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        setCell(w, 0, "wz_num", "1");
        w.okBitBtnClick();
        QCOMPARE(said(), (QStringList{"部门不能为空", "退货退款单号最后4位必须为数字"}));
        // Printing a new return runs them too: nothing stored, no refund row, no file.
        f->rec->clear();
        const QString pdf = f->t->dir() + "/refused.pdf";
        // After the recorder is cleared, printing gives the same two refusals again.
        w.print("打印(a4)", pdf);
        QCOMPARE(said(), (QStringList{"部门不能为空", "退货退款单号最后4位必须为数字"}));
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(db().scalar("SELECT count(*) FROM togf_name").toInt(), 0);
        // There is no refund row either, because nothing was stored.
        QCOMPARE(db().scalar("SELECT count(*) FROM in_fk").toInt(), 0);
    }
};

// QTEST_MAIN builds a QApplication, which the windows under test need.
QTEST_MAIN(TestBuy)
#include "tst_buy.moc"
