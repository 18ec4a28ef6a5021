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
// Splits GBK bytes into lines, accepting CR LF, LF and CR endings alike; no trailing empty line for a final
// break. Throws EncodingError naming the first line ("第3行") that is not valid GBK: a byte GBK never uses
// (0xFF), a double-byte character cut short by a line end or the end of the file, a code with no character;
// or a NUL byte (binary data, a UTF-16 file), which no text file of this program holds.
QStringList decodeLines(const QByteArray& bytes);

} // namespace kolva::gbk
