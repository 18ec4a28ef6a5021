#include "gbk.h"
#include "errors.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kolva::gbk {

namespace {
QString firstUnencodable(const QString& text) {
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        QString one(*it);
        if (it->isHighSurrogate() && it + 1 != text.cend())
            one.append(*(it + 1));
        QStringEncoder enc("GBK");
        const QByteArray bytes = enc.encode(one); // the encoder is lazy: the result must be taken
        if (enc.hasError() || bytes.isEmpty())
            return one;
        if (one.size() == 2)
            ++it;
    }
    return {};
}
} // namespace

QByteArray encode(const QString& text) {
    QStringEncoder enc("GBK");
    QByteArray out = enc.encode(text);
    if (enc.hasError())
        throw EncodingError(QStringLiteral("文字“%1”无法用GBK编码保存").arg(firstUnencodable(text)));
    return out;
}

bool canEncode(const QString& text) {
    QStringEncoder enc("GBK");
    const QByteArray bytes = enc.encode(text);
    return !enc.hasError();
}

QString decode(const QByteArray& bytes) {
    QStringDecoder dec("GBK");
    QString out = dec.decode(bytes);
    if (dec.hasError())
        throw EncodingError(QStringLiteral("文件内容不是GBK编码"));
    return out;
}

QByteArray encodeLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        out += encode(line);
        out += "\r\n";
    }
    return out;
}

namespace {
EncodingError notGbk(qsizetype line) { return EncodingError(QStringLiteral("第%1行不是GBK编码").arg(line)); }

// Throws for the first line holding a byte sequence that is not GBK text: single bytes 0x01-0x80, double
// bytes a lead 0x81-0xFE followed by a trail 0x40-0x7E or 0x80-0xFE. A NUL byte is refused as well.
void checkWellFormed(const QByteArray& bytes) {
    qsizetype line = 1;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (c == '\n' || (c == '\r' && (i + 1 == n || p[i + 1] != '\n'))) {
            ++line;
        } else if (c == 0) {
            throw EncodingError(QStringLiteral("第%1行含有空字符(NUL),不是文本").arg(line));
        } else if (c == 0xFF) {
            throw notGbk(line);
        } else if (c >= 0x81) {
            const unsigned char t = i + 1 < n ? p[i + 1] : 0;
            if (t < 0x40 || t == 0x7F || t == 0xFF)
                throw notGbk(line);
            ++i;
        }
    }
}

// The lines of text, split at CR LF, LF or a lone CR.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}
} // namespace

QStringList decodeLines(const QByteArray& bytes) {
    checkWellFormed(bytes);
    QStringDecoder dec("GBK");
    const QString text = dec.decode(bytes);
    if (!dec.hasError())
        return splitLines(text);
    // A well-formed code without a character: find its line. Line ends are single bytes in GBK (no trail
    // byte is below 0x40), so the bytes split where the text does.
    qsizetype line = 1, start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        const bool end = i == bytes.size();
        if (!end && bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        QStringDecoder one("GBK");
        (void)QString(one.decode(bytes.mid(start, i - start)));
        if (one.hasError())
            throw notGbk(line);
        if (!end && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
        ++line;
    }
    throw EncodingError(QStringLiteral("文件内容不是GBK编码"));
}

} // namespace kolva::gbk
