/*
 * Tests the goods master data: the category window TwzdmlForm, the goods window TWzdmform, and the
 * add and search windows TWzdm_addform and TWzdm_cxform, together with the services and CSV
 * functions behind them. Every test row starts from a new schema holding a company, two units and
 * two categories, and the book helper adds goods with fixed prices and discounts. Windows are
 * driven by object name, and results are read back from the MessageRecorder, the wzdm and wzdml
 * tables, the labels, and the read-only state of the boxes. Price linking, code proposal, import
 * and print are also called directly, without a window.
 */
#include "db.h"
#include "errors.h"
#include "gbk.h"
#include "grids.h"
#include "goodsexchange.h"
#include "goodsforms.h"
#include "goodsservice.h"
#include "recordwindows.h"
#include "handoff.h"
#include "messageservice.h"
#include "renderer.h"
#include "tdm1.h"
#include "testdb.h"
#include "widgets.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace kolva;
using test::button;
using test::click;
using test::edit;
using test::writeFile;
using namespace kolva::masterdata;

using Boxes = QMap<QString, QString>;

namespace {
// Returns null when no ChoiceBox carries the name, so callers must only use names the windows are
// known to create.
ChoiceBox* choice(QWidget& w, const char* name) {
    return w.findChild<ChoiceBox*>(QString::fromLatin1(name));
}
QString text(QWidget& w, const char* name) {
    return edit(w, name)->text();
}

// Box name -> text; combo boxes by their own names.
void fill(QWidget& w, const QMap<QString, QString>& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (auto* c = w.findChild<ChoiceBox*>(it.key()))
            c->setEditText(it.value());
        else
            edit(w, qPrintable(it.key()))->setText(it.value());
    }
}


// Closes the next modal window as soon as it shows and remembers its title.
QString& closeNextModal() {
    // Static, so the reference returned to the caller stays valid after this function returns and
    // can be read once the timer has fired.
    static QString title;
    title.clear();
    // The zero timer fires the next time the event loop runs, which happens inside the modal
    // window's own loop. The window therefore closes and the test continues.
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            title = w->windowTitle();
            w->close();
        }
    });
    // The title is empty until the timer finds a modal window, so a caller that reads it at once
    // sees only the cleared value.
    return title;
}
} // namespace

class TestGoods : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    std::unique_ptr<Tdm1> dm;
    std::unique_ptr<ui::MessageRecorder> rec;

    Db& db() { return t->db(); }
    QStringList said() const { return rec->said(); }
    // Each book gets list price 59.7, purchase discount 60, sale discount 80, unit 册 and an
    // author. Several price checks below rely on these numbers.
    void book(const QString& code, const QString& name, const QString& shape = {},
              const QString& barcode = {}, const QString& type = "文学") {
        db().exec("INSERT INTO wzdm (code, name, type, shape, txm_code, units, all_price, rate_in, "
                  "rate_show, auther) "
                  "VALUES (?, ?, ?, ?, ?, '册', 59.7, 60, 80, '曹雪芹')",
                  {code, name, type, shape, barcode});
    }
    // Returns the first value of a count query as int.
    int rows(const QString& sql, const QVariantList& p = {}) { return db().scalar(sql, p).toInt(); }
    void as(const QString& op) { handoff::writeLine("name.txt", op); }

private slots:
    void initTestCase_data() { test::addEngines(); }

    // The two categories differ in the ways the tests need: 文学 has short code WX and unit 册; 少儿
    // has no short code and unit 套.
    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        db().exec("INSERT INTO userunit (userunit, superuser, username) VALUES ('新华书店', '超级用户', "
                  "'超级用户')");
        db().exec("INSERT INTO units (units) VALUES ('册'), ('套')");
        db().exec("INSERT INTO wzdml (code, name, short, unit) VALUES ('1', '文学', 'WX', '册'), ('2', "
                  "'少儿', '', '套')");
        as("超级用户");
        dm = std::make_unique<Tdm1>();
        dm->attach(t->connect());
        rec = std::make_unique<ui::MessageRecorder>();
    }
    void cleanup() {
        rec.reset();
        dm.reset();
        t.reset();
    }

    // --- categories

    void categorySave_data() {
        QTest::addColumn<QStringList>("boxes"); // code, name, short
        QTest::addColumn<QStringList>("messages");
        // The short code ls is typed in lower case; the count query looks for LS, so it finds a
        // row only if the save upper-cased it.
        QTest::newRow("stored, short upper-cased") << QStringList{"3", "历史", "ls"} << QStringList{};
        // A code beginning with 0 is refused even though the other boxes are valid.
        QTest::newRow("leading zero") << QStringList{"012", "历史", "ls"} << QStringList{"单号第一位不能为0"};
        QTest::newRow("no name") << QStringList{"3", "", "ls"} << QStringList{"名称不能为空"};
        QTest::newRow("no code") << QStringList{"", "历史", "ls"} << QStringList{"单号不能为空"};
        QTest::newRow("no short code") << QStringList{"3", "历史", ""} << QStringList{"简称不能为空"};
    }
    void categorySave() {
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, messages);
        TwzdmlForm w;
        click(w, "addBitBtn");
        fill(w, {{"codeEdit", boxes[0]}, {"nameEdit", boxes[1]}, {"shortEdit", boxes[2]}});
        click(w, "okBitBtn");
        QCOMPARE(said(), messages);
        QCOMPARE(rows("SELECT count(*) FROM wzdml WHERE short = 'LS'"), messages.isEmpty() ? 1 : 0);
        // After a refusal the window stays in adding mode, so OK remains enabled for a second try.
        if (!messages.isEmpty()) // a refused category is still being added
            QVERIFY(button(w, "okBitBtn")->isEnabled());
    }

    void categoryStoredCodeAndDuplicates() {
        db().exec(
            "INSERT INTO wzdml (code, name, short) VALUES ('1', '文学二', 'W2')"); // two rows with code 1
        TwzdmlForm w;
        QVERIFY(!button(w, "okBitBtn")->isEnabled()); // a stored category is shown read-only
        QVERIFY(edit(w, "nameEdit")->isReadOnly());
        click(w, "addBitBtn");
        // Typing an existing code while adding disables OK at once, before any save is tried.
        edit(w, "codeEdit")->setText("1");
        QVERIFY(!button(w, "okBitBtn")->isEnabled());
        QVERIFY(!edit(w, "codeEdit")->isReadOnly()); // the code can still be typed on
        edit(w, "codeEdit")->setText("19");
        QVERIFY(button(w, "okBitBtn")->isEnabled());
        // The duplicate test refuses however many equal rows exist.
        const QList<Failure> f = CategoryService(db()).check({"1", "新类", "XL", {}, {}});
        QCOMPARE(f.size(), 1);
        QCOMPARE(f[0].message, QString("单号重复,请重新输入一个单号"));
    }

    void categoryDelete() {
        book("B-1", "红楼梦");
        TwzdmlForm w; // shows 文学, used by the book
        click(w, "deleteBitBtn");
        // The question is asked first; the refusal follows because a book uses the category.
        QCOMPARE(said(), (QStringList{"确定要删除吗?", "该代码已经在商品资料里使用过，不能删除"}));
        click(w, "nextBitBtn");
        rec->clear();
        // 少儿 is used by no book, so the deletion goes through and the window moves back to the
        // remaining category, code 1.
        click(w, "deleteBitBtn");
        QCOMPARE(said(), QStringList{"确定要删除吗?"});
        QCOMPARE(rows("SELECT count(*) FROM wzdml"), 1);
        QCOMPARE(text(w, "codeEdit"), QString("1"));
    }

    // Sorted by a column title, the category grid and the navigation walk the same order.
    void categoryGridSorting() {
        db().exec("INSERT INTO wzdml (code, name, short) VALUES ('3', '历史', 'LS')");
        TwzdmlForm w;
        auto* view = w.findChild<QTableView*>("DBGrid1");
        // Before any sort, rows come in the order 1, 2, 3.
        QCOMPARE(test::shownColumn(view, 1), (QStringList{"文学", "少儿", "历史"}));
        test::clickTitle(view, 1);
        QCOMPARE(test::shownColumn(view, 1), (QStringList{"历史", "少儿", "文学"})); // li, shao, wen
        QCOMPARE(text(w, "nameEdit"), QString("文学")); // still shown, now at the end
        click(w, "nextBitBtn");
        QCOMPARE(said(), QStringList{"这是最后一条记录"});
        click(w, "firstBitBtn");
        QCOMPARE(text(w, "codeEdit"), QString("3"));
        click(w, "nextBitBtn");
        QCOMPARE(text(w, "codeEdit"), QString("2"));
        // A click on row 2 of the sorted view selects 文学, code 1. The window and the selection
        // both follow the sorted row, not the stored order.
        emit view->clicked(view->model()->index(2, 0));
        QCOMPARE(text(w, "codeEdit"), QString("1"));
        QCOMPARE(view->selectionModel()->selectedRows().value(0).row(), 2);
    }

    // --- goods window

    void codeProposal_data() {
        // The number of books 文学-00001 up to 文学-NNNNN stored before the window opens.
        QTest::addColumn<int>("stored"); // books 文学-00001 .. stored
        QTest::addColumn<bool>("byShort");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("code");
        QTest::newRow("prefix never used") << 0 << false << true << "文学-00001";
        // With 41 stored, the next number is 42, padded to five digits.
        QTest::newRow("41 stored") << 41 << false << true << "文学-00042";
        QTest::newRow("by short code") << 0 << true << true << "WX-00001";
        // Not adding: the first stored book is shown, and choosing its category keeps its code
        // instead of proposing a new one.
        QTest::newRow("stored book keeps its code") << 3 << false << false << "文学-00001";
    }
    void codeProposal() {
        QFETCH(int, stored);
        QFETCH(bool, byShort);
        QFETCH(bool, adding);
        QFETCH(QString, code);
        for (int i = 1; i <= stored; ++i)
            book(QString("文学-%1").arg(i, 5, 10, QChar('0')), QString("书%1").arg(i));
        TWzdmform w;
        if (adding) click(w, "addBitBtn");
        w.findChild<QRadioButton*>(byShort ? "wzdml_shortRadioButton" : "wzdml_nameRadioButton")
            ->setChecked(true);
        // The unit box is emptied so the test can see the category's unit, 册, filled in when the
        // category is chosen.
        choice(w, "unitsBox")->setEditText({});
        choice(w, "wzdmlBox")->choose("文学");
        QCOMPARE(text(w, "wzdmEdit"), code);
        QCOMPARE(choice(w, "unitsBox")->currentText(), QString("册")); // the category's unit for an empty box
        QCOMPARE(said(), QStringList{});
    }

    void unknownCategoryOpensCategories() {
        TWzdmform w;
        click(w, "addBitBtn");
        // The timer must be armed before choose, because the category window opens modally inside
        // that call.
        const QString& title = closeNextModal();
        choice(w, "wzdmlBox")->choose("不存在");
        // The message comes first, and then the category window opens; the code box gets no
        // proposal.
        QCOMPARE(said(), QStringList{"请先在在商品类别菜单里中，该类别中输入简称"});
        QCOMPARE(title, QString("商品类别"));
        QCOMPARE(text(w, "wzdmEdit"), QString());
    }

    void priceLink_data() {
        QTest::addColumn<QStringList>("before"); // list, purchase, sale, rate in, rate show
        QTest::addColumn<int>("changed");
        QTest::addColumn<bool>("discountsDrive");
        QTest::addColumn<QStringList>("after");
        const int list = int(PriceChange::List), purchase = int(PriceChange::Purchase),
                  rateIn = int(PriceChange::RateIn);
        // 30 of 50 gives a purchase discount of 60, and 40 of 50 a sale discount of 80, because
        // prices drive discounts when discountsDrive is false.
        QTest::newRow("price gives discount") << QStringList{"50", "30", "40", "0", "0"} << purchase << false
                                              << QStringList{"50", "30", "40", "60", "80"};
        // With discounts driving, 75 % of 50 gives a purchase price of 37.5. The sale side, with
        // discount 0, stays 0.
        QTest::newRow("discount gives price") << QStringList{"50", "0", "0", "75", "0"} << rateIn << true
                                              << QStringList{"50", "37.5", "0", "75", "0"};
        // The same change with discountsDrive false touches nothing: a discount alone does not set
        // a price.
        QTest::newRow("discount ignored") << QStringList{"50", "0", "0", "75", "0"} << rateIn << false
                                          << QStringList{"50", "0", "0", "75", "0"};
        // With list price 0 no discount can be worked out, so both discounts become 0 while the
        // prices stay.
        QTest::newRow("list price 0") << QStringList{"0", "30", "40", "60", "80"} << list << false
                                      << QStringList{"0", "30", "40", "0", "0"};
        QTest::newRow("list price 0.00") << QStringList{"0.00", "30", "40", "60", "80"} << purchase << false
                                         << QStringList{"0.00", "30", "40", "0", "0"};
        // Empty text and text that is not a number, such as x or 1e, all become 0.
        QTest::newRow("empty and wrong boxes")
            << QStringList{"", "x", "", "", "1e"} << list << false << QStringList{"0", "0", "0", "0", "0"};
        // 1/3 and 2/3 of 100 are cut to four decimals: 33.3333 and 66.6667.
        QTest::newRow("four decimals, ties to even") << QStringList{"3", "1", "2", "0", "0"} << list << false
                                                     << QStringList{"3", "1", "2", "33.3333", "66.6667"};
    }
    void priceLink() {
        QFETCH(QStringList, before);
        QFETCH(int, changed);
        QFETCH(bool, discountsDrive);
        QFETCH(QStringList, after);
        const PriceBoxes b = linkPrices({before[0], before[1], before[2], before[3], before[4]},
                                        PriceChange(changed), discountsDrive);
        QCOMPARE((QStringList{b.list, b.purchase, b.sale, b.rateIn, b.rateShow}), after);
    }

    void windowLinksPricesAndShortCode() {
        TWzdmform w;
        click(w, "addBitBtn");
        edit(w, "wzmcEdit")->setText("图书资料 2");
        // The test expects TSZL2 from 图书资料 2: the space is dropped and the digit kept.
        QCOMPARE(text(w, "shortEdit"), QString("TSZL2"));
        edit(w, "all_priceEdit")->setText("50");
        edit(w, "priceEdit")->setText("30");
        // The purchase price 30 on list price 50 fills the purchase discount, 60.
        QCOMPARE(text(w, "rate_inEdit"), QString("60"));
        w.findChild<QRadioButton*>("rate_priceRadioButton")->setChecked(true);
        edit(w, "rate_inEdit")->setText("75");
        // Once the discount radio button is checked, a discount of 75 sets the purchase price to
        // 50 × 0.75 = 37.5.
        QCOMPARE(text(w, "priceEdit"), QString("37.5"));
    }

    void enterKey() {
        TWzdmform w;
        // A shown, active window is needed for focus and key events to reach the boxes.
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        click(w, "addBitBtn");
        edit(w, "wzdmEdit")->setFocus();
        QTest::keyClick(edit(w, "wzdmEdit"), Qt::Key_Return);
        // Return in the code box moves focus on to the category box.
        QCOMPARE(QApplication::focusWidget(), choice(w, "wzdmlBox")); // as Tab
        choice(w, "wzdmlBox")->setEditText("文学");
        QTest::keyClick(choice(w, "wzdmlBox"), Qt::Key_Return); // Enter picks the category
        // Return in the category box takes the typed category and proposes the first code for it.
        QCOMPARE(text(w, "wzdmEdit"), QString("文学-00001"));
        edit(w, "commentEdit")->setFocus();
        QTest::keyClick(edit(w, "commentEdit"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), button(w, "okBitBtn"));
        QCOMPARE(said(), QStringList{}); // Enter saves nothing by itself
    }

    // For each box the focus event reloads its items from the database, and the stored book's text
    // must survive the reload.
    void choiceBoxKeepsRecordText() {
        book("B-1", "红楼梦");
        TWzdmform w;
        for (const char* name : {"wzdmlBox", "unitsBox"}) {
            ChoiceBox* box = choice(w, name);
            const QString before = box->currentText();
            QVERIFY(!before.isEmpty());
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(box, &in);
            QCOMPARE(box->currentText(), before);
            // Two items in each box: the two categories and the two units inserted by init.
            QCOMPARE(box->count(), 2);
        }
    }

    void goodsSave_data() {
        QTest::addColumn<Boxes>("boxes");
        QTest::addColumn<QStringList>("messages");
        // Names the box the test expects empty after the refusal; an empty value means no box is
        // checked.
        QTest::addColumn<QString>("emptied"); // box emptied by the refusal
        // The smallest valid set of boxes; each row below changes only what it tests.
        const QMap<QString, QString> ok{{"wzdmEdit", "B-9"}, {"wzmcEdit", "新书"}, {"wzdmlBox", "文学"}};
        auto with = [&](const QMap<QString, QString>& changes) {
            QMap<QString, QString> m = ok;
            for (auto it = changes.cbegin(); it != changes.cend(); ++it)
                m.insert(it.key(), it.value());
            return m;
        };
        // The stored row expects no message after the question; the save adds a third book.
        QTest::newRow("stored") << ok << QStringList{} << "";
        // The price boxes of the window always hold numbers (the price link puts 0 into a wrong one).
        QTest::newRow("every check") << Boxes{{"wzdmEdit", ""},
                                              {"wzmcEdit", ""},
                                              {"wzdmlBox", ""},
                                              {"all_priceEdit", "a"},
                                              {"alarm_pointEdit", "d"}}
                                     << QStringList{"书号不能为空", "图书名称不能为空", "图书类别不能为空",
                                                    "请输入正确的库存告警点"}
                                     << "";
        // inf is refused even though it parses as a number.
        QTest::newRow("infinite alarm point")
            << with({{"alarm_pointEdit", "inf"}}) << QStringList{"请输入正确的库存告警点"} << "";
        QTest::newRow("discount above 100")
            << with({{"rate_inEdit", "120"}}) << QStringList{"折扣错,请检查"} << "";
        QTest::newRow("leading spaces")
            << with({{"wzdmEdit", " B-9"}, {"wzmcEdit", " 新书"}})
            << QStringList{"商品代码第一位不能为空", "商品名称第一位不能为空"} << "";
        // The code is emptied when it is already stored, so the user must type a new one.
        QTest::newRow("code stored") << with({{"wzdmEdit", "B-1"}}) << QStringList{"图书代码重复,请重新输入"}
                                     << "wzdmEdit";
        // Two stored books share this title and format, yet only one message appears.
        QTest::newRow("title and format stored twice")
            << with({{"wzmcEdit", "红楼梦"}, {"shapeEdit", "32开"}})
            << QStringList{"图书名称+规格重复,请重新输入"} << "wzmcEdit";
        QTest::newRow("same title, other format")
            << with({{"wzmcEdit", "红楼梦"}, {"shapeEdit", "16开"}}) << QStringList{} << "";
        // ISBN-1 is stored; isbn-1 clashes with it because the barcode test ignores case.
        QTest::newRow("barcode in other case")
            << with({{"txm_codeedit", "isbn-1"}}) << QStringList{"条形码重复，请输入正确的条形码"}
            << "txm_codeedit";
    }
    void goodsSave() {
        QFETCH(Boxes, boxes);
        QFETCH(QStringList, messages);
        QFETCH(QString, emptied);
        // Two books with the same title and format 32开. Only B-1 has a barcode.
        book("B-1", "红楼梦", "32开", "ISBN-1");
        book("B-2", "红楼梦", "32开");
        TWzdmform w;
        click(w, "addBitBtn");
        fill(w, boxes);
        rec->clear();
        click(w, "okBitBtn");
        // The question always comes first, followed by every failure the save found.
        QCOMPARE(said(), QStringList{"确定存盘么?"} + messages);
        QCOMPARE(rows("SELECT count(*) FROM wzdm"), messages.isEmpty() ? 3 : 2);
        if (!emptied.isEmpty()) QCOMPARE(text(w, qPrintable(emptied)), QString());
        if (messages.isEmpty()) {
            QCOMPARE(w.findChild<QLabel*>("all_numLabel")->text(), QString("图书总数：3"));
            QCOMPARE(w.findChild<QLabel*>("now_numLabel")->text(), QString("当前记录数：3"));
            // After a successful save the code box becomes read-only, like a stored book's.
            QVERIFY(edit(w, "wzdmEdit")->isReadOnly());
        }
    }

    void numberChecksOfTheSave() {
        // Calls the service directly, with no window, so no price link can turn wrong text into 0.
        Record r = GoodsService::defaults();
        r.insert("code", "B-9");
        r.insert("name", "新书");
        r.insert("type", "文学");
        // Text, and numbers that are not finite ("nan" would stay NaN for good in the database).
        for (const QString bad : {"x", "nan", "-inf", "1e309"}) {
            for (const char* c : {"all_price", "ck_inprice", "ck_show", "alarm_point", "rate_in", "rate_show"})
                r.insert(c, bad);
            QStringList messages;
            for (const Failure& f : GoodsService(db()).save(r, true))
                messages << f.message;
            QCOMPARE(messages,
                     (QStringList{"请输入正确的定价", "请输入正确的参考进价", "请输入正确的参考售价",
                                  "请输入正确的库存告警点", "请输入正确的预定税率", "请输入正确的预定折扣"}));
            // A refused save writes no row for any of the bad values.
            QCOMPARE(rows("SELECT count(*) FROM wzdm"), 0);
        }
        // Numbers no shop has (they would make stock values infinite): refused, each column named.
        for (const char* c : {"all_price", "ck_inprice", "ck_show", "alarm_point", "rate_in", "rate_show"})
            r.insert(c, "1e308");
        QStringList messages;
        for (const Failure& f : GoodsService(db()).save(r, true))
            messages << f.message;
        QCOMPARE(messages, (QStringList{"定价超出范围(最大10000000),不能存盘: 1e+308", "参考进价超出范围(最大10000000),不能存盘: 1e+308",
                                        "参考售价超出范围(最大10000000),不能存盘: 1e+308",
                                        "库存告警点超出范围(最大100000000),不能存盘: 1e+308",
                                        "进货折扣超出范围(最大10000),不能存盘: 1e+308", "销售折扣超出范围(最大10000),不能存盘: 1e+308",
                                        "折扣错,请检查"}));
        QCOMPARE(rows("SELECT count(*) FROM wzdm"), 0);
    }

    void refusedSaveStaysNew() {
        book("B-1", "红楼梦");
        TWzdmform w;
        click(w, "addBitBtn");
        fill(w, {{"wzdmEdit", "B-2"}, {"wzmcEdit", "红楼梦"}, {"wzdmlBox", "文学"}, {"all_priceEdit", "10"}});
        click(w, "okBitBtn");
        // B-2 with title 红楼梦 and the same empty format as B-1 duplicates B-1, so the title box is
        // emptied.
        QCOMPARE(text(w, "wzmcEdit"), QString());
        edit(w, "wzmcEdit")->setText("西游记");
        click(w, "okBitBtn");
        QCOMPARE(rows("SELECT count(*) FROM wzdm"), 2);
        QCOMPARE(db().scalar("SELECT name FROM wzdm WHERE code = 'B-1'").toString(), QString("红楼梦"));
        // The price typed before the refusal survives until the corrected save.
        QCOMPARE(db().scalar("SELECT all_price FROM wzdm WHERE code = 'B-2'").toDouble(), 10.0);
        QCOMPARE(rec->confirmAnswers.size(), 0);
        // Cancelling the confirmation stores nothing and leaves the window as it was.
        click(w, "addBitBtn");
        fill(w, {{"wzdmEdit", "B-3"}, {"wzmcEdit", "水浒传"}, {"wzdmlBox", "文学"}});
        // Declining the question leaves the new record, with its typed code, in the window.
        rec->confirmAnswers = {false};
        click(w, "okBitBtn");
        QCOMPARE(rows("SELECT count(*) FROM wzdm"), 2);
        QCOMPARE(text(w, "wzdmEdit"), QString("B-3"));
    }

    // 退出 saves only what was changed: unchanged, it asks nothing; changed, it asks and saves.
    void quittingSavesOnlyChanges() {
        book("B-1", "红楼梦");
        {
            TWzdmform w;
            w.show();
            click(w, "quitBitBtn");
            QVERIFY(!w.isVisible());
            QCOMPARE(said(), QStringList());
        }
        TWzdmform w;
        w.show();
        edit(w, "all_priceEdit")->setText("12");
        click(w, "quitBitBtn");
        QCOMPARE(said(), QStringList{"确定存盘么?"});
        QCOMPARE(db().scalar("SELECT all_price FROM wzdm WHERE code = 'B-1'").toDouble(), 12.0);
    }

    // B-1 has a format and no barcode, and neither book has a stored short code.
    void navigationAndStoredBook() {
        book("B-1", "红楼梦", "32开");
        book("B-2", "西游记");
        TWzdmform w;
        QCOMPARE(w.findChild<QLabel*>("all_numLabel")->text(), QString("产品目录总数：2"));
        QCOMPARE(text(w, "wzdmEdit"), QString("B-1"));
        QVERIFY(edit(w, "wzmcEdit")->isReadOnly());
        QVERIFY(edit(w, "shapeEdit")->isReadOnly());
        QVERIFY(!edit(w, "txm_codeedit")->isReadOnly()); // empty: may still be filled in
        QCOMPARE(text(w, "shortEdit"), QString());       // the stored short code, not one made on showing
        click(w, "priorSpeedButton");
        click(w, "nextBitBtn");
        click(w, "nextBitBtn");
        // prior on the first row and next on the last row each give one message; the second next
        // moves to B-2.
        QCOMPARE(said(), (QStringList{"这是第一条记录", "这是最后一条记录"}));
        QCOMPARE(w.findChild<QLabel*>("now_numLabel")->text(), QString("当前记录数：2"));
        // Editing a stored book rewrites that book only.
        edit(w, "informationEdit")->setText("人民文学出版社供货");
        click(w, "okBitBtn");
        QCOMPARE(db().scalar("SELECT information FROM wzdm WHERE code = 'B-2'").toString(),
                 QString("人民文学出版社供货"));
        // Editing B-2 adds no row.
        QCOMPARE(rows("SELECT count(*) FROM wzdm"), 2);
    }

    void deleteGoods() {
        book("B-1", "红楼梦");
        book("B-2", "西游记");
        db().exec("INSERT INTO in_all (code, wz_code, wz_num) VALUES ('X-1', 'B-1', 1)");
        db().exec("INSERT INTO buy1_all (code, wz_code, wz_num) VALUES ('P-1', 'B-2', 1)");
        TWzdmform w;
        QVERIFY(!button(w, "deleteBitBtn")->isEnabled());
        QVERIFY(!GoodsService(db()).remove("B-1"));
        click(w, "nextBitBtn");
        // B-1 appears on an in_all row and cannot be deleted; B-2 appears only on a buy1_all row,
        // so deleting it is allowed.
        QVERIFY(button(w, "deleteBitBtn")->isEnabled()); // named only on a purchase order
        click(w, "deleteBitBtn");
        QCOMPARE(rows("SELECT count(*) FROM wzdm"), 1);
        // After the deletion the window moves to the remaining book, and the total falls to 1.
        QCOMPARE(text(w, "wzdmEdit"), QString("B-1"));
        QCOMPARE(w.findChild<QLabel*>("all_numLabel")->text(), QString("图书总数：1"));
    }

    void rightsOfThisClient_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("saves");
        QTest::newRow("query only") << "查询" << false;
        QTest::newRow("entry") << "录入" << true;
    }
    void rightsOfThisClient() {
        QFETCH(QString, kind);
        QFETCH(bool, saves);
        book("B-1", "红楼梦");
        // userunit.username names the super user; this client's operator is 张三.
        db().exec(
            "INSERT INTO empowers (code, name, menu1, menu2, empowers) VALUES ('1', '张三', 'x', 'wzdm', ?)",
            {kind});
        as("张三");
        TWzdmform w;
        // Add, save and import all follow the same right.
        for (const char* b : {"addBitBtn", "okBitBtn", "in_dataBitBtn"})
            QCOMPARE(button(w, b)->isEnabled(), saves);
        edit(w, "informationEdit")->setText("改过");
        click(w, "quitBitBtn");
        // Without the entry right, quitting neither asks nor stores the changed information.
        QCOMPARE(said(), saves ? QStringList{"确定存盘么?"} : QStringList{});
        QCOMPARE(db().scalar("SELECT information FROM wzdm").toString(), saves ? QString("改过") : QString());
    }

    // --- add and search windows

    void addWindowHandsBackCode() {
        book("B-1", "红楼梦");
        // The code file holds OLD, so the test can tell whether the window wrote it.
        handoff::writeLine("code.txt", "OLD");
        TWzdm_addform w;
        // The add window has no navigation buttons.
        QVERIFY(w.findChild<QPushButton*>("nextBitBtn") == nullptr);
        fill(w, {{"wzdmEdit", "B-1"}, {"wzmcEdit", "三国演义"}, {"wzdmlBox", "文学"}});
        click(w, "okBitBtn");
        // The duplicate code B-1 is refused, code.txt keeps OLD and the dialog is rejected.
        QCOMPARE(handoff::readLines("code.txt"), QStringList{"OLD"});
        QCOMPARE(w.result(), int(QDialog::Rejected));
        edit(w, "wzdmEdit")->setText("B-7");
        click(w, "okBitBtn");
        QCOMPARE(handoff::readLines("code.txt"), QStringList{"B-7"});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The accepted save hands back B-7 and stores a short code made from the title 三国演义.
        QCOMPARE(db().scalar("SELECT short FROM wzdm WHERE code = 'B-7'").toString(), QString("SGYY"));
    }

    void searchWindow() {
        book("B-1", "红楼梦");
        book("X-2", "西游记");
        TWzdm_cxform w;
        // The first find has an empty box and gives the first message; 无此书 matches nothing and
        // gives the second.
        click(w, "findBitBtn");
        edit(w, "findEdit")->setText("无此书");
        click(w, "findBitBtn");
        // Lower-case x- finds X-2, so the search ignores case.
        edit(w, "findEdit")->setText("x-");
        click(w, "findBitBtn");
        QCOMPARE(said(), (QStringList{"请输入要查找的代码", "没有符合条件的数据"}));
        QCOMPARE(text(w, "wzdmEdit"), QString("X-2"));
        QVERIFY(edit(w, "wzdmEdit")->isReadOnly());
        rec->clear();
        choice(w, "wzdmlBox")->setEditText("");
        edit(w, "priceEdit")->setText("y");
        click(w, "okBitBtn");
        // The empty category and the wrong price are both set, yet only the category message
        // appears.
        QCOMPARE(said(), QStringList{"商品类别不能为空"}); // stops at the first failure
        choice(w, "wzdmlBox")->setEditText("少儿");
        edit(w, "priceEdit")->setText("12");
        click(w, "okBitBtn");
        QCOMPARE(db().scalar("SELECT type FROM wzdm WHERE code = 'X-2'").toString(), QString("少儿"));
        // In this window the price box is stored as ck_inprice.
        QCOMPARE(db().scalar("SELECT ck_inprice FROM wzdm WHERE code = 'X-2'").toDouble(), 12.0);
    }

    // --- CSV

    void goodsCsvRoundTrip() {
        book("B-1", "红楼梦", "32开", "9787020002207");
        book("B-2", "西游记");
        // The commas in area and auther test how a field in the middle and the last field survive
        // the export.
        db().exec("UPDATE wzdm SET ck_inprice = 1, area = '人民文学,北京', num1 = 20, auther = '吴承恩,等' "
                  "WHERE code = 'B-2'");
        const QString file = QDir(t->dir()).filePath("goods.csv");
        TWzdmform w;
        // The file dialog answer has no extension, so the export writes goods.csv.
        rec->fileAnswers = {QDir(t->dir()).filePath("goods")}; // no extension given: ".csv" is added
        click(w, "out_dataBitBtn");
        QCOMPARE(said(), QStringList{"数据导出完毕"});
        const QStringList lines = gbk::decodeLines([&] {
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }());
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0],
                 QString("图书代码,图书名称,图书类别,简称,开本/尺寸,计量单价,版别,定价,销售折扣,进货折扣,"
                         "库存告警点,供货信息,用户注解,条形码,包型,参考进价,参考售价,作者"));
        // The barcode, field 13, is written with a leading T; the import below removes it again.
        QCOMPARE(lines[1].split(',')[13], QString("T9787020002207"));

        db().exec("DELETE FROM wzdm");
        rec->clear();
        rec->fileAnswers = {file};
        click(w, "in_dataBitBtn");
        QCOMPARE(said(), QStringList{"数据导入完毕"});
        QCOMPARE(text(w, "wzdmEdit"), QString("B-1"));
        QCOMPARE(db().scalar("SELECT txm_code FROM wzdm WHERE code = 'B-1'").toString(),
                 QString("9787020002207"));
        // A comma inside a field would shift the fields after it and becomes a space; the author is the last
        // field, read with the rest of the line, and keeps its commas.
        QCOMPARE(db().scalar("SELECT area FROM wzdm WHERE code = 'B-2'").toString(), QString("人民文学 北京"));
        QCOMPARE(db().scalar("SELECT num1 FROM wzdm WHERE code = 'B-2'").toDouble(), 20.0);
        QCOMPARE(db().scalar("SELECT auther FROM wzdm WHERE code = 'B-2'").toString(), QString("吴承恩,等"));
        // Reference prices follow list price and discounts: 59.7 x 60 % and 59.7 x 80 %.
        QCOMPARE(db().scalar("SELECT ck_inprice FROM wzdm WHERE code = 'B-2'").toDouble(), 35.82);
        QCOMPARE(db().scalar("SELECT ck_show FROM wzdm WHERE code = 'B-2'").toDouble(), 47.76);
        // The file itself was read: no copy beside it.
        QCOMPARE(QDir(t->dir()).entryList({"goods*"}), QStringList{"goods.csv"});
        // Again: every code is stored, nothing added.
        const ImportResult again = importCsv_goods(db(), file);
        QCOMPARE(again.imported, 0);
        QCOMPARE(again.skipped, 2);
    }

    void goodsCsvLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("imported"); // -1: the file is refused, nothing stored
        // stored gives name, type, author, list price, pack size and barcode, the last read back
        // without its T.
        QTest::addColumn<QStringList>("stored"); // name, type, auther, all_price, num1, txm_code
        QTest::newRow("missing fields")
            << "B-1,红楼梦,文学" << 1 << QStringList{"红楼梦", "文学", "", "0", "0", ""};
        // The author field takes everything after the 17th comma, so 曹雪芹,高鹗 stays whole; t123
        // loses its lower-case t.
        QTest::newRow("commas in the author")
            << "B-1,红楼梦,文学,,,,,30,,,,,,t123,,,,曹雪芹,高鹗" << 1
            << QStringList{"红楼梦", "文学", "曹雪芹,高鹗", "30", "0", "123"};
        QTest::newRow("empty numbers are 0") << "B-1,红楼梦,文学,HLM,32开,册,人文,,,,,,,,,,," << 1
                                             << QStringList{"红楼梦", "文学", "", "0", "0", ""};
        // -1 rows: one bad number refuses the whole file, which throws instead of skipping the
        // line.
        QTest::newRow("price not a number") << "B-1,红楼梦,文学,,,,,三十,,,,,,,,,," << -1 << QStringList{};
        QTest::newRow("price nan") << "B-1,红楼梦,文学,,,,,nan,,,,,,,,,," << -1 << QStringList{};
        QTest::newRow("alarm point infinite") << "B-1,红楼梦,文学,,,,,30,,,-inf,,,,,,," << -1 << QStringList{};
        QTest::newRow("pack size overflows") << "B-1,红楼梦,文学,,,,,30,,,,,,,1e309,,," << -1 << QStringList{};
        QTest::newRow("price no shop has") << "B-1,红楼梦,文学,,,,,1e308,,,,,,,,,," << -1 << QStringList{};
        // A line with no code is skipped rather than refused.
        QTest::newRow("no code") << ",红楼梦,文学" << 0 << QStringList{};
        QTest::newRow("no comma") << "B-1" << 0 << QStringList{};
        // A 200000-character title is stored whole.
        QTest::newRow("very long line")
            << "B-1," + QString(200000, QChar(u'书')) + ",文学" << 1
            << QStringList{QString(200000, QChar(u'书')), "文学", "", "0", "0", ""};
    }
    void goodsCsvLines() {
        QFETCH(QString, line);
        QFETCH(int, imported);
        QFETCH(QStringList, stored);
        const QString file = QDir(t->dir()).filePath("in.csv");
        // The header is built from csvTitles, so only the data line varies.
        writeFile(file, gbk::encodeLines({GoodsService::csvTitles().join(','), line}));
        if (imported < 0) {
            try {
                importCsv_goods(db(), file);
                QFAIL("a number field holding text was imported");
            } catch (const Error& e) {
                QVERIFY2(e.text().startsWith("第2行的") && e.text().endsWith("请改正后再导入,没有导入任何数据"), qPrintable(e.text()));
            }
            QCOMPARE(db().scalar("SELECT count(*) FROM wzdm").toInt(), 0);
            return;
        }
        const ImportResult r = importCsv_goods(db(), file);
        QCOMPARE(r.imported, imported);
        // One data line, so every line not imported is skipped.
        QCOMPARE(r.skipped, 1 - imported);
        if (!imported) return;
        QSqlQuery q =
            db().exec("SELECT name, type, auther, all_price, num1, txm_code, all_price IS NULL FROM wzdm");
        QVERIFY(q.next());
        QCOMPARE((QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              numberText(q.value(3).toDouble()), numberText(q.value(4).toDouble()),
                              q.value(5).toString()}),
                 stored);
        // The last column shows that list price is 0 and not NULL when the field is missing.
        QCOMPARE(q.value(6).toInt(), 0); // 0, not NULL
    }

    void badFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong header")
            << gbk::encodeLines({"商品类别名称,x", "B-1,红楼梦,文学"}) << "你导入的文件的格式不正确";
        QTest::newRow("utf-8") << QString("图书代码,图书名称\r\nB-1,红楼梦\r\n").toUtf8()
                               << "文件是UTF-8编码,请另存为GBK(ANSI)编码后再导入";
    }
    void badFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString file = QDir(t->dir()).filePath("bad.csv");
        writeFile(file, bytes);
        TWzdmform w;
        rec->fileAnswers = {file};
        click(w, "in_dataBitBtn");
        QCOMPARE(said(), QStringList{message});
        QCOMPARE(rows("SELECT count(*) FROM wzdm"), 0);
        // Called directly, the import throws Error for a bad file and FileError for a missing one.
        QVERIFY_THROWS_EXCEPTION(Error, importCsv_goods(db(), file));
        QVERIFY_THROWS_EXCEPTION(FileError, importCsv_goods(db(), file + ".missing"));
    }

    void categoryCsvRoundTrip() {
        db().exec("UPDATE wzdml SET remark = '古今,中外' WHERE code = '1'");
        const QString file = QDir(t->dir()).filePath("cat.csv");
        // Returns the number of categories written, here the two from init.
        QCOMPARE(exportCsv_categories(db(), file), 2);
        db().exec("DELETE FROM wzdml WHERE code = '1'");
        QFile f(file);
        QVERIFY(f.open(QIODevice::Append));
        // Code 9 reuses the stored name 少儿; code 8 has a remark with a comma.
        f.write(
            gbk::encodeLines({"9,少儿,SE,本,", "8,历史,LS,册,一,二"})); // name stored; remark with a comma
        f.close();
        const ImportResult r = importCsv_categories(db(), file);
        QCOMPARE(r.imported, 2);
        // Of the four lines, code 1 and code 8 are imported, while code 2 (already stored) and
        // code 9 (name stored) are skipped.
        QCOMPARE(r.skipped, 2); // code 2 stored, name 少儿 stored
        // The remark was the last field of the exported line, so its comma survives the round
        // trip.
        QCOMPARE(db().scalar("SELECT remark FROM wzdml WHERE code = '1'").toString(), QString("古今,中外"));
        QCOMPARE(db().scalar("SELECT remark FROM wzdml WHERE code = '8'").toString(), QString("一,二"));
    }

    void hundredThousandGoodsLines() {
        QStringList lines{GoodsService::csvTitles().join(',')};
        lines.reserve(100001);
        // Codes are B0000000 to B0099999, and list prices cycle from 10 to 59.
        for (int i = 0; i < 100000; ++i)
            lines << QString("B%1,图书%1,文学,TS,32开,册,人民文学出版社,%2,80,60,5,,,T978%1,20,,,作者%1")
                         .arg(i, 7, 10, QChar('0'))
                         .arg(10 + i % 50);
        const QString file = QDir(t->dir()).filePath("big.csv");
        writeFile(file, gbk::encodeLines(lines));
        // B0000007 is stored first, so exactly one line is skipped and the table ends with 100000
        // rows.
        book("B0000007", "已有");
        int calls = 0;
        QElapsedTimer timer;
        timer.start();
        // The progress callback always receives the total line count and must be called more than
        // ten times.
        const ImportResult r = importCsv_goods(db(), file, [&](int, int total) {
            ++calls;
            QCOMPARE(total, 100000);
        });
        const qint64 ms = timer.elapsed();
        QFETCH_GLOBAL(QString, engine);
        qInfo("import of 100000 goods lines on %s: %lld ms", qPrintable(engine), ms);
        QCOMPARE(r.imported, 99999);
        QCOMPARE(r.skipped, 1);
        QVERIFY(calls > 10);
        // The import must take under 60 seconds; the time is logged per engine.
        QVERIFY2(ms < 60000, qPrintable(QString::number(ms)));
        QCOMPARE(rows("SELECT count(*) FROM wzdm"), 100000);
        // The book stored before gets its reference prices from list price and discounts too.
        QCOMPARE(db().scalar("SELECT ck_inprice FROM wzdm WHERE code = 'B0000007'").toDouble(), 35.82);
        // For i = 11 the list price is 10 + 11 % 50 = 21, and 21 × 60 % = 12.6.
        QCOMPARE(db().scalar("SELECT ck_inprice FROM wzdm WHERE code = 'B0000011'").toDouble(),
                 12.6); // 21 x 60 %
    }

    // --- print

    void goodsListPrint() {
        TWzdmform w;
        click(w, "printBitBtn");
        // With no goods the print is refused with a message.
        QCOMPARE(said(), QStringList{"没有数据，不能打印"});

        book("B-1", "红楼梦", "32开", "9787020002207");
        db().exec("UPDATE wzdm SET short = 'HLM', ck_inprice = 11.11 WHERE code = 'B-1'");
        GoodsService s(db());
        const QString pdf = QDir(t->dir()).filePath("goods.pdf");
        // Prints straight to PDF from the service's report and rows, without the window, so the
        // text can be searched.
        printing::printToPdf(GoodsService::listReport(s.company()), s.listRows(), pdf);
        const QString out = test::pdfText(pdf);
        for (const char* s :
             {"新华书店商品资料", "作者", "定价", "曹雪芹", "59.70", "9787020002207", "页码 1"})
            QVERIFY2(out.contains(QString::fromUtf8(s)), s);
        QVERIFY(!out.contains("HLM"));   // the author column shows the author
        QVERIFY(!out.contains("11.11")); // and the price column the list price
    }
};

QTEST_MAIN(TestGoods)
#include "tst_goods.moc"
