/*
 * Exercises the rights administration against a fresh database per engine: the table of rights
 * boxes, RightsService saving and loading rights per operator and kind, the rights window
 * Tempower1Form, the log-on grant form, both password forms and the function settings file. init
 * builds the schema, one userunit row and three operators in name, then attaches a Tdm1 to the
 * connection and starts a MessageRecorder, so every message a form shows can be compared as text.
 * cleanup drops them in the reverse order, so the recorder and data module go before the database
 * they use.
 */
#include "adminforms.h"
#include "commands.h"
#include "db.h"
#include "grobals.h"
#include "handoff.h"
#include "menu_shu.h"
#include "messageservice.h"
#include "passwords.h"
#include "rights.h"
#include "tdm1.h"
#include "testdb.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QTest>

using namespace kolva;

class TestRights : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    // Data module on the test connection; its grobals() hold the rights that gatePasses checks
    // once the menu has been activated.
    std::unique_ptr<Tdm1> dm;
    std::unique_ptr<ui::MessageRecorder> rec;

    Db& db() { return t->db(); }
    // Returns the stored rights of one operator code and kind as "menu1:menu2" strings sorted by
    // that text, so comparisons don't depend on insertion order; for example kc_mx stored under
    // ck_zj2 sorts as "ck_zj2:kc_mx" before "in:gfdm_price".
    QStringList rights(const QString& code, const QString& kind) {
        QStringList out;
        QSqlQuery q = db().exec("SELECT menu1 || ':' || menu2 FROM empowers WHERE code = ? AND empowers = ? ORDER BY 1",
                                {code, kind});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

private slots:
    // Adds the global engine column, so every test function runs once per engine and init reads
    // its row with QFETCH_GLOBAL.
    void initTestCase_data() { test::addEngines(); }
    void initTestCase() { admin::registerWindows(); }

    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        // Operators 001 and 003 may be granted rights and 002 may not, so workList has two
        // operators times two kinds, four rows; 001 keeps the plain password 'old' that the
        // password tests expect to survive.
        db().exec("INSERT INTO userunit (userunit, superuser) VALUES ('书店', '超级用户')");
        db().exec("INSERT INTO name (code, name, empowers, secu) VALUES ('001', '张三', '是', 'old'), "
                  "('002', '李四', '否', ''), ('003', '王五', '是', '')");
        dm = std::make_unique<Tdm1>();
        dm->attach(t->connect());
        rec = std::make_unique<ui::MessageRecorder>();
    }
    void cleanup() {
        rec.reset();
        dm.reset();
        t.reset();
    }

    // A repeated word fails with its name, and 87 entries with 87 distinct check box names means
    // no two entries share a box.
    void boxesCoverEveryWordOnce() {
        QSet<QString> words, boxes;
        for (const RightBox& b : rightBoxes()) {
            QVERIFY2(!words.contains(b.word), qPrintable(b.word));
            words.insert(b.word);
            boxes.insert(b.checkBox);
        }
        QCOMPARE(int(rightBoxes().size()), 87);
        QCOMPARE(boxes.size(), 87);
        // Every rights word a command tests has a box, except database_check and chg_lsz, which have
        // none and so pass for the super user only.
        for (const Command& c : commands())
            if (!c.word.isEmpty() && c.word != "database_check" && c.word != "chg_lsz")
                QVERIFY2(words.contains(c.word), qPrintable(c.word));
    }

    // workList gives each grantable operator one row per kind, 录入 before 查询; here rows 0 and 1 are
    // operator 001 and row 2 is operator 003.
    void savingRightsPerKind() {
        RightsService s(db());
        const QList<WorkRow> list = s.workList();
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].name, QString("张三"));
        QCOMPARE(list[0].kind, QString("录入"));
        QCOMPARE(list[1].kind, QString("查询"));
        QCOMPARE(list[2].name, QString("王五"));

        // A word without a box, such as "nonsense", is dropped; each stored word gets its own
        // menu1, which is why these land under "in" while kc_mx later lands under ck_zj2.
        s.save(list[0], {"gfdm_price", "in_lsz", "nonsense"});
        s.save(list[1], {"in"});
        QCOMPARE(rights("001", "录入"), (QStringList{"in:gfdm_price", "in:in_lsz"}));
        QCOMPARE(rights("001", "查询"), QStringList{"in:in"});
        // Saving one kind leaves the other alone; saving nothing removes that kind.
        s.save(list[0], {});
        QCOMPARE(rights("001", "录入"), QStringList());
        QCOMPARE(rights("001", "查询"), QStringList{"in:in"});
        // load returns only the words (menu2) stored for one code and kind.
        QCOMPARE(s.load("001", "查询"), QSet<QString>{"in"});
    }

    void rightsWindow() {
        Tempower1Form w;
        QCOMPARE(w.rowCount(), 4);
        // Table rows follow workList order, so row 1 is operator 001 with kind 查询.
        w.selectRow(1); // 张三, 查询
        w.findChild<QCheckBox*>("gfdm_priceCheckBox")->setChecked(true);
        w.findChild<QCheckBox*>("kc_mxCheckBox")->setChecked(true);
        // Saves the ticked boxes for the selected row's kind only.
        w.okBitBtnClick();
        QCOMPARE(rights("001", "查询"), (QStringList{"ck_zj2:kc_mx", "in:gfdm_price"}));
        w.selectRow(0);
        // Selecting a row reloads the boxes from that row's stored rights, so the 查询 ticks don't
        // show for 录入.
        QVERIFY(!w.findChild<QCheckBox*>("gfdm_priceCheckBox")->isChecked());
        // Ticks every box without saving anything.
        w.allBitBtnClick();
        QVERIFY(w.findChild<QCheckBox*>("colorCheckBox")->isChecked());
        // Going back reloads the saved 查询 rights and drops the unsaved ticks made on row 0.
        w.selectRow(1);
        QVERIFY(w.findChild<QCheckBox*>("kc_mxCheckBox")->isChecked());
        QVERIFY(!w.findChild<QCheckBox*>("colorCheckBox")->isChecked());
        QCOMPARE(rights("001", "录入"), QStringList()); // ticking without saving stores nothing

        // The right granted here passes the gate and enables the menu item at the next activation.
        handoff::writeLine("name.txt", "张三");
        Tmenu_shuForm menu;
        QEvent ev(QEvent::WindowActivate);
        // Activation loads the operator's rights into dm->grobals() and shows no message.
        QApplication::sendEvent(&menu, &ev);
        QCOMPARE(rec->texts(), QStringList());
        // The gate now answers from the rights just saved: in_pricemenu passes and in_lszmenu does
        // not.
        QVERIFY(gatePasses(*commandByItem("in_pricemenu"), dm->grobals()));
        QVERIFY(!gatePasses(*commandByItem("in_lszmenu"), dm->grobals()));
    }

    // TEmpowersForm edits the empowers column of name for every operator, including 004, which was
    // inserted with no value.
    void grantingLogOn() {
        db().exec("INSERT INTO name (code, name) VALUES ('004', '赵六')");
        TEmpowersForm w;
        QSqlTableModel* m = w.model();
        const int col = m->fieldIndex("empowers");
        int lisi = -1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, m->fieldIndex("name"))).toString() == "王五")
                lisi = r;
        // Row of operator 003, whose grant flag is turned off here.
        QVERIFY(m->setData(m->index(lisi, col), "否"));
        w.okBitBtnClick();
        // An operator left without a value is stored as '否' when the form saves.
        QCOMPARE(db().scalar("SELECT empowers FROM name WHERE code = '004'").toString(), QString("否"));
        QCOMPARE(db().scalar("SELECT empowers FROM name WHERE code = '003'").toString(), QString("否"));
        // Only operator 001 stays grantable, giving its two kinds.
        QCOMPARE(RightsService(db()).workList().size(), 2);
    }

    // The super user row checks the password kept in userunit; "no such row" uses an operator
    // absent from name, whose attempt fails with the wrong-password message.
    void changingOwnPassword_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("oldPw");
        QTest::addColumn<QString>("newPw");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::newRow("mismatch") << "张三" << "old" << "a" << "b" << "新口令确定不一致";
        QTest::newRow("wrong old") << "张三" << "OLD" << "a" << "a" << "口令不对，请检查";
        QTest::newRow("changed") << "张三" << "old" << "n3w" << "n3w" << "口令修改成功";
        QTest::newRow("no such row") << "无名氏" << "" << "a" << "a" << "口令不对，请检查";
        QTest::newRow("super user") << "超级用户" << "" << "root" << "root" << "口令修改成功";
    }
    void changingOwnPassword() {
        QFETCH(QString, op);
        QFETCH(QString, oldPw);
        QFETCH(QString, newPw);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        handoff::writeLine("name.txt", op);
        // Every other row reads operator 001's secu, so for the absent operator the check is that
        // 001's value stays the same.
        const QString sql = op == "超级用户" ? "SELECT secu FROM userunit" : "SELECT secu FROM name WHERE code = '001'";
        const QString before = db().scalar(sql).toString();
        Tchg_passwForm w;
        w.findChild<QLineEdit*>("oldpasswEdit")->setText(oldPw);
        w.findChild<QLineEdit*>("newpasswEdit")->setText(newPw);
        w.findChild<QLineEdit*>("newpasswEdit1")->setText(confirm);
        w.yesBitBtnClick();
        QCOMPARE(rec->texts(), QStringList{message});
        const QString after = db().scalar(sql).toString();
        // A success stores a hash that verifies the new password; a failure leaves the stored
        // value, even the plain 'old', as it was.
        if (message == "口令修改成功") {
            QVERIFY(passwords::isHash(after));
            QVERIFY(passwords::verify(after, newPw).ok);
        } else {
            QCOMPARE(after, before);
        }
    }

    void settingAllPasswords() {
        Tchg_passw_allForm w;
        QStandardItemModel* m = w.model();
        // One row per operator; the password column starts empty whatever is stored.
        QCOMPARE(m->rowCount(), 3);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(m->item(r, 2)->text(), QString()); // stored passwords never shown
        // Only the edited row is written, as a hash; 001's plain 'old' is left alone, and the
        // entered text is cleared after saving.
        m->item(1, 2)->setText("pw-li");
        w.okBitBtnClick();
        const QString li = db().scalar("SELECT secu FROM name WHERE code = '002'").toString();
        QVERIFY(passwords::verify(li, "pw-li").ok);
        QVERIFY(!li.contains("pw-li"));
        QCOMPARE(db().scalar("SELECT secu FROM name WHERE code = '001'").toString(), QString("old"));
        QCOMPARE(m->item(1, 2)->text(), QString());
    }

    void functionSettings() {
        Tfunction_setForm w;
        w.findChild<QRadioButton*>("show_yesRadioButton")->setChecked(true);
        w.yesBitBtnClick();
        // The first save writes function.txt with the chosen show=1 and 0 for the other two keys.
        QCOMPARE(handoff::readLines("function.txt"), (QStringList{"in_fk=0", "show=1", "show_sk=0"}));
        Tfunction_setForm again;
        again.findChild<QRadioButton*>("in_fk_yesRadioButton")->setChecked(true);
        again.yesBitBtnClick(); // an existing file is left as it is
        QCOMPARE(handoff::readLines("function.txt"), (QStringList{"in_fk=0", "show=1", "show_sk=0"}));
    }
};

QTEST_MAIN(TestRights)
#include "tst_rights.moc"
