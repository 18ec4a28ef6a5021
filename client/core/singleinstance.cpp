#include "singleinstance.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kolva {

QString SingleInstance::defaultName() {
    const QString env = qEnvironmentVariable("KOLVA_INSTANCE_NAME");
    return env.isEmpty() ? QStringLiteral("Program Run Once Test") : env;
}

SingleInstance::SingleInstance(const QString& name) {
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

SingleInstance::~SingleInstance() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace kolva
