/*
 * Exercises the numbering helpers of TgrobalsForm. codenext increments the numeric tail of a
 * document number. cac_codefirst builds the first number of a day from a department's short code.
 * codenext_gxfdm and codenext_wzdm pick the next supplier or goods code. The pure helpers are
 * checked with data rows. The others run per engine on a fresh schema that holds just the rows
 * each case needs, read through a TgrobalsForm built on that database.
 */
#include "db.h"
#include "grobals.h"
#include "messageservice.h"
#include "testdb.h"

#include <QTest>

using namespace kolva;

class TestCodes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngines(); }

    void documentNumbers_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "0603150001" << "0603150002" << true;
        QTest::newRow("carry") << "XS-0603150009" << "XS-0603150010" << true;
        // At 9999 the counter grows by one digit to 10000 instead of wrapping to 0000, and the
        // next call continues from the longer number.
        QTest::newRow("rollover") << "0603159999" << "06031510000" << true;
        QTest::newRow("after rollover") << "06031510000" << "06031510001" << true;
        QTest::newRow("empty") << "" << "" << true;
        // A counter shorter than four digits is zero-padded: "12" gives "0013".
        QTest::newRow("short") << "12" << "0013" << true;
        // A tail that is not all digits makes codenext return an empty string and report failure.
        QTest::newRow("letters at end") << "XS-06031500AB" << "" << false;
        QTest::newRow("sign in counter") << "XS-0603-001" << "" << false;
    }
    void documentNumbers() {
        QFETCH(QString, code);
        QFETCH(QString, next);
        QFETCH(bool, ok);
        // good starts out opposite to the expected flag, so the check passes only if codenext
        // actually writes it.
        bool good = !ok;
        QCOMPARE(TgrobalsForm::codenext(code, &good), next);
        QCOMPARE(good, ok);
    }

    void firstNumberOfTheDay() {
        QFETCH_GLOBAL(QString, engine);
        test::TestDb t(engine);
        t.createSchema();
        // The three departments cover a short code, an empty one and NULL.
        t.db().exec("INSERT INTO department (department, short) VALUES ('销售部', 'xs'), ('仓储部', ''), ('财务部', NULL)");
        TgrobalsForm g(t.db());
        const QDate d(2006, 3, 15);
        // The short code xs comes back upper-cased and joined with a dash. An empty or NULL short
        // code, or an unknown department, gives the bare YYMMDD0001 form; for example, 2006-03-15
        // gives 0603150001.
        QCOMPARE(g.cac_codefirst("销售部", d), QString("XS-0603150001"));
        QCOMPARE(g.cac_codefirst("仓储部", d), QString("0603150001"));
        QCOMPARE(g.cac_codefirst("财务部", d), QString("0603150001"));
        QCOMPARE(g.cac_codefirst("无此部门", d), QString("0603150001"));
        QCOMPARE(TgrobalsForm::cac_codefirst1(QDate(2026, 1, 2)), QString("2601020001"));
    }

    void supplierCodes_data() {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("next");
        // The next code follows the last well-formed entry in the list: C00002 gives C00003
        // although C00004 exists. When C00001 is missing or nothing is listed, numbering starts at
        // C00001.
        QTest::newRow("continues from last listed") << QStringList{"C00001", "C00004", "C00002"} << "C00003";
        QTest::newRow("in order") << QStringList{"C00001", "C00002", "C00004"} << "C00005";
        QTest::newRow("odd codes skipped") << QStringList{"C00001", "C00002", "C00004", "C12AB3", "ZZ0001"} << "C00005";
        QTest::newRow("no C00001") << QStringList{"C00002", "C00003"} << "C00001";
        QTest::newRow("nothing listed") << QStringList{} << "C00001";
    }
    void supplierCodes() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QStringList, listed);
        QFETCH(QString, next);
        test::TestDb t(engine);
        t.createSchema();
        for (const QString& c : listed)
            t.db().exec("INSERT INTO gfdm (code, name) VALUES (?, 'x')", {c});
        TgrobalsForm g(t.db());
        QCOMPARE(g.codenext_gxfdm("gfdm", listed), next);
    }

    void goodsCodes() {
        QFETCH_GLOBAL(QString, engine);
        test::TestDb t(engine);
        t.createSchema();
        TgrobalsForm g(t.db());
        // With no stored code, the prefix is used as given plus -00001; an empty prefix falls back
        // to C.
        QCOMPARE(g.codenext_wzdm("abc"), QString("abc-00001"));
        QCOMPARE(g.codenext_wzdm(""), QString("C-00001"));
        t.db().exec("INSERT INTO wzdm (code) VALUES ('abc-00001')");
        // Once abc-00001 is stored, the prefix comes back upper-cased.
        QCOMPARE(g.codenext_wzdm("abc"), QString("ABC-00002"));
        // The highest numeric suffix wins; codes whose tail is not a number are passed over.
        t.db().exec("INSERT INTO wzdm (code) VALUES ('ABC-00007'), ('ABC-0000X'), ('XABC-00099')");
        QCOMPARE(g.codenext_wzdm("abc"), QString("ABC-00008"));
        QCOMPARE(g.codenext_wzdm("ABC"), QString("ABC-00001")); // only the exact first code counts
        t.db().exec("INSERT INTO wzdm (code) VALUES ('W-00001'), ('W-99999')");
        // W-99999 fills the five-digit counter, so no code is given.
        QCOMPARE(g.codenext_wzdm("W"), QString());
    }
};

QTEST_GUILESS_MAIN(TestCodes)
#include "tst_codes.moc"
