/*
 * Rewrites the ToUnicode maps of a written PDF so that copied text gives the characters that were
 * actually drawn. TextUse gathers every drawn character and one font per family, weight and
 * italic. For each font, sharedGlyphFixes finds drawn characters whose glyph is also reached from
 * a lower code point, and maps that lower code point to the drawn one. fixTextMaps then walks the
 * bfrange sections of each Identity-UCS CMap in the PDF bytes and replaces destinations found in
 * that map. The order is: add for all text, then sharedGlyphFixes, then fixTextMaps on the PDF.
 */
#include "printing_p.h"

#include <QRawFont>

#include <vector>

namespace kolva::printing::detail {

// Characters from every call accumulate. The first font seen for a family, weight and italic is
// the one kept.
void TextUse::add(const QString& text, const QFont& font) {
    for (const QChar c : text)
        chars.insert(c.unicode());
    // Glyph numbers do not depend on the size: one font per family and style.
    for (const QFont& f : fonts)
        if (f.family() == font.family() && f.weight() == font.weight() && f.italic() == font.italic())
            return;
    fonts.append(font);
}

// The result maps a lower code point to the drawn one. Example: if code points a < b give the same
// glyph and only b was drawn, the result holds a → b.
QHash<char16_t, char16_t> sharedGlyphFixes(const TextUse& use) {
    QHash<char16_t, char16_t> fixes;
    if (use.chars.isEmpty())
        return fixes;

    // Every code point of the basic plane once; surrogates stand in as U+0000 so positions stay aligned.
    std::vector<QChar> all(0x10000);
    for (uint uc = 0; uc < 0x10000; ++uc)
        all[uc] = QChar::isSurrogate(uc) ? QChar() : QChar(char16_t(uc));

    for (const QFont& font : use.fonts) {
        const QRawFont raw = QRawFont::fromFont(font);
        if (!raw.isValid())
            continue;
        std::vector<quint32> glyphs(all.size());
        int count = int(glyphs.size());
        // The whole basic plane is looked up in one call. A font whose result count falls short is
        // skipped, because the indexes would no longer line up with code points.
        if (!raw.glyphIndexesForChars(all.data(), int(all.size()), glyphs.data(), &count) ||
            count != int(all.size()))
            continue;
        QHash<quint32, char16_t> lowest;
        // Starting at 1 skips the U+0000 placeholders. Scanning upward means the first code point
        // stored for a glyph is its lowest.
        for (uint uc = 1; uc < 0x10000; ++uc)
            if (glyphs[uc] != 0 && !lowest.contains(glyphs[uc]))
                lowest.insert(glyphs[uc], char16_t(uc));
        for (const char16_t drawn : use.chars) {
            const quint32 glyph = glyphs[drawn];
            const auto it = lowest.constFind(glyph);
            // Nothing is changed for glyph 0, for a character that is itself the lowest, or when
            // the lowest code point was drawn too, since rewriting it would break that character.
            if (glyph == 0 || it == lowest.cend() || *it == drawn || use.chars.contains(*it))
                continue;
            // With several fonts, a later font's entry replaces an earlier one for the same code
            // point.
            fixes.insert(*it, drawn);
        }
    }
    return fixes;
}

namespace {

struct HexToken {
    qsizetype pos; // of the first digit
    qsizetype length;
};

// Returns -1 when the token is not valid hex.
int hexValue(const QByteArray& data, const HexToken& t) {
    bool ok = false;
    const int v = data.mid(t.pos, t.length).toInt(&ok, 16);
    return ok ? v : -1;
}

void replaceToken(QByteArray& data, const HexToken& t, const QHash<char16_t, char16_t>& fixes) {
    // Only four-digit destinations, one UTF-16 unit each, are rewritten.
    if (t.length != 4)
        return;
    const int v = hexValue(data, t);
    const auto it = fixes.constFind(char16_t(v));
    if (v < 0 || it == fixes.cend())
        return;
    // Example: 0x3a becomes "003A". Four bytes replace four bytes, so the positions of tokens
    // already collected and of the outer CMap markers stay valid.
    const QByteArray hex = QByteArray::number(uint(*it), 16).toUpper().rightJustified(4, '0');
    data.replace(t.pos, 4, hex);
}

// One line of a bfrange section: "<src> <src> <dst>" or "<src> <src> [<dst> <dst> ...]".
void fixRangeLine(QByteArray& data, qsizetype begin, qsizetype end, const QHash<char16_t, char16_t>& fixes) {
    QList<HexToken> tokens;
    qsizetype arrayAt = -1;
    // Every <...> token on the line is recorded, and the first '[' marks the array form.
    for (qsizetype i = begin; i < end; ++i) {
        if (data.at(i) == '[' && arrayAt < 0)
            arrayAt = i;
        if (data.at(i) != '<')
            continue;
        const qsizetype close = data.indexOf('>', i);
        // A token that is not closed within the line makes the whole line be left alone.
        if (close < 0 || close > end)
            return;
        tokens.append({i + 1, close - i - 1});
        i = close;
    }
    if (tokens.size() < 3)
        return;
    // In the array form, each token from the third one on is the destination of a single glyph.
    if (arrayAt >= 0) {
        for (qsizetype k = 2; k < tokens.size(); ++k)
            replaceToken(data, tokens[k], fixes);
    } else if (tokens.size() == 3 && hexValue(data, tokens[0]) == hexValue(data, tokens[1])) {
        // A range of several glyphs maps to consecutive code points and cannot be changed in place.
        replaceToken(data, tokens[2], fixes);
    }
}

} // namespace

// The PDF is taken by value, edited and returned. With no fixes it comes back unchanged.
QByteArray fixTextMaps(QByteArray pdf, const QHash<char16_t, char16_t>& fixes) {
    if (fixes.isEmpty())
        return pdf;
    static const QByteArray cmapName = "/CMapName /Adobe-Identity-UCS def";
    qsizetype pos = 0;
    while ((pos = pdf.indexOf(cmapName, pos)) >= 0) {
        const qsizetype cmapEnd = pdf.indexOf("endcmap", pos);
        if (cmapEnd < 0)
            break;
        qsizetype section = pos;
        // Only bfrange sections that start and end before this CMap's endcmap are processed.
        while ((section = pdf.indexOf("beginbfrange", section)) >= 0 && section < cmapEnd) {
            const qsizetype sectionEnd = pdf.indexOf("endbfrange", section);
            if (sectionEnd < 0 || sectionEnd > cmapEnd)
                break;
            // Starting after the first newline skips the line that holds beginbfrange. If there is
            // no newline, line becomes 0 and the loop does not run.
            qsizetype line = pdf.indexOf('\n', section) + 1;
            while (line > 0 && line < sectionEnd) {
                qsizetype lineEnd = pdf.indexOf('\n', line);
                // The last line is cut off at endbfrange.
                if (lineEnd < 0 || lineEnd > sectionEnd)
                    lineEnd = sectionEnd;
                fixRangeLine(pdf, line, lineEnd, fixes);
                line = lineEnd + 1;
            }
            section = sectionEnd;
        }
        pos = cmapEnd;
    }
    return pdf;
}

} // namespace kolva::printing::detail
