// The warehouse documents (requisition, scrap, transfer, loans, stocktake) on both engines: what each
// does to the stock, their modes and numbers, sufficiency refusals, the requisition's question and
// valuation, taking a stock-in's lines into a transfer, printing and discarding.
#include "commands.h"
#include "docprint.h"
#include "documentscript.h"
#include "grobals.h"
#include "inkind.h"
#include "linemodel.h"
#include "warehouseforms.h"
#include "warehousekinds.h"
#include "widgets.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace kolva;
using test::child;

namespace {
const QDate kDay(2026, 12, 14);

DocLine line(const QString& goods, double num, double price = 0) {
    DocLine l;
    l.values = {{"wz_code", goods}, {"wz_num", num}, {"wz_price", price}, {"wz_name", goods}, {"remark", "备注"}};
    return l;
}

// A header that passes every kind's checks.
QVariantMap header(const QString& number, const QString& store = "总仓") {
    return {{"code", number},   {"date1", kDay},       {"input_date", kDay},   {"name1", "李建国"},
            {"input_name", "超级用户"}, {"store", store}, {"out_store", store}, {"in_store", "门市仓"},
            {"department", "采购部"}, {"explain", "年终"}};
}

// Chooses department and handler in a window (the department proposes the number).
void fillHeader(DocumentWindow& w, const QString& store = "总仓") {
    auto* department = child<QComboBox>(w, "departmentBox");
    department->setCurrentText("采购部");
    emit department->textActivated("采购部");
    child<QComboBox>(w, "name1Box")->setCurrentText("李建国");
    for (const char* name : {"storeBox", "out_storeBox"})
        if (auto* box = w.findChild<QComboBox*>(name))
            box->setCurrentText(store);
}

void setCell(DocumentWindow& w, int row, const QString& column, const QString& value) {
    QVERIFY(w.lines()->setData(w.lines()->index(row, w.lines()->columnOf(column)), value, Qt::EditRole));
}

QString dayCode(const QString& prefix) { return prefix + QDate::currentDate().toString("yyMMdd") + "0001"; }
} // namespace

class TestWarehouse : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> f;
    Db& db() { return f->db(); }
    QStringList said() const { return f->rec->said(); }
    int count(const QString& table) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(); }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() { warehouse::registerKinds(); }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        f = std::make_unique<test::WindowFixture>(engine);
        db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00001', '总仓', 10), ('A-00002', '总仓', 2)");
    }
    void cleanup() { f.reset(); }

    // Each kind and mode on the balance of its warehouse; lines of quantity 0 stay out; only goods,
    // quantity, remark (and the stocktake's cost price) are stored.
    void signOfEachKind_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("sign");
        QTest::newRow("requisition") << "out" << "" << -1.0;
        QTest::newRow("scrap") << "bad" << "" << -1.0;
        QTest::newRow("lent out") << "loan" << "借出" << -1.0;
        QTest::newRow("borrowed in") << "loan" << "借入" << 1.0;
        QTest::newRow("stocktake gain") << "check" << "盘赢" << 1.0;
        QTest::newRow("stocktake loss") << "check" << "盘亏" << -1.0;
    }
    void signOfEachKind() {
        QFETCH(QString, word);
        QFETCH(QString, mode);
        QFETCH(double, sign);
        const DocumentKind& k = *documentKind(word);
        DocumentStore s(db(), k);
        QVERIFY(mode.isEmpty() || s.setMode(mode));
        QCOMPARE(s.save(header("CG-2612140001"), {line("A-00001", 5, 12.5), line("A-00002", 0, 1)}), QStringList());
        QCOMPARE(f->stock("A-00001"), 10 + sign * 5);
        QCOMPARE(f->stock("A-00002"), 2.0);
        QCOMPARE(count(k.lineTable), 1);
        QCOMPARE(db().scalar(QStringLiteral("SELECT remark FROM %1").arg(k.lineTable)).toString(), QString("备注"));
        if (!mode.isEmpty()) {
            QCOMPARE(db().scalar(QStringLiteral("SELECT type1 FROM %1").arg(k.headerTable)).toString(), mode);
            QCOMPARE(db().scalar(QStringLiteral("SELECT type1 FROM %1").arg(k.lineTable)).toString(), mode);
        }
        if (word == "out") // the requisition's average price is shown, never stored
            QVERIFY(db().scalar("SELECT wz_price FROM out_all").isNull());
        if (word == "check") // cost price stored, the value never
            QCOMPARE(db().number("SELECT wz_price FROM check_all"), 12.5);
    }

    // A transfer takes out of one warehouse and puts into the other in the same save, more than the
    // balance included; within one warehouse it changes nothing, not even an empty balance row.
    void transferBalances() {
        DocumentStore s(db(), chgKind());
        QCOMPARE(s.save(header("CG-2612140001"), {line("A-00001", 12), line("A-00002", 1)}), QStringList());
        QCOMPARE(f->stock("A-00001", "总仓"), -2.0);
        QCOMPARE(f->stock("A-00001", "门市仓"), 12.0);
        QCOMPARE(f->stock("A-00002", "门市仓"), 1.0);
        QCOMPARE(db().scalar("SELECT out_store || '>' || in_store FROM chg_all WHERE wz_code = 'A-00001'").toString(),
                 QString("总仓>门市仓"));
        QVariantMap same = header("CG-2612140002");
        same["in_store"] = "总仓";
        db().exec("DELETE FROM kc_name_all WHERE code1 = 'A-00002'");
        QCOMPARE(s.save(same, {line("A-00001", 3), line("A-00002", 1)}), QStringList());
        QCOMPARE(f->stock("A-00001", "总仓"), -2.0);
        QCOMPARE(count("kc_name_all WHERE code1 = 'A-00002'"), 0);
        QCOMPARE(count("chg_name"), 2);
    }

    // The requisition: balance column, average purchase price and amount from the stock-in lines,
    // refusal of more than the balance before any question, then the question; declining stores nothing.
    void requisitionValuesAsksAndRefuses() {
        DocumentStore in(db(), inKind());
        QVariantMap h = header("CG-2612010001");
        h["gfdm"] = "C00001";
        DocLine a = line("A-00001", 10, 20), b = line("A-00001", 5, 30);
        a.values["tax_rate"] = 80.0;
        b.values["tax_rate"] = 100.0;
        a.values["wz_code"] = "A-00001";
        QCOMPARE(in.save(h, {a}), QStringList());
        h["code"] = "CG-2612010002";
        QCOMPARE(in.save(h, {b}), QStringList()); // (160 + 150) / 15 = 20.667; balance now 25

        Toutform w;
        QCOMPARE(w.windowTitle(), QString("领料单-Orvik图书进销存"));
        QVERIFY(!w.findChild<QComboBox*>("price_typeBox")->isVisible());
        fillHeader(w);
        QCOMPARE(w.number(), dayCode("CG-"));
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        setCell(w, 0, "wz_num", "3");
        const DocLine& shown = w.lines()->at(0);
        QCOMPARE(shown.values.value("kc_num").toDouble(), 25.0);
        QCOMPARE(shown.values.value("wz_price").toDouble(), 20.667);
        QCOMPARE(shown.values.value("wz_money").toDouble(), 62.001);
        QCOMPARE(child<QLineEdit>(w, "all_moneyEdit")->text(), QString("62.00"));
        QCOMPARE(child<QLineEdit>(w, "All_numEdit")->text(), QString("3"));

        setCell(w, 0, "wz_num", "26");
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList{"代码A-00001数量超出库存,不能存盘"}); // no question first
        f->rec->clear();
        setCell(w, 0, "wz_num", "25");
        f->rec->confirmAnswers = {false};
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList{outKind().saveQuestion});
        QCOMPARE(count("out_name"), 0);
        QVERIFY(w.editable());
        f->rec->clear();
        w.okBitBtnClick(); // yes
        QCOMPARE(said(), QStringList{outKind().saveQuestion});
        QCOMPARE(f->stock("A-00001"), 0.0);
        QVERIFY(!w.editable());
        QCOMPARE(w.lines()->at(0).values.value("kc_num").toDouble(), 0.0);
        QCOMPARE(w.lines()->at(0).values.value("wz_price").toDouble(), 20.667); // priced again when loaded
    }

    // Loans: 借出 (default) numbered JC…, 借入 JR…; each listed only in its own mode; one number space;
    // the length limit of 20.
    void loanModes() {
        TloanForm w;
        QVERIFY(child<QRadioButton>(w, "loan_outButton")->isChecked());
        fillHeader(w);
        QCOMPARE(w.number(), dayCode("JCCG-"));
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        setCell(w, 0, "wz_num", "5");
        const QString lent = w.number();
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(f->stock("A-00001"), 5.0);

        child<QRadioButton>(w, "loan_inButton")->setChecked(true);
        const auto labels = w.findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](QLabel* l) { return l->text() == "借入单号"; }));
        QVERIFY(w.editable()); // nothing borrowed today: a new 借入 document
        fillHeader(w);
        QCOMPARE(w.number(), dayCode("JRCG-"));
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00002");
        setCell(w, 0, "wz_num", "5");
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(f->stock("A-00002"), 7.0);
        QCOMPARE(w.store().dayList(QDate::currentDate()), QStringList{dayCode("JRCG-")});
        // The 借出 number is not found as 借入.
        w.setNumber(lent);
        w.findBitBtnClick();
        QCOMPARE(said(), QStringList{"没有你要查找的借入单号"});
        f->rec->clear();

        // A number in use by the other mode, and the length rule (5 to 20 characters).
        w.appendBitBtnClick();
        fillHeader(w);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        w.setNumber(lent);
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList{"此单号已经存在，不能存盘"});
        f->rec->clear();
        w.setNumber("JRCG-2612140000000001"); // 21 characters
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList{"单号长度必须大于4位,小于11位"});
        f->rec->clear();
        w.setNumber("JRCG-26121400001"); // 16
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(count("loan_name"), 3);
    }

    // Stocktake: unrounded values, gain and loss in one number space, the next number over both modes,
    // a loss larger than the balance accepted, switching modes discards unsaved lines.
    void stocktakeModes() {
        TcheckForm w;
        QCOMPARE(w.windowTitle(), QString("仓库盘点单-Orvik图书进销存"));
        fillHeader(w);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00002");
        QCOMPARE(w.lines()->at(0).values.value("wz_price").toDouble(), 12.0); // the cost price
        setCell(w, 0, "wz_price", "12.5");
        setCell(w, 0, "wz_num", "3");
        QCOMPARE(w.lines()->at(0).values.value("wz_money").toDouble(), 37.5);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        setCell(w, 1, "wz_price", "0.333");
        setCell(w, 1, "wz_num", "3");
        QCOMPARE(child<QLineEdit>(w, "all_moneyEdit")->text(), QString("38.499"));
        const QString gain = w.number();
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(f->stock("A-00002"), 5.0);

        child<QRadioButton>(w, "check_lossButton")->setChecked(true);
        QCOMPARE(w.store().type1(), QString("盘亏"));
        w.appendBitBtnClick();
        QCOMPARE(w.number(), TgrobalsForm::codenext(gain)); // past the gain note of the same day
        fillHeader(w);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00002");
        setCell(w, 0, "wz_num", "9");
        // Switching to gain and back throws the unsaved lines away without a question.
        child<QRadioButton>(w, "check_winButton")->setChecked(true);
        QCOMPARE(w.number(), gain); // the gain note of the day, shown read-only
        child<QRadioButton>(w, "check_lossButton")->setChecked(true);
        QCOMPARE(w.lines()->goodsCodes(), QStringList{QString()});
        QCOMPARE(said(), QStringList());
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00002");
        setCell(w, 0, "wz_num", "9");
        w.setNumber(gain);
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList{"此盘点单号已经存在，不能存盘"});
        f->rec->clear();
        w.setNumber(TgrobalsForm::codenext(gain));
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(f->stock("A-00002"), -4.0);
        QCOMPARE(db().scalar("SELECT type1 FROM check_name WHERE code = ?", {TgrobalsForm::codenext(gain)}).toString(), QString("盘亏"));
    }

    // Typing a stock-in number into 由进仓单号导入 takes its lines of positive quantity; the save moves
    // them out of one warehouse and into the other.
    void transferTakesAStockIn() {
        DocumentStore in(db(), inKind());
        QVariantMap h = header("CG-2612010007");
        h["gfdm"] = "C00001";
        QCOMPARE(in.save(h, {line("A-00001", 4, 20), line("A-00002", -1, 12)}), QStringList());
        Tchgform w;
        fillHeader(w);
        child<QComboBox>(w, "in_storeBox")->setCurrentText("门市仓");
        w.lines()->setLines({line("A-00002", 1)});
        QTest::keyClicks(child<QLineEdit>(w, "In_codeEdit"), "CG-2612010007");
        QCOMPARE(w.lines()->goodsCodes(), QStringList{"A-00001"});
        QCOMPARE(w.lines()->at(0).values.value("wz_num").toDouble(), 4.0);
        QCOMPARE(w.lines()->at(0).values.value("wz_name").toString(), QString("围城"));
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(f->stock("A-00001", "总仓"), 10.0); // 10 + 4 in, 4 moved on
        QCOMPARE(f->stock("A-00001", "门市仓"), 4.0);
    }

    // Printing: a new scrap note passes the save checks first (a refusal stores and prints nothing); a
    // stored document prints without storing anything; the scrap refuses more than the balance.
    void printingChecksFirstAndStoresNothingTwice() {
        TbadForm w;
        const QString pdf = QDir::current().filePath("bad.pdf");
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00002");
        w.setNumber("CG-2612140001");
        w.print("打印", pdf);
        QCOMPARE(said(), (QStringList{"经手人空，不能存盘"}));
        QVERIFY(!QFile::exists(pdf));
        f->rec->clear();
        fillHeader(w);
        setCell(w, 0, "wz_num", "3");
        w.okBitBtnClick();
        QCOMPARE(said(), QStringList{"代码A-00002数量超出库存,不能存盘"});
        QCOMPARE(count("bad_name"), 0);
        f->rec->clear();
        setCell(w, 0, "wz_num", "2");
        w.print("打印", pdf);
        QCOMPARE(said(), QStringList());
        QCOMPARE(count("bad_name"), 1);
        QCOMPARE(f->stock("A-00002"), 0.0);
        QVERIFY(!w.editable());
        const QString text = test::pdfText(pdf);
        QVERIFY2(text.contains("新华路书店报废单") && text.contains("证明人") && text.contains("开单人：超级用户"), qPrintable(text));
        w.print("打印", pdf); // stored: printed again, nothing stored
        QCOMPARE(count("bad_name"), 1);
        QCOMPARE(count("bad_all"), 1);
        QCOMPARE(f->stock("A-00002"), 0.0);
    }

    // "删除本单" throws a new document away after the question; a stored one stays.
    void discardOnlyUnsaved() {
        TbadForm w;
        fillHeader(w);
        child<QLineEdit>(w, "txm_codeEdit")->setText("A-00001");
        f->rec->confirmAnswers = {false};
        w.discardBitBtnClick();
        QCOMPARE(w.lines()->goodsCodes(), QStringList{"A-00001"});
        w.discardBitBtnClick();
        QCOMPARE(w.lines()->goodsCodes(), QStringList{QString()});
        QCOMPARE(said(), (QStringList{"确定要删除吗?", "确定要删除吗?"}));
        f->rec->clear();
        QVariantMap h = header(dayCode("CG-"));
        h["date1"] = QDate::currentDate();
        QCOMPARE(DocumentStore(db(), badKind()).save(h, {line("A-00001", 1)}), QStringList());
        TbadForm stored;
        QCOMPARE(stored.number(), dayCode("CG-"));
        QVERIFY(!child<QPushButton>(stored, "deleteBitBtn1")->isEnabled());
        stored.discardBitBtnClick();
        QCOMPARE(said(), QStringList());
        QCOMPARE(count("bad_all"), 1);
    }
};

QTEST_MAIN(TestWarehouse)
#include "tst_warehouse.moc"
