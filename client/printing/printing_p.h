#pragma once
// Internal to the printing library.
#include "printerdefaults.h"
#include "report.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <QSet>

class QPagedPaintDevice;
class QPrinter;

namespace kolva::printing::detail {

// The characters drawn while painting a report and the fonts they were drawn in.
struct TextUse {
    QSet<char16_t> chars;
    QList<QFont> fonts;
    void add(const QString& text, const QFont& font);
};

// Code points that the PDF writer would put in its text maps in place of the drawn characters: it maps
// each glyph back to the lowest code point of the font that shows that glyph, and fonts share glyphs
// (页 with the radical ⻚, 一 with ⼀, the space with the tab). Lowest code point -> drawn character.
QHash<char16_t, char16_t> sharedGlyphFixes(const TextUse& use);

// Rewrites the ToUnicode maps of a PDF written by Qt in place (same lengths, offsets unchanged).
QByteArray fixTextMaps(QByteArray pdf, const QHash<char16_t, char16_t>& fixes);

// Paints on the device as it is set up; records the text drawn when `use` is given. A full-page device
// (a printer set up so) paints from the corner of the paper, others from their paint rectangle.
void paint(const Report& report, const RowSource& rows, QPagedPaintDevice& device, TextUse* use, bool fullPage = false);

// Fixes the text maps of a PDF file written with that text.
void fixPdfFile(const QString& fileName, const TextUse& use);

// Paints on the printer as it is set up; a printer that writes a PDF file gets its text maps fixed.
void printAsSetUp(const Report& report, const RowSource& rows, QPrinter& printer);

// Sets the printer up for the report's job format.
void setUpPrinter(const Report& report, QPrinter& printer, const PrinterDefaults& defaults);

} // namespace kolva::printing::detail
