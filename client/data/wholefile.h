#pragma once
#include <QByteArray>
#include <QString>

namespace kolva {

// Writes bytes to a file whole or not at all: into a new file beside it, every byte checked written and
// on the disk, then renamed over it, so that the old file stays until the new one is complete and a full
// disk never leaves an empty or cut file in its place. The new file keeps the old one's permissions, or
// gets those of a new file; with ownerOnly it is readable and writable by its owner alone. A path that
// names a device (a printer) is written directly, every byte checked. Throws FileError naming the file
// and the reason in the operator's words ("磁盘空间不足").
void writeWholeFile(const QString& path, const QByteArray& bytes, bool ownerOnly = false);

// The same, written piece by piece as the bytes come (a long export that is never held whole): the old
// file stays until commit(); a writer destroyed before it removes its new file and leaves the old one.
class WholeFileWriter {
public:
    // Throws FileError.
    explicit WholeFileWriter(const QString& path, bool ownerOnly = false);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;
    // Throws FileError.
    void write(const QByteArray& bytes);
    // Everything on the disk, then in the file's place. Throws FileError.
    void commit();

private:
    void flush();
    QString path_;
    QByteArray target_;
    QByteArray temp_; // empty: a device written directly
    int fd_ = -1;
    QByteArray buffer_;
};

} // namespace kolva
