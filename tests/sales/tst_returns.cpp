// Sales returns and cash sales, driven as a clerk drives them, on both engines: what each stores beside
// its document in the receipts (the refund of a return, the payment of a cash sale).
#include "docheader.h"
#include "linedialog.h"
#include "linemodel.h"
#include "salesforms.h"
#include "widgets.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kolva;
using test::child;

namespace {
void fillHeader(DocumentWindow& w) {
    auto* department = child<QComboBox>(w, "departmentBox");
    department->setCurrentText("门市部");
    emit department->textActivated("门市部");
    child<QComboBox>(w, "name1Box")->setCurrentText("周敏");
    w.headerPanel().setParty("C00001");
    child<QComboBox>(w, "storeBox")->setCurrentText("总仓");
}

void setCell(DocumentWindow& w, int row, const QString& column, const QVariant& value) {
    QVERIFY(w.lines()->setData(w.lines()->index(row, w.lines()->columnOf(column)), value, Qt::EditRole));
}

QString today() { return QDate::currentDate().toString("yyMMdd"); }
} // namespace

class TestReturns : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> f;
    Db& db() { return f->db(); }
    QStringList said() const { return f->rec->said(); }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() {
        test::registerPicker("TwzdmselForm3");
        test::registerPicker("TxfdmselForm");
    }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        f = std::make_unique<test::WindowFixture>(engine);
        // 是否退款's 是 and 否 come with a new database, as they do for a new shop.
        db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00001', '总仓', 10), ('A-00002', '总仓', 2)");
    }
    void cleanup() { f.reset(); }

    // Two books at 30 less 30%: 实洋 42, 码洋 60; the stock rises by 2; "是" refunds -42 once.
    void aReturnRaisesTheStockAndRefunds() {
        TtoxfForm w;
        QCOMPARE(w.windowTitle(), QString("销售退货-Orvik图书进销存"));
        fillHeader(w);
        const QString number = "toxfMS-" + today() + "0001";
        QCOMPARE(w.number(), number);
        child<QComboBox>(w, "yes_tkBox")->setCurrentText("是");
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001"); // names only: the price is typed
        setCell(w, 0, "wz_price", "30");
        setCell(w, 0, "wz_num", "2");
        setCell(w, 0, "rate", "70");
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00002");
        setCell(w, 1, "wz_price", "18");
        setCell(w, 1, "wz_num", "1");
        setCell(w, 1, "rate", "0"); // a discount of 0 is stored as 0
        QCOMPARE(child<QLineEdit>(w, "All_MoneyEdit")->text(), QString("42.00"));
        QCOMPARE(child<QLineEdit>(w, "all_money1Edit")->text(), QString("78.00"));
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(f->stock("A-00001"), 12.0);
        QCOMPARE(f->stock("A-00002"), 3.0);
        QCOMPARE(db().number("SELECT all_money FROM toxf_name WHERE code = ?", {number}), 42.0);
        QCOMPARE(db().number("SELECT my_money FROM toxf_name WHERE code = ?", {number}), 78.0);
        QCOMPARE(db().scalar("SELECT yes_tk FROM toxf_name WHERE code = ?", {number}).toString(), QString("是"));
        QCOMPARE(db().number("SELECT wz_money FROM toxf_all WHERE wz_code = 'A-00001'"), 42.0);
        QCOMPARE(db().number("SELECT all_money FROM toxf_all WHERE wz_code = 'A-00001'"), 60.0);
        QCOMPARE(db().scalar("SELECT rate FROM toxf_all WHERE wz_code = 'A-00002'").toDouble(), 0.0);
        QCOMPARE(db().scalar("SELECT count(*) FROM toxf_all WHERE yes_tk = '是'").toInt(), 2);
        const auto refund = db().rows("SELECT sk_money, all_money, show_code, xfdm, name1, input_name FROM show_sk WHERE code = ?", {number});
        QCOMPARE(refund.size(), 1);
        QCOMPARE(refund[0][0].toDouble(), -42.0);
        QCOMPARE(refund[0][1].toDouble(), -42.0);
        QCOMPARE(refund[0].mid(2), (QVariantList{number, "C00001", "周敏", "超级用户"}));
        QVERIFY(!w.editable());

        // "否": no refund row. A receipt already under the next number refuses the return whole: a
        // return never gets a second refund row.
        w.appendBitBtnClick();
        fillHeader(w);
        const QString second = "toxfMS-" + today() + "0002";
        QCOMPARE(w.number(), second);
        db().exec("INSERT INTO show_sk (code, show_code, sk_money) VALUES (?, ?, -5)", {second, second});
        child<QComboBox>(w, "yes_tkBox")->setCurrentText("是");
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        setCell(w, 0, "wz_num", "1");
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList{"此退货单号已经存在，不能存盘"});
        QCOMPARE(db().scalar("SELECT count(*) FROM toxf_name").toInt(), 1);
        QCOMPARE(f->stock("A-00001"), 12.0);
        f->rec->clear();
        child<QComboBox>(w, "yes_tkBox")->setCurrentText("否");
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(db().scalar("SELECT count(*) FROM show_sk WHERE code = ?", {second}).toInt(), 1); // the one that was there
        QCOMPARE(f->stock("A-00001"), 13.0);
    }

    void returnChecksAndTheSaleTakenBack() {
        TtoxfForm w;
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        w.okBitBtnClick();
        QCOMPARE(said(), (QStringList{"部门不能为空", "退货单号长度必须大于4位", "退货单号最后4位必须为数字"}));
        f->rec->clear();
        fillHeader(w);
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList{"是否退款不能为空"});
        // The lines of a sales document of the customer, with its list amounts.
        db().exec("INSERT INTO show_name (code, xfdm, type1) VALUES ('MS-2612010001', 'C00001', '销售')");
        db().exec("INSERT INTO show_all (code, wz_code, wz_num, wz_price, rate, wz_money, all_money) VALUES "
                  "('MS-2612010001', 'A-00002', 4, 18, 75, 54, 72)");
        w.takeOrder("MS-2612010001");
        QCOMPARE(w.lines()->rowCount(), 1);
        QCOMPARE(w.lines()->at(0).values.value("wz_name").toString(), QString("边城"));
        QCOMPARE(w.lines()->at(0).num(), 4.0);
        QCOMPARE(child<QLineEdit>(w, "All_MoneyEdit")->text(), QString("54.00"));
        QCOMPARE(child<QLineEdit>(w, "all_money1Edit")->text(), QString("72.00"));
    }

    // 编辑 of a return: the discount captioned 税率 and 0 at first, no selectors, the remark limit.
    void returnLineDialog() {
        TtoxfForm w;
        fillHeader(w);
        LineDialog d(w.lineDialogHost(), &w);
        QCOMPARE(d.objectName(), QString("toxf_inForm"));
        auto* rate = d.field("rateEdit");
        QCOMPARE(rate->text(), QString("0"));
        auto* form = d.findChild<QFormLayout*>();
        QVERIFY(form);
        QCOMPARE(qobject_cast<QLabel*>(form->labelForField(rate))->text(), QString("税率"));
        QVERIFY(!form->labelForField(d.findChild<QComboBox*>("cacu_typeBox")));
        d.showGoods("A-00001"); // reference price 28 at the sales discount 90
        d.field("wz_numEdit")->setText("2");
        QCOMPARE(d.field("wz_moneyEdit")->text(), QString("50.40"));
        d.field("remarkEdit")->setText("这是一个超过十五个汉字长度的退货备注文字");
        d.okBitBtnClick();
        QCOMPARE(said(), QStringList{"备注不能超过30个字符或15个字"});
        d.field("remarkEdit")->setText("破损");
        d.okBitBtnClick();
        QCOMPARE(w.lines()->at(0).values.value("wz_money").toDouble(), 50.4);
        QCOMPARE(w.lines()->at(0).values.value("all_money").toDouble(), 56.0);
    }

    // 75 of list value sold for 60 in cash: one receipt row of 60 with the sale.
    void aCashSaleIsPaidAtOnce() {
        Tshow_xkForm w;
        QCOMPARE(w.windowTitle(), QString("现款销售-Orvik图书进销存"));
        fillHeader(w);
        const QString number = "xkMS-" + today() + "0001";
        QCOMPARE(w.number(), number);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        setCell(w, 0, "wz_price", "25");
        setCell(w, 0, "wz_num", "3");
        setCell(w, 0, "rate", "80");
        child<QLineEdit>(w, "checkcodeEdit")->setText("ZP-778");
        child<QComboBox>(w, "sfkBox")->setCurrentText("现金");
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(db().scalar("SELECT type1 FROM show_name WHERE code = ?", {number}).toString(), QString("现款"));
        QCOMPARE(db().scalar("SELECT type1 FROM show_all WHERE code = ?", {number}).toString(), QString("现款"));
        QCOMPARE(f->stock("A-00001"), 7.0);
        const auto paid = db().rows("SELECT sk_money, all_money, sk_lx, sk_type, sk_check, show_code, xfdm, department FROM show_sk WHERE code = ?", {number});
        QCOMPARE(paid.size(), 1);
        QCOMPARE(paid[0][0].toDouble(), 60.0);
        QCOMPARE(paid[0][1].toDouble(), 60.0);
        QCOMPARE(paid[0].mid(2), (QVariantList{"现金", "现金", "ZP-778", number, "C00001", "门市部"}));

        // 算折扣: 实洋 50 on 3 x 25 gives 67 percent, and the typed 实洋 stays (it is what is stored).
        w.appendBitBtnClick();
        fillHeader(w);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00002");
        setCell(w, 0, "wz_price", "25");
        setCell(w, 0, "wz_num", "3");
        setCell(w, 0, "wz_money", "50"); // typed in 折扣算实洋: kept as typed until 算折扣
        QCOMPARE(w.lines()->at(0).values.value("wz_money").toDouble(), 50.0);
        child<QPushButton>(w, "cacu_rateBitBtn")->click();
        QCOMPARE(w.lines()->at(0).values.value("rate").toDouble(), 67.0);
        QCOMPARE(w.lines()->at(0).values.value("wz_money").toDouble(), 50.0);
        QCOMPARE(child<QLineEdit>(w, "All_MoneyEdit")->text(), QString("50.00"));
    }

    // A number held by another kind of sale is refused and that sale stays as it was.
    void aCashSaleNeverReplacesAnotherSale() {
        const QString number = "xkMS-" + today() + "0001";
        db().exec("INSERT INTO show_name (code, type1, wz_money) VALUES (?, '零售', 9)", {number});
        Tshow_xkForm w;
        fillHeader(w);
        QCOMPARE(w.number(), "xkMS-" + today() + "0002"); // the department's next free number
        w.setNumber(number);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList{"此现款销售单号已经存在，不能存盘"});
        QCOMPARE(db().scalar("SELECT type1 FROM show_name WHERE code = ?", {number}).toString(), QString("零售"));
        QCOMPARE(db().scalar("SELECT count(*) FROM show_sk").toInt(), 0);
        QCOMPARE(f->stock("A-00001"), 10.0);
    }
};

QTEST_MAIN(TestReturns)
#include "tst_returns.moc"
