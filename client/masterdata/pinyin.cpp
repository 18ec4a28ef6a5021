#include "pinyin.h"
#include "errors.h"
#include "gbk.h"

#include <QStringView>

#include <cstdint>

namespace kolva {

namespace {

#include "pinyin_table.inc"

constexpr int kRowSize = 191; // trail bytes 0x40..0xFE

// Latin transliterations of the Greek alphabet, in GBK order.
constexpr const char* kGreek[24] = {"A", "B", "G", "D", "E", "Z", "E", "TH", "I",  "K",  "L",  "M",
                                    "N", "X", "O", "P", "R", "S", "T", "U",  "PH", "KH", "PS", "O"};

// Numeral value of an enclosed-number symbol of GBK row 0xA2, or 0.
constexpr int enclosedNumber(int trail) {
    if (trail >= 0xA1 && trail <= 0xAA) // small roman numerals i..x
        return trail - 0xA0;
    if (trail >= 0xB1 && trail <= 0xC4) // numbers with a full stop
        return trail - 0xB0;
    if (trail >= 0xC5 && trail <= 0xD8) // parenthesised numbers
        return trail - 0xC4;
    if (trail >= 0xD9 && trail <= 0xE2) // circled numbers
        return trail - 0xD8;
    if (trail >= 0xE5 && trail <= 0xEE) // parenthesised ideographic numbers
        return trail - 0xE4;
    if (trail >= 0xF1 && trail <= 0xFC) // roman numerals I..XII
        return trail - 0xF0;
    return 0;
}

bool isAsciiAlnum(int c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A single byte as text: ASCII as it is, 0x80 the euro sign of the code page, any other byte
// (a lead byte without its trail) the replacement character.
QChar singleByteChar(int c) {
    if (c < 0x80)
        return QChar(c);
    return c == 0x80 ? QChar(0x20AC) : QChar(QChar::ReplacementCharacter);
}

int syllableNumber(int lead, int trail) {
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE)
        return 0;
    return kCharTable[(lead - 0x81) * kRowSize + (trail - 0x40)];
}

QString doubleBytePiece(int lead, int trail, int mode) {
    const QString unknown = (mode & TpinyinForm::MarkUnknown) ? QStringLiteral("?") : QString();
    switch (lead) {
    case 0xA2: {
        if (trail <= 0xA0)
            return unknown;
        const int n = enclosedNumber(trail);
        return n ? QString::number(n) : QString();
    }
    case 0xA3: {
        if (trail < 0xA1 || trail > 0xFE)
            return {};
        const int c = trail - 0x80;
        return (isAsciiAlnum(c) || (mode & TpinyinForm::KeepAll)) ? QString(QChar(c)) : QString();
    }
    case 0xA6:
        if (trail >= 0xA1 && trail <= 0xB8)
            return QLatin1String(kGreek[trail - 0xA1]);
        if (trail >= 0xC1 && trail <= 0xD8)
            return QLatin1String(kGreek[trail - 0xC1]);
        return {};
    default: {
        const int n = syllableNumber(lead, trail);
        if (n == 0)
            return unknown;
        const QString syllable = QString::fromLatin1(kSyllables[n]).toUpper();
        return (mode & TpinyinForm::WholeSyllable) ? syllable.left(6) : syllable.left(1);
    }
    }
}

// GBK bytes of text, leaving out every character GBK cannot hold.
QByteArray toGbkSkipping(const QString& text) {
    try {
        return gbk::encode(text);
    } catch (const EncodingError&) {
    }
    QByteArray out;
    const QStringView view(text);
    for (qsizetype i = 0; i < view.size();) {
        const qsizetype len =
            (view[i].isHighSurrogate() && i + 1 < view.size() && view[i + 1].isLowSurrogate()) ? 2 : 1;
        try {
            out += gbk::encode(view.mid(i, len).toString());
        } catch (const EncodingError&) {
        }
        i += len;
    }
    return out;
}

} // namespace

QString TpinyinForm::MakeSpellCode(const QByteArray& gbkText, int mode) {
    QString result;
    if (mode < 0)
        return result;
    const qsizetype size = gbkText.size();
    for (qsizetype i = 0; i < size;) {
        const int c = static_cast<unsigned char>(gbkText[i]);
        const bool single = c < 0x81 || i + 1 >= size || static_cast<unsigned char>(gbkText[i + 1]) < 0x40;
        if (single) {
            if (isAsciiAlnum(c) || (mode & KeepAll))
                result += singleByteChar(c).toUpper();
            ++i;
            continue;
        }
        result += doubleBytePiece(c, static_cast<unsigned char>(gbkText[i + 1]), mode);
        if (mode & SpaceAfter)
            result += QLatin1Char(' ');
        i += 2;
    }
    return result;
}

QString TpinyinForm::MakeSpellCode(const QString& text, int mode) {
    return MakeSpellCode(toGbkSkipping(text), mode);
}

} // namespace kolva
