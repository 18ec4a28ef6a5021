/*
 * Reads GBK text files for import and writes them back in GBK with CRLF line ends. Before
 * decoding, it refuses files that look like UTF-8 and LF-ended files holding a bare carriage
 * return. Fields are split on plain commas with no quoting, so join() replaces the commas and line
 * breaks that would shift fields. Numbers accept full-width digits, and NumberErrors collects
 * per-line faults so an import can be refused as a whole.
 */
#include "csv.h"
#include "errors.h"
#include "gbk.h"
#include "wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>

namespace kolva::csv {

namespace {
bool looksLikeUtf8(const QByteArray& bytes) {
    // A UTF-8 byte order mark decides at once.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    bool nonAscii = false;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    // Pure ASCII reads the same either way and is let through.
    if (!nonAscii)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8.decode(bytes));
    // Any non-ASCII content that decodes as UTF-8 without error is refused as UTF-8.
    return !utf8.hasError();
}
} // namespace

// A folder is refused with its own message before the open is tried.
QStringList readLines(const QString& path) {
    if (QFileInfo(path).isDir())
        throw FileError(QStringLiteral("无法打开文件 %1: 这是一个文件夹").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("无法打开文件 %1: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (looksLikeUtf8(bytes))
        throw EncodingError(QStringLiteral("文件是UTF-8编码,请另存为GBK(ANSI)编码后再导入"));
    // In a file whose lines end in LF, a carriage return alone lies inside a field: read as a line end it
    // would cut that record in two and store half of it. (A file of CR line ends alone is read as such.)
    if (bytes.contains('\n')) {
        qsizetype line = 1;
        // Lines are counted by LF, so the message names the line holding the lone CR. A CR as the
        // very last byte is not examined.
        for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
            if (bytes[i] == '\n')
                ++line;
            else if (bytes[i] == '\r' && bytes[i + 1] != '\n')
                throw Error(QStringLiteral("文件第%1行的字段中有单独的回车符,这一行会被截断,不能导入").arg(line));
        }
    }
    try {
        return gbk::decodeLines(bytes);
    } catch (const EncodingError& e) {
        throw EncodingError(QStringLiteral("文件%1,不能导入").arg(e.text())); // 文件第3行不是GBK编码,不能导入
    }
}

QStringList readImport(const QString& path, const QString& headerWord) {
    QStringList lines = readLines(path);
    // An empty file fails the header check too.
    if (lines.isEmpty() || !lines.first().contains(headerWord))
        throw FormatError();
    return lines;
}

void writeLines(const QString& path, const QStringList& lines) { writeWholeFile(path, gbk::encodeLines(lines)); }

// Each line goes out as GBK followed by CRLF.
void Writer::add(const QString& line) { file_.write(gbk::encode(line) + "\r\n"); }

// No quote handling: "a,,b" gives three fields, and an empty line gives one empty field.
QStringList split(const QString& line) { return line.split(QLatin1Char(',')); }

// Returns exactly n fields, the last taking the rest of the line, commas included:
// fields("a,b,c,d", 3) gives a, b and "c,d"; fields("a", 3) gives a and two empty strings.
QStringList fields(const QString& line, int n) {
    QStringList out;
    out.reserve(n);
    qsizetype start = 0;
    for (int i = 0; i < n; ++i) {
        if (start > line.size()) {
            out << QString();
            continue;
        }
        const qsizetype comma = i == n - 1 ? -1 : line.indexOf(QLatin1Char(','), start);
        if (comma < 0) {
            out << line.mid(start);
            // Moves past the end, so every remaining field comes out empty.
            start = line.size() + 1;
        } else {
            out << line.mid(start, comma - start);
            start = comma + 1;
        }
    }
    return out;
}

QString join(const QStringList& values) {
    QStringList clean;
    clean.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        QString v = values[i];
        // Commas are replaced in every value but the last, matching fields(), where the last field
        // keeps its commas.
        if (i + 1 < values.size())
            v.replace(QLatin1Char(','), QLatin1Char(' '));
        // Line breaks become spaces in every value, so a record stays on one line.
        v.replace(QLatin1Char('\r'), QLatin1Char(' '));
        v.replace(QLatin1Char('\n'), QLatin1Char(' '));
        clean << v;
    }
    return clean.join(QLatin1Char(','));
}

std::optional<double> finite(const QString& text) {
    // Full-width digits, point and signs are what a Chinese input method types in full-width mode: they
    // mean their ASCII forms. The full-width comma is not read: "1，5" may mean 1.5 or 15.
    QString ascii = text.trimmed();
    for (QChar& c : ascii) {
        const char16_t u = c.unicode();
        // Subtracting 0xFEE0 maps the full-width digits, point, minus and plus to ASCII: "１２．５"
        // reads as 12.5.
        if ((u >= 0xFF10 && u <= 0xFF19) || u == 0xFF0E || u == 0xFF0D || u == 0xFF0B)
            c = QChar(u - 0xFEE0);
    }
    bool good = false;
    const double v = ascii.toDouble(&good);
    // Text such as "inf" or "nan" is refused along with anything unreadable.
    if (!good || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double number(const QString& field, bool* ok) {
    // A blank cell counts as 0 and is not an error; "abc" also gives 0, but with ok false.
    if (field.trimmed().isEmpty()) {
        if (ok)
            *ok = true;
        return 0;
    }
    const std::optional<double> v = finite(field);
    if (ok)
        *ok = v.has_value();
    return v.value_or(0);
}

void NumberErrors::add(qsizetype line, const QString& title, const QString& text) {
    errors_ << QStringLiteral("第%1行的%2不是数字: %3").arg(line).arg(title, text);
}

void NumberErrors::addRefusal(qsizetype line, const QString& refusal) {
    errors_ << QStringLiteral("第%1行的%2").arg(line).arg(refusal);
}

void NumberErrors::refuseIfAny() const {
    if (errors_.isEmpty())
        return;
    // With 13 errors, the message shows the first 10, then "……共13处错误", then the closing line; the
    // throw is what stops the import.
    constexpr int kShown = 10;
    QStringList message = errors_.mid(0, kShown);
    if (errors_.size() > kShown)
        message << QStringLiteral("……共%1处错误").arg(errors_.size());
    message << QStringLiteral("请改正后再导入,没有导入任何数据");
    throw Error(message.join(QLatin1Char('\n')));
}

QString withCsvSuffix(const QString& path) {
    // "report." gives "report.csv", "report" gives "report.csv", and a path with any suffix, such
    // as "report.txt", is kept.
    if (path.endsWith(QLatin1Char('.')))
        return path + QStringLiteral("csv");
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".csv") : path;
}

} // namespace kolva::csv
