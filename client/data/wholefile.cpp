/*
 * Replaces a file whole: the constructor makes a uniquely named sibling with the permissions the
 * result should have, write() gathers bytes in a 256 KiB buffer, and commit() flushes, syncs,
 * closes and renames the sibling over the target. Until commit() succeeds the target is untouched,
 * and the destructor removes a sibling left behind by an exception or an abandoned writer. An
 * existing path that is not a regular file is written in place with no sibling, which an empty
 * temp_ marks. Every failure goes through fail(), which throws FileError with the path and a
 * reason in the operator's words.
 */
#include "wholefile.h"
#include "errors.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kolva {

namespace {

// The common errno values get a short message in the operator's language; any other falls back to
// the system's own text, decoded from the local 8-bit encoding.
QString reason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("没有写入权限");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

[[noreturn]] void fail(const QString& path, int error) {
    throw FileError(QStringLiteral("无法写文件 %1: %2").arg(path, reason(error)));
}

// Writes everything to fd; the errno of the failure, or 0.
int writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked, so the loop resumes at done: 1 MiB accepted as
        // 300000 bytes is followed by a write of the remaining 748576.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            // Interrupted by a signal before anything was written, so it is tried again rather
            // than reported.
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += n;
    }
    return 0;
}

// The mode a new file gets: 0666 less this process's umask (read without changing it).
mode_t newFileMode() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return mode_t(0666 & ~line.mid(6).trimmed().toUInt(nullptr, 8));
    // Without a readable /proc entry, the usual 0644 is assumed.
    return 0644;
}

} // namespace

WholeFileWriter::WholeFileWriter(const QString& path, bool ownerOnly) : path_(path), target_(QFile::encodeName(path)) {
    struct stat st {};
    const bool exists = ::stat(target_.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe: nothing to rename over; written as it stands.
        fd_ = ::open(target_.constData(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0)
            fail(path_, errno);
        return;
    }
    temp_ = target_ + ".new-XXXXXX";
    // mkstemp replaces the six X's in place and creates the file with mode 0600, which is why
    // fchmod follows.
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0)
        fail(path_, errno);
    // Of an existing file, only the permission bits (07777) carry over; owner and group are not
    // touched here.
    const mode_t mode = ownerOnly ? mode_t(0600) : exists ? mode_t(st.st_mode & 07777) : newFileMode();
    if (::fchmod(fd_, mode) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.constData());
        fail(path_, error);
    }
}

// fd_ is still open here only when commit() never ran or threw before closing; the sibling is
// removed and the target stays as it was.
WholeFileWriter::~WholeFileWriter() {
    if (fd_ < 0)
        return;
    ::close(fd_);
    if (!temp_.isEmpty())
        ::unlink(temp_.constData());
}

void WholeFileWriter::write(const QByteArray& bytes) {
    constexpr qsizetype kChunk = 256 * 1024;
    // The bypass applies only when nothing is buffered, so these bytes never overtake bytes
    // buffered earlier.
    if (buffer_.isEmpty() && bytes.size() >= kChunk) { // a big piece goes as it is, not copied first
        if (const int error = writeAll(fd_, bytes); error != 0)
            fail(path_, error);
        return;
    }
    buffer_ += bytes;
    if (buffer_.size() >= kChunk)
        flush();
}

void WholeFileWriter::flush() {
    if (const int error = writeAll(fd_, buffer_); error != 0)
        fail(path_, error);
    buffer_.clear();
}

void WholeFileWriter::commit() {
    flush();
    int error = 0;
    // A device gets no fsync, only the close below.
    if (!temp_.isEmpty() && ::fsync(fd_) != 0)
        error = errno;
    if (::close(fd_) != 0 && error == 0)
        error = errno;
    // Reset before any throw, so that the destructor does not close the descriptor a second time.
    fd_ = -1;
    // The rename is skipped once the sync or the close failed, so an unsynced file never takes the
    // target's place.
    if (error == 0 && !temp_.isEmpty() && ::rename(temp_.constData(), target_.constData()) != 0)
        error = errno;
    if (error != 0) {
        if (!temp_.isEmpty())
            ::unlink(temp_.constData());
        fail(path_, error);
    }
}

void writeWholeFile(const QString& path, const QByteArray& bytes, bool ownerOnly) {
    WholeFileWriter file(path, ownerOnly);
    file.write(bytes);
    file.commit();
}

} // namespace kolva
