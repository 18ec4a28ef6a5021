#include "singleinstance.h"

#include <QFile>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kolva {

QString SingleInstance::defaultName() {
    const QString env = qEnvironmentVariable("KOLVA_INSTANCE_NAME");
    return env.isEmpty() ? QStringLiteral("Program Run Once Test") : env;
}

SingleInstance::SingleInstance(const QString& name) : name_(name) {
    // A socket bound in the abstract namespace: no file, freed by the kernel at exit. Its name holds the
    // user and the display, so that one client runs per user session: other users of the machine, and
    // the same user on another display, start their own.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    const QByteArray key = "kolva:" + QByteArray::number(::getuid()) + ':' + display + ':' + name.toUtf8();
    const size_t len = std::min(key.size(), qsizetype(sizeof(addr.sun_path) - 1));
    std::memcpy(addr.sun_path + 1, key.constData(), len);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), socklen_t(offsetof(sockaddr_un, sun_path) + 1 + len)) == 0)
        fd_ = fd;
    else
        ::close(fd);
}

bool SingleInstance::heldElsewhere() const {
    // Names in the abstract namespace are listed, with "@" in front, in the kernel's table of local
    // sockets, whoever bound them: "Num RefCount Protocol Flags Type St Inode Path".
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    struct stat own {};
    const QByteArray ownInode = fd_ >= 0 && ::fstat(fd_, &own) == 0 ? QByteArray::number(quint64(own.st_ino)) : QByteArray();
    const QByteArray tail = ':' + name_.toUtf8();
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        const qsizetype at = line.indexOf('@');
        if (words.size() < 8 || words[6] == ownInode || at < 0)
            continue;
        const QByteArray path = line.mid(at).trimmed();
        if (path.startsWith("@kolva:") && path.endsWith(tail))
            return true;
    }
    return false;
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace kolva
