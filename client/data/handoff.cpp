/*
 * Keeps one program directory and reads and writes small GBK-encoded line files inside it. Every
 * hand-off call resolves its file name through programFile, so changing the directory redirects
 * them all.
 */
#include "handoff.h"
#include "wholefile.h"
#include "errors.h"
#include "gbk.h"

#include <QDir>
#include <QFile>

namespace kolva {

namespace {
QString& dirRef() {
    // The function-local static is set on the first call of any of these functions, including
    // setProgramDir, which then overwrites it.
    static QString dir = QDir::currentPath();
    return dir;
}
} // namespace

QString programDir() { return dirRef(); }

void setProgramDir(const QString& dir) { dirRef() = QDir(dir).absolutePath(); }

QString programFile(const QString& fileName) { return programDir() + QLatin1Char('/') + fileName; }

namespace handoff {

void writeLines(const QString& fileName, const QStringList& lines) {
    writeWholeFile(programFile(fileName), gbk::encodeLines(lines));
}

void writeLine(const QString& fileName, const QString& line) { writeLines(fileName, QStringList{line}); }

QStringList readLines(const QString& fileName) {
    QFile file(programFile(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("无法读文件 %1: %2").arg(file.fileName(), file.errorString()));
    return gbk::decodeLines(file.readAll());
}

QString readFirstLine(const QString& fileName) {
    const QStringList lines = readLines(fileName);
    // An empty file gives an empty string rather than throwing.
    return lines.isEmpty() ? QString() : lines.first();
}

bool exists(const QString& fileName) { return QFile::exists(programFile(fileName)); }

bool remove(const QString& fileName) {
    QFile file(programFile(fileName));
    // True also when the file was already absent.
    return !file.exists() || file.remove();
}

} // namespace handoff
} // namespace kolva
