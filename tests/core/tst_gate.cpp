/*
 * Checks the gate Tmenu_shuForm applies before opening a window, how window activation enables
 * menu items and speed buttons from the stored rights, how section buttons show panels, and
 * quitting. The windows the tested items open are registered as probes that record their class in
 * opened and close themselves, so opened.size() tells whether the gate let a command through. The
 * operator is named through name.txt and rights are inserted straight into empowers, so each test
 * sets both before it builds or activates the menu.
 */
#include "commands.h"
#include "db.h"
#include "grobals.h"
#include "handoff.h"
#include "menu_shu.h"
#include "messageservice.h"
#include "tdm1.h"
#include "testdb.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace kolva;

namespace {
// A window for the gate to open: notes that it was opened and closes itself.
QStringList opened;
// A zero-delay timer accepts the dialog on the next event loop turn, so a modal exec ends without
// input; the class is recorded before the dialog is made.
void registerProbe(const QString& windowClass) {
    registerWindow(windowClass, [windowClass](QWidget* p) {
        opened << windowClass;
        auto* d = new QDialog(p);
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
}
} // namespace

class TestGate : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    std::unique_ptr<Tdm1> dm;
    std::unique_ptr<ui::MessageRecorder> rec;

    Db& db() { return t->db(); }
    void as(const QString& op) { handoff::writeLine("name.txt", op); }
    // Rows carry code '9' and menu1 'x' and still pass, so the checks here find rights by operator
    // name, word (menu2) and kind.
    void grant(const QString& op, const QString& word, const QString& kind) {
        db().exec("INSERT INTO empowers (code, name, menu1, menu2, empowers) VALUES ('9', ?, 'x', ?, ?)", {op, word, kind});
    }

private slots:
    void initTestCase_data() { test::addEngines(); }
    // Registers probes for every window class the tested items may open.
    void initTestCase() {
        for (const char* w : {"TinForm", "TshowForm", "Tkc_mxForm", "TEmpowersForm", "Tclear_db_allForm",
                              "Tshow_sk_mxForm", "Tchg_passwForm", "Tunit_testForm"})
            registerProbe(w);
    }

    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        dm = std::make_unique<Tdm1>();
        dm->attach(t->connect());
        rec = std::make_unique<ui::MessageRecorder>();
        // opened is file-level state, so each test starts it empty.
        opened.clear();
    }
    void cleanup() {
        rec.reset();
        dm.reset();
        t.reset();
    }

    // Each row grants its word:kind rights to op, runs item, and expects one opened window exactly
    // when passes is true, plus the given message or none.
    void gate_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QStringList>("rights"); // word:kind
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("message");
        const QString no = "对不起,你无权使用";
        QTest::newRow("super user") << "超级用户" << QStringList{} << "inmenu" << true << "";
        QTest::newRow("query only") << "张三" << QStringList{"in:查询"} << "inmenu" << true << "";
        QTest::newRow("entry only") << "张三" << QStringList{"in:录入"} << "inmenu" << true << "";
        QTest::newRow("other word") << "张三" << QStringList{"in_cx:查询"} << "inmenu" << false << no;
        // Two identical grant rows are refused, so passing takes exactly one matching row.
        QTest::newRow("duplicate row") << "张三" << QStringList{"in:查询", "in:查询"} << "inmenu" << false << no;
        // Some items refuse without showing any message.
        QTest::newRow("silent") << "张三" << QStringList{} << "kc_mxmenu" << false << "";
        QTest::newRow("silent sales") << "张三" << QStringList{} << "showmenu" << false << "";
        // An entry right on another word doesn't open this item; only the super user passes.
        QTest::newRow("super only") << "张三" << QStringList{"in:录入"} << "clear_dbmenu" << false << no;
        QTest::newRow("empower") << "张三" << QStringList{} << "empowers1menu" << false << "你无权修改授权权限";
        QTest::newRow("empower super") << "超级用户" << QStringList{} << "empowers1menu" << true << "";
        // show_sk_mx is granted by 查询 only, while in is granted by either kind.
        QTest::newRow("query-only word, entry held") << "张三" << QStringList{"show_sk_mx:录入"} << "show_sk_mxmenu" << false << no;
        QTest::newRow("query-only word") << "张三" << QStringList{"show_sk_mx:查询"} << "show_sk_mxmenu" << true << "";
        // An item without a gate opens for an operator holding no rights.
        QTest::newRow("no gate") << "张三" << QStringList{} << "chg_passwmenu" << true << "";
    }
    void gate() {
        QFETCH(QString, op);
        QFETCH(QStringList, rights);
        QFETCH(QString, item);
        QFETCH(bool, passes);
        QFETCH(QString, message);
        as(op);
        for (const QString& r : rights)
            grant(op, r.section(':', 0, 0), r.section(':', 1));
        Tmenu_shuForm menu;
        menu.runCommand(item);
        QCOMPARE(opened.size(), passes ? 1 : 0);
        QCOMPARE(rec->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void rightsDecideTheMenu() {
        as("张三");
        // The operator is taken from name.txt, not from userunit.username.
        db().exec("UPDATE userunit SET username = '超级用户'"); // another client's log-on changes nothing here
        Tmenu_shuForm menu;
        auto* in = menu.findChild<QAction*>("inmenu");
        QVERIFY(in);
        QEvent ev(QEvent::WindowActivate);
        // Enabled state is recomputed at WindowActivate, which is why the grant below shows only
        // after a second activation.
        QApplication::sendEvent(&menu, &ev);
        QVERIFY(!in->isEnabled());
        QVERIFY(!menu.findChild<QToolButton*>("inSpeedButton")->isEnabled());
        QVERIFY(!menu.findChild<QAction*>("empowers1menu")->isEnabled());
        grant("张三", "in", "查询");
        QApplication::sendEvent(&menu, &ev);
        QVERIFY(in->isEnabled());
        QVERIFY(menu.findChild<QToolButton*>("inSpeedButton")->isEnabled());
        // Windows not built are not offered.
        QVERIFY(!menu.findChild<QAction*>("togfmenu"));
        QVERIFY(!menu.findChild<QToolButton*>("togfSpeedButton"));
        as("超级用户");
        QApplication::sendEvent(&menu, &ev);
        QVERIFY(menu.findChild<QAction*>("empowers1menu")->isEnabled());
    }

    // The base and entry panels start visible; entering a section button adds its panel, the base
    // button hides all but base, and the maintenance button shows all six.
    void panelsFollowTheSectionButtons() {
        as("超级用户");
        Tmenu_shuForm menu;
        menu.show();
        auto visible = [&] {
            QStringList v;
            for (const char* p : {"basePanel", "inPanel", "showPanel", "ckPanel", "tjPanel", "maintainsPanel"})
                if (menu.findChild<QFrame*>(p)->isVisible())
                    v << p;
            return v;
        };
        QCOMPARE(visible(), (QStringList{"basePanel", "inPanel"}));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(menu.findChild<QToolButton*>("showmenuSpeedButton"), &enter);
        QCOMPARE(visible(), (QStringList{"basePanel", "inPanel", "showPanel"}));
        QApplication::sendEvent(menu.findChild<QToolButton*>("basemenuSpeedButton"), &enter);
        QCOMPARE(visible(), QStringList{"basePanel"});
        QApplication::sendEvent(menu.findChild<QToolButton*>("maintainsmenuSpeedButton"), &enter);
        QCOMPARE(visible().size(), 6);
    }

    void quitting() {
        as("超级用户");
        handoff::writeLine("code.txt", "C00001");
        Tmenu_shuForm menu;
        menu.show();
        // confirmAnswers supplies the answer to the next confirmation; declining keeps the menu
        // and code.txt, accepting hides the menu and deletes code.txt.
        rec->confirmAnswers = {false};
        menu.quitmenuClick();
        QVERIFY(menu.isVisible());
        QVERIFY(handoff::exists("code.txt"));
        QCOMPARE(rec->shown.last().text, QString("确定要退出菜单吗?"));
        QCOMPARE(rec->shown.last().caption, QString("操作提示"));
        rec->confirmAnswers = {true};
        menu.quitmenuClick();
        QVERIFY(!menu.isVisible());
        QVERIFY(!handoff::exists("code.txt"));
    }
};

QTEST_MAIN(TestGate)
#include "tst_gate.moc"
