// Supplier payments and customer receipts: the list of a party's open documents, the checks, what is
// stored, and the window driven as a bookkeeper drives it, on both engines.
#include "deletion.h"
#include "docheader.h"
#include "errors.h"
#include "inkind.h"
#include "grobals.h"
#include "payform.h"
#include "paykind.h"
#include "receiptform.h"
#include "receiptkind.h"
#include "settleprint.h"
#include "tillsale.h"
#include "widgets.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

using namespace kolva;
using test::child;

class TestSettlement : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> f;
    Db& db() { return f->db(); }
    QStringList said() const { return f->rec->said(); }
    qint64 count(const QString& table) { return qint64(db().number("SELECT COUNT(*) FROM " + table)); }

    // Stock-ins, returns and payments of supplier C00001 (and one of another supplier).
    void purchases() {
        db().exec("INSERT INTO in_name (code, date1, gfdm, all_money) VALUES "
                  "('CG-0001', '2026-12-01', 'C00001', 1000), ('CG-0002', '2026-12-02', 'C00001', 120.5), "
                  "('CG-0003', '2026-12-03', 'C00001', 60), ('CG-0004', '2026-12-03', 'C00009', 70)");
        db().exec("INSERT INTO togf_name (code, date1, gfdm, all_money, in_code) VALUES "
                  "('GF-0001', '2026-12-04', 'C00001', 200, 'CG-0001'), ('GF-0002', '2026-12-04', 'C00001', 30, '')");
        db().exec("INSERT INTO in_fk (code, fk_date, in_code, fk_money, gfdm) VALUES "
                  "('FK-0001', '2026-12-05', 'CG-0001', 300, 'C00001'), ('FK-0001', '2026-12-05', 'CG-0003', 60, 'C00001')");
    }
    QVariantMap paymentHeader(const QString& number) {
        return {{"code", number}, {"fk_date", QDate(2026, 12, 14)}, {"input_date", QDate(2026, 12, 14)},
                {"department", "采购部"}, {"name1", "李建国"}, {"gfdm", "C00001"}, {"fk_lx", "应付款"},
                {"fk_type", "现金"}, {"fk_source", "现金—人民币"}, {"fk_check", ""}, {"remark", ""},
                {"input_name", "超级用户"}};
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() {
        test::registerPicker("TgfdmselForm");
        test::registerPicker("TxfdmselForm");
    }
    void init() {
        QFETCH_GLOBAL(QString, engine);
        f = std::make_unique<test::WindowFixture>(engine);
    }
    void cleanup() { f.reset(); }

    void thePayableListNetsReturnsAndPaymentsInCents() {
        purchases();
        SettlementStore s(db(), supplierPaymentKind());
        const QList<SettleRow> rows = s.openDocuments("C00001");
        // CG-0003 is paid in full and left out; the return without a stock-in is a row of its own.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].doc, QString("CG-0001"));
        QCOMPARE(rows[0].date, QDate(2026, 12, 1));
        QCOMPARE(rows[0].owed, 80000);
        QCOMPARE(rows[0].settled, 30000);
        QCOMPARE(rows[0].open(), 50000);
        QCOMPARE(rows[1].doc, QString("CG-0002"));
        QCOMPARE(rows[1].open(), 12050);
        QCOMPARE(rows[2].doc, QString("GF-0002"));
        QCOMPARE(rows[2].owed, -3000);
        QVERIFY(!rows[2].date.isValid());
        QVERIFY(s.openDocuments("").isEmpty());
    }

    void refusalsStoreNothing_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("overpaid by a cent") << "FK-0002" << "现金" << "500.01" << QStringList{"现付金额>未付款金额,不能存盘"};
        QTest::newRow("not a number") << "FK-0002" << "现金" << "5O0" << QStringList{"现付金额>未付款金额,不能存盘"};
        QTest::newRow("cheque without number") << "FK-0002" << "支票" << "100" << QStringList{"支票号空，不能存盘"};
        QTest::newRow("number stored") << "FK-0001" << "现金" << "100"
                                       << QStringList{"此付款单号已经存在，不能存盘", "该单号已存在，不能存盘"};
        QTest::newRow("short number") << "FK1" << "现金" << "100"
                                      << QStringList{"付款单号长度必须大于4位", "付款单号最后4位必须为数字"};
    }
    void refusalsStoreNothing() {
        QFETCH(QString, number);
        QFETCH(QString, method);
        QFETCH(QString, now);
        QFETCH(QStringList, expected);
        purchases();
        SettlementStore s(db(), supplierPaymentKind());
        QList<SettleRow> rows = s.openDocuments("C00001");
        rows[0].now = now;
        QVariantMap h = paymentHeader(number);
        h["fk_type"] = method;
        QCOMPARE(s.check(h, rows), expected);
        QCOMPARE(s.check(h, {}), QStringList{"没有数据, 不能存盘"});
    }

    void onlyAmountsPaidNowAreStoredAndAStoredPaymentShowsItself() {
        purchases();
        SettlementStore s(db(), supplierPaymentKind());
        QList<SettleRow> rows = s.openDocuments("C00001");
        rows[0].now = "500"; // the whole open amount
        rows[1].now = "";    // nothing to pay now
        QCOMPARE(s.check(paymentHeader("FK-0002"), rows), QStringList());
        int stored = -1;
        QCOMPARE(s.store(paymentHeader("FK-0002"), rows, &stored), QStringList());
        QCOMPARE(stored, 1);
        QCOMPARE(db().number("SELECT fk_money FROM in_fk WHERE code = 'FK-0002'"), 500.0);
        QCOMPARE(db().number("SELECT all_money FROM in_fk WHERE code = 'FK-0002'"), 800.0);
        QCOMPARE(db().scalar("SELECT in_date FROM in_fk WHERE code = 'FK-0002'").toDate(), QDate(2026, 12, 1));
        const auto loaded = s.load("FK-0002");
        QCOMPARE(loaded.header.value("partyname").toString(), QString("人民文学出版社"));
        QCOMPARE(loaded.rows.size(), 1);
        QCOMPARE(loaded.rows[0].settled, 80000); // this payment included
        QCOMPARE(loaded.rows[0].now, QString("500.00"));
        // Paid in full: no longer listed.
        QCOMPARE(s.openDocuments("C00001").size(), 2);
        // A payment whose rows are all empty stores nothing.
        rows = s.openDocuments("C00001");
        QCOMPARE(s.store(paymentHeader("FK-0003"), rows, &stored), QStringList());
        QCOMPARE(stored, 0);
        QCOMPARE(count("in_fk WHERE code = 'FK-0003'"), 0);
    }

    void receiptsShowWhatWasReceivedBeforeThemAndTheStatusDecides() {
        db().exec("INSERT INTO show_name (code, date1, xfdm, wz_money, all_money, type1) VALUES "
                  "('MS-0001', '2026-12-01', 'C00001', 300, 400, '销售'), ('XK-0001', '2026-12-02', 'C00001', 50, 60, '现款')");
        db().exec("INSERT INTO toxf_name (code, date1, xfdm, all_money, show_code) VALUES "
                  "('TX-0001', '2026-12-03', 'C00001', 50, 'MS-0001')");
        db().exec("INSERT INTO show_sk (code, sk_date, show_code, sk_money, xfdm) VALUES "
                  "('SK-0001', '2026-12-04', 'MS-0001', 100, 'C00001'), ('XK-0001', '2026-12-02', 'XK-0001', 50, 'C00001')");
        SettlementStore s(db(), customerReceiptKind());
        QList<SettleRow> rows = s.openDocuments("C00001");
        QCOMPARE(rows.size(), 1); // the cash sale is received in full
        QCOMPARE(rows[0].owed, 25000);
        QCOMPARE(rows[0].settled, 10000);
        QCOMPARE(rows[0].open(), 15000);
        QCOMPARE(s.openDocuments("C00001", true).size(), 2);
        // Receipts are not held to the open amount.
        rows[0].now = "200";
        QVariantMap h{{"code", "SK-0002"}, {"sk_date", QDate(2026, 12, 14)}, {"department", "门市部"},
                      {"name1", "周敏"}, {"xfdm", "C00001"}, {"sk_lx", "应收款"}, {"sk_type", "现金"},
                      {"sk_source", "现金—人民币"}, {"input_name", "超级用户"}};
        QCOMPARE(s.check(h, rows), QStringList());
        int stored = -1;
        QCOMPARE(s.store(h, rows, &stored), QStringList());
        QCOMPARE(stored, 1);
        // The stored receipt shows what was received before it, not itself.
        QCOMPARE(s.load("SK-0002").rows.value(0).settled, 10000);
        QCOMPARE(s.load("SK-0001").rows.value(0).settled, 0);
    }

    // Two clients read the list and pass the checks; the second to store finds the stock-in paid and the
    // number taken by the first: refused, and the first one's rows stay as they were.
    void whatAnotherClientStoredMeanwhileCounts() {
        purchases();
        std::unique_ptr<Db> other = f->t->connect();
        SettlementStore mine(db(), supplierPaymentKind()), theirs(*other, supplierPaymentKind());
        QList<SettleRow> a = mine.openDocuments("C00001"), b = theirs.openDocuments("C00001");
        a[0].now = "500";
        b[0].now = "500";
        QCOMPARE(mine.check(paymentHeader("FK-0002"), a), QStringList());
        QCOMPARE(theirs.check(paymentHeader("FK-0003"), b), QStringList());
        QCOMPARE(mine.store(paymentHeader("FK-0002"), a), QStringList());
        QCOMPARE(theirs.store(paymentHeader("FK-0003"), b), QStringList{"现付金额>未付款金额,不能存盘"});
        QCOMPARE(db().number("SELECT SUM(fk_money) FROM in_fk WHERE in_code = 'CG-0001'"), 800.0);
        b[0].now = "";
        b[1].now = "20";
        // Its checks passed a moment before the other client stored FK-0002.
        QCOMPARE(theirs.store(paymentHeader("FK-0002"), b),
                 (QStringList{"此付款单号已经存在，不能存盘", "该单号已存在，不能存盘"}));
        QCOMPARE(db().scalar("SELECT in_code FROM in_fk WHERE code = 'FK-0002'").toString(), QString("CG-0001"));
        QCOMPARE(count("in_fk WHERE code = 'FK-0002'"), 1);

        // Receipts are not held to the open amount, but a number is never taken twice, and what is owed
        // is stored as it is when the receipt is stored.
        db().exec("INSERT INTO show_name (code, date1, xfdm, wz_money, type1) VALUES ('MS-0001', '2026-12-01', 'C00001', 300, '销售')");
        SettlementStore myReceipts(db(), customerReceiptKind()), theirReceipts(*other, customerReceiptKind());
        QList<SettleRow> c = myReceipts.openDocuments("C00001"), d = theirReceipts.openDocuments("C00001");
        c[0].now = "100";
        d[0].now = "50";
        QVariantMap h{{"code", "SK-0001"}, {"sk_date", QDate(2026, 12, 14)}, {"department", "门市部"}, {"name1", "周敏"},
                      {"xfdm", "C00001"}, {"sk_lx", "应收款"}, {"sk_type", "现金"}, {"sk_source", "现金—人民币"}};
        QCOMPARE(myReceipts.store(h, c), QStringList());
        QCOMPARE(theirReceipts.store(h, d), (QStringList{"此收款单号已经存在，不能存盘", "该单号已存在，不能存盘"}));
        h["code"] = "SK-0002";
        QCOMPARE(theirReceipts.store(h, d), QStringList());
        QCOMPARE(db().number("SELECT sk_money FROM show_sk WHERE code = 'SK-0001'"), 100.0);
        QCOMPARE(db().number("SELECT all_money FROM show_sk WHERE code = 'SK-0002'"), 300.0);
    }

    // Clients storing at the same moment, each on its own connection as on the shop's desktops, all of
    // them with the list read before any stores: the whole open amount of one stock-in paid by each is
    // paid once; one new number used by each is stored once, with the rows of the client that stored it.
    void clientsSettlingAtOnce() {
        purchases();
        constexpr int clients = 6;
        std::latch listsRead(clients);
        std::atomic<int> paidWhole = 0, numberStored = 0, failed = 0;
        std::vector<std::thread> threads;
        const DbParams params = f->t->params();
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] {
                try {
                    Db own(params);
                    SettlementStore s(own, supplierPaymentKind());
                    QList<SettleRow> whole = s.openDocuments("C00001"), same = whole;
                    whole[1].now = "120.5"; // all of CG-0002
                    same[0].now = QString::number(c + 1);
                    const QVariantMap mine = paymentHeader(QStringLiteral("FK-10%1").arg(c, 2, 10, QChar('0')));
                    const QVariantMap shared = paymentHeader("FK-2000");
                    const bool checked = s.check(mine, whole).isEmpty() && s.check(shared, same).isEmpty();
                    listsRead.arrive_and_wait();
                    if (!checked)
                        ++failed;
                    if (s.store(mine, whole).isEmpty())
                        ++paidWhole;
                    if (s.store(shared, same).isEmpty())
                        ++numberStored;
                } catch (const Error& e) {
                    qWarning("%s", qPrintable(e.text()));
                    ++failed;
                }
            });
        for (std::thread& t : threads)
            t.join();
        QCOMPARE(int(failed), 0);
        QCOMPARE(int(paidWhole), 1);
        QCOMPARE(db().number("SELECT SUM(fk_money) FROM in_fk WHERE in_code = 'CG-0002'"), 120.5);
        QCOMPARE(int(numberStored), 1);
        QCOMPARE(count("in_fk WHERE code = 'FK-2000'"), 1);
    }

    void aPaymentByWindowThenPrintedAsStored() {
        purchases();
        Tin_fkForm w;
        QCOMPARE(w.windowTitle().left(4), QString("进货付款"));
        QVERIFY(w.editable());
        // Defaults of a new payment.
        QCOMPARE(child<QComboBox>(w, "sfk_typeBox")->currentText(), QString("现金"));
        QCOMPARE(child<QComboBox>(w, "sfk_lxBox")->currentText(), QString("应付款"));
        auto* department = child<QComboBox>(w, "departmentBox");
        department->setCurrentText("采购部");
        emit department->textActivated("采购部");
        QVERIFY(w.number().startsWith("CG"));
        child<QComboBox>(w, "name1Box")->setCurrentText("李建国");
        test::picks() = {"C00001"};
        w.headerPanel().pickParty();
        QCOMPARE(w.rows().size(), 3);
        w.setCurrentRow(0);
        auto* amount = child<QLineEdit>(w, "sfk_moneyEdit");
        amount->setText("abc");
        emit amount->textEdited("abc");
        QCOMPARE(f->rec->last(), QString("现付金额错，请重新输入"));
        QCOMPARE(amount->text(), QString());
        amount->setText("120");
        emit amount->textEdited("120");
        QCOMPARE(w.rows()[0].now, QString("120"));
        const QString number = w.number();
        f->rec->clear();
        f->rec->confirmAnswers = {false};
        w.okBitBtnClick(); // the question answered Cancel: nothing stored
        QCOMPARE(said(), QStringList{"确定存盘么,一旦存盘就不能修改该单据了,如果要更改,只能补单处理?"});
        QCOMPARE(count("in_fk"), 2);
        f->rec->confirmAnswers = {true};
        w.okBitBtnClick();
        QCOMPARE(count("in_fk WHERE code = '" + number + "'"), 1);
        // The stored payment stays in view, read-only, as a stored document does.
        QCOMPARE(w.number(), number);
        QVERIFY(!w.editable());
        QCOMPARE(child<QStatusBar>(w, {})->currentMessage(), QString("单号 %1 已存盘").arg(number));
        QCOMPARE(w.rows().size(), 1);
        QCOMPARE(w.rows()[0].settled, 42000);
        // 增加一张单: the next number, the same supplier's open documents.
        w.appendBitBtnClick();
        QVERIFY(w.editable());
        QCOMPARE(w.number(), TgrobalsForm::codenext(number));
        QCOMPARE(w.rows().size(), 3);

        // Back on the stored payment: read-only, and printing stores nothing more.
        w.setNumber(number);
        w.findBitBtnClick();
        QVERIFY(!w.editable());
        QCOMPARE(w.rows().size(), 1);
        QCOMPARE(w.rows()[0].settled, 42000);
        const QString pdf = f->t->dir() + "/payment.pdf";
        w.print("打印(a4)", pdf);
        QVERIFY(QFile(pdf).size() > 1000);
        QCOMPARE(count("in_fk"), 3);
    }

    // Receipts and the till share show_sk and its numbers: the receipt window lists and numbers its own
    // receipts only, and the till proposes a number nothing holds yet.
    void receiptNumbersKeepClearOfTheTill() {
        const QDate today = QDate::currentDate();
        const QString sale = today.toString("'MS-ls01-'yyMMdd") + "0001";
        db().exec("INSERT INTO show_name (code, date1, type1, xfdm) VALUES (?, ?, '零售', 'C00001')", {sale, today});
        db().exec("INSERT INTO show_sk (code, sk_date, show_code, sk_money, xfdm) VALUES (?, ?, ?, 10, 'C00001')",
                  {sale, today, sale});
        DocumentStore receipts(db(), customerReceiptKind().header);
        QCOMPARE(receipts.dayList(today), QStringList());
        Tshow_skForm w;
        QVERIFY(w.editable()); // the day holds no receipt: a new one
        auto* department = child<QComboBox>(w, "departmentBox");
        department->setCurrentText("门市部");
        emit department->textActivated("门市部");
        QCOMPARE(w.number(), today.toString("'MS-'yyMMdd") + "0001");
        // A receipt stored under the till's next number (as an older version could) moves the till on.
        const QString taken = today.toString("'MS-ls01-'yyMMdd") + "0002";
        db().exec("INSERT INTO show_sk (code, sk_date, show_code, sk_money, xfdm) VALUES (?, ?, ?, 5, 'C00001')",
                  {taken, today, sale});
        QCOMPARE(receipts.dayList(today), QStringList{taken});
        QCOMPARE(till::freeNumber(db(), "门市部", "1", today), today.toString("'MS-ls01-'yyMMdd") + "0003");
    }

    // The window stores through the checks run once more: what another desktop paid after the list was
    // read refuses the save with the window's text, and nothing is stored.
    void theWindowRefusesWhatAnotherClientPaidMeanwhile() {
        purchases();
        Tin_fkForm w;
        auto* department = child<QComboBox>(w, "departmentBox");
        department->setCurrentText("采购部");
        emit department->textActivated("采购部");
        child<QComboBox>(w, "name1Box")->setCurrentText("李建国");
        test::picks() = {"C00001"};
        w.headerPanel().pickParty();
        w.setCurrentRow(0);
        w.setAmount("500"); // all that is open on CG-0001
        std::unique_ptr<Db> other = f->t->connect();
        SettlementStore theirs(*other, supplierPaymentKind());
        QList<SettleRow> rows = theirs.openDocuments("C00001");
        rows[0].now = "100";
        QCOMPARE(theirs.store(paymentHeader("FK-0009"), rows), QStringList());
        f->rec->clear();
        f->rec->confirmAnswers = {true};
        w.okBitBtnClick();
        QCOMPARE(said(), (QStringList{"确定存盘么,一旦存盘就不能修改该单据了,如果要更改,只能补单处理?", "现付金额>未付款金额,不能存盘"}));
        QCOMPARE(count("in_fk"), 3);
        QVERIFY(w.editable()); // still the new payment, to be corrected
    }

    void printingANewPaymentRunsTheChecks() {
        purchases();
        Tin_fkForm w;
        test::picks() = {"C00001"};
        w.headerPanel().pickParty();
        w.setCurrentRow(0);
        w.setAmount("600"); // more than the 500 open
        const QString pdf = f->t->dir() + "/refused.pdf";
        w.print("打印(24x9)", pdf);
        QVERIFY(said().contains("现付金额>未付款金额,不能存盘"));
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(count("in_fk"), 2);
    }

    void theDeletionToolRemovesAStoredPayment() {
        purchases();
        purchasing::registerKinds();
        const DocumentKind* kind = maintenance::kindOfCaption("进仓付款单");
        QVERIFY(kind);
        maintenance::Deletion d{"进仓付款单", "FK-0001", "付错供应商", "超级用户"};
        QCOMPARE(maintenance::deleteDocument(db(), *kind, d), maintenance::kDeleted);
        QCOMPARE(count("in_fk"), 0);
        QCOMPARE(count("delete_mx"), 1);
        // What it paid is open again.
        QCOMPARE(SettlementStore(db(), supplierPaymentKind()).openDocuments("C00001").value(0).settled, 0);
        d.number = "FK-0001";
        QCOMPARE(maintenance::deleteDocument(db(), *kind, d), QString("无此单据,无法删除"));
    }

    void kolvactlPaysAndReceivesThroughTheSameChecks() {
        purchases();
        db().exec("INSERT INTO name (code, name, department, empowers) VALUES ('900', '脚本', '采购部', '是')");
        test::grant(db(), "脚本", "录入", {"in_fk", "show_sk"});
        // The lists offer the window's defaults.
        db().exec("UPDATE sfk SET bank_name = '现金—人民币'");
        db().exec("INSERT INTO sfk (sfk_name) VALUES ('支票')");
        db().exec("UPDATE base SET fk_type = '应付款', sk_type = '应收款'");
        const QStringList header{"--supplier", "C00001", "--number", "FK-2612140001", "--date", "2026-12-14",
                                 "--department", "采购部", "--handler", "李建国", "--operator", "脚本"};
        auto kolvactl = [this](const QStringList& args) { return test::runProgram(KOLVACTL_BIN, args, *f->t); };
        test::Run r = kolvactl(QStringList{"pay"} + header + QStringList{"CG-0001=500.01", "CG-0002=20"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 现付金额>未付款金额,不能存盘\n"));
        r = kolvactl(QStringList{"pay"} + header + QStringList{"CG-0003=1"}); // paid in full already
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 单号不在未结清的单据中: CG-0003\n"));
        r = kolvactl(QStringList{"pay"} + header + QStringList{"CG-0002=1", "--method", "支票"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 支票号空，不能存盘\n"));
        r = kolvactl({"pay", "--supplier", "C00001", "CG-0001"});
        QCOMPARE(r.code, 2);
        // More than cents in 64 bits hold: refused with the column named, never stored as something else.
        r = kolvactl(QStringList{"pay"} + header + QStringList{"CG-0001=100000000000000000"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 现付实洋超出范围(最大100000000000),不能存盘: 1e+17\n"));
        // An operator without the right to enter payments, or who does not exist, stores nothing.
        r = kolvactl(QStringList{"pay"} + header.mid(0, 10) + QStringList{"--operator", "周敏", "CG-0001=1"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 对不起,你无权使用\n"));
        r = kolvactl(QStringList{"pay"} + header.mid(0, 10) + QStringList{"--operator", "不存在的人", "CG-0001=1"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 操作员不存在: 不存在的人\n"));
        QCOMPARE(count("in_fk"), 2);
        r = kolvactl(QStringList{"pay"} + header + QStringList{"CG-0001=500", "CG-0002=20"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QString("saved: FK-2612140001 (2)\n"));
        QCOMPARE(db().number("SELECT SUM(fk_money) FROM in_fk WHERE code = 'FK-2612140001'"), 520.0);
        QCOMPARE(db().scalar("SELECT fk_type FROM in_fk WHERE code = 'FK-2612140001'").toString(), QString("现金"));
        const QString pdf = f->t->dir() + "/fk.pdf";
        r = kolvactl({"print-document", "in_fk", "FK-2612140001", "--format", "24x14", "--pdf", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(QFileInfo(pdf).size() > 1000);
        QCOMPARE(count("in_fk"), 4);

        db().exec("INSERT INTO show_name (code, date1, xfdm, wz_money, type1) VALUES ('MS-0001', '2026-12-01', 'C00001', 300, '销售')");
        r = kolvactl({"receive", "--customer", "C00001", "--number", "SK-2612140001", "--department", "采购部",
                      "--handler", "李建国", "--operator", "脚本", "MS-0001=1e17"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QString("kolvactl: 现收实洋超出范围(最大100000000000),不能存盘: 1e+17\n"));
        r = kolvactl({"receive", "--customer", "C00001", "--number", "SK-2612140001", "--department", "采购部",
                      "--handler", "李建国", "--operator", "脚本", "MS-0001=300"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(db().number("SELECT sk_money FROM show_sk WHERE code = 'SK-2612140001'"), 300.0);
    }
};

QTEST_MAIN(TestSettlement)
#include "tst_settlement.moc"
