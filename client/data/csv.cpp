#include "csv.h"
#include "errors.h"
#include "gbk.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace kolva::csv {

namespace {
bool looksLikeUtf8(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    bool nonAscii = false;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    if (!nonAscii)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8.decode(bytes));
    return !utf8.hasError();
}
} // namespace

QStringList readLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("无法打开文件 %1: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (looksLikeUtf8(bytes))
        throw EncodingError(QStringLiteral("文件是UTF-8编码,请另存为GBK(ANSI)编码后再导入"));
    try {
        return gbk::decodeLines(bytes);
    } catch (const EncodingError&) {
        throw EncodingError(QStringLiteral("文件不是GBK编码,不能导入"));
    }
}

QStringList readImport(const QString& path, const QString& headerWord) {
    QStringList lines = readLines(path);
    if (lines.isEmpty() || !lines.first().contains(headerWord))
        throw FormatError();
    return lines;
}

void writeLines(const QString& path, const QStringList& lines) {
    const QByteArray bytes = gbk::encodeLines(lines);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw FileError(QStringLiteral("无法写文件 %1: %2").arg(path, f.errorString()));
}

QStringList split(const QString& line) { return line.split(QLatin1Char(',')); }

QString join(const QStringList& values) {
    QStringList clean;
    clean.reserve(values.size());
    for (QString v : values) {
        v.replace(QLatin1Char(','), QLatin1Char(' '));
        v.replace(QLatin1Char('\r'), QLatin1Char(' '));
        v.replace(QLatin1Char('\n'), QLatin1Char(' '));
        clean << v;
    }
    return clean.join(QLatin1Char(','));
}

double number(const QString& field, bool* ok) {
    const QString t = field.trimmed();
    if (t.isEmpty()) {
        if (ok)
            *ok = true;
        return 0;
    }
    bool good = false;
    const double v = t.toDouble(&good);
    if (ok)
        *ok = good;
    return good ? v : 0;
}

} // namespace kolva::csv
