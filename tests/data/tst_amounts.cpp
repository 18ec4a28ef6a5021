/*
 * Table-driven checks of SmallTOBig, which writes an amount in Chinese capital numerals down to
 * the cent, and of monthday, which gives the day count of a month. The capitals rows pin the exact
 * output: every place from the highest down to 分 is written, zeros included, and a half cent lands
 * on the even cent. A minus sign appears only when the rounded amount is not zero. Amounts of size
 * 10^12 or more, infinity and NaN throw Error.
 */
#include "amounts.h"
#include "errors.h"

#include <QTest>

#include <cmath>

using namespace kolva;

class TestAmounts : public QObject {
    Q_OBJECT

private slots:
    void capitals_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("capitals");
        QTest::newRow("123.45") << 123.45 << "壹百贰拾叁元肆角伍分";
        // Zero places below the top are written out (零百零拾) and are not collapsed into one 零.
        QTest::newRow("1005.2 zeros written") << 1005.2 << "壹仟零百零拾伍元贰角零分";
        QTest::newRow("0") << 0.0 << "零元零角零分";
        QTest::newRow("100") << 100.0 << "壹百零拾零元零角零分";
        QTest::newRow("0.05") << 0.05 << "零元零角伍分";
        QTest::newRow("12") << 12.0 << "壹拾贰元零角零分";
        // The rows above 10^8 fix the unit characters used inside the 亿 and 万 groups, which differ
        // from those of the lowest group.
        QTest::newRow("10^9 upper units") << 1e9 << "壹十零亿零千零佰零拾零万零仟零百零拾零元零角零分";
        QTest::newRow("highest unit")
            << 987654321012.34 << "玖千捌佰柒十陆亿伍千肆佰叁拾贰万壹仟零百壹拾贰元叁角肆分";
        // The three half-cent rows all land on the even cent: 0.125 gives 0.12, 0.135 gives 0.14
        // and 1.005 gives 1.00.
        QTest::newRow("half cent to even, down") << 0.125 << "零元壹角贰分";
        QTest::newRow("half cent to even, up") << 0.135 << "零元壹角肆分";
        QTest::newRow("binary 1.005 is a half") << 1.005 << "壹元零角零分";
        // 9.999 rounds to 10.00, so the output gains a 拾 place.
        QTest::newRow("rounds up to a new digit") << 9.999 << "壹拾零元零角零分";
        QTest::newRow("negative") << -12.5 << "负壹拾贰元伍角零分";
        QTest::newRow("negative cent") << -0.01 << "负零元零角壹分";
        // -0.004 rounds to zero cents and is written without 负.
        QTest::newRow("negative rounding to zero") << -0.004 << "零元零角零分";
    }
    void capitals() {
        QFETCH(double, amount);
        QFETCH(QString, capitals);
        QCOMPARE(SmallTOBig(amount), capitals);
    }

    void capitalsOutOfRange_data() {
        QTest::addColumn<double>("amount");
        // 10^12 is one place above the highest accepted row, 987654321012.34.
        QTest::newRow("10^12") << 1e12;
        QTest::newRow("-10^12") << -1e12;
        QTest::newRow("infinity") << double(INFINITY);
        QTest::newRow("nan") << double(NAN);
    }
    void capitalsOutOfRange() {
        QFETCH(double, amount);
        QVERIFY_THROWS_EXCEPTION(Error, SmallTOBig(amount));
    }

    void daysOfMonth_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("days");
        // A year divisible by 400 is a leap year, by 100 but not 400 is not, and otherwise
        // divisible by 4 is.
        QTest::newRow("2000-02 leap by 400") << 2000 << 2 << 29;
        QTest::newRow("1900-02 not leap by 100") << 1900 << 2 << 28;
        QTest::newRow("2024-02 leap by 4") << 2024 << 2 << 29;
        QTest::newRow("2023-02") << 2023 << 2 << 28;
        QTest::newRow("2006-11") << 2006 << 11 << 30;
        QTest::newRow("2024-01") << 2024 << 1 << 31;
        QTest::newRow("2024-04") << 2024 << 4 << 30;
        QTest::newRow("2024-12") << 2024 << 12 << 31;
    }
    void daysOfMonth() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, days);
        QCOMPARE(monthday(year, month), days);
    }
};

QTEST_GUILESS_MAIN(TestAmounts)
#include "tst_amounts.moc"
