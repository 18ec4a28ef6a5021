#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kolva::gbk {

// Encodes text as GBK; throws EncodingError naming the first character GBK cannot hold.
QByteArray encode(const QString& text);
// True when every character of text can be written in GBK.
bool canEncode(const QString& text);
// Decodes GBK bytes; throws EncodingError on bytes that are not valid GBK.
QString decode(const QByteArray& bytes);

// Lines joined and ended by CR LF, GBK encoded.
QByteArray encodeLines(const QStringList& lines);
// Splits GBK bytes into lines, accepting CR LF or LF endings; no trailing empty line for a final break.
QStringList decodeLines(const QByteArray& bytes);

} // namespace kolva::gbk
