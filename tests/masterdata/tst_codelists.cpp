/*
 * Tests the windows and helpers that keep the shop's code lists: grid lists such as units,
 * regions, currencies, payment methods and the choice lists, record windows for departments and
 * warehouses, and the company window. Each test function runs once per engine on a fresh database
 * that init builds with the schema, one userunit row, a Tdm1 attached to its own connection and a
 * MessageRecorder, with the super user as operator. The recorder captures every message and hands
 * out the confirm and file-dialog answers a test queues, in order. Tests click named buttons or
 * set model data, then check the stored rows and what was said.
 */
#include "basecheck.h"
#include "codelistboxes.h"
#include "codelistexchange.h"
#include "codelistmodel.h"
#include "codelists.h"
#include "commands.h"
#include "companyform.h"
#include "db.h"
#include "errors.h"
#include "gbk.h"
#include "grids.h"
#include "handoff.h"
#include "messageservice.h"
#include "tdm1.h"
#include "testdb.h"
#include "widgets.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace kolva;
using test::button;
using test::click;
using test::edit;
using test::writeFile;

namespace {

} // namespace

// The three fields live for one test function: init creates them, cleanup drops them.
class TestCodeLists : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    // The data module holds a connection of its own; importIsOneTransaction runs the import
    // through it, so the rollback is checked on a connection other than the one that counts the
    // rows.
    std::unique_ptr<Tdm1> dm;
    // Each confirm or file dialog takes the next queued answer: with confirmAnswers {false, true},
    // the first delete is cancelled and the second goes through.
    std::unique_ptr<ui::MessageRecorder> rec;

    Db& db() { return t->db(); }
    // The texts shown since the recorder was created or last cleared, in the order they were
    // shown.
    QStringList said() const { return rec->said(); }
    // The first column of every row, in the order the query returns it; a NULL comes back as an
    // empty string.
    QStringList column(const QString& sql) {
        QStringList out;
        QSqlQuery q = db().exec(sql);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // The values in a fixed order, whatever the engine's collation.
    QStringList sorted(const QString& sql) {
        // QStringList::sort compares code points, so an expected list must be in that order too: 册
        // (U+518C) before 套 (U+5957) before 本 (U+672C).
        QStringList out = column(sql);
        out.sort();
        return out;
    }
    // The table name is put straight into the statement, so only the test's own table names go
    // here.
    int count(const QString& table) { return db().scalar("SELECT count(*) FROM " + table).toInt(); }
    // Writes the operator to name.txt through handoff; the windows built afterwards judge their
    // rights by this name.
    void as(const QString& op) { handoff::writeLine("name.txt", op); }
    // The code and menu1 are fixed; the rights check reads the operator, the window's word in
    // menu2 and the kind in empowers.
    void grant(const QString& op, const QString& word, const QString& kind) {
        db().exec("INSERT INTO empowers (code, name, menu1, menu2, empowers) VALUES ('9', ?, 'x', ?, ?)",
                  {op, word, kind});
    }
    QString file(const QString& name) const { return QDir(t->dir()).filePath(name); }

private slots:
    // Adds the engine as global data, so every test function runs once per engine and reads it
    // with QFETCH_GLOBAL.
    void initTestCase_data() { test::addEngines(); }
    // Registered once, so createWindow can build a window from its class name in any test.
    void initTestCase() { registerCodeListWindows(); }

    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        // The row makes 超级用户 the super user, which the call to as below relies on for full rights.
        db().exec(
            "INSERT INTO userunit (userunit, superuser, username) VALUES ('书店', '超级用户', '超级用户')");
        dm = std::make_unique<Tdm1>();
        // Attached to a fresh connection from the test database rather than to the one that db()
        // uses.
        dm->attach(t->connect());
        rec = std::make_unique<ui::MessageRecorder>();
        // The super user has every right, so each button is enabled unless a test switches to 张三.
        as("超级用户");
    }
    void cleanup() {
        // Reset in reverse order of creation: the data module goes before the test database, whose
        // connection it was attached to.
        rec.reset();
        dm.reset();
        t.reset();
    }

    // Rows typed into the grid are stored by "确定"; a row added but left empty is dropped.
    void gridTyping() {
        db().exec("INSERT INTO units (units) VALUES ('本')");
        TunitsForm w;
        CodeListModel* m = w.model();
        // Row 0 is the stored 本; the edit replaces it in the database once 确定 is pressed.
        m->setData(m->index(0, 0), "册");
        click(w, "addBitBtn");
        m->setData(m->index(1, 0), "套");
        click(w, "addBitBtn");
        click(w, "addBitBtn"); // the blank row before is dropped, not stored
        // Three rows: 册, 套 and the new blank one. The count stays 1 because nothing reaches the
        // database before 确定.
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(count("units"), 1);
        click(w, "okBitBtn");
        QCOMPARE(sorted("SELECT units FROM units"), (QStringList{"册", "套"}));
        // The trailing blank row is dropped when storing, leaving 2.
        QCOMPARE(m->rowCount(), 2);
        // Typed but not confirmed: closing drops it.
        click(w, "addBitBtn");
        m->setData(m->index(2, 0), "盒");
        // Leaving without 确定 discards the typed row and asks nothing.
        click(w, "quitBitBtn");
        QCOMPARE(count("units"), 2);
        QCOMPARE(said(), QStringList());

        TregionForm r; // an empty region list starts with a row to type into
        QCOMPARE(r.model()->rowCount(), 1);
        // Only the blank starting row exists, so 确定 stores nothing and says nothing.
        click(r, "okBitBtn");
        QCOMPARE(count("region"), 0);
        QCOMPARE(said(), QStringList());
    }

    void deleting_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("insert");
        // The answers the delete question gets; left is the row count expected afterwards, asked
        // the number of questions.
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("asked");
        const QString units = "INSERT INTO units (units) VALUES ('本'), ('册')";
        // Each list starts with two rows: cancel keeps both, OK leaves one.
        QTest::newRow("units cancel") << "TunitsForm" << units << QList<bool>{false} << 2 << 1;
        QTest::newRow("units ok") << "TunitsForm" << units << QList<bool>{true} << 1 << 1;
        const QString region = "INSERT INTO region (region) VALUES ('华东'), ('华北')";
        QTest::newRow("region cancel") << "TregionForm" << region << QList<bool>{false} << 2 << 1;
        QTest::newRow("region ok") << "TregionForm" << region << QList<bool>{true} << 1 << 1;
        const QString rmb = "INSERT INTO rmb (name1, rate1) VALUES ('美元', 7.1), ('欧元', 7.8)";
        QTest::newRow("rmb cancel") << "TrmbForm" << rmb << QList<bool>{false} << 2 << 1;
        QTest::newRow("rmb ok") << "TrmbForm" << rmb << QList<bool>{true} << 1 << 1;
        const QString sfk =
            "INSERT INTO sfk (sfk_name, bank_name) VALUES ('现金', '现金'), ('转账', '工商银行')";
        QTest::newRow("sfk cancel") << "TsfkForm" << sfk << QList<bool>{false} << 2 << 1;
        QTest::newRow("sfk ok") << "TsfkForm" << sfk << QList<bool>{true} << 1 << 1;
        const QString base = "INSERT INTO base (experience, dutycall) VALUES ('本科', '编辑'), ('大专', '')";
        QTest::newRow("base cancel") << "TbaseForm" << base << QList<bool>{false} << 2 << 1;
        QTest::newRow("base ok") << "TbaseForm" << base << QList<bool>{true} << 1 << 1;
    }
    void deleting() {
        QFETCH(QString, window);
        QFETCH(QString, insert);
        QFETCH(QList<bool>, answers);
        QFETCH(int, left);
        QFETCH(int, asked);
        db().exec("DELETE FROM base"); // the lists a new database brings: the grid holds the two rows only
        db().exec(insert);
        // Built by class name; the cast checks that the window is a grid form before its model and
        // grid are used.
        std::unique_ptr<QDialog> w(createWindow(window, nullptr));
        auto* form = qobject_cast<CodeListGridForm*>(w.get());
        QVERIFY(form);
        rec->confirmAnswers = answers;
        // The delete acts on the current row, so one is selected first.
        form->gridView()->setCurrentIndex(form->gridView()->model()->index(1, 0));
        click(*w, "deleteBitBtn");
        QCOMPARE(count(form->kind().table), left);
        QCOMPARE(form->model()->rowCount(), left);
        // Only one confirm question is expected, whichever answer it gets.
        QCOMPARE(said(), asked ? QStringList{"确定要删除吗?"} : QStringList());
        if (asked)
            QCOMPARE(rec->shown.first().caption, QString("操作提示"));
    }

    // A value a grid list would hold twice is refused and nothing is stored. The choice lists lie side by
    // side: a value may repeat across them, not within one. Rows stored twice earlier do not block others.
    void gridDuplicates_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("insert");
        // Each inner list fills one new row; value c goes into grid column c.
        QTest::addColumn<QList<QStringList>>("typed"); // new rows, one value per grid column
        QTest::addColumn<QString>("message");
        const QString units = "INSERT INTO units (units) VALUES ('本')";
        QTest::newRow("unit stored") << "TunitsForm" << units << QList<QStringList>{{"本"}}
                                     << "计量单位“本”数据重复,不能存盘";
        // The second row differs only by spaces, yet it is refused as 册: values are compared
        // without the surrounding spaces.
        QTest::newRow("unit typed twice") << "TunitsForm" << units << QList<QStringList>{{"册"}, {" 册 "}}
                                          << "计量单位“册”数据重复,不能存盘";
        QTest::newRow("unit new") << "TunitsForm" << units << QList<QStringList>{{"册"}, {"套"}} << "";
        // The table already holds 本 twice; adding a different value still succeeds.
        QTest::newRow("stored twice earlier")
            << "TunitsForm" << "INSERT INTO units (units) VALUES ('本'), ('本')" << QList<QStringList>{{"册"}}
            << "";
        QTest::newRow("region stored")
            << "TregionForm" << "INSERT INTO region (region) VALUES ('华东')" << QList<QStringList>{{"华东"}}
            << "地区“华东”数据重复,不能存盘";
        const QString rmb = "INSERT INTO rmb (name1, rate1) VALUES ('美元', 7.1)";
        QTest::newRow("currency stored") << "TrmbForm" << rmb << QList<QStringList>{{"美元", "7.2"}}
                                         << "币种“美元”数据重复,不能存盘";
        // Only the currency name is checked for repeats; a rate may repeat.
        QTest::newRow("same rate, other currency") << "TrmbForm" << rmb << QList<QStringList>{{"港币", "7.1"}} << "";
        const QString sfk = "INSERT INTO sfk (sfk_name, bank_name) VALUES ('现金', '现金')";
        QTest::newRow("payment method stored") << "TsfkForm" << sfk << QList<QStringList>{{"现金", "柜台"}}
                                               << "名称“现金”数据重复,不能存盘";
        // Only the payment method name is checked; the second column may repeat.
        QTest::newRow("same way, other method") << "TsfkForm" << sfk << QList<QStringList>{{"零钱", "现金"}} << "";
        const QString base = "INSERT INTO base (experience) VALUES ('本科')";
        // The empty first cell leaves column 0 alone and puts 本科 into column 1, a different list,
        // so it is accepted.
        QTest::newRow("choice in another list") << "TbaseForm" << base << QList<QStringList>{{"", "本科"}} << "";
        // Column 0 of the base grid is the 学历 list, which already holds 本科.
        QTest::newRow("choice in its list") << "TbaseForm" << base << QList<QStringList>{{"本科"}}
                                            << "学历“本科”数据重复,不能存盘";
    }
    void gridDuplicates() {
        QFETCH(QString, window);
        QFETCH(QString, insert);
        QFETCH(QList<QStringList>, typed);
        QFETCH(QString, message);
        db().exec(insert);
        std::unique_ptr<QDialog> w(createWindow(window, nullptr));
        auto* form = qobject_cast<CodeListGridForm*>(w.get());
        QVERIFY(form);
        const QString table = form->kind().table;
        const int before = count(table);
        CodeListModel* m = form->model();
        // Each entry adds a row, then fills the columns of the last row, which is the one just
        // added.
        for (const QStringList& values : typed) {
            click(*w, "addBitBtn");
            for (int c = 0; c < values.size(); ++c)
                m->setData(m->index(m->rowCount() - 1, c), values[c]);
        }
        click(*w, "okBitBtn");
        QCOMPARE(said(), message.isEmpty() ? QStringList() : QStringList{message});
        // A refusal stores none of the typed rows: in the typed-twice case neither 册 is stored.
        QCOMPARE(count(table), message.isEmpty() ? before + int(typed.size()) : before);
        QCOMPARE(m->isDirty(), !message.isEmpty()); // refused rows stay in the grid to be corrected
    }

    // Rows are addressed by their identity: deleting one of two equal rows leaves the other, and a stored
    // row changed into a value another row holds is refused.
    void gridRowIdentity() {
        // Two equal rows, so a value alone cannot tell them apart.
        db().exec("INSERT INTO units (units) VALUES ('本'), ('本'), ('册')");
        TunitsForm w;
        QTableView* view = w.gridView();
        // Row 1 is the second 本.
        view->setCurrentIndex(view->model()->index(1, 0));
        rec->confirmAnswers = {true};
        click(w, "deleteBitBtn");
        QCOMPARE(said(), QStringList{"确定要删除吗?"});
        QCOMPARE(sorted("SELECT units FROM units"), (QStringList{"册", "本"}));
        // The other 本 and 册 remain, shown in their former order.
        QCOMPARE(test::shownColumn(view, 0), (QStringList{"本", "册"}));

        rec->clear();
        // Row 1 is now 册; changing it to 本 collides with the remaining 本.
        view->model()->setData(view->model()->index(1, 0), "本");
        click(w, "okBitBtn");
        QCOMPARE(said(), QStringList{"计量单位“本”数据重复,不能存盘"});
        // The refused change leaves the database as it was.
        QCOMPARE(sorted("SELECT units FROM units"), (QStringList{"册", "本"}));
        // Corrected, the change lands on that row.
        rec->clear();
        view->model()->setData(view->model()->index(1, 0), "套");
        click(w, "okBitBtn");
        QCOMPARE(said(), QStringList());
        // 册 became 套 and 本 stayed: the update reached the row it was made on, not a row found by
        // value.
        QCOMPARE(sorted("SELECT units FROM units"), (QStringList{"套", "本"}));
    }

    // A click on a column title sorts the grid (numbers by value, names in pinyin order); the row the
    // clerk deletes or edits is the one shown. Columns fit their contents up to a limit.
    void gridSorting() {
        // The name is long enough to need more width than a column gets.
        const QString longName = "一种名字很长很长很长很长很长很长很长很长很长很长很长的外国货币";
        db().exec("INSERT INTO rmb (name1, rate1) VALUES ('日元', 0.05), ('美元', 7.1), ('欧元', 10.5), (?, 1)",
                  {longName});
        TrmbForm w;
        QTableView* view = w.gridView();
        QCOMPARE(test::shownColumn(view, 0), (QStringList{"日元", "美元", "欧元", longName})); // as stored
        // The long name is cut off at 260 instead of widening the column to fit it.
        QCOMPARE(view->columnWidth(0), 260);
        // The last column fills whatever width is left.
        QVERIFY(view->horizontalHeader()->stretchLastSection());

        test::clickTitle(view, 1);
        // Rates sort as numbers: 10.5 comes after 7.1, where text order would put "10.5" first.
        QCOMPARE(test::shownColumn(view, 1), (QStringList{"0.05", "1", "7.1", "10.5"}));
        test::clickTitle(view, 0);
        // Pinyin order: 美 (mei), 欧 (ou), 日 (ri); the long name starts with 一 (yi) and comes last.
        QCOMPARE(test::shownColumn(view, 0), (QStringList{"美元", "欧元", "日元", longName}));
        // Indexes follow the shown order, so row 1 is 欧元 here and not 美元 as stored.
        view->model()->setData(view->model()->index(1, 1), 7.9); // 欧元
        click(w, "okBitBtn");
        QCOMPARE(db().number("SELECT rate1 FROM rmb WHERE name1 = '欧元'"), 7.9);
        // Storing the edit keeps the order chosen by the title click.
        QCOMPARE(test::shownColumn(view, 0), (QStringList{"美元", "欧元", "日元", longName})); // still sorted

        // Shown row 0 is 美元, although 日元 was stored first.
        view->setCurrentIndex(view->model()->index(0, 0));
        rec->confirmAnswers = {true};
        click(w, "deleteBitBtn");
        QStringList left{"日元", "欧元", longName};
        // Sorted by code point to match sorted().
        left.sort();
        QCOMPARE(sorted("SELECT name1 FROM rmb"), left);
        // The remaining rows keep their pinyin order after the delete.
        QCOMPARE(test::shownColumn(view, 0), (QStringList{"欧元", "日元", longName}));
    }

    // A rate cell takes finite numbers only: "nan" would stay NaN in the database for good.
    void rateCellRefusesNonFinite() {
        db().exec("INSERT INTO rmb (name1, rate1) VALUES ('美元', 7.1)");
        TrmbForm w;
        QTableView* view = w.gridView();
        const QModelIndex rate = view->model()->index(0, 1);
        QAbstractItemDelegate* d = view->itemDelegateForColumn(1);
        QVERIFY(d);
        // 1e309 is beyond the range of a double, so it would parse to infinity, the same as "inf".
        for (const QString bad : {"nan", "inf", "1e309"}) {
            std::unique_ptr<QWidget> editor(d->createEditor(view->viewport(), {}, rate));
            static_cast<QLineEdit*>(editor.get())->setText(bad);
            d->setModelData(editor.get(), view->model(), rate);
            // The cell keeps 7.1 after each refused input.
            QCOMPARE(rate.data().toString(), QString("7.1"));
        }
        // One message per refused input, three in all.
        QCOMPARE(said(), QStringList(3, "请输入数字"));
        std::unique_ptr<QWidget> editor(d->createEditor(view->viewport(), {}, rate));
        // A finite value is taken and then stored by 确定.
        static_cast<QLineEdit*>(editor.get())->setText("7.25");
        d->setModelData(editor.get(), view->model(), rate);
        click(w, "okBitBtn");
        QCOMPARE(db().number("SELECT rate1 FROM rmb"), 7.25);
    }

    // The record windows sort their grid too; the navigation buttons follow the rows as shown.
    void recordGridSorting() {
        db().exec("INSERT INTO department (department, short) VALUES ('门市部', 'MS'), ('批发部', 'PF'), "
                  "('编辑部', 'BJ')");
        TdepartmentForm w;
        auto* view = w.findChild<QTableView*>("DBGrid1");
        // fieldIndex finds the column by field name, so the test does not depend on the column
        // order of the model.
        test::clickTitle(view, w.model()->fieldIndex("department"));
        // Pinyin order: 编 (bian), 门 (men), 批 (pi).
        QCOMPARE(test::shownColumn(view, w.model()->fieldIndex("department")),
                 (QStringList{"编辑部", "门市部", "批发部"}));
        // The navigation buttons follow the shown order, not the stored one.
        click(w, "firstBitBtn");
        QCOMPARE(edit(w, "departmentEdit")->text(), QString("编辑部"));
        click(w, "nextBitBtn");
        QCOMPARE(edit(w, "departmentEdit")->text(), QString("门市部"));
        click(w, "lastBitBtn");
        QCOMPARE(edit(w, "departmentEdit")->text(), QString("批发部"));
        click(w, "nextBitBtn");
        // next on the last shown row moves nowhere and says so.
        QCOMPARE(said(), QStringList{"这是最后一条记录"});
        // Emitting clicked stands in for a click on the grid; the boxes follow the clicked row.
        emit view->clicked(view->model()->index(0, 0));
        QCOMPARE(edit(w, "departmentEdit")->text(), QString("编辑部"));
        QCOMPARE(view->currentIndex().row(), 0);
    }

    // Entry rights are those of this client's operator, whoever logged on last elsewhere.
    void entryRights_data() {
        QTest::addColumn<QString>("window");
        // Kinds seen here: 查询 for view only, 录入 for entry.
        QTest::addColumn<QString>("right"); // kind held on the window's word, "" for none
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        const QStringList grid{"okBitBtn", "addBitBtn", "deleteBitBtn"};
        QTest::newRow("rmb query") << "TrmbForm"
                                   << "查询" << QStringList{} << grid;
        QTest::newRow("rmb entry") << "TrmbForm"
                                   << "录入" << grid << QStringList{};
        QTest::newRow("base query") << "TbaseForm"
                                    << "查询" << QStringList{} << grid;
        QTest::newRow("base entry") << "TbaseForm"
                                    << "录入" << grid << QStringList{};
        // The units window asks for no right: without a grant 张三 still has every button.
        QTest::newRow("units, no test") << "TunitsForm"
                                        << "" << grid << QStringList{};
        // With only 查询, the department window keeps delete enabled and disables saving and adding.
        QTest::newRow("department query")
            << "TdepartmentForm"
            << "查询" << QStringList{"deleteBitBtn"} << QStringList{"okBitBtn", "addBitBtn"};
        // Entry rights on ck enable saving and adding.
        QTest::newRow("ck entry") << "TckForm"
                                  << "录入" << QStringList{"okBitBtn", "addBitBtn"} << QStringList{};
        // With only 查询 the company window may still reload but not save.
        QTest::newRow("company query") << "TmycompanyForm"
                                       << "查询" << QStringList{"refreshBitBtn"} << QStringList{"okBitBtn"};
    }
    void entryRights() {
        QFETCH(QString, window);
        QFETCH(QString, right);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        // The window's word, which grant stores in menu2.
        const std::map<QString, QString> words{{"TrmbForm", "rmb"},     {"TbaseForm", "base"},
                                               {"TunitsForm", "units"}, {"TdepartmentForm", "department"},
                                               {"TckForm", "ck"},       {"TmycompanyForm", "mycompany"}};
        // 张三 is not the super user, so only a grant row gives him rights.
        as("张三");
        // An empty right means no grant row at all.
        if (!right.isEmpty())
            grant("张三", words.at(window), right);
        std::unique_ptr<QDialog> w(createWindow(window, nullptr));
        for (const QString& b : enabled)
            QVERIFY2(button(*w, qPrintable(b))->isEnabled(), qPrintable(b));
        for (const QString& b : disabled)
            QVERIFY2(!button(*w, qPrintable(b))->isEnabled(), qPrintable(b));
    }

    void unitsFiles() {
        // '套,盒' holds a comma; the export keeps it as one line.
        db().exec("INSERT INTO units (units) VALUES ('本'), ('册'), ('套,盒')");
        TunitsForm w;
        const QString out = file("units.csv");
        rec->fileAnswers = {file("units")}; // the extension is added
        click(w, "out_dataBitBtn");
        // The file is decoded as GBK lines: the header 计量单位, then one unit per line.
        QCOMPARE(gbk::decodeLines([&] {
                     QFile f(out);
                     f.open(QIODevice::ReadOnly);
                     return f.readAll();
                 }()),
                 (QStringList{"计量单位", "本", "册", "套,盒"}));
        // 册 is removed so the import has a row to add back.
        db().exec("DELETE FROM units WHERE units = '册'");
        rec->fileAnswers = {out, out};
        click(w, "in_dataBitBtn");
        click(w, "in_dataBitBtn"); // a second time adds nothing
        // The import added 册 once; 本 and 套,盒 were already there.
        QCOMPARE(sorted("SELECT units FROM units"), (QStringList{"册", "套,盒", "本"}));
        // The grid reloads after the import and shows the 3 rows.
        QCOMPARE(w.model()->rowCount(), 3);
        QVERIFY(!QFile::exists(file("units.txt"))); // the chosen file is read as it is
        QCOMPARE(said(), QStringList());

        // Nothing to export: no dialog, no file.
        db().exec("DELETE FROM units");
        // The recorder is cleared so the next check sees only what the empty export shows.
        rec->clear();
        rec->fileAnswers = {file("empty.csv")};
        click(w, "out_dataBitBtn");
        // With no rows there is no file dialog and no message.
        QCOMPARE(rec->shown.size(), 0);
        QVERIFY(!QFile::exists(file("empty.csv")));
    }

    void importing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("stored");
        // A single line of 5000 characters.
        const QString longName = QString(5000, QChar(0x518C));
        // The header word 地区 is enough even with more on the line; the blank line is skipped,
        // 华东,上海 is stored whole with its comma, and its second copy is stored once.
        QTest::newRow("header word inside a line")
            << gbk::encodeLines({"地区,备注", "华东,上海", "", "华北", "华东,上海"}) << ""
            << QStringList{"华北", "华东,上海"};
        QTest::newRow("very long line")
            << gbk::encodeLines({"地区", longName}) << "" << QStringList{longName};
        // The header of another list is refused.
        QTest::newRow("wrong header")
            << gbk::encodeLines({"计量单位", "华东"}) << "你导入的文件的格式不正确" << QStringList{};
        // UTF-8 bytes are recognised and refused with their own message.
        QTest::newRow("utf-8") << QString("地区\r\n华东\r\n").toUtf8()
                               << "文件是UTF-8编码,请另存为GBK(ANSI)编码后再导入" << QStringList{};
        // An empty file has no header, so it counts as the wrong format.
        QTest::newRow("empty file") << QByteArray() << "你导入的文件的格式不正确" << QStringList{};
    }
    void importing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(QStringList, stored);
        const QString path = file("regions.csv");
        writeFile(path, bytes);
        TregionForm w;
        rec->fileAnswers = {path};
        click(w, "in_dataBitBtn");
        QCOMPARE(said(), message.isEmpty() ? QStringList() : QStringList{message});
        // stored is sorted the same way as the query result.
        stored.sort();
        QCOMPARE(sorted("SELECT region FROM region"), stored);
    }

    void importUnreadableFile() {
        TunitsForm w;
        rec->fileAnswers = {file("missing.csv")};
        click(w, "in_dataBitBtn");
        // The window reports the failure in one message naming the file.
        QCOMPARE(said().size(), 1);
        QVERIFY(rec->last().contains("missing.csv"));
        // Called directly, the import throws FileError instead of showing a message.
        QVERIFY_THROWS_EXCEPTION(FileError, masterdata::importCsv_units(db(), file("missing.csv")));
    }

    // A failing row rolls the whole import back.
    void importIsOneTransaction() {
        // Each engine needs its own trigger syntax; both abort an insert of 坏 only.
        if (t->isPostgres()) {
            db().exec("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.units = '坏' THEN "
                      "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            db().exec("CREATE TRIGGER refuse BEFORE INSERT ON units FOR EACH ROW EXECUTE FUNCTION refuse()");
        } else {
            db().exec("CREATE TRIGGER refuse BEFORE INSERT ON units WHEN NEW.units = '坏' "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        QStringList lines{"计量单位"};
        // 250 good rows come before 坏, so the failure comes after some progress has been reported.
        for (int i = 0; i < 250; ++i)
            lines << QString("单位%1").arg(i);
        lines << "坏";
        writeFile(file("u.csv"), gbk::encodeLines(lines));
        QList<int> seen;
        QVERIFY_THROWS_EXCEPTION(
            DbError, masterdata::importCsv_units(dm->db(), file("u.csv"), [&](int done, int total) {
                seen << done;
                // total counts the data lines, 251, without the header.
                QCOMPARE(total, 251);
            }));
        // None of the 250 good rows stays after the failure.
        QCOMPARE(count("units"), 0);
        // Progress is reported at 100 and 200 before 坏 is reached.
        QCOMPARE(seen.mid(0, 2), (QList<int>{100, 200}));
        TunitsForm w;
        rec->fileAnswers = {file("u.csv")};
        click(w, "in_dataBitBtn");
        // The window catches the error, reports it and stores nothing either.
        QCOMPARE(said(), QStringList{"数据库出错,恢复原来数据库"});
        QCOMPARE(count("units"), 0);
    }

    void departmentChecks_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("editRow"); // -1: a new row after "增加"
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("messages");
        const QString dep = "TdepartmentForm";
        // Stored: 门市部/MS, 采购部/CG, 批发部/PF, 财务部/PF (an old duplicate short code).
        QTest::newRow("empty name") << dep << -1 << ""
                                    << "X" << QStringList{"部门不能为空"};
        QTest::newRow("empty short") << dep << -1 << "仓储部"
                                     << "" << QStringList{"简称不能为空"};
        QTest::newRow("name used") << dep << -1 << "门市部"
                                   << "X" << QStringList{"部门重复,请重新输入部门"};
        QTest::newRow("short used") << dep << -1 << "仓储部"
                                    << "MS" << QStringList{"简称重复,请重新输入简称"};
        // PF is stored twice, and a new PF is still refused.
        QTest::newRow("short used twice") << dep << -1 << "仓储部"
                                          << "PF" << QStringList{"简称重复,请重新输入简称"};
        // Every failing check is reported, not only the first.
        QTest::newRow("every check speaks")
            << dep << -1 << "门市部"
            << "MSXYZ" << QStringList{"部门重复,请重新输入部门", "简称不能超过4个字节"};
        QTest::newRow("three letters") << dep << -1 << "仓储部"
                                       << "CCB" << QStringList{};
        // Each Chinese character counts two bytes here: 仓储 is 4 bytes and passes, 仓储部 is 6 and is
        // refused.
        QTest::newRow("two chinese") << dep << -1 << "仓储部"
                                     << "仓储" << QStringList{};
        QTest::newRow("three chinese") << dep << -1 << "仓储部"
                                       << "仓储部" << QStringList{"简称不能超过4个字节"};
        // CCB is 3 bytes and passes; CCBUD is 5 and is refused.
        QTest::newRow("five letters") << dep << -1 << "仓储部"
                                      << "CCBUD" << QStringList{"简称不能超过4个字节"};
        // Row 1 is 采购部/CG; editing it to its own values does not count as a repeat.
        QTest::newRow("edit keeping its values") << dep << 1 << "采购部"
                                                 << "CG" << QStringList{};
        QTest::newRow("edit to a used short") << dep << 1 << "采购部"
                                              << "MS" << QStringList{"简称重复,请重新输入简称"};
        QTest::newRow("edit to a used name") << dep << 1 << "门市部"
                                             << "CG" << QStringList{"部门重复,请重新输入部门"};
        const QString ck = "TckForm";
        // Stored: 总仓/一楼, 门市仓/"".
        QTest::newRow("ck empty name") << ck << -1 << ""
                                       << "二楼" << QStringList{"仓库名称不能为空"};
        QTest::newRow("ck name used") << ck << -1 << "总仓"
                                      << "二楼" << QStringList{"仓库名称重复,请重新输入仓库名称"};
        QTest::newRow("ck place used") << ck << -1 << "退货仓"
                                       << "一楼" << QStringList{"位置重复,请重新输入位置"};
        // 门市仓 already has an empty place, yet an empty place is not a repeat.
        QTest::newRow("ck no place") << ck << -1 << "退货仓"
                                     << "" << QStringList{};
        // The warehouse place has no length check.
        QTest::newRow("ck long short") << ck << -1 << "退货仓"
                                       << "地下室一层东侧" << QStringList{};
    }
    void departmentChecks() {
        QFETCH(QString, window);
        QFETCH(int, editRow);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, messages);
        db().exec("INSERT INTO department (department, short) VALUES ('门市部', 'MS'), ('采购部', 'CG'), "
                  "('批发部', 'PF'), ('财务部', 'PF')");
        db().exec("INSERT INTO ck (storename, storeplace) VALUES ('总仓', '一楼'), ('门市仓', '')");
        std::unique_ptr<QDialog> w(createWindow(window, nullptr));
        // Every window in the data rows is a record form.
        auto* form = static_cast<CodeListRecordForm*>(w.get());
        const QString table = form->kind().table;
        const int before = count(table);
        // 增加 comes first; an edit row is then picked from the grid.
        click(*w, "addBitBtn");
        if (editRow >= 0)
            form->DBGrid1CellClick(editRow); // leaves the new row; the boxes stay writable
        // Box 0 and box 1 are filled with first and second.
        const auto& boxes = form->kind().boxes;
        edit(*w, boxes[0].objectName)->setText(first);
        edit(*w, boxes[1].objectName)->setText(second);
        click(*w, "okBitBtn");
        QCOMPARE(said(), messages);
        const bool saved = messages.isEmpty();
        // A stored new row adds one; an edit keeps the count.
        QCOMPARE(count(table), before + (saved && editRow < 0 ? 1 : 0));
        // Only a refused new row stays in adding mode.
        QCOMPARE(form->adding(), !saved && editRow < 0);
        if (saved) {
            // COALESCE lets an empty second value match a row stored with NULL.
            const QString sql = QString("SELECT count(*) FROM %1 WHERE %2 = ? AND COALESCE(%3, '') = ?")
                                    .arg(table, boxes[0].column, boxes[1].column);
            QCOMPARE(db().scalar(sql, {first, second}).toInt(), 1);
            // After storing, the name box still shows the value just stored.
            QCOMPARE(edit(*w, boxes[0].objectName)->text(), first);
        }
    }

    // A refused new row stays new: once corrected it is added, and no stored row is touched.
    void refusedNewRowStaysNew() {
        db().exec("INSERT INTO department (department, short) VALUES ('门市部', 'MS'), ('采购部', 'CG')");
        TdepartmentForm w;
        click(w, "addBitBtn");
        edit(w, "departmentEdit")->setText("批发部");
        edit(w, "shortEdit")->setText("CG");
        click(w, "okBitBtn");
        QCOMPARE(said(), QStringList{"简称重复,请重新输入简称"});
        // Still adding: after correction the row is inserted, not written over a stored one.
        QVERIFY(w.adding());
        edit(w, "shortEdit")->setText("PF");
        click(w, "okBitBtn");
        // The three rows ordered by short code: CG, MS, PF.
        QCOMPARE(column("SELECT department || short FROM department ORDER BY short"),
                 (QStringList{"采购部CG", "门市部MS", "批发部PF"}));
        // The window shows row 2 after storing.
        QCOMPARE(w.currentRow(), 2);
        // Adding mode ends once the row is stored.
        QVERIFY(!w.adding());
    }

    // A new row typed but not stored is not dropped by Esc or the frame without a question.
    void closingWithANewRow() {
        TdepartmentForm w;
        w.show();
        w.reject(); // nothing typed: closes at once
        QVERIFY(!w.isVisible());
        QCOMPARE(said(), QStringList());
        w.show();
        click(w, "addBitBtn");
        edit(w, "departmentEdit")->setText("批发部");
        // Cancel on the question keeps the window.
        rec->confirmAnswers = {false};
        w.reject();
        QCOMPARE(said(), QStringList{"数据还没有存盘，确定要退出吗?"});
        QVERIFY(w.isVisible());
        // The typed text survives the cancelled close.
        QCOMPARE(edit(w, "departmentEdit")->text(), QString("批发部"));
    }

    void recordNavigationAndDelete() {
        db().exec("INSERT INTO department (department, short) VALUES ('门市部', 'MS'), ('采购部', 'CG'), "
                  "('批发部', 'PF')");
        TdepartmentForm w;
        // The title carries more after the dash.
        QVERIFY(w.windowTitle().startsWith("部门资料-"));
        QCOMPARE(edit(w, "departmentEdit")->text(), QString("门市部"));
        // Before 增加 the boxes only show the current row.
        QVERIFY(edit(w, "departmentEdit")->isReadOnly());
        // prior on the first row says 这是第一条记录.
        click(w, "priorSpeedButton");
        // The first jump to the last row moves there without a message.
        click(w, "lastBitBtn");
        QCOMPARE(edit(w, "shortEdit")->text(), QString("PF"));
        // last again while on the last row says 这是最后一条记录, and so does the next; with the first-row
        // message, three messages.
        click(w, "lastBitBtn");
        click(w, "nextBitBtn");
        QCOMPARE(said(), (QStringList{"这是第一条记录", "这是最后一条记录", "这是最后一条记录"}));
        rec->clear();

        // After "增加" the boxes are writable; a row picked in the grid is deleted by what its name box says.
        click(w, "addBitBtn");
        // Picking a grid row while adding keeps the boxes writable.
        w.DBGrid1CellClick(0);
        QVERIFY(!edit(w, "departmentEdit")->isReadOnly());
        // The delete goes by the name in the box, so it now points at 采购部.
        edit(w, "departmentEdit")->setText("采购部");
        // The first delete is cancelled, the second confirmed.
        rec->confirmAnswers = {false, true};
        click(w, "deleteBitBtn");
        QCOMPARE(count("department"), 3);
        click(w, "deleteBitBtn");
        // Ordered by short code: MS, then PF.
        QCOMPARE(column("SELECT department FROM department ORDER BY short"),
                 (QStringList{"门市部", "批发部"}));
        QCOMPARE(said(), (QStringList{"确定要删除吗?", "确定要删除吗?"}));
        // After the delete the boxes show 门市部.
        QCOMPARE(edit(w, "departmentEdit")->text(), QString("门市部"));

        TckForm empty; // an empty warehouse list can be typed into at once
        QVERIFY(empty.adding());
        QVERIFY(!edit(empty, "ckEdit")->isReadOnly());
    }

    void company() {
        TmycompanyForm w;
        QCOMPARE(edit(w, "unitnameEdit")->text(), QString("vevir"));
        // mycompany holds a single row.
        QCOMPARE(column("SELECT unitname FROM mycompany"), QStringList{"vevir"});

        // Unsaved edits are not dropped without a question; Cancel keeps the window and the edit.
        w.show();
        edit(w, "unitnameEdit")->setText("未存的名字");
        rec->confirmAnswers = {false};
        click(w, "quitBitBtn");
        QCOMPARE(said(), QStringList{"数据还没有存盘，确定要退出吗?"});
        // Cancel on the question leaves the window open with the edit.
        QVERIFY(w.isVisible());
        QCOMPARE(edit(w, "unitnameEdit")->text(), QString("未存的名字"));
        // OK closes; an unsaved name never heads the reports.
        rec->confirmAnswers = {true};
        click(w, "quitBitBtn");
        QVERIFY(!w.isVisible());
        // userunit still holds vevir, not the unsaved name.
        QCOMPARE(column("SELECT userunit FROM userunit"), QStringList{"vevir"});
        rec->clear();

        TmycompanyForm again;
        edit(again, "unitnameEdit")->setText("新华路书店");
        edit(again, "telEdit")->setText("021-6543210");
        // 确定 writes the company row and copies its name into userunit.
        click(again, "okBitBtn");
        QCOMPARE(column("SELECT unitname || '/' || tel FROM mycompany"),
                 QStringList{"新华路书店/021-6543210"});
        QCOMPARE(column("SELECT userunit FROM userunit"), QStringList{"新华路书店"});
        edit(again, "unitnameEdit")->setText("改了没存");
        // Refresh reloads the stored values and drops the unsaved edit.
        click(again, "refreshBitBtn");
        QCOMPARE(edit(again, "unitnameEdit")->text(), QString("新华路书店"));

        // Closing as an operator who may not save writes nothing.
        db().exec("UPDATE userunit SET userunit = '旧名'");
        as("张三");
        grant("张三", "mycompany", "查询");
        TmycompanyForm readOnly;
        // With 查询 only, quit asks nothing and writes nothing.
        click(readOnly, "quitBitBtn");
        QCOMPARE(column("SELECT userunit FROM userunit"), QStringList{"旧名"});
        QCOMPARE(said(), QStringList());
    }

    void basicListsCheck() {
        db().exec("DELETE FROM base"); // every list empty, the choice lists a new database brings as well
        QStringList opened;
        // An interval of 0 fires whenever an event loop runs, including the one inside a modal
        // dialog, so each dialog opened by the check is recorded and closed at once.
        QTimer closer;
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                // The class name includes the kolva namespace.
                opened << d->metaObject()->className();
                d->reject();
            }
        });
        closer.start();
        const QStringList all = {
            "计量单位未输入,请输入数据", "本单位资料未输入,请输入数据", "部门资料未输入,请输入数据",
            "地区资料未输入,请输入数据", "仓库资料未输入,请输入数据",   "商品类别未输入,请输入数据",
            "商品资料未输入,请输入数据", "供应商资料未输入,请输入数据", "客户资料未输入,请输入数据",
            "员工资料未输入,请输入数据", "收付款资料未输入,请输入数据", "币种汇率未输入,请输入数据",
            "数据选择未输入,请输入数据"};
        // With every list empty the check fails and names each empty list, in the order of all.
        QVERIFY(!base_writed(nullptr));
        QCOMPARE(said(), all);
        // Every window this library builds is opened (goods, suppliers and customers only when registered).
        QStringList expected{"kolva::TunitsForm", "kolva::TmycompanyForm", "kolva::TdepartmentForm",
                             "kolva::TregionForm", "kolva::TckForm"};
        // These windows are expected only when registered, between the warehouse window and
        // TNameForm.
        for (const char* other : {"TwzdmlForm", "TWzdmform", "TgfdmForm", "TxfdmForm"})
            if (isRegistered(other))
                expected << QString("kolva::") + other;
        expected << "kolva::TNameForm"
                 << "kolva::TsfkForm"
                 << "kolva::TrmbForm"
                 << "kolva::TbaseForm";
        QCOMPARE(opened, expected);

        // Everything but the units filled.
        for (const char* sql :
             {"INSERT INTO mycompany (unitname) VALUES ('书店')",
              "INSERT INTO department (department) VALUES ('门市部')",
              "INSERT INTO region (region) VALUES ('华东')", "INSERT INTO ck (storename) VALUES ('总仓')",
              "INSERT INTO wzdml (code) VALUES ('A')", "INSERT INTO wzdm (code) VALUES ('A-00001')",
              "INSERT INTO gfdm (code) VALUES ('C00001')", "INSERT INTO xfdm (code) VALUES ('C00001')",
              "INSERT INTO name (code) VALUES ('001')", "INSERT INTO sfk (sfk_name) VALUES ('现金')",
              "INSERT INTO rmb (name1) VALUES ('人民币')", "INSERT INTO base (sex) VALUES ('男')"})
            db().exec(sql);
        rec->clear();
        opened.clear();
        // Only the units are empty now: one message, one window.
        QVERIFY(!base_writed(nullptr));
        QCOMPARE(said(), QStringList{"计量单位未输入,请输入数据"});
        QCOMPARE(opened, QStringList{"kolva::TunitsForm"});
        db().exec("INSERT INTO units (units) VALUES ('本')");
        rec->clear();
        // With every list filled the check passes and says nothing.
        QVERIFY(base_writed(nullptr));
        QCOMPARE(said(), QStringList());
    }

    void choiceBoxes() {
        // The experience values are 本科, an empty string and 大专; the sex values are 男, 女 and NULL.
        db().exec("INSERT INTO base (experience, sex) VALUES ('本科', '男'), ('', '女'), ('大专', NULL)");
        db().exec("INSERT INTO name (code, name, department) VALUES ('001', '张晓梅', '门市部'), "
                  "('002', '李建国', '采购部'), ('003', '王芳', '门市部')");
        QComboBox box;
        box.setEditable(true);
        box.setEditText("硕士"); // the record's value, not offered by the list
        // The empty experience is left out, so the list offers 本科 and 大专.
        select11(&box, "base", "experience");
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemText(1), QString("大专"));
        // Filling the list keeps the value typed in the box.
        QCOMPARE(box.currentText(), QString("硕士"));

        QComboBox fixed; // a box that only offers its list keeps the value too
        fixed.addItem("男");
        fixed.setCurrentIndex(0);
        select11OnEntry(&fixed, "base", "sex");
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        // The list is filled when the box gets focus.
        QApplication::sendEvent(&fixed, &in);
        // 男 and 女; the NULL is left out.
        QCOMPARE(fixed.count(), 2);
        // The current value stays 男 after the list is filled.
        QCOMPARE(fixed.currentText(), QString("男"));

        QComboBox department, employee;
        employee.addItem("旧名单");
        // No department chosen yet: a message instead of a list.
        get_department_name(&department, &employee);
        QCOMPARE(said(), QStringList{"请先选择部门"});
        department.addItem("门市部");
        // Only the employees of 门市部 are offered: 张晓梅 and 王芳, in stored order.
        get_department_name(&department, &employee);
        QCOMPARE(employee.count(), 2);
        QCOMPARE(employee.itemText(1), QString("王芳"));
        // 旧名单 is replaced and no employee is left chosen.
        QCOMPARE(employee.currentText(), QString());
    }
};

// QTEST_MAIN creates a QApplication, which the widgets these tests build need.
QTEST_MAIN(TestCodeLists)
#include "tst_codelists.moc"
