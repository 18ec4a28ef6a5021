/*
 * Exercises the employee register window and the employee CSV exchange against a fresh database
 * for every test row and every engine from test::addEngines. Each test opens a TNameForm, drives
 * it through buttons and boxes found by object name, and checks three things: the messages the
 * MessageRecorder captured, the rows in the name table, and the window's labels. The operator is
 * passed through the name.txt handoff, and rights come from empowers rows. Both must be written
 * before the window is built, because each test does so before constructing the form. Import and
 * export are also called directly, to count imported and skipped lines.
 */
#include "codelistexchange.h"
#include "db.h"
#include "employeeform.h"
#include "employeeservice.h"
#include "errors.h"
#include "gbk.h"
#include "handoff.h"
#include "messageservice.h"
#include "tdm1.h"
#include "testdb.h"
#include "widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kolva;
using test::button;
using test::click;

namespace {
// Looks for a line edit first and falls back to a combo box, so the name must belong to one of the
// two or the second lookup returns null.
QString text(QWidget& w, const char* name) {
    if (auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(name)))
        return e->text();
    return w.findChild<QComboBox*>(QString::fromLatin1(name))->currentText();
}
// Combo boxes get setEditText, so a value that is not among the box's items can still be typed,
// just as a user would.
void type(QWidget& w, const char* name, const QString& value) {
    if (auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(name)))
        e->setText(value);
    else
        w.findChild<QComboBox*>(QString::fromLatin1(name))->setEditText(value);
}
// Fills the four required boxes.
void typeEmployee(QWidget& w, const QString& code, const QString& name, const QString& department = "门市部",
                  const QString& sex = "女") {
    type(w, "codeEdit", code);
    type(w, "nameEdit", name);
    type(w, "departmentBox", department);
    type(w, "sexBox", sex);
}
} // namespace

class TestEmployees : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDb> t;
    // Attached to the test connection in init and destroyed before the database in cleanup, the
    // reverse of its creation order.
    std::unique_ptr<Tdm1> dm;
    std::unique_ptr<ui::MessageRecorder> rec;

    Db& db() { return t->db(); }
    QStringList said() const { return rec->said(); }
    // Collects the first column of every result row as text, so a query that finds nothing gives
    // an empty list and QCOMPARE against a one-item list fails.
    QStringList column(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        QSqlQuery q = db().exec(sql, params);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    int employees() { return db().scalar("SELECT count(*) FROM name").toInt(); }
    // Records the operator for the windows opened after this call; a window already open is not
    // affected.
    void as(const QString& op) { handoff::writeLine("name.txt", op); }
    // The permission row names the menu 'name'. The kinds used here are 查询, which only lets the
    // operator view, and 录入, which lets the operator enter data.
    void grant(const QString& op, const QString& kind) {
        db().exec("INSERT INTO empowers (code, name, menu1, menu2, empowers) VALUES ('9', ?, 'x', 'name', ?)",
                  {op, kind});
    }
    QString file(const QString& name) const { return QDir(t->dir()).filePath(name); }

private slots:
    // Every test below runs once for each database engine row added here.
    void initTestCase_data() { test::addEngines(); }

    // Each row starts from a new schema with three employees. Only A01 has a password and a
    // permission value, which lets later checks show that saves leave secu and empowers alone.
    void init() {
        QFETCH_GLOBAL(QString, engine);
        t = std::make_unique<test::TestDb>(engine);
        t->createSchema();
        db().exec(
            "INSERT INTO userunit (userunit, superuser, username) VALUES ('书店', '超级用户', '超级用户')");
        db().exec(
            "INSERT INTO name (code, name, sex, department, secu, empowers) VALUES "
            "('A01', '张晓梅', '女', '门市部', 'hash', '是'), ('A02', '李建国', '男', '采购部', '', '否'), "
            "('A03', '王芳', '女', '财务部', '', '')");
        dm = std::make_unique<Tdm1>();
        dm->attach(t->connect());
        rec = std::make_unique<ui::MessageRecorder>();
        // The super user named in userunit may save right away; the other rights are tested in
        // quitting and rightsAndNavigation.
        as("超级用户");
    }
    void cleanup() {
        rec.reset();
        dm.reset();
        t.reset();
    }

    // Each refusal row fills the boxes in order up to the first empty one, so exactly one message
    // is expected per row.
    void newEmployee_data() {
        QTest::addColumn<QStringList>("values"); // code, name, department, sex
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << QStringList{"", "", "", ""} << "工号不能为空";
        QTest::newRow("no name") << QStringList{"A09", "", "", ""} << "姓名不能为空";
        QTest::newRow("no department") << QStringList{"A09", "赵六", "", ""} << "部门不能为空";
        QTest::newRow("no sex") << QStringList{"A09", "赵六", "门市部", ""} << "性别不能为空";
        // Lower-case a01 still clashes with the stored A01: the number test ignores case.
        QTest::newRow("number in other case")
            << QStringList{"a01", "赵六", "门市部", "男"} << "工号重复，请输入正确的工号";
        QTest::newRow("name used") << QStringList{"A09", "王芳", "门市部", "女"}
                                   << "姓名重复，请输入正确的姓名";
        QTest::newRow("stored") << QStringList{"A09", "赵六", "门市部", "男"} << "";
    }
    // A refused employee stays new with what was typed; once corrected it is added, no stored one touched.
    void newEmployee() {
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        TNameForm w;
        click(w, "addBitBtn");
        typeEmployee(w, values[0], values[1], values[2], values[3]);
        type(w, "RemarkEdit", "夜班");
        click(w, "okBitBtn");
        // The confirmation question always comes first; the checks and their refusal follow only
        // after it is answered.
        QCOMPARE(rec->shown.first().text, QString("确定存盘么,一旦存盘就不能修改该条记录了?"));
        // mid(1) drops the question, leaving either the single refusal message or nothing for the
        // stored row.
        QCOMPARE(said().mid(1), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            QVERIFY(w.adding());
            QCOMPARE(employees(), 3);
            QCOMPARE(text(w, "codeEdit"), values[0]);
            // Retyping the valid values on the same still-new record must now store it, with no
            // second record left over from the refusal.
            typeEmployee(w, "A09", "赵六", "门市部", "男");
            click(w, "okBitBtn");
        }
        QVERIFY(!w.adding());
        QCOMPARE(employees(), 4);
        // Concatenation makes one string from several columns. The remark typed before the refusal
        // survives, while secu and empowers stay empty, so a new employee gets no password or
        // permission.
        QCOMPARE(column("SELECT name || sex || remark || '[' || secu || empowers || ']' FROM name WHERE code "
                        "= 'A09'"),
                 QStringList{"赵六男夜班[]"});
        QCOMPARE(column("SELECT code FROM name WHERE name = '张晓梅'"), QStringList{"A01"});
        QCOMPARE(text(w, "codeEdit"), QString("A09"));
        // Both labels count the rows after the save, 3 stored plus 1 new.
        QCOMPARE(w.findChild<QLabel*>("all_numLabel")->text(), QString("员工总数：4"));
        QCOMPARE(w.findChild<QLabel*>("now_numLabel")->text(), QString("当前记录数：4"));
    }

    void changingAnEmployee() {
        TNameForm w;
        click(w, "nextBitBtn");     // 李建国
        type(w, "codeEdit", "A03"); // an existing employee may take a used number
        type(w, "NativeEdit", "苏州");
        click(w, "okBitBtn");
        QCOMPARE(said(), QStringList{"确定存盘么,一旦存盘就不能修改该条记录了?"});
        // secu was empty and empowers was 否, so the expected string proves both kept their stored
        // values through the edit.
        QCOMPARE(column("SELECT native || secu || empowers FROM name WHERE name = '李建国'"),
                 QStringList{"苏州否"});
        // A02 took the number A03, so two rows now share it; no duplicate test applies to an
        // edited employee.
        QCOMPARE(db().scalar("SELECT count(*) FROM name WHERE code = 'A03'").toInt(), 2);
        QCOMPARE(employees(), 3);
        QCOMPARE(text(w, "nameEdit"), QString("李建国"));
    }

    // Cancel writes nothing and keeps the new employee new: OK later still tests and adds it.
    void cancellingTheQuestion() {
        TNameForm w;
        click(w, "addBitBtn");
        typeEmployee(w, "A01", "赵六");
        // The first answer declines the first question; the second answer accepts the question
        // asked by the next OK.
        rec->confirmAnswers = {false, true};
        click(w, "okBitBtn");
        QCOMPARE(employees(), 3);
        QVERIFY(w.adding());
        click(w, "okBitBtn");
        // The duplicate number is caught only after the accepted question, confirming that the
        // checks come after the confirmation.
        QCOMPARE(said().last(), QString("工号重复，请输入正确的工号"));
        QCOMPARE(column("SELECT name FROM name WHERE code = 'A01'"), QStringList{"张晓梅"});
    }

    void quitting_data() {
        QTest::addColumn<QString>("op");
        // right is empty for the super user, who needs no permission row. asked says whether the
        // save question appears, and stored is the native place expected for A01 afterwards.
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("stored");
        QTest::newRow("super user, cancel") << "超级用户"
                                            << "" << false << true << "";
        QTest::newRow("super user, ok") << "超级用户"
                                        << "" << true << true << "杭州";
        QTest::newRow("query only") << "张晓梅"
                                    << "查询" << true << false << "";
        QTest::newRow("entry, after moving") << "张晓梅"
                                             << "录入" << true << true << "杭州";
    }
    void quitting() {
        QFETCH(QString, op);
        QFETCH(QString, right);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(QString, stored);
        as(op);
        if (!right.isEmpty())
            grant(op, right);
        TNameForm w;
        click(w, "firstBitBtn"); // "存盘" is offered to others than the super user once they move
        type(w, "NativeEdit", "杭州");
        // A single answer is queued; in the query-only row it is never used, because no question
        // is asked.
        rec->confirmAnswers = {answer};
        click(w, "quitBitBtn");
        QCOMPARE(said(), asked ? QStringList{"确定存盘么,一旦存盘就不能修改该条记录了?"} : QStringList());
        QCOMPARE(column("SELECT COALESCE(native, '') FROM name WHERE code = 'A01'"), QStringList{stored});
        // Quitting closes the window as accepted in every row, whether or not anything was saved.
        QVERIFY(w.result() == QDialog::Accepted);
    }

    void rightsAndNavigation() {
        as("李建国");
        grant("李建国", "查询");
        TNameForm w;
        // Three rows and three presses of next: the first two move to A02 and A03, and the third,
        // already on the last row, brings the message.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!button(w, "addBitBtn")->isEnabled());
            QVERIFY(!button(w, "okBitBtn")->isEnabled());
            click(w, "nextBitBtn");
        }
        QCOMPARE(said(), QStringList{"这是最后一条记录"});
        rec->clear();
        click(w, "lastBitBtn"); // on the last row: no message
        click(w, "firstBitBtn");
        // After first, prior has nowhere to go, so the first-record message appears and the
        // counter stays at 1.
        click(w, "priorSpeedButton");
        QCOMPARE(said(), QStringList{"这是第一条记录"});
        QCOMPARE(w.findChild<QLabel*>("now_numLabel")->text(), QString("当前记录数：1"));

        // Right after opening only the super user may save.
        grant("李建国", "录入");
        TNameForm entry;
        QVERIFY(button(entry, "addBitBtn")->isEnabled());
        QVERIFY(!button(entry, "okBitBtn")->isEnabled());
        click(entry, "nextBitBtn");
        QVERIFY(button(entry, "okBitBtn")->isEnabled());

        // All rows are removed so the next window opens on an empty table.
        db().exec("DELETE FROM name");
        as("超级用户");
        TNameForm empty; // an empty register: the first employee can be typed and saved at once
        QVERIFY(empty.adding());
        QCOMPARE(empty.findChild<QLabel*>("all_numLabel")->text(), QString("员工总数：0"));
        typeEmployee(empty, "A01", "张晓梅");
        click(empty, "okBitBtn");
        QCOMPARE(employees(), 1);
    }

    void csvRoundTrip() {
        // Commas are put into a middle field (tel) and into the last field (remark) to test how
        // the CSV line splits.
        db().exec("UPDATE name SET remark = '周末,值班', tel = '021,1234' WHERE code = 'A02'");
        TNameForm w;
        rec->fileAnswers = {file("staff")};
        click(w, "out_dataBitBtn");
        QFile f(file("staff.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is written in GBK, so it is decoded before comparing: a header plus one line
        // per employee.
        const QStringList lines = gbk::decodeLines(f.readAll());
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QString("姓名,工号,性别,部门,职务,岗位,学历,专业,电话,移动电话,电子邮件,籍贯,职称,"
                                   "身份证,住址,入职时间,备注"));
        // A comma inside a value cannot shift the following fields; the last one, the remark, is read with
        // the rest of the line and keeps its commas. No password, no permission.
        QVERIFY(lines.contains("李建国,A02,男,采购部,,,,,021 1234,,,,,,,,周末,值班"));
        // The direct export returns the number of employees written.
        QCOMPARE(masterdata::exportCsv_employees(db(), file("again.csv")), 3);

        // Only A02 is removed, so re-importing the file must restore it and skip A01 and A03.
        db().exec("DELETE FROM name WHERE code = 'A02'");
        rec->clear();
        rec->fileAnswers = {file("staff.csv")};
        click(w, "in_dataBitBtn");
        QCOMPARE(said(), QStringList{"数据导入完毕"});
        QCOMPARE(employees(), 3);
        QCOMPARE(column("SELECT tel || '|' || remark FROM name WHERE code = 'A02'"),
                 QStringList{"021 1234|周末,值班"});
        // The import reads the CSV file as it is and leaves no staff.txt beside it.
        QVERIFY(!QFile::exists(file("staff.txt")));
        // A second import of the same file finds every number stored, so all 3 lines are skipped.
        const ImportResult r = masterdata::importCsv_employees(db(), file("staff.csv"));
        QCOMPARE(r.imported, 0);
        QCOMPARE(r.skipped, 3);
    }

    void importLines_data() {
        QTest::addColumn<QString>("line");
        // stored gives name, code, sex and remark; an empty list means the line must be skipped.
        QTest::addColumn<QStringList>("stored"); // name, code, sex, remark; empty: skipped
        QTest::newRow("no comma") << "赵六" << QStringList{};
        QTest::newRow("three fields") << "赵六,A09,男" << QStringList{"赵六", "A09", "男", ""};
        // Three fields plus 14 commas place the text that follows into the 17th field, the remark,
        // which takes the rest of the line with its commas.
        const QString upToRemark = "赵六,A09,男" + QString(",").repeated(14);
        QTest::newRow("extra commas")
            << upToRemark + "备注,含,逗号" << QStringList{"赵六", "A09", "男", "备注,含,逗号"};
        QTest::newRow("no number") << "赵六,,男" << QStringList{};
        QTest::newRow("no name") << ",A09,男" << QStringList{};
        QTest::newRow("number stored") << "赵六,A01,男" << QStringList{};
        QTest::newRow("name stored") << "王芳,A09,女" << QStringList{};
        // A 3000-character remark checks that a long last field is stored whole.
        const QString remark(3000, QChar(0x5907));
        QTest::newRow("very long line") << upToRemark + remark << QStringList{"赵六", "A09", "男", remark};
    }
    void importLines() {
        QFETCH(QString, line);
        QFETCH(QStringList, stored);
        QFile f(file("in.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The header has only three titles, and the last line is a well-formed employee used to
        // tell skipped lines from stored ones.
        f.write(gbk::encodeLines({"姓名,工号,性别", line, "赵六,A09,男"}));
        f.close();
        const ImportResult r = masterdata::importCsv_employees(db(), file("in.csv"));
        // Both branches expect one import and one skip. Either the tested line is skipped and the
        // last line is stored, or the tested line is stored and the last line, with the same
        // number and name, is skipped.
        if (stored.isEmpty()) {
            // The line is skipped; the next one (same employee, well formed) is stored.
            QCOMPARE(r.imported, 1);
            QCOMPARE(r.skipped, 1);
            QCOMPARE(column("SELECT remark FROM name WHERE code = 'A09'"), QStringList{""});
            return;
        }
        QCOMPARE(r.imported, 1);
        QCOMPARE(r.skipped, 1);
        QCOMPARE(column("SELECT name FROM name WHERE code = ?", {stored[1]}), QStringList{stored[0]});
        // The trailing '|' with nothing after it shows that secu and empowers are empty for
        // imported employees.
        QCOMPARE(column("SELECT sex || '|' || remark || '|' || secu || empowers FROM name WHERE code = ?",
                        {stored[1]}),
                 QStringList{stored[2] + "|" + stored[3] + "|"});
    }

    void importBadFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong header")
            << gbk::encodeLines({"姓名,编号", "赵六,A09,男"}) << "你导入的文件的格式不正确";
        QTest::newRow("utf-8") << QString("姓名,工号\n赵六,A09,男\n").toUtf8()
                               << "文件是UTF-8编码,请另存为GBK(ANSI)编码后再导入";
    }
    void importBadFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFile f(file("bad.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        TNameForm w;
        rec->fileAnswers = {file("bad.csv")};
        click(w, "in_dataBitBtn");
        // The refusal is the only message; the completion message is not shown after it.
        QCOMPARE(said(), QStringList{message}); // no "done" after a refusal
        QCOMPARE(employees(), 3);
        rec->clear();
        click(w, "in_dataBitBtn"); // cancelled
        QCOMPARE(said(), QStringList{"数据导入完毕"});
    }

    void choiceBoxes() {
        // The base table supplies the choice values. Its second row has empty experience and duty,
        // while both rows give a sex.
        db().exec(
            "INSERT INTO base (sex, experience, dutycall) VALUES ('男', '本科', '编辑'), ('女', '', '')");
        TNameForm w;
        auto* sex = w.findChild<QComboBox*>("sexBox");
        QCOMPARE(sex->currentText(), QString("女"));
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        // Focusing the box reloads its items from base, here two sexes, and keeps the current
        // record's value as its text.
        QApplication::sendEvent(sex, &in);
        QCOMPARE(sex->count(), 2);
        QCOMPARE(sex->currentText(), QString("女"));
        auto* department = w.findChild<QComboBox*>("departmentBox");
        // Departments are inserted after the window opened; the focus event must read them anew.
        db().exec("INSERT INTO department (department) VALUES ('门市部'), ('采购部')");
        QApplication::sendEvent(department, &in);
        QCOMPARE(department->count(), 2);
        QCOMPARE(department->currentText(), QString("门市部"));
    }
};

QTEST_MAIN(TestEmployees)
#include "tst_employees.moc"
