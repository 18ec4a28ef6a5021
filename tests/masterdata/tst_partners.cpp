/*
 * Drives the supplier and customer windows, their add dialogs and the search window against a
 * fresh database per engine. A MessageRecorder captures every message text and answers file
 * dialogs instead of showing them. init seeds a user unit and two regions, writes the operator to
 * the handoff file name.txt, and then attaches a Tdm1 to the test connection before any window
 * opens. Each test fills boxes by object name, clicks buttons, and then compares the recorded
 * messages and table rows. The data-driven tests choose suppliers or customers through kindOf and
 * recordWindow, so one case list covers both kinds.
 */
#include "db.h"
#include "gbk.h"
#include "grids.h"
#include "goodsexchange.h"
#include "handoff.h"
#include "messageservice.h"
#include "partnerforms.h"
#include "partnerservice.h"
#include "tdm1.h"
#include "testdb.h"
#include "widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kolva;
using test::button;
using test::click;
using test::edit;
using namespace kolva::masterdata;

using Boxes = QMap<QString, QString>;

namespace {
// A ChoiceBox gets its edit text; any other key is looked up as a line edit. Boxes is a QMap, so
// the keys are applied in sorted key order, not in the order written.
void fill(QWidget& w, const Boxes& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (auto* c = w.findChild<ChoiceBox*>(it.key()))
            c->setEditText(it.value());
        else
            edit(w, it.key())->setText(it.value());
    }
}
// Any name other than "suppliers" means customers.
const PartnerKind& kindOf(const QString& name) {
    return name == "suppliers" ? PartnerKind::suppliers() : PartnerKind::customers();
}
// Like kindOf, any name other than "suppliers" opens the customer window.
std::unique_ptr<QDialog> recordWindow(const QString& kind) {
    if (kind == "suppliers") return std::make_unique<TgfdmForm>();
    return std::make_unique<TxfdmForm>();
}
} // namespace

class TestPartners : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    std::unique_ptr<Tdm1> dm;
    // Holds the message texts in the order they were raised, and hands out fileAnswers when a
    // window asks for a file.
    std::unique_ptr<ui::MessageRecorder> rec;

    Db& db() { return t->db(); }
    QStringList said() const { return rec->said(); }
    // Reads the first column of the query as an int; the tests use it for counts.
    int rows(const QString& sql, const QVariantList& p = {}) { return db().scalar(sql, p).toInt(); }
    // Every partner goes into region 华东, which init seeds, so the region check passes. The card is
    // empty unless it is given.
    void partner(const QString& table, const QString& code, const QString& name, const QString& card = {}) {
        db().exec(
            QString("INSERT INTO %1 (code, unitname, region, card) VALUES (?, ?, '华东', ?)").arg(table),
            {code, name, card});
    }
    // Names the current operator through the handoff file name.txt; rights() uses it to switch to
    // a user who is not the super user.
    void as(const QString& op) { handoff::writeLine("name.txt", op); }

private slots:
    void initTestCase_data() { test::addEngines(); }

    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        db().exec("INSERT INTO userunit (userunit, superuser, username) VALUES ('新华书店', '超级用户', "
                  "'超级用户')");
        db().exec("INSERT INTO region (region) VALUES ('华东'), ('华北')");
        // The operator is written before the data module is created and before any window opens.
        as("超级用户");
        dm = std::make_unique<Tdm1>();
        dm->attach(t->connect());
        rec = std::make_unique<ui::MessageRecorder>();
    }
    void cleanup() {
        // Torn down in the reverse order of init, so the recorder and the data module go before
        // the database they use.
        rec.reset();
        dm.reset();
        t.reset();
    }

    void firstSupplier() {
        TgfdmForm w;
        QCOMPARE(w.windowTitle(), QString("供应商资料"));
        // With an empty table, add proposes C00001. Typing the full name fills the short code with
        // its initials: 人民文学出版社 gives RMWXCBS.
        click(w, "addBitBtn");
        QCOMPARE(edit(w, "codeEdit")->text(), QString("C00001"));
        edit(w, "unitnameEdit")->setText("人民文学出版社");
        QCOMPARE(edit(w, "shortEdit")->text(), QString("RMWXCBS"));
        fill(w, {{"regionBox", "华北"}, {"MobilEdit", "13800000000"}});
        click(w, "okBitBtn");
        // An empty list means the save raised no message at all.
        QCOMPARE(said(), QStringList{});
        QCOMPARE(rows("SELECT count(*) FROM gfdm WHERE code = 'C00001' AND short = 'RMWXCBS' AND mobil = "
                      "'13800000000'"),
                 1);
        // Ready for the next one: empty boxes, and a save of them adds rather than overwrites.
        QCOMPARE(edit(w, "codeEdit")->text(), QString());
        QCOMPARE(w.findChild<QLabel*>("all_numLabel")->text(), QString("供应商总数：1"));
        // A different code on the emptied boxes must insert a second row; the count of 2 and the
        // unchanged first name show nothing was overwritten.
        fill(w, {{"codeEdit", "C00002"}, {"unitnameEdit", "商务印书馆"}, {"regionBox", "华北"}});
        click(w, "okBitBtn");
        QCOMPARE(rows("SELECT count(*) FROM gfdm"), 2);
        QCOMPARE(db().scalar("SELECT unitname FROM gfdm WHERE code = 'C00001'").toString(),
                 QString("人民文学出版社"));
    }

    void recordSave_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Boxes>("boxes");
        QTest::addColumn<QStringList>("messages");
        const Boxes ok{{"codeEdit", "C00009"}, {"unitnameEdit", "新书店"}, {"regionBox", "华东"}};
        // Copies ok and replaces only the given boxes, so each case differs from a valid save in a
        // single field.
        auto with = [&](const Boxes& changes) {
            Boxes m = ok;
            for (auto it = changes.cbegin(); it != changes.cend(); ++it)
                m.insert(it.key(), it.value());
            return m;
        };
        QTest::newRow("stored") << "suppliers" << ok << QStringList{};
        QTest::newRow("no region") << "suppliers" << with({{"regionBox", ""}})
                                   << QStringList{"所属地区不能为空"};
        // Each empty required field raises its own message, in the order code, full name, region.
        QTest::newRow("nothing") << "customers"
                                 << Boxes{{"codeEdit", ""}, {"unitnameEdit", ""}, {"regionBox", ""}}
                                 << QStringList{"代码不能为空", "全称不能为空", "所属地区不能为空"};
        // recordSave stores C00001 twice, and the match ignores case, so c00001 is refused.
        QTest::newRow("code in other case, stored twice")
            << "suppliers" << with({{"codeEdit", "c00001"}}) << QStringList{"代码重复，请输入正确的代码"};
        // abc书店 matches the stored ABC书店 when case is ignored.
        QTest::newRow("full name in other case") << "customers" << with({{"unitnameEdit", "abc书店"}})
                                                 << QStringList{"全称重复，请输入正确的全称"};
        // A leading space is refused on the code and on the full name separately, each with its
        // own message.
        QTest::newRow("leading space")
            << "suppliers" << with({{"codeEdit", " C9"}}) << QStringList{"代码第一位不能为空"};
        QTest::newRow("name with leading space")
            << "suppliers" << with({{"unitnameEdit", " 新书店"}}) << QStringList{"名称第一位不能为空"};
        // vip-1 matches the stored card VIP-1 when case is ignored; only the customer window has
        // this check here.
        QTest::newRow("card in other case")
            << "customers" << with({{"cardEdit", "vip-1"}}) << QStringList{"卡号重复，请输入正确的卡号"};
    }
    void recordSave() {
        QFETCH(QString, kind);
        QFETCH(Boxes, boxes);
        QFETCH(QStringList, messages);
        const QString table = kindOf(kind).table;
        // Two rows are stored before each case, so a successful save makes 3 and a refused one
        // leaves 2.
        partner(table, "C00001", "ABC书店", "VIP-1");
        partner(table, "C00001", "ABC书店二", "");
        auto w = recordWindow(kind);
        click(*w, "addBitBtn");
        fill(*w, boxes);
        click(*w, "okBitBtn");
        QCOMPARE(said(), messages);
        QCOMPARE(rows(QString("SELECT count(*) FROM %1").arg(table)), messages.isEmpty() ? 3 : 2);
        // The window must still be in new-record mode after a refusal. The card is cleared so the
        // customer row does not repeat the VIP-1 clash. A single ABC书店 row shows the save did not
        // overwrite a stored record.
        if (!messages.isEmpty()) { // still a new record: the next save inserts
            fill(*w, ok());
            if (kind == "customers") edit(*w, "cardEdit")->clear();
            click(*w, "okBitBtn");
            QCOMPARE(rows(QString("SELECT count(*) FROM %1").arg(table)), 3);
            QCOMPARE(rows(QString("SELECT count(*) FROM %1 WHERE unitname = 'ABC书店'").arg(table)), 1);
        }
    }
    // The same values as ok in recordSave_data; it is static so recordSave can call it directly.
    static Boxes ok() { return {{"codeEdit", "C00009"}, {"unitnameEdit", "新书店"}, {"regionBox", "华东"}}; }

    void memberDiscount() {
        TxfdmForm w;
        click(w, "addBitBtn");
        // A new customer starts at a rate of 100. Text that is not a number, such as 九五, is stored
        // as 100.
        QCOMPARE(edit(w, "card_rateEdit")->text(), QString("100"));
        fill(w, {{"unitnameEdit", "读者甲"}, {"regionBox", "华东"}, {"card_rateEdit", "九五"}});
        click(w, "okBitBtn");
        QCOMPARE(db().scalar("SELECT card_rate FROM xfdm").toDouble(), 100.0);
        // Not a finite number: no discount either, never NaN.
        click(w, "addBitBtn");
        fill(w, {{"unitnameEdit", "读者乙"}, {"regionBox", "华东"}, {"card_rateEdit", "nan"}});
        click(w, "okBitBtn");
        QCOMPARE(db().scalar("SELECT card_rate FROM xfdm WHERE unitname = '读者乙'").toDouble(), 100.0);
        db().exec("DELETE FROM xfdm WHERE unitname = '读者乙'");
        // A NULL rate in the table also shows as 100 when a new window opens. Only 读者甲 remains, so
        // the label counts 1.
        db().exec("UPDATE xfdm SET card_rate = NULL");
        TxfdmForm again;
        QCOMPARE(edit(again, "card_rateEdit")->text(), QString("100"));
        QCOMPARE(again.findChild<QLabel*>("all_numLabel")->text(), QString("客户总数：1"));
    }

    void deleteProtection_data() {
        QTest::addColumn<QString>("kind");
        // The column in this table named after the partner table (gfdm or xfdm) holds the
        // partner's code.
        QTest::addColumn<QString>("document"); // table naming the record
        QTest::addColumn<bool>("deletable");
        // Only stock-ins and sales block a delete; orders, payments and receipts do not.
        QTest::newRow("supplier on a stock-in") << "suppliers"
                                                << "in_name" << false;
        QTest::newRow("supplier on an order") << "suppliers"
                                              << "buy1_name" << true;
        QTest::newRow("supplier on a payment") << "suppliers"
                                               << "in_fk" << true;
        QTest::newRow("customer on a sale") << "customers"
                                            << "show_name" << false;
        QTest::newRow("customer on a receipt") << "customers"
                                               << "show_sk" << true;
    }
    void deleteProtection() {
        QFETCH(QString, kind);
        QFETCH(QString, document);
        QFETCH(bool, deletable);
        const QString table = kindOf(kind).table;
        partner(table, "C00001", "甲");
        partner(table, "C00002", "乙");
        // For example, in_name gets the row code D-1 with gfdm = 'C00001', which makes C00001
        // referenced.
        db().exec(QString("INSERT INTO %1 (code, %2) VALUES ('D-1', 'C00001')").arg(document, table));
        auto w = recordWindow(kind);
        // The button state follows whether the shown record C00001 is referenced; after a delete
        // the window moves on to C00002.
        QCOMPARE(button(*w, "deleteBitBtn")->isEnabled(), deletable);
        if (deletable) {
            click(*w, "deleteBitBtn");
            QCOMPARE(said(), QStringList{"确定要删除吗?"});
            QCOMPARE(edit(*w, "codeEdit")->text(), QString("C00002"));
        } else {
            // Even without the window, the service refuses to remove a referenced code.
            QVERIFY(!PartnerService(db(), kindOf(kind)).remove("C00001"));
        }
        QCOMPARE(rows(QString("SELECT count(*) FROM %1").arg(table)), deletable ? 1 : 2);
    }

    void rights_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<bool>("searches");
        // The rights text is stored in empowers for menu2 gfdm; 查询 allows searching only and 录入
        // allows saving only.
        QTest::newRow("query only") << "查询" << false << true;
        QTest::newRow("entry only") << "录入" << true << false;
    }
    void rights() {
        QFETCH(QString, kind);
        QFETCH(bool, saves);
        QFETCH(bool, searches);
        partner("gfdm", "C00001", "甲");
        db().exec(
            "INSERT INTO empowers (code, name, menu1, menu2, empowers) VALUES ('1', '张三', 'x', 'gfdm', ?)",
            {kind});
        as("张三"); // userunit.username still names the super user
        TgfdmForm w;
        // Saving depends on the entry right. Export and find stay enabled, and import stays
        // disabled, in both rows.
        QCOMPARE(button(w, "addBitBtn")->isEnabled(), saves);
        QCOMPARE(button(w, "okBitBtn")->isEnabled(), saves);
        QVERIFY(button(w, "out_dataBitBtn")->isEnabled());
        QVERIFY(button(w, "findBitBtn")->isEnabled());
        QVERIFY(!button(w, "in_dataBitBtn")->isEnabled());
        // Closes any modal window the find button opens on the next event-loop turn, so the click
        // returns instead of blocking the test.
        QTimer::singleShot(0, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        click(w, "findBitBtn");
        // Without the query right, find only shows the refusal text.
        QCOMPARE(said(), searches ? QStringList{} : QStringList{"对不起,你无权使用"});
        edit(w, "TelEdit")->setText("010-1");
        // Leaving the window saves the edited phone only for a user with the entry right.
        click(w, "quitBitBtn");
        QCOMPARE(db().scalar("SELECT tel FROM gfdm").toString(), saves ? QString("010-1") : QString());
    }

    void csvRoundTrip_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("suppliers") << "suppliers";
        QTest::newRow("customers") << "customers";
    }
    void csvRoundTrip() {
        QFETCH(QString, kind);
        const PartnerKind& k = kindOf(kind);
        // Every column its own value, so that a value in the wrong column shows.
        QStringList values;
        for (const QString& c : k.csvColumns)
            values << (c == "card_rate" ? QString("95") : c == "code" ? QString("C00001") : "值" + c);
        values.last() += ",第二,第三"; // the last field keeps its commas
        db().exec(QString("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(k.table, k.csvColumns.join(','), QStringList(values.size(), "?").join(',')),
                  QVariantList(values.begin(), values.end()));
        const QString file = QDir(t->dir()).filePath("p.csv");
        auto w = recordWindow(kind);
        rec->fileAnswers = {file};
        click(*w, "out_dataBitBtn");
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = gbk::decodeLines(f.readAll());
        // The file is GBK, with a title row and then the data row. The commas in the last field
        // are written unquoted and still come back whole.
        QCOMPARE(lines.value(0), k.csvTitles.join(','));
        QCOMPARE(lines.value(1), values.join(','));
        db().exec(QString("DELETE FROM %1").arg(k.table));
        rec->fileAnswers = {file};
        click(*w, "in_dataBitBtn");
        QCOMPARE(said(), QStringList{"数据导入完毕"});
        QSqlQuery q = db().exec(QString("SELECT %1 FROM %2").arg(k.csvColumns.join(','), k.table));
        QVERIFY(q.next());
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(k.csvColumns[i] == "card_rate" ? QString::number(q.value(i).toDouble())
                                                    : q.value(i).toString(),
                     values[i]);
        // After the import, the window shows the imported record.
        QCOMPARE(edit(*w, "MobilEdit")->text(), QString("值mobil"));
        // Stored code or stored full name: skipped.
        QFile more(file);
        QVERIFY(more.open(QIODevice::Append));
        // The file now holds three rows. The first has the stored code C00001 and the second,
        // C00002, has the stored full name 值unitname, so both are skipped; only C00003 is
        // imported.
        more.write(gbk::encodeLines({"C00002,值unitname", "C00003,新的,,,,"}));
        more.close();
        const ImportResult r =
            kind == "suppliers" ? importCsv_suppliers(db(), file) : importCsv_customers(db(), file);
        QCOMPARE(r.imported, 1);
        QCOMPARE(r.skipped, 2);
    }

    void addDialog_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("suppliers") << "suppliers";
        QTest::newRow("customers") << "customers";
    }
    void addDialog() {
        QFETCH(QString, kind);
        const PartnerKind& k = kindOf(kind);
        partner(k.table, "C00001", "甲");
        // code.txt must keep OLD until the dialog accepts a record.
        handoff::writeLine("code.txt", "OLD");
        std::unique_ptr<QDialog> w(kind == "suppliers" ? static_cast<QDialog*>(new Tgfdm_addForm)
                                                       : static_cast<QDialog*>(new Txfdm_addForm));
        QCOMPARE(w->windowTitle(), k.addCaption);
        QVERIFY(w->findChild<QLineEdit*>("bankname2Edit") == nullptr);
        // The next free code after the stored C00001 is proposed.
        QCOMPARE(edit(*w, "codeEdit")->text(), QString("C00002"));
        // Three refused saves in turn: an empty full name, the code c00001 clashing when case is
        // ignored, and the full name 甲 already stored.
        click(*w, "okBitBtn");
        edit(*w, "codeEdit")->setText("c00001");
        edit(*w, "unitnameEdit")->setText("乙");
        click(*w, "okBitBtn");
        edit(*w, "codeEdit")->setText("C00002");
        edit(*w, "unitnameEdit")->setText("甲"); // the full name is unique here too
        click(*w, "okBitBtn");
        QCOMPARE(said(), (QStringList{"全称不能为空", "代码重复，请重新输入代码", "全称重复，请输入正确的全称"}));
        QCOMPARE(handoff::readLines("code.txt"), QStringList{"OLD"});
        fill(*w, {{"unitnameEdit", "乙"}, {"cardEdit", "K-7"}, {"card_rateEdit", "88"}});
        click(*w, "okBitBtn");
        // An accepted save replaces OLD in code.txt with the new code and closes the dialog as
        // Accepted.
        QCOMPARE(handoff::readLines("code.txt"), QStringList{"C00002"});
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(rows(QString("SELECT count(*) FROM %1 WHERE card = 'K-7' AND card_rate = 88").arg(k.table)),
                 1);
    }

    void searchWindow() {
        partner("gfdm", "C00001", "甲书店");
        db().exec("UPDATE gfdm SET address = '北京市东城区', name = '王经理'");
        partner("gfdm", "C00002", "乙书店");
        Tgfdm_cxForm w;
        // Navigation and save stay disabled until a search has found rows.
        QVERIFY(!button(w, "okBitBtn")->isEnabled());
        QVERIFY(!button(w, "nextBitBtn")->isEnabled());
        // The search reaches the address; 东城 finds C00001 and loads it into the boxes.
        edit(w, "findEdit")->setText("东城");
        click(w, "findBitBtn");
        QCOMPARE(edit(w, "codeEdit")->text(), QString("C00001"));
        QVERIFY(button(w, "okBitBtn")->isEnabled());
        edit(w, "unitnameEdit")->setText("");
        click(w, "okBitBtn");
        QCOMPARE(said(), QStringList{"全称不能为空"});
        edit(w, "unitnameEdit")->setText("甲书店总店");
        click(w, "okBitBtn");
        QCOMPARE(db().scalar("SELECT unitname FROM gfdm WHERE code = 'C00001'").toString(),
                 QString("甲书店总店"));
        // The save updated the found row rather than adding a new one.
        QCOMPARE(rows("SELECT count(*) FROM gfdm"), 2);
        // The contact column, set to 王经理 above, is searched as well.
        edit(w, "findEdit")->setText("王经理");
        click(w, "findBitBtn");
        QCOMPARE(edit(w, "unitnameEdit")->text(), QString("甲书店总店"));

        // Sorted by a column title, the grid and the navigation show the same order.
        partner("gfdm", "C00003", "丙书店");
        edit(w, "findEdit")->setText("书店");
        click(w, "findBitBtn");
        auto* view = w.findChild<QTableView*>("DBGrid1");
        // Clicking the title of column 1 sorts the grid by full name. The first and next buttons
        // then walk that sorted order, and clicking grid row 2 loads C00002.
        test::clickTitle(view, 1);
        QCOMPARE(test::shownColumn(view, 0), (QStringList{"C00003", "C00001", "C00002"})); // bing, jia, yi
        click(w, "firstBitBtn");
        QCOMPARE(edit(w, "codeEdit")->text(), QString("C00003"));
        click(w, "nextBitBtn");
        QCOMPARE(edit(w, "codeEdit")->text(), QString("C00001"));
        emit view->clicked(view->model()->index(2, 0));
        QCOMPARE(edit(w, "codeEdit")->text(), QString("C00002"));
    }

    void shortCodesFilled() {
        // Empty and NULL short codes are filled, and the non-empty KEEP stays, so 4 rows change:
        // B-1, B-2 and one each in gfdm and xfdm.
        db().exec(
            "INSERT INTO wzdm (code, name, short) VALUES ('B-1', '图书资料', ''), ('B-2', '行长', NULL), "
            "('B-3', '围城', 'KEEP')");
        partner("gfdm", "C00001", "新华书店");
        partner("xfdm", "C00001", "ABC 7 教程");
        QCOMPARE(fillShortCodes(db()), 4);
        QCOMPARE(db().scalar("SELECT short FROM wzdm WHERE code = 'B-1'").toString(), QString("TSZL"));
        QCOMPARE(db().scalar("SELECT short FROM wzdm WHERE code = 'B-2'").toString(), QString("HZ"));
        QCOMPARE(db().scalar("SELECT short FROM wzdm WHERE code = 'B-3'").toString(), QString("KEEP"));
        QCOMPARE(db().scalar("SELECT short FROM gfdm").toString(), QString("XHSD"));
        // Spaces are dropped and ASCII letters and digits are kept: ABC 7 教程 gives ABC7JC.
        QCOMPARE(db().scalar("SELECT short FROM xfdm").toString(), QString("ABC7JC"));
        // A second run finds nothing left to fill and returns 0.
        QCOMPARE(fillShortCodes(db()), 0);
    }
};

QTEST_MAIN(TestPartners)
#include "tst_partners.moc"
