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

} // namespace kolva
