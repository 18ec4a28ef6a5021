/*
 * Drives the log-on window Tsecu_shuForm: connecting and creating the super user row on
 * activation, the operator list, input checks, password checks with conversion of plain passwords
 * to hashes, the three-failure limit, an unreachable server and the warning about a settings file
 * others can read. init only exports the connection settings, so the window connects through dm
 * itself when it receives WindowActivate. A successful log-on opens Tmenu_shuForm, which logOn
 * inspects and closes from a timer queued before the click.
 */
#include "db.h"
#include "handoff.h"
#include "logon.h"
#include "menu_shu.h"
#include "messageservice.h"
#include "passwords.h"
#include "secu_shu.h"
#include "tdm1.h"
#include "testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kolva;

class TestLogon : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    std::unique_ptr<Tdm1> dm;
    std::unique_ptr<ui::MessageRecorder> rec;

    // WindowActivate is what makes the window connect and fill itself.
    static void activate(QWidget* w) {
        QEvent ev(QEvent::WindowActivate);
        QApplication::sendEvent(w, &ev);
    }
    // Focus entering nameBox refills the operator list; the items are returned in box order.
    static QStringList enterOperatorBox(Tsecu_shuForm& w) {
        auto* box = w.findChild<QComboBox*>("nameBox");
        QFocusEvent fe(QEvent::FocusIn);
        QApplication::sendEvent(box, &fe);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
    // findText gives -1 for an operator not listed, which leaves no operator selected; the input
    // method defaults to "拼音", and an empty one is refused by the window.
    static void fill(Tsecu_shuForm& w, const QString& op, const QString& password, const QString& ime = "拼音") {
        enterOperatorBox(w);
        auto* box = w.findChild<QComboBox*>("nameBox");
        box->setCurrentIndex(box->findText(op));
        w.findChild<QLineEdit*>("SecuEdit")->setText(password);
        w.findChild<QComboBox*>("ComboBox1")->setCurrentText(ime);
    }
    // Logs on; the main window, once open, is handed to check and then closed.
    bool logOn(Tsecu_shuForm& w, const std::function<void(Tmenu_shuForm*)>& check = {}) {
        bool opened = false;
        // Queued before the click so it runs inside the main window's event loop if one opens;
        // done(0) ends that loop so yesBitBtnClick returns.
        QTimer::singleShot(0, &w, [&] {
            if (Tmenu_shuForm* m = w.mainWindow()) {
                opened = true;
                if (check)
                    check(m);
                m->done(0);
            }
        });
        w.yesBitBtnClick();
        return opened;
    }
    Db& db() { return t->db(); }

private slots:
    void initTestCase_data() { test::addEngines(); }

    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        // Only the settings are exported; the schema and the connection come from the window under
        // test.
        t->exportConnection();
        dm = std::make_unique<Tdm1>();
        rec = std::make_unique<ui::MessageRecorder>();
    }
    void cleanup() {
        rec.reset();
        dm.reset();
        t.reset();
    }

    void firstLogOnOnAnEmptyDatabase() {
        Tsecu_shuForm w;
        activate(&w);
        QVERIFY(dm->connected());
        // Activation on an empty database creates the userunit row naming the super user.
        QCOMPARE(db().scalar("SELECT superuser FROM userunit").toString(), QString("超级用户"));
        QCOMPARE(enterOperatorBox(w), QStringList{"超级用户"});
        activate(&w); // returning to the window creates no second row
        QCOMPARE(db().scalar("SELECT count(*) FROM userunit").toInt(), 1);

        fill(w, "超级用户", "");
        // code.txt exists while the main window is open.
        QVERIFY(logOn(w, [](Tmenu_shuForm*) { QVERIFY(handoff::exists("code.txt")); }));
        QCOMPARE(rec->texts(), QStringList());
        QCOMPARE(handoff::readFirstLine("name.txt"), QString("超级用户"));
        // Log-on writes default function settings, all 0, when none exist.
        QCOMPARE(handoff::readLines("function.txt"), (QStringList{"in_fk=0", "show=0", "show_sk=0"}));
        QCOMPARE(db().scalar("SELECT username FROM userunit").toString(), QString("超级用户"));
        QVERIFY(!handoff::exists("code.txt")); // closing the main window deletes it
        QCOMPARE(handoff::readFirstLine("ck.txt"), QString());
        QCOMPARE(handoff::readFirstLine("ime.txt"), QString("拼音"));
    }

    void whoMayLogOn() {
        Tsecu_shuForm w;
        activate(&w);
        // Only operators whose empowers is '是' follow the super user, duplicate names included;
        // '否' and NULL are left out.
        db().exec("INSERT INTO name (code, name, empowers, secu) VALUES ('001', '张三', '是', ''), ('002', '李四', '否', ''), "
                  "('003', '王五', NULL, ''), ('004', '赵六', '是', 'x'), ('005', '赵六', '是', 'x')");
        QCOMPARE(enterOperatorBox(w), (QStringList{"超级用户", "张三", "赵六", "赵六"}));
        // Two employees of the same name: the password check finds two rows and refuses.
        fill(w, "赵六", "x");
        QVERIFY(!logOn(w));
        QCOMPARE(rec->texts(), QStringList{"密码错误,无权使用"});
        QCOMPARE(handoff::readFirstLine("name.txt"), QString("赵六")); // the attempt is recorded anyway
        rec->clear();
        fill(w, "张三", "");
        QVERIFY(logOn(w));
        QCOMPARE(handoff::readFirstLine("name.txt"), QString("张三"));
        // The next start offers the operator who logged on last at this client.
        Tsecu_shuForm again;
        activate(&again);
        // The new window preselects the name last written to name.txt.
        QCOMPARE(again.findChild<QComboBox*>("nameBox")->currentText(), QString("张三"));
    }

    // Each check refuses with its own message before name.txt is written.
    void checksBeforeTheAttempt() {
        Tsecu_shuForm w;
        activate(&w);
        fill(w, "超级用户", "", "");
        w.yesBitBtnClick();
        QCOMPARE(rec->texts(), QStringList{"请选择输入法"});
        QVERIFY(!handoff::exists("name.txt"));
        rec->clear();
        w.findChild<QComboBox*>("ComboBox1")->setCurrentText("随便什么"); // typed text passes
        w.findChild<QComboBox*>("nameBox")->setCurrentIndex(-1);
        w.yesBitBtnClick();
        QCOMPARE(rec->texts(), QStringList{"请选择操作员"});
        QVERIFY(!handoff::exists("name.txt"));
    }

    void thirdFailureEndsTheProgram() {
        Tsecu_shuForm w;
        // finished is emitted when the window ends the program.
        QSignalSpy ended(&w, &Tsecu_shuForm::finished);
        activate(&w);
        for (int i = 1; i <= 3; ++i) {
            fill(w, "超级用户", "wrong");
            QVERIFY(!logOn(w));
            activate(&w); // returning from the message keeps the count
            // The failure count survives re-activation; only the third failure ends the window.
            QCOMPARE(ended.count(), i == 3 ? 1 : 0);
        }
        QCOMPARE(rec->texts(), QStringList(3, "密码错误,无权使用"));
    }

    void plainPasswordsBecomeHashes() {
        Tsecu_shuForm w;
        activate(&w);
        db().exec("INSERT INTO name (code, name, empowers, secu) VALUES ('001', '张三', '是', 'Abc123')");
        db().exec("UPDATE userunit SET secu = 'root'");
        fill(w, "张三", "abc123"); // case matters
        QVERIFY(!logOn(w));
        // A failed attempt leaves the plain value as it was.
        QCOMPARE(db().scalar("SELECT secu FROM name").toString(), QString("Abc123"));
        fill(w, "张三", "Abc123");
        // A plain match succeeds once and rewrites the stored value as a hash.
        QVERIFY(logOn(w));
        const QString stored = db().scalar("SELECT secu FROM name").toString();
        QVERIFY(passwords::isHash(stored));
        QVERIFY(!stored.contains("Abc123"));
        fill(w, "张三", "Abc123");
        QVERIFY(logOn(w)); // the hash is checked from now on
        fill(w, "超级用户", "root");
        QVERIFY(logOn(w));
        // The super user's plain userunit password is converted the same way.
        QVERIFY(passwords::isHash(db().scalar("SELECT secu FROM userunit").toString()));
    }

    void unreachableServer() {
        QFETCH_GLOBAL(QString, engine);
        // An unused local port for a server engine and a missing directory for a file database:
        // both fail to connect.
        if (engine == "postgres")
            handoff::writeLine("ip.txt", "127.0.0.1:1");
        else
            handoff::writeLine("ip.txt", t->dir() + "/no-such-dir");
        Tsecu_shuForm w;
        activate(&w);
        activate(&w); // returning from the message does not repeat it
        QCOMPARE(rec->texts(), QStringList{"请输入正确的服务器ip地址"});
        // After the failure the operator and password fields stay disabled.
        QVERIFY(!w.findChild<QComboBox*>("nameBox")->isEnabled());
        QVERIFY(!w.findChild<QLineEdit*>("SecuEdit")->isEnabled());
        QVERIFY(!dm->connected());
    }

    // A settings file holding the database password that others may read is told in the window.
    void exposedPasswordIsShown() {
        // KOLVA_CONFIG names the settings file; a password key in it is what the window reports
        // when others may read the file.
        QFile conf(qEnvironmentVariable("KOLVA_CONFIG"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[kolva]\npassword=x\n");
        conf.close();
        for (const auto perms : {QFile::ReadOwner | QFile::WriteOwner, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther}) {
            QVERIFY(conf.setPermissions(perms));
            Tsecu_shuForm w;
            auto* status = w.findChild<QLabel*>("statusLabel");
            QVERIFY(status);
            // The status label shows, with a chmod 600 hint, only when the file has the
            // others-read bit.
            QCOMPARE(status->isVisibleTo(&w), bool(perms & QFile::ReadOther));
            QCOMPARE(status->text().contains("chmod 600"), bool(perms & QFile::ReadOther));
        }
        QVERIFY(conf.remove());
    }
};

QTEST_MAIN(TestLogon)
#include "tst_logon.moc"
