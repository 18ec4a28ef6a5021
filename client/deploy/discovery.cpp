/*
 * Finds PostgreSQL servers a desktop can connect to and names each one in the client's server-name
 * form. discoverServers first runs avahi-browse for DNS-SD announcements and reads its resolved
 * lines through parseBrowse. Only when that finds nothing does it probe every host of the local
 * IPv4 subnets with probePostgres. Both paths name their results through serverName, which needs
 * this machine's own addresses so that this host comes out as "." or 127.0.0.1.
 */
#include "discovery.h"

#include <QEventLoop>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <memory>
#include <vector>

namespace kolva::deploy {

namespace {
constexpr quint16 kDefaultPort = 5432;

// Tolerant conversion lets an IPv4-mapped IPv6 address match the plain IPv4 entry, so this machine
// is recognised whichever form the address takes.
bool isOwn(const QHostAddress& a, const QList<QHostAddress>& own) {
    if (a.isLoopback())
        return true;
    for (const QHostAddress& o : own)
        if (o.isEqual(a, QHostAddress::TolerantConversion))
            return true;
    return false;
}
} // namespace

quint16 probePort() {
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("KOLVA_DISCOVERY_PORT", &ok);
    // A missing, non-numeric, zero or out-of-range value falls back to the default; for example,
    // "70000" gives 5432.
    return ok && port > 0 && port <= 65535 ? quint16(port) : kDefaultPort;
}

QString serverName(const QHostAddress& address, quint16 port, const QList<QHostAddress>& own) {
    if (isOwn(address, own)) {
        if (port == kDefaultPort)
            return QStringLiteral(".");
        return QStringLiteral("127.0.0.1:%1").arg(port);
    }
    bool v4 = false;
    const quint32 ip4 = address.toIPv4Address(&v4);
    const QString host = v4 ? QHostAddress(ip4).toString() : address.toString();
    if (port == kDefaultPort)
        return host;
    return v4 ? QStringLiteral("%1:%2").arg(host).arg(port) : QStringLiteral("[%1]:%2").arg(host).arg(port);
}

QStringList parseBrowse(const QByteArray& output, const QList<QHostAddress>& own) {
    QStringList v4, v6;
    for (const QByteArray& raw : output.split('\n')) {
        const QList<QByteArray> f = raw.trimmed().split(';');
        // =;interface;protocol;name;type;domain;host;address;port;txt
        if (f.size() < 9 || f[0] != "=")
            continue;
        QHostAddress address;
        if (!address.setAddress(QString::fromLatin1(f[7])))
            continue;
        bool ok = false;
        const uint port = f[8].toUInt(&ok);
        if (!ok || port == 0 || port > 65535)
            continue;
        const bool ipv4 = address.protocol() == QAbstractSocket::IPv4Protocol;
        // Only IPv6 is filtered here; a link-local IPv4 address still passes.
        if (!ipv4 && address.isLinkLocal())
            continue;
        const QString name = serverName(address, quint16(port), own);
        QStringList& list = ipv4 ? v4 : v6;
        // A server announced on several interfaces resolves to one name and is kept once.
        if (!list.contains(name))
            list << name;
    }
    // IPv6 names go after all IPv4 ones, and any name already present is skipped. An example is
    // "." when this machine answers on both families.
    for (const QString& n : v6)
        if (!v4.contains(n))
            v4 << n;
    return v4;
}

QList<QHostAddress> ownAddresses() { return QNetworkInterface::allAddresses(); }

QList<QHostAddress> subnetHosts() {
    QList<QHostAddress> hosts{QHostAddress(QHostAddress::LocalHost)};
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : iface.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const int prefix = std::max(e.prefixLength(), 24);
            if (prefix >= 31)
                continue;
            const quint32 mask = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
            const quint32 net = e.ip().toIPv4Address() & mask;
            const quint32 last = net | ~mask;
            for (quint32 h = net + 1; h < last; ++h) {
                const QHostAddress a(h);
                if (!hosts.contains(a))
                    hosts << a;
            }
        }
    }
    return hosts;
}

QList<QHostAddress> probePostgres(const QList<QHostAddress>& hosts, quint16 port, int timeoutMs) {
    // The 8-byte SSL request of the protocol: every PostgreSQL server answers it with one byte, 'S' or 'N'.
    QByteArray sslRequest(8, '\0');
    qToBigEndian<quint32>(8, sslRequest.data());
    qToBigEndian<quint32>(80877103, sslRequest.data() + 4);

    QEventLoop loop;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    std::vector<bool> answered(hosts.size(), false);
    // Counts the sockets still waiting. Each handler disconnects its socket's signals before
    // calling done, so a socket counts down at most once. The loop ends at zero or when the timer
    // fires.
    int open = int(hosts.size());
    const auto done = [&] {
        if (--open == 0)
            loop.quit();
    };
    for (qsizetype i = 0; i < hosts.size(); ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket* s = socket.get();
        QObject::connect(s, &QTcpSocket::connected, s, [s, &sslRequest] { s->write(sslRequest); });
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, i, &answered, &done] {
            const QByteArray reply = s->read(1);
            // Any byte other than 'S' or 'N' means the port speaks another protocol, so the host
            // is not counted.
            answered[i] = reply == "S" || reply == "N";
            s->disconnect();
            s->abort();
            done();
        });
        QObject::connect(s, &QTcpSocket::errorOccurred, s, [s, &done] {
            s->disconnect();
            done();
        });
        s->connectToHost(hosts[i], port);
        sockets.push_back(std::move(socket));
    }
    // With no hosts the count is already zero and the loop is never entered. Otherwise the
    // single-shot timer bounds the wait for hosts that stay silent.
    if (open > 0) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Sockets still pending at the timeout are silenced and closed here, so no handler runs while
    // the locals it captured are torn down.
    for (auto& s : sockets) {
        s->disconnect();
        s->abort();
    }
    QList<QHostAddress> found;
    for (qsizetype i = 0; i < hosts.size(); ++i)
        if (answered[i])
            found << hosts[i];
    return found;
}

Discovery discoverServers(int browseMs, int probeMs) {
    Discovery result;
    const QList<QHostAddress> own = ownAddresses();

    QProcess browse;
    browse.start(QStringLiteral("avahi-browse"),
                 {QStringLiteral("--resolve"), QStringLiteral("--parsable"), QStringLiteral("--terminate"),
                  QStringLiteral("_postgresql._tcp")});
    if (!browse.waitForStarted(browseMs)) {
        result.problem = QStringLiteral("无法运行 avahi-browse（请安装 avahi-utils）");
    } else {
        // With --terminate, avahi-browse exits on its own. If it overruns browseMs it is killed,
        // and whatever it had printed is still parsed.
        if (!browse.waitForFinished(browseMs)) {
            browse.kill();
            browse.waitForFinished(1000);
        }
        result.servers = parseBrowse(browse.readAllStandardOutput(), own);
        // A browse failure is reported only when no server was found, and then only the first line
        // of its error output.
        if (result.servers.isEmpty() && (browse.exitStatus() != QProcess::NormalExit || browse.exitCode() != 0)) {
            const QString why = QString::fromLocal8Bit(browse.readAllStandardError()).trimmed();
            result.problem = QStringLiteral("局域网服务发布查询失败: %1")
                                 .arg(why.isEmpty() ? QStringLiteral("avahi-browse 出错") : why.section(QLatin1Char('\n'), 0, 0));
        }
    }
    // Announced servers take precedence, and the probe runs only when there are none. Any problem
    // text from browsing stays in the result next to the probe's findings.
    if (!result.servers.isEmpty())
        return result;

    const quint16 port = probePort();
    for (const QHostAddress& a : probePostgres(subnetHosts(), port, probeMs)) {
        const QString name = serverName(a, port, own);
        if (!result.servers.contains(name))
            result.servers << name;
    }
    return result;
}

} // namespace kolva::deploy
