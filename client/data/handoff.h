#pragma once
#include <QString>
#include <QStringList>

namespace kolva {

// The program directory: the current directory when the program started. Every hand-off file lives there.
QString programDir();
// Fixes the program directory (start-up does this once; tests point it at a scratch folder).
void setProgramDir(const QString& dir);
// programDir() + "/" + fileName.
QString programFile(const QString& fileName);

// One-line GBK text files through which windows hand values to each other.
namespace handoff {

inline constexpr const char* kIp = "ip.txt";
inline constexpr const char* kName = "name.txt";
inline constexpr const char* kCode = "code.txt";
inline constexpr const char* kCode1 = "code1.txt";
inline constexpr const char* kCk = "ck.txt";
inline constexpr const char* kIme = "ime.txt";
inline constexpr const char* kFunction = "function.txt";

// Writes the lines, each ended by CR LF, in GBK. Throws EncodingError or FileError.
void writeLines(const QString& fileName, const QStringList& lines);
void writeLine(const QString& fileName, const QString& line);
// All lines of the file. Throws FileError when it is missing or unreadable.
QStringList readLines(const QString& fileName);
// The first line, untrimmed ("" for an empty file). Throws FileError when the file is missing.
QString readFirstLine(const QString& fileName);
bool exists(const QString& fileName);
// Removes the file; true when it is gone afterwards.
bool remove(const QString& fileName);

} // namespace handoff
} // namespace kolva
