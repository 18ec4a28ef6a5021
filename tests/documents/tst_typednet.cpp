// A net amount (实洋) typed by the clerk is the document's: the window shows it, the save stores it, a
// print and a reload show it again, and what follows from the total (a cash sale's receipt row, the
// receivables) is worked out from it. For every kind with a net column, typed in the grid, in the line
// dialog or read from a file; on both engines.
#include "buyforms.h"
#include "docheader.h"
#include "docprint.h"
#include "documentscript.h"
#include "gbk.h"
#include "inform.h"
#include "linedialog.h"
#include "linemodel.h"
#include "salesforms.h"
#include "widgets.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace kolva;
using test::child;

namespace {
using Make = std::function<DocumentWindow*()>;

// The header as a clerk fills it: the department with a person, the party, the warehouse.
void fillHeader(DocumentWindow& w) {
    const DocumentKind& k = w.store().kind();
    const bool supplier = k.partyColumn == QLatin1String("gfdm");
    const QString department = supplier ? QStringLiteral("采购部") : QStringLiteral("门市部");
    auto* d = child<QComboBox>(w, "departmentBox");
    d->setCurrentText(department);
    emit d->textActivated(department);
    child<QComboBox>(w, "name1Box")->setCurrentText(supplier ? QStringLiteral("李建国") : QStringLiteral("周敏"));
    w.headerPanel().setParty(QStringLiteral("C00001"));
    if (auto* store = w.findChild<QComboBox*>(QStringLiteral("storeBox")))
        store->setCurrentText(QStringLiteral("总仓"));
    if (auto* status = w.findChild<QComboBox*>(QStringLiteral("statusBox")))
        status->setCurrentText(QStringLiteral("未交货"));
}

// One line of 围城 (list price 29.80), quantity 3, at the discount the scan gives.
void scanThree(DocumentWindow& w) {
    child<QLineEdit>(w, "txm_codeEdit")->setText(QStringLiteral("9787020024759"));
    QVERIFY(w.lines()->setData(w.lines()->index(0, w.lines()->columnOf("wz_num")), "3", Qt::EditRole));
}

void typeNet(DocumentWindow& w, const QString& net) {
    const QString column = w.store().kind().netAmountColumn;
    QVERIFY(w.lines()->setData(w.lines()->index(0, w.lines()->columnOf(column)), net, Qt::EditRole));
}
} // namespace

class TestTypedNet : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> f;
    Db& db() { return f->db(); }

    // The stored net amount of the document's line and its header total.
    QPair<double, double> stored(const DocumentKind& k, const QString& number) {
        return {db().number(QStringLiteral("SELECT %1 FROM %2 WHERE code = ?").arg(k.netAmountColumn, k.lineTable), {number}),
                db().number(QStringLiteral("SELECT %1 FROM %2 WHERE code = ?").arg(k.headerNetTotal, k.headerTable), {number})};
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() {
        test::registerPicker("TwzdmselForm3");
        test::registerPicker("TgfdmselForm");
        test::registerPicker("TxfdmselForm");
    }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        f = std::make_unique<test::WindowFixture>(engine);
        db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00001', '总仓', 10)");
    }
    void cleanup() { f.reset(); }

    // Typed in the grid or in the line dialog, in 折扣算实洋: stored, printed and shown again as typed.
    void typedNetIsStoredAsShown_data() {
        QTest::addColumn<Make>("make");
        QTest::addColumn<bool>("dialog");
        struct Kind {
            const char* name;
            Make make;
            bool grid, lineDialog; // where the kind's net amount is typed
        };
        const Kind kinds[] = {{"stock-in", [] { return new TinForm; }, false, true},
                              {"sale", [] { return new TshowForm; }, true, true},
                              {"cash sale", [] { return new Tshow_xkForm; }, true, true},
                              {"purchase order", [] { return new Tbuy1Form; }, true, true},
                              {"sales order", [] { return new TreshowForm; }, true, false}};
        for (const Kind& k : kinds) {
            if (k.grid)
                QTest::addRow("%s, grid", k.name) << k.make << false;
            if (k.lineDialog)
                QTest::addRow("%s, line dialog", k.name) << k.make << true;
        }
    }
    void typedNetIsStoredAsShown() {
        QFETCH(Make, make);
        QFETCH(bool, dialog);
        std::unique_ptr<DocumentWindow> w(make());
        const DocumentKind& k = w->store().kind();
        QCOMPARE(w->cacuType(), QString("折扣算实洋"));
        fillHeader(*w);
        scanThree(*w);
        if (dialog) {
            LineDialog d(w->lineDialogHost(), w.get());
            child<QLineEdit>(d, k.netAmountColumn + "Edit")->setText("70");
            d.okBitBtnClick();
        } else {
            typeNet(*w, "70");
        }
        QCOMPARE(w->lines()->at(0).values.value(k.netAmountColumn).toDouble(), 70.0);
        QCOMPARE(child<QLineEdit>(*w, "All_MoneyEdit")->text(), QString("70.00"));
        const QString number = w->number();
        w->okBitBtnClick();
        QCOMPARE(f->rec->said().join(" "), QString());
        QCOMPARE(stored(k, number), qMakePair(70.0, 70.0));
        // The stored document shows and prints what was typed.
        w->findBitBtnClick();
        QCOMPARE(w->lines()->at(0).values.value(k.netAmountColumn).toDouble(), 70.0);
        QCOMPARE(child<QLineEdit>(*w, "All_MoneyEdit")->text(), QString("70.00"));
        const QString pdf = f->t->dir() + "/reprint.pdf";
        printStoredDocument(w->store(), number, k.layouts.first().menuText, pdf);
        QVERIFY2(test::pdfText(pdf).contains("70.00"), qPrintable(test::pdfText(pdf)));
        QVERIFY(!test::pdfText(pdf).contains("80.46")); // what 3 x 29.80 at 90% would give
        // A cash sale is paid by a receipt row of the total stored.
        if (k.word == QLatin1String("show_xk"))
            QCOMPARE(db().number("SELECT sk_money FROM show_sk WHERE code = ?", {number}), 70.0);
    }

    // What the typed amount was typed under changes: the amount follows quantity, price and discount again.
    void aChangedQuantityWorksTheNetOutAgain() {
        TshowForm w;
        fillHeader(w);
        scanThree(w);
        typeNet(w, "70");
        QVERIFY(w.lines()->setData(w.lines()->index(0, w.lines()->columnOf("wz_num")), "2", Qt::EditRole));
        QCOMPARE(w.lines()->at(0).values.value("wz_money").toDouble(), 53.64); // 2 x 29.80 x 90%
        const QString number = w.number();
        w.okBitBtnClick();
        QCOMPARE(stored(w.store().kind(), number), qMakePair(53.64, 53.64));
    }

    // 算折扣 sets the whole-percent discount nearest the typed amount and keeps the amount.
    void discountFromNetKeepsTheNet() {
        Tshow_xkForm w;
        fillHeader(w);
        scanThree(w);
        typeNet(w, "30");
        child<QPushButton>(w, "cacu_rateBitBtn")->click();
        QCOMPARE(w.lines()->at(0).values.value("rate").toDouble(), 34.0); // 30 / 89.40 = 33.6%
        QCOMPARE(w.lines()->at(0).values.value("wz_money").toDouble(), 30.0);
        const QString number = w.number();
        w.okBitBtnClick();
        QCOMPARE(f->rec->said(), QStringList());
        QCOMPARE(db().number("SELECT wz_money FROM show_all WHERE code = ?", {number}), 30.0);
        QCOMPARE(db().number("SELECT rate FROM show_all WHERE code = ?", {number}), 34.0);
        QCOMPARE(db().number("SELECT sk_money FROM show_sk WHERE code = ?", {number}), 30.0);
    }

    // A file's net column is taken as it stands, in the window's import and in a save without the window;
    // a line without one is worked out.
    void aFilesNetColumnIsStoredAsItStands() {
        const QString file = f->t->dir() + "/lines.csv";
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(gbk::encode("图书代码,图书名称,计量单位,单价,数量,码洋,折扣(％),实洋,备注\r\n"
                                  "A-00001,围城,本,29.8,3,89.4,90,70,\r\n"
                                  "A-00002,边城,册,18,2,36,85,,\r\n"));
        }
        db().exec("INSERT INTO kc_name_all (code1, store, num) VALUES ('A-00002', '总仓', 10)");
        TshowForm w;
        fillHeader(w);
        f->rec->fileAnswers << file;
        w.importLines();
        QCOMPARE(w.lines()->at(0).values.value("wz_money").toDouble(), 70.0);
        QCOMPARE(w.lines()->at(1).values.value("wz_money").toDouble(), 30.6);
        const QString number = w.number();
        w.okBitBtnClick();
        QCOMPARE(db().number("SELECT wz_money FROM show_name WHERE code = ?", {number}), 100.6);

        DocumentStore store(db(), w.store().kind());
        DocumentImport in;
        in.file = file;
        in.header = {{"code", "MS-2612140099"}, {"department", "门市部"}, {"name1", "周敏"}, {"xfdm", "C00001"},
                     {"store", "总仓"}, {"input_name", "超级用户"}};
        QCOMPARE(importDocument(store, in), QStringList());
        QCOMPARE(db().number("SELECT wz_money FROM show_all WHERE code = 'MS-2612140099' AND wz_code = 'A-00001'"), 70.0);
        QCOMPARE(db().number("SELECT wz_money FROM show_name WHERE code = 'MS-2612140099'"), 100.6);
    }

    // A sale that took a sales order's lines keeps the order's prices: the price column is read-only, in
    // the grid and in the line dialog, until the lines are replaced.
    void pricesOfAnOrderAreLocked() {
        db().exec("INSERT INTO reshow_name (code, date1, xfdm, status) VALUES ('DD-0001', ?, 'C00001', '未交货')",
                  {QDate::currentDate()});
        db().exec("INSERT INTO reshow_all (code, wz_code, wz_num, wz_price, rate, wz_money, my_money) VALUES "
                  "('DD-0001', 'A-00001', 2, 25, 100, 50, 50)");
        TshowForm w;
        fillHeader(w);
        emit w.headerPanel().orderChosen("DD-0001");
        const QModelIndex price = w.lines()->index(0, w.lines()->columnOf("wz_price"));
        QCOMPARE(w.lines()->at(0).goods(), QString("A-00001"));
        QVERIFY(!(w.lines()->flags(price) & Qt::ItemIsEditable));
        QVERIFY(!w.lines()->setData(price, "1", Qt::EditRole));
        QCOMPARE(w.lines()->at(0).values.value("wz_price").toDouble(), 25.0);
        {
            LineDialog d(w.lineDialogHost(), &w);
            QVERIFY(child<QLineEdit>(d, "wz_priceEdit")->isReadOnly());
        }
        w.appendBitBtnClick();
        QVERIFY(!w.lines()->priceLocked());
    }
};

QTEST_MAIN(TestTypedNet)
#include "tst_typednet.moc"
