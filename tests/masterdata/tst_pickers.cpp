/*
 * Tests the master-data picker windows against a fresh test database for each engine. Each test
 * seeds regions, goods categories, suppliers and one customer, opens a picker directly or through
 * pickCodes, and reads the picked codes back from the code.txt handoff file. Modal windows are
 * driven by onModal, which must be queued before the call that enters exec(). Nested onModal calls
 * script a picker that opens an add window of its own. The goods picker TwzdmselForm3 is checked
 * for 30-row paging, ticks, filters, stock figures and sorted grids.
 */
#include "commands.h"
#include "db.h"
#include "goodsforms.h"
#include "goodspartners.h"
#include "grids.h"
#include "handoff.h"
#include "messageservice.h"
#include "pickerforms.h"
#include "tdm1.h"
#include "testdb.h"
#include "widgets.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace kolva;
using test::click;
using namespace kolva::masterdata;

namespace {
// Lines left in code.txt by the last picker; the tests read an empty list as nothing handed back.
QStringList codeFile() {
    return handoff::readLines("code.txt");
}

// Runs work on the next modal window (the dialog a modal exec() is about to show).
void onModal(std::function<void(QWidget&)> work) {
    // A zero-delay single shot fires once the event loop runs again, which is inside the exec()
    // the caller starts next; if no modal widget is active by then, the work is dropped.
    QTimer::singleShot(0, [work] {
        if (QWidget* w = QApplication::activeModalWidget()) work(*w);
    });
}

// Reads the text of one column for every row, in the model's own row order, so filters and sort
// order can be compared as whole lists.
QStringList column(QAbstractItemModel* m, int col) {
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, col).data().toString();
    return out;
}
} // namespace

// init() gives every test its own database, data module and message recorder. cleanup() releases
// them in reverse order, so the recorder and the data module go before the database they were
// attached to.
class TestPickers : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    std::unique_ptr<Tdm1> dm;
    // Catches the messages the forms show; said() returns them in the order they were shown, which
    // goodsPages relies on.
    std::unique_ptr<ui::MessageRecorder> rec;

    Db& db() { return t->db(); }
    QStringList said() const { return rec->said(); }
    // Inserts n literature books with zero-padded three-digit codes: i = 7 gives code B007 and
    // name 书7, and i = 31 gives B031.
    void books(int n) {
        for (int i = 1; i <= n; ++i)
            db().exec("INSERT INTO wzdm (code, name, type, shape, units, short) VALUES (?, ?, '文学', "
                      "'32开', '册', 'S')",
                      {QString("B%1").arg(i, 3, 10, QChar('0')), QString("书%1").arg(i)});
    }
    // cell() returns an empty string where the grid has no item, which is how the tests spot the
    // blank rows below the last record of a page.
    QTableWidget* grid(QWidget& w) { return w.findChild<QTableWidget*>("wzdmGrid"); }
    QString cell(QWidget& w, int row, int col) {
        QTableWidgetItem* i = grid(w)->item(row, col);
        return i ? i->text() : QString();
    }
    QString label(QWidget& w, const char* name) { return w.findChild<QLabel*>(name)->text(); }

private slots:
    // Global data rows, one per database engine, so every test runs once per engine and init()
    // picks the engine up with QFETCH_GLOBAL.
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() { registerGoodsPartnerWindows(); }

    // Supplier full names are seeded so that two of the three share region 华东 and each starts with
    // a different pinyin syllable. This gives the ordering and region filter checks distinct
    // expected lists.
    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        db().exec("INSERT INTO userunit (userunit, superuser) VALUES ('新华书店', '超级用户')");
        db().exec("INSERT INTO region (region) VALUES ('华东'), ('华北'), ('东北')");
        db().exec("INSERT INTO wzdml (code, name, short, unit) VALUES ('1', '文学', 'WX', '册'), ('2', "
                  "'少儿', 'SE', '本')");
        db().exec(
            "INSERT INTO gfdm (code, unitname, address, region) VALUES ('C00001', '商务印书馆', "
            "'北京王府井', '华北'), "
            "('C00002', '上海译文出版社', '上海', '华东'), ('C00003', '安徽文艺出版社', '合肥', '华东')");
        db().exec("INSERT INTO xfdm (code, unitname, region) VALUES ('C00001', '读者甲', '华东')");
        handoff::writeLine("name.txt", "超级用户");
        dm = std::make_unique<Tdm1>();
        dm->attach(t->connect());
        rec = std::make_unique<ui::MessageRecorder>();
    }
    void cleanup() {
        rec.reset();
        dm.reset();
        t.reset();
    }

    void supplierPick() {
        // The stale code must be wiped even when the pick is cancelled, as the second comparison
        // below checks.
        handoff::writeLine("code.txt", "C00009"); // an earlier answer
        onModal([](QWidget& w) { click(w, "cancelBitBtn"); });
        // The cancel click was queued by onModal above, so it runs inside the modal loop that
        // pickCodes starts.
        QCOMPARE(pickCodes("TgfdmselForm", nullptr), QStringList{});
        QCOMPARE(codeFile(), QStringList{});

        TgfdmselForm w;
        QCOMPARE(w.windowTitle(), QString("供应商选择 "));
        auto* model = w.findChild<QTableView*>("DBGrid1")->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("供方代码"));
        // Ordered by full name, pinyin order.
        QCOMPARE(column(model, 1),
                 (QStringList{"安徽文艺出版社", "商务印书馆", "上海译文出版社"})); // shāng before shàng
        // A supplier is found by its pinyin initials as well, in any case.
        db().exec("UPDATE gfdm SET short = 'SWYSG' WHERE code = 'C00001'");
        w.findChild<QLineEdit*>("findEdit")->setText("swysg");
        QCOMPARE(column(model, 0), QStringList{"C00001"});
        w.findChild<QLineEdit*>("findEdit")->setText("王府");
        QCOMPARE(column(model, 0), QStringList{"C00001"});
        w.findChild<QLineEdit*>("findEdit")->clear(); // emptying the box keeps the list
        QCOMPARE(column(model, 0), QStringList{"C00001"});
        // Focus-ins are sent directly, without any real focus change; the box must end with the
        // three rows of the region table, not six.
        auto* region = w.findChild<ChoiceBox*>("regionBox");
        for (int i = 0; i < 2; ++i) {
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(region, &in);
        }
        QCOMPARE(region->count(), 3); // each region once, however often the box is entered
        region->choose("华东");
        // Choosing a region filters by region alone, so C00001 in 华北 drops out. The two 华东
        // suppliers stay in the name order checked earlier, 安徽 before 上海.
        QCOMPARE(column(model, 0), (QStringList{"C00003", "C00002"}));
        // Row 1 of that filtered list is C00002, so OK hands back exactly that code and accepts
        // the dialog.
        w.findChild<QTableView*>("DBGrid1")->selectRow(1);
        click(w, "okBitBtn");
        QCOMPARE(codeFile(), QStringList{"C00002"});
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // Picks and ticks act on the rows as the sorted grid shows them.
    void picksFollowTheSortedGrid() {
        TgfdmselForm w;
        auto* view = w.findChild<QTableView*>("DBGrid1");
        // Sorting by the code column puts C00001 first, whereas the default name order has C00003
        // first; the pick must follow what is shown.
        test::clickTitle(view, 0);
        QCOMPARE(test::shownColumn(view, 0), (QStringList{"C00001", "C00002", "C00003"}));
        view->selectRow(0);
        click(w, "okBitBtn");
        QCOMPARE(codeFile(), QStringList{"C00001"});

        books(5);
        TwzdmselForm3 goods;
        test::clickTitle(grid(goods), 1);
        test::clickTitle(grid(goods), 1); // a second click: descending
        QCOMPARE(cell(goods, 0, 1), QString("B005"));
        QCOMPARE(cell(goods, 5, 1), QString()); // the empty rows of the page stay below
        // Rows 0 and 4 of the descending grid are B005 and B001; column 0 of a ticked row shows √,
        // and OK returns the codes in the grid's order.
        emit grid(goods)->cellClicked(0, 2);
        emit grid(goods)->cellClicked(4, 2);
        QCOMPARE(cell(goods, 4, 0), QString("√"));
        click(goods, "okBitBtn");
        QCOMPARE(codeFile(), (QStringList{"B005", "B001"}));
    }

    void addFromCustomerPick() {
        // The inner onModal is queued only when the picker's callback runs, so it targets the add
        // window that addBitBtn opens, not the picker.
        onModal([](QWidget& picker) {
            onModal([](QWidget& add) {
                add.findChild<QLineEdit*>("unitnameEdit")->setText("读者乙");
                click(add, "okBitBtn");
            });
            click(picker, "addBitBtn");
        });
        // The new customer is numbered after the seeded C00001, and the picker returns it at once
        // with no OK click.
        QCOMPARE(pickCodes("TxfdmselForm", nullptr), QStringList{"C00002"});
        QCOMPARE(db().scalar("SELECT unitname FROM xfdm WHERE code = 'C00002'").toString(),
                 QString("读者乙"));
    }

    // With 30 rows to a page, both 0 and 30 books fit on one page, and Next only shows a message;
    // 31 books make two pages with one row on the second.
    void goodsPages_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QStringList>("nextSays");
        QTest::addColumn<int>("secondPageRows");
        QTest::newRow("none") << 0 << "共1页" << QStringList{"没有记录"} << 0;
        QTest::newRow("30") << 30 << "共1页" << QStringList{"这是最后一页"} << 0;
        QTest::newRow("31") << 31 << "共2页" << QStringList{} << 1;
    }
    void goodsPages() {
        QFETCH(int, count);
        QFETCH(QString, pages);
        QFETCH(QStringList, nextSays);
        QFETCH(int, secondPageRows);
        books(count);
        TwzdmselForm3 w;
        QCOMPARE(w.windowTitle(), QString("选择商品"));
        QCOMPARE(grid(w)->rowCount(), 30);
        QCOMPARE(grid(w)->horizontalHeaderItem(5)->text(), QString("库存数量"));
        QCOMPARE(label(w, "page_alllabel"), pages);
        QCOMPARE(label(w, "page_nowlabel"), QString("第1页"));
        click(w, "nextBitBtn");
        QCOMPARE(said(), nextSays);
        // From page 2, Next reports the last page, the first Prior goes back to page 1 without a
        // message, and the second Prior reports the first page. Only those two messages are
        // recorded.
        if (secondPageRows) {
            QCOMPARE(label(w, "page_nowlabel"), QString("第2页"));
            QCOMPARE(cell(w, 0, 1), QString("B031"));
            QCOMPARE(cell(w, 1, 1), QString());
            click(w, "nextBitBtn");
            click(w, "priorBitBtn");
            click(w, "priorBitBtn");
            QCOMPARE(said(), (QStringList{"这是最后一页", "这是第一页"}));
        }
    }

    // 45 books make page 1 B001–B030 and page 2 B031–B045.
    void goodsTicks() {
        books(45);
        handoff::writeLine("code.txt", "OLD");
        TwzdmselForm3 w;
        // Opening the picker clears code.txt at once, before anything is picked.
        QCOMPARE(codeFile(), QStringList{});
        click(w, "okBitBtn");
        QCOMPARE(said(), QStringList{"没有选择商品"});
        QVERIFY(w.result() != QDialog::Accepted);
        emit grid(w)->cellClicked(0, 2); // ticked on page 1, then left
        click(w, "nextBitBtn");
        // On page 2, rows 14, 3 and 0 are B045, B034 and B031. The result comes out in row order,
        // not click order, and the tick left behind on page 1 is not in it.
        for (int row : {14, 3, 0, 7, 7})
            emit grid(w)->cellClicked(row, 1); // 7 twice: ticked and unticked
        QCOMPARE(cell(w, 3, 0), QString("√"));
        click(w, "okBitBtn");
        QCOMPARE(codeFile(), (QStringList{"B031", "B034", "B045"}));
        QCOMPARE(w.result(), int(QDialog::Accepted));

        // A new picker starts on page 1 with nothing ticked; select-all then select-none must
        // leave no tick, so only row 29, B030, is picked.
        TwzdmselForm3 again;
        click(again, "allBitBtn");
        click(again, "noallBitBtn");
        emit grid(again)->cellClicked(29, 0);
        click(again, "okBitBtn");
        QCOMPARE(codeFile(), QStringList{"B030"});
    }

    void goodsFilters() {
        books(3);
        db().exec("INSERT INTO wzdm (code, name, type, txm_code, short) VALUES ('K-1', '小王子', '少儿', "
                  "'9787020', 'XWZ')");
        TwzdmselForm3 w;
        // Only K-1 is in category 少儿, so the second row stays blank.
        w.findChild<ChoiceBox*>("wzdmlBox")->choose("少儿");
        QCOMPARE(cell(w, 0, 1), QString("K-1"));
        QCOMPARE(cell(w, 1, 1), QString());
        // A find text matches the short code, a barcode prefix or a code prefix, in any case.
        // "b00" lists B001 first even though that book is in 文学, not the chosen 少儿.
        for (const char* text : {"xwz", "97870", "b00"}) {
            w.findChild<QLineEdit*>("findEdit")->setText(text);
            QCOMPARE(cell(w, 0, 1), QString(text == QLatin1String("b00") ? "B001" : "K-1"));
        }
        QCOMPARE(label(w, "page_nowlabel"), QString("第1页"));
    }

    // With ck.txt naming 门市, only that store's stock is shown. Without it, B001 still shows 12
    // rather than 12 + 3, and B002 shows its only record, 7.5.
    void goodsStock_data() {
        QTest::addColumn<QString>("store");     // ck.txt; "-" for no file
        QTest::addColumn<QStringList>("stock"); // B001, B002, B003
        QTest::newRow("document warehouse") << "门市" << QStringList{"12", "0", "0"};
        QTest::newRow("no warehouse") << "-" << QStringList{"12", "7.5", "0"};
    }
    void goodsStock() {
        QFETCH(QString, store);
        QFETCH(QStringList, stock);
        books(3);
        db().exec(
            "INSERT INTO kc_name_all (code1, store, num) VALUES ('B001', '门市', 12), ('B001', '总库', 3), "
            "('B002', '总库', 7.5)");
        // Both handoff files are removed first, so a file left by an earlier data row cannot
        // choose the store. The final check then proves the picker wrote code1.txt itself.
        handoff::remove("ck.txt");
        handoff::remove("code1.txt");
        if (store != "-") handoff::writeLine("ck.txt", store);
        TwzdmselForm3 w;
        QCOMPARE((QStringList{cell(w, 0, 5), cell(w, 1, 5), cell(w, 2, 5)}), stock);
        QVERIFY(handoff::exists("code1.txt"));
    }

    void addFromGoodsPick() {
        // The add window is filled with a new code, a name and a category typed into the box, and
        // saved. The picker then hands back the new code N-1.
        onModal([](QWidget& picker) {
            onModal([](QWidget& add) {
                add.findChild<QLineEdit*>("wzdmEdit")->setText("N-1");
                add.findChild<QLineEdit*>("wzmcEdit")->setText("新书");
                add.findChild<ChoiceBox*>("wzdmlBox")->setEditText("文学");
                click(add, "okBitBtn");
            });
            click(picker, "addBitBtn");
        });
        QCOMPARE(pickCodes("TwzdmselForm3", nullptr), QStringList{"N-1"});
        // The add window closed without saving: nothing handed back.
        onModal([](QWidget& picker) {
            onModal([](QWidget& add) { click(add, "cancelBitBtn"); });
            click(picker, "addBitBtn");
        });
        QCOMPARE(pickCodes("TwzdmselForm3", nullptr), QStringList{});
    }
};

// QTEST_MAIN builds a QApplication, which the picker windows need.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
