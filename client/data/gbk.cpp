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

QStringList decodeLines(const QByteArray& bytes) {
    QString text = decode(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace kolva::gbk
