#pragma once
#include <QByteArray>
#include <QString>

namespace kolva {

// Pinyin initials of a text, used for the short codes of books, suppliers and customers.
class TpinyinForm {
public:
    // Mode bits for MakeSpellCode; a negative mode gives an empty result.
    enum ModeBit {
        WholeSyllable = 1, // a Chinese character gives its whole syllable instead of its first letter
        MarkUnknown = 2,   // a double-byte character without a reading gives "?"
        KeepAll = 4,       // every single-byte and full-width ASCII character is kept
        SpaceAfter = 8,    // a space follows the piece of every double-byte character
    };

    // Converts GBK bytes: Latin letters upper-cased, digits kept, Chinese characters as the initials
    // (or syllables) of their readings, enclosed numbers as decimal text, Greek letters transliterated.
    static QString MakeSpellCode(const QByteArray& gbkText, int mode);
    // The same for text; characters GBK cannot hold contribute nothing.
    static QString MakeSpellCode(const QString& text, int mode = 0);
};

} // namespace kolva
