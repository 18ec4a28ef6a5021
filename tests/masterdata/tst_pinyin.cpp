/*
 * Tests TpinyinForm::MakeSpellCode, which turns text or GBK bytes into pinyin initials or whole
 * syllables under a bit mask. Bit 0 gives whole syllables, bit 1 gives "?" for double-byte
 * characters without a reading, bit 2 keeps every character, and bit 3 adds a space after each
 * double-byte piece; negative modes give an empty result. Rows for text run through both the
 * QString and the byte overload whenever gbk::encode accepts the text, so the two must agree. Rows
 * for bytes probe broken and edge sequences, and tableCoverage walks whole GBK regions through
 * readings() to bound how many codes have a well-formed reading.
 */
#include "errors.h"
#include "gbk.h"
#include "pinyin.h"

#include <QRegularExpression>
#include <QTest>

#include <climits>

using namespace kolva;

namespace {

// Counts for one scan: codes visited, codes with a consistent reading, and hex codes of bad
// outputs, used for failure messages.
struct Reading {
    int total = 0;
    int withReading = 0;
    QStringList malformed; // codes whose output is neither "?" nor well-formed
};

// Looks up every code of the given rows and trail range through the public routine.
Reading readings(int firstLead, int lastLead, int firstTrail, int lastTrail) {
    // An initial is exactly one capital letter; a syllable is one to six capitals, six being the
    // length of ZHUANG.
    static const QRegularExpression initial("^[A-Z]$");
    static const QRegularExpression syllable("^[A-Z]{1,6}$");
    Reading r;
    for (int lead = firstLead; lead <= lastLead; ++lead) {
        for (int trail = firstTrail; trail <= lastTrail; ++trail) {
            // Trail 0x7F is left out of every range, so totals match the region sizes worked out
            // in tableCoverage.
            if (trail == 0x7F || (lead == 0xD7 && trail > 0xF9)) // 0xD7FA..0xD7FE are not characters
                continue;
            const char pair[] = {char(lead), char(trail)};
            const QByteArray code(pair, 2);
            ++r.total;
            const QString marked = TpinyinForm::MakeSpellCode(code, TpinyinForm::MarkUnknown);
            // A code that MarkUnknown turns into "?" has no reading and is only counted in total.
            if (marked == "?")
                continue;
            const QString whole = TpinyinForm::MakeSpellCode(code, TpinyinForm::WholeSyllable);
            // A reading must be one capital under MarkUnknown and a syllable starting with that
            // same letter under WholeSyllable: 图 gives T and TU. Any other output is malformed.
            if (initial.match(marked).hasMatch() && syllable.match(whole).hasMatch() && whole[0] == marked[0])
                ++r.withReading;
            else
                r.malformed << QString::fromLatin1(code.toHex());
        }
    }
    return r;
}

} // namespace

class TestPinyin : public QObject {
    Q_OBJECT

private slots:
    void text_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");

        // Mode 0: initials interleaved with digits and Latin letters.
        QTest::newRow("图书资料") << QString("图书资料") << 0 << QString("TSZL");
        // Mode 0 takes the first letter of each character's fixed reading, HANG and ZHANG, as
        // listed in fixedReadings.
        QTest::newRow("行长") << QString("行长") << 0 << QString("HZ");
        // Latin letters and digits pass through upper-cased, and spaces are dropped unless bit 2
        // is set.
        QTest::newRow("letters digits spaces") << QString("ABC 7 教程") << 0 << QString("ABC7JC");
        QTest::newRow("lower case") << QString("abc") << 0 << QString("ABC");
        QTest::newRow("punctuation vanishes") << QString("《数学，第3版》!") << 0 << QString("SXD3B");
        // Full-width letters and digits come out half-width but keep their case; single-byte
        // letters are upper-cased.
        QTest::newRow("full-width keeps case") << QString("ａ１") << 0 << QString("a1");
        QTest::newRow("full-width mixed") << QString("Ａｂ！") << 0 << QString("Ab");
        QTest::newRow("circled number") << QString("①号") << 0 << QString("1H");
        QTest::newRow("empty") << QString() << 0 << QString();
        QTest::newRow("给 has a reading") << QString("给") << 0 << QString("G");
        // Characters outside GBK vanish with no "?", even with bit 1 set, as the next row shows.
        QTest::newRow("not in GBK") << QString("图😀书") << 0 << QString("TS");
        QTest::newRow("not in GBK, marked") << QString("图😀书") << 2 << QString("TS");

        // Book trade names.
        QTest::newRow("出版社") << QString("出版社") << 0 << QString("CBS");
        QTest::newRow("人民文学") << QString("人民文学") << 0 << QString("RMWX");
        QTest::newRow("红楼梦") << QString("红楼梦") << 0 << QString("HLM");
        QTest::newRow("中华书局") << QString("中华书局") << 0 << QString("ZHSJ");
        QTest::newRow("traditional") << QString("紅樓夢") << 0 << QString("HLM");
        QTest::newRow("extension character") << QString("丂") << 0 << QString("K");

        // Enclosed numbers, roman numerals and Greek letters.
        QTest::newRow("Ⅻ") << QString("Ⅻ") << 0 << QString("12");
        QTest::newRow("ⅹ") << QString("ⅹ") << 0 << QString("10");
        QTest::newRow("⒇") << QString("⒇") << 0 << QString("20");
        QTest::newRow("⒈⒛") << QString("⒈⒛") << 0 << QString("120");
        QTest::newRow("㈠㈩") << QString("㈠㈩") << 0 << QString("110");
        // Enclosed numbers come out as digits, even among whole syllables.
        QTest::newRow("number and syllables") << QString("第⑩章") << 1 << QString("DI10ZHANG");
        QTest::newRow("Greek") << QString("Α β") << 0 << QString("AB");
        QTest::newRow("Greek kept space") << QString("Α β") << 4 << QString("A B");
        QTest::newRow("Greek digraphs") << QString("ΘψΦχω") << 0 << QString("THPSPHKHO");

        // Bit 0: whole syllables.
        QTest::newRow("whole syllables") << QString("图书ab") << 1 << QString("TUSHUAB");
        QTest::newRow("six letters") << QString("庄创") << 1 << QString("ZHUANGCHUANG");
        QTest::newRow("ü as v") << QString("女略") << 1 << QString("NVLVE");
        // Bit 1: "?" for double-byte characters without a reading, not for other characters.
        QTest::newRow("marked punctuation") << QString("图、书") << 2 << QString("T?S");
        QTest::newRow("unmarked punctuation") << QString("图、书") << 0 << QString("TS");
        QTest::newRow("marked leaves single bytes") << QString("a-b") << 2 << QString("AB");
        // Bit 2: every character kept, single bytes upper-cased, full-width ones not.
        QTest::newRow("kept") << QString("abc 7, 教程!") << 4 << QString("ABC 7, JC!");
        QTest::newRow("kept full-width") << QString("ａ！ｂ") << 4 << QString("a!b");
        QTest::newRow("kept control") << QString("a\tb") << 4 << QString("A\tB");
        // Bit 3: a space after every double-byte piece, empty ones too.
        QTest::newRow("spaced") << QString("图书 A") << 8 << QString("T S A");
        // The punctuation mark has no reading but still gets its space, so two spaces stand
        // between T and S.
        QTest::newRow("spaced punctuation") << QString("图、书") << 8 << QString("T  S ");
        QTest::newRow("spaced leading punctuation") << QString("、图") << 8 << QString(" T ");
        QTest::newRow("spaced and marked") << QString("图、书") << 10 << QString("T ? S ");
        // Mode 15 traced: 图 gives "TU ", a gives "A" with no space as a single byte, 、 gives "? ",
        // and 1 gives "1", making "TU A? 1".
        QTest::newRow("all bits") << QString("图a、1") << 15 << QString("TU A? 1");
        // Only the low four bits count, so 16 acts as mode 0.
        QTest::newRow("high bits ignored") << QString("图书") << 16 << QString("TS");

        // Any negative mode returns an empty string, INT_MIN included.
        QTest::newRow("negative") << QString("图书") << -1 << QString();
        QTest::newRow("most negative") << QString("abc") << INT_MIN << QString();
    }
    void text() {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QCOMPARE(TpinyinForm::MakeSpellCode(text, mode), expected);
        // The same through the GBK bytes, for text GBK can hold.
        QByteArray bytes;
        // Text GBK cannot hold, such as the emoji rows, is checked through the QString overload
        // only.
        try {
            bytes = gbk::encode(text);
        } catch (const EncodingError&) {
            return;
        }
        QCOMPARE(TpinyinForm::MakeSpellCode(bytes, mode), expected);
    }

    void bytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");

        QTest::newRow("图书") << QByteArray("\xCD\xBC\xCA\xE9") << 0 << QString("TS");
        // A lead byte without a trail is a single byte: dropped unless bit 2 is set.
        QTest::newRow("lone lead at end") << QByteArray("\xCD\xBC\xCA") << 0 << QString("T");
        QTest::newRow("lone lead at end, marked") << QByteArray("ab\xCA") << 2 << QString("AB");
        // Bit 2 keeps the undecodable lone lead, so it comes out as the replacement character.
        QTest::newRow("lone lead only") << QByteArray("\xCA") << 15 << QString(QChar::ReplacementCharacter);
        // A lead followed by a byte below 0x40 is not a pair; the lead is dropped and the low byte
        // is read on its own.
        QTest::newRow("lead before low byte") << QByteArray("\xCA\x31\xCA\x3F") << 0 << QString("1");
        QTest::newRow("lead before low byte, kept")
            << QByteArray("\xCA\x31") << 4 << QString(QChar::ReplacementCharacter) + "1";
        QTest::newRow("euro byte") << QByteArray("\x80\x41\x42") << 0 << QString("AB");
        QTest::newRow("euro byte, kept") << QByteArray("\x80") << 4 << QString(QChar(0x20AC));
        // Row 0xA2: trail bytes up to 0xA0 are unknown, other gaps give nothing even with bit 1.
        QTest::newRow("A2 low trail") << QByteArray("\xA2\x80") << 0 << QString();
        QTest::newRow("A2 low trail, marked") << QByteArray("\xA2\xA0") << 2 << QString("?");
        QTest::newRow("A2 gap, marked") << QByteArray("\xA2\xAB\xA2\xE3\xA2\xFD") << 2 << QString();
        QTest::newRow("A2 ends") << QByteArray("\xA2\xA1\xA2\xFC") << 8 << QString("1 12 ");
        // Row 0xA3 outside the full-width ASCII characters gives nothing.
        QTest::newRow("A3 low trail") << QByteArray("\xA3\x41\xA3\xA0") << 6 << QString();
        // Row 0xA6 other than the two alphabets gives nothing.
        QTest::newRow("A6 ends") << QByteArray("\xA6\xB8\xA6\xD8") << 0 << QString("OO");
        QTest::newRow("A6 other, marked") << QByteArray("\xA6\xB9\xA6\xE0") << 2 << QString();
        // Codes outside the table are characters without a reading.
        QTest::newRow("trail 0x7F") << QByteArray("\xB0\x7F") << 2 << QString("?");
        QTest::newRow("trail 0xFF") << QByteArray("\xFE\xFF") << 2 << QString("?");
        QTest::newRow("lead 0xFF") << QByteArray("\xFF\xFE\xFF\x40") << 2 << QString("??");
        // The explicit length keeps the zero byte, which is then dropped like any other single
        // byte that is neither letter nor digit.
        QTest::newRow("embedded zero") << QByteArray("a\0b", 3) << 0 << QString("AB");
    }
    void bytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QCOMPARE(TpinyinForm::MakeSpellCode(bytes, mode), expected);
    }

    // Characters with more than one reading must give the one listed, and traditional forms must
    // give the same syllable as their simplified ones.
    void fixedReadings_data() {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("syllable");
        const char* const fixed[][2] = {
            {"行", "HANG"}, {"长", "ZHANG"}, {"重", "ZHONG"}, {"乐", "LE"}, {"还", "HUAN"},
            {"都", "DOU"},  {"会", "HUI"},   {"校", "XIAO"},  {"调", "TIAO"}, {"差", "CHA"},
            {"率", "LV"},   {"图", "TU"},    {"书", "SHU"},
            // Traditional forms read like their simplified ones.
            {"長", "ZHANG"}, {"樂", "LE"}, {"還", "HUAN"}, {"會", "HUI"}, {"調", "TIAO"}, {"圖", "TU"},
            {"書", "SHU"},
        };
        for (const auto& [character, syllable] : fixed)
            QTest::newRow(character) << QString(character) << QString(syllable);
    }
    // The default mode yields only the initial, the first letter of the fixed syllable.
    void fixedReadings() {
        QFETCH(QString, character);
        QFETCH(QString, syllable);
        QCOMPARE(TpinyinForm::MakeSpellCode(character, TpinyinForm::WholeSyllable), syllable);
        QCOMPARE(TpinyinForm::MakeSpellCode(character), syllable.left(1));
    }

    // Level 1 has 40 lead rows of 94 trails, 3760 codes, less the 5 skipped at the end of row
    // 0xD7, giving 3755; at most 2 of them may lack a reading.
    void tableCoverage() {
        const Reading level1 = readings(0xB0, 0xD7, 0xA1, 0xFE);
        QCOMPARE(level1.total, 3755);
        QVERIFY2(level1.malformed.isEmpty(), qPrintable(level1.malformed.join(' ')));
        QVERIFY2(level1.withReading >= 3753, qPrintable(QString::number(level1.withReading)));

        // 32 rows of 94 give 3008 codes, and at most one may lack a reading.
        const Reading level2 = readings(0xD8, 0xF7, 0xA1, 0xFE);
        QCOMPARE(level2.total, 3008);
        QVERIFY2(level2.malformed.isEmpty(), qPrintable(level2.malformed.join(' ')));
        QVERIFY2(level2.withReading >= 3007, qPrintable(QString::number(level2.withReading)));

        // Leads 0x81–0xA0 with 190 trails give 6080 codes, and leads 0xAA–0xFE with 96 trails give
        // 8160, 14240 in all. The integer 98 % threshold is 13955.
        Reading ext = readings(0x81, 0xA0, 0x40, 0xFE);
        const Reading ext4 = readings(0xAA, 0xFE, 0x40, 0xA0);
        ext.total += ext4.total;
        ext.withReading += ext4.withReading;
        ext.malformed += ext4.malformed;
        QCOMPARE(ext.total, 14240);
        QVERIFY2(ext.malformed.isEmpty(), qPrintable(ext.malformed.join(' ')));
        QVERIFY2(ext.withReading >= 14240 * 98 / 100, qPrintable(QString::number(ext.withReading)));

        // Punctuation and symbol rows, and the unused codes closing level 1, have no readings.
        for (int lead : {0xA1, 0xA4, 0xA5, 0xA7, 0xA8, 0xA9}) {
            const Reading symbols = readings(lead, lead, 0x40, 0xFE);
            QCOMPARE(symbols.withReading + symbols.malformed.size(), 0);
        }
        // The codes readings() skips at the end of row 0xD7 must still be marked unknown.
        QCOMPARE(TpinyinForm::MakeSpellCode(QByteArray("\xD7\xFA\xD7\xFE"), TpinyinForm::MarkUnknown),
                 QString("??"));
    }
};

// No widgets are built, so the test needs no GUI application.
QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
